// The handlers of the game server's pushes, registered once on the game connection after its
// first connect. Each patches the player model, shows the player what happened and raises its
// event; the battle pushes belong to the battle view and the pages.
//
// Server records are checked before they touch the model: entries that name no known item (or
// no item at all) are logged and left out, pushes that change the role record do so only while
// one exists, and a push without the record it carries changes nothing.
#include "config/config_manager.h"
#include "engine/core/engine_log.h"
#include "engine/core/notices.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/event_manager.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "net/player/server_data.h"
#include "net/player/server_data_doors.h"
#include "services/logic_pushes.h"
#include "services/logic_service.h"
#include "shell/assets/resources_loader.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"
#include "state/chat_state.h"
#include "tables/items/item.h"

namespace LogicPushes {

namespace {

using LogicSer::MsgId;
using ItemList = std::vector<std::shared_ptr<LogicSer::Item>>;
using EquipMap = Serializer::OrderedMap<int32_t, std::shared_ptr<LogicSer::Item>>;

void LogError(const std::string& line) { engine::EngineLog::LogError("LogicService: " + line); }

// Tests the pointer before the id, so missing entries count as unknown and whatever passes can be
// dereferenced.
bool KnownItem(const std::shared_ptr<LogicSer::Item>& item) {
  return item && extendOfConfig::GetConfigById<PlanTable::Item>(item->ItemId) != nullptr;
}

// Empties the worn set and fills it with the known items of the push.
void ReplaceEquip(const EquipMap& list, const char* push) {
  LogicSer::AccountInfo* role = ServerData::roleInfo.get();
  if (!role) {
    LogError(std::string(push) + " before the role record; the worn set is left alone");
    return;
  }
  // The push carries the whole worn set, so a slot it does not name ends up empty and an empty
  // push takes everything off. The role check comes first so that nothing is cleared without a
  // record.
  role->Equip.clear();
  size_t dropped = 0;
  for (const auto& [slot, item] : list) {
    if (KnownItem(item)) role->Equip.Set(slot, item);
    else ++dropped;
  }
  if (dropped > 0)
    LogError(std::to_string(dropped) + " worn entries of " + push + " name no known item; left out");
}

}  // namespace

// Keeps the order of the push. The result holds no null entries, but it shares its Item objects
// with the push, so a change made through one list shows in the other.
ItemList KnownItems(const ItemList& list, std::string_view where) {
  ItemList out;
  out.reserve(list.size());
  size_t dropped = 0;
  for (const auto& e : list) {
    if (KnownItem(e)) out.push_back(e);
    else ++dropped;
  }
  if (dropped > 0)
    LogError(std::to_string(dropped) + " entries of " + std::string(where) + " name no known item; left out");
  return out;
}

void OnAliveCheck(const LogicSer::MapCheckAliveNotify& push) {
  engine::Transform* root = UIManager::root.get();
  engine::Transform* question = root ? root->Find("question") : nullptr;
  engine::Transform* msg = question ? question->Find("msg") : nullptr;
  engine::Transform* images = question ? question->Find("image") : nullptr;
  // Every part is checked before anything is shown, so a panel that lacks a part is never opened
  // half filled. One existing row of "image" is required as well.
  if (!question || !msg || !images || images->childTotal() == 0) {
    LogError("the interface root has no question panel with \"msg\" and the rows of \"image\"");
    return;
  }
  question->MoveToLast();
  question->sceneObject()->SetShown(true);
  if (auto* text = msg->sceneObject()->GetComponent<engine::Text>())
    text->text = std::string(kAliveWarning) + push.Question.str();

  int index = 0;
  for (const Serializer::NullableString& entry : push.Img) {
    const std::string name = entry.str();
    // Looked up before a row is taken. With pictures a, x and c and no sprite for x, index stays
    // as a's call returned it, and c follows a without a gap.
    engine::SpritePtr sprite = ScriptHost::ResourcesLoader::LoadAtlasSprite(std::string(kCodeAtlas), name);
    if (!sprite) {
      LogError("the question's picture \"" + name + "\" is not in " + std::string(kCodeAtlas) + "; left out");
      continue;
    }
    index = UtilsExtend::ReloadViewListWithOldChild(images, index, [&](engine::Transform* row) {
      if (auto* image = row->sceneObject()->GetComponent<engine::Image>()) image->sprite = sprite;
      // The click comes later, when the panel may be gone, so the handler keeps a Ref and tests it
      // instead of holding the raw pointer.
      engine::Ref<engine::Transform> panel(question);
      Extend::Btn(
          row,
          [panel, name] {
            // The service is looked up at the click, not captured, so the answer goes out on the
            // connection in use at that moment. The answer is the picture's name, not its row
            // number.
            LogicService* service = LogicService::GetInstance();
            if (service && service->net) {
              service->net->SendAndListen<LogicSer::ReqInputCheckLineString, LogicSer::ResInputCheckLineString>(
                  MsgId::InputCheckLineString, [name](LogicSer::ReqInputCheckLineString& r) { r.Line = name; },
                  [](std::shared_ptr<LogicSer::ResInputCheckLineString>) { ExtentOfTips::Fly(std::string(kAliveAnswered)); },
                  true);
            }
            // Closes at the click without waiting for the reply, and also when there was no
            // connection to send on.
            if (engine::Transform* p = panel.get()) p->sceneObject()->SetShown(false);
          },
          true);
    });
  }
  if (index == 0) UtilsExtend::CloseAllChild(images, false);  // no picture: no row of an older question
  engine::Notices::Post(kAliveNotice, std::string(kAliveWarning) + push.Question.str());
}

// Applies a defeat in order: the worn set that remains, then the lost items, then the messages.
// The system message appears even when nothing known was lost.
void OnBeingKilled(const LogicSer::BeingKilledNotify& push) {
  ReplaceEquip(push.List, "the being-killed push (3014)");
  const std::string killer = push.Killer.str();
  ItemList lost = KnownItems(push.ItemList, "the being-killed push (3014)");
  if (!lost.empty()) {
    // Must run before the loop below overwrites ChangeType, because the bag is changed according
    // to that field: a loss already marked Add would be put into the bag instead of taken out.
    ServerData::ReadItemChange(lost);
    // Listed as gains, so that the window shows them all.
    for (const auto& e : lost) e->ChangeType = LogicSer::ChangeType::Add;
    TipsManager::GetInstance().ItemShowWindows(lost, "您被" + killer + "击杀，慌乱中遗失了以下道具", nullptr, nullptr);
  }
  ChatState::AddSystemMsg("<color=magenta>您被" + killer + "击杀了</color>");
}

void OnKilledPerson(const LogicSer::KilledPersonNotify& push) {
  ItemList taken = KnownItems(push.ItemList, "the killed-person push (3015)");
  // The entries are applied with the ChangeType the server sent; unlike in OnBeingKilled, nothing
  // is rewritten for the window.
  ServerData::ReadItemChange(taken);
  TipsManager::GetInstance().ItemShowWindows(taken, "您击杀" + push.DeadRole.str() + "斩获装备", nullptr, nullptr);
}

void OnItemChange(const LogicSer::ItemChangeNotify& push) {
  ItemList list = KnownItems(push.List, "the item-change push (3003)");
  // The window first: pages that redraw on it still see the bag of before the change.
  if (push.Show) TipsManager::GetInstance().ItemShowWindows(list, "恭喜获得", nullptr, nullptr);
  ServerData::ReadItemChange(list);
  // Raised after the bag has been changed, so its listeners read the new contents, and also when
  // no entry was known.
  EventManager::Invoke(EventManager::EType::ItemChangeChange);
}

// One push serves two cases, told apart by the name: an empty one means removal from the guild,
// any other an accepted application.
void OnGuildEnter(const LogicSer::GuildEnterNotify& push) {
  const std::string name = push.GuildName.str();
  // Name and id change together, so a removal also empties the role's GuildName. The message below
  // floats even without a role record.
  if (LogicSer::AccountInfo* role = ServerData::roleInfo.get()) {
    role->GuildName = push.GuildName;
    role->GuildId = push.GuildId;
  }
  if (name.empty()) ExtentOfTips::Fly("你被会长请离行会，另谋高就吧");
  else ExtentOfTips::Fly("你已经通过行会  " + name + "  的审核");
}

void OnCharge(const LogicSer::ChargeNotify& push) {
  ItemList items = KnownItems(push.Item, "the charge push (3010)");
  ServerData::ReadItemChange(items);
  // Sent between the bag change and the window, so listeners already find the bought items in the
  // bag.
  EventManager::Invoke(std::string_view(kChargeEvent));
  TipsManager::GetInstance().ItemShowWindows(items, "购买成功", nullptr, nullptr);
}

}  // namespace LogicPushes

// Ties each push to its handler. The lambdas capture nothing and work on static state, so they do
// not keep this service alive.
void LogicService::RegistNotify() {
  using namespace LogicPushes;
  // Handlers are registered on the connection itself, so a call before net exists registers
  // nothing.
  if (!net) return;
  net->RegistFunc<LogicSer::MapCheckAliveNotify>(MsgId::MapCheckAliveNotify, [](auto push) { OnAliveCheck(*push); });
  net->RegistFunc<LogicSer::GameLineNoticeNotify>(MsgId::GameLineNoticeNotify, [](auto push) {
    // Stored before the event, so a listener that reads lineMsg finds the new text.
    lineMsg.push_back(push->Msg.str());
    EventManager::Invoke(std::string_view(kBroadcastEvent));
  });
  net->RegistFunc<LogicSer::PkPointNotify>(MsgId::PkPointNotify, [](auto push) {
    if (!ServerData::roleInfo) {
      LogError("the PK-point push (3017) before the role record; the model is left alone");
      return;
    }
    ServerData::roleInfo->PkPint = push->Point;
    // Called after the new value is in the model, as the bar would otherwise be refreshed with the
    // old points.
    ServerDataDoors::flashTopStateBar();
  });
  net->RegistFunc<LogicSer::BeingKilledNotify>(MsgId::BeingKilledNotify, [](auto push) { OnBeingKilled(*push); });
  net->RegistFunc<LogicSer::KilledPersonNotify>(MsgId::KilledPersonNotify, [](auto push) { OnKilledPerson(*push); });
  net->RegistFunc<LogicSer::NewMailNotify>(MsgId::NewMailNotify, [](auto push) {
    for (const auto& mail : push->MailList)
      if (mail) ServerData::mailBox.push_back(mail);
    // Raised once per push however many mails it holds, and even when every entry was missing.
    EventManager::Invoke(EventManager::EType::NewMail_Received);
  });
  net->RegistFunc<LogicSer::ZeroTimeInvokeNotify>(MsgId::ZeroTimeInvokeNotify, [](auto) {
    // Listeners still see the counters of the old day.
    EventManager::Invoke(EventManager::EType::ZeroTime_Out);
    // Must stay after the event: listeners that still need the old day's counters would otherwise
    // find them reset.
    ServerData::ZeroTime();
  });
  ListenItemChangeNotify([](auto push) { OnItemChange(*push); });
  net->RegistFunc<LogicSer::GuildEnterNotify>(MsgId::GuildEnterNotify, [](auto push) { OnGuildEnter(*push); });
  net->RegistFunc<LogicSer::AttributeNotify>(MsgId::AttributeNotify, [](auto push) {
    if (!ServerData::roleInfo || !push->Sum) {
      LogError("an attribute push (3007) without a role record or a sum changes nothing");
      return;
    }
    // The attribute record is replaced whole, not merged field by field, so a pointer to the
    // earlier one goes on showing the old values.
    ServerData::roleInfo->RoleAttribute = push->Sum;
  });
  // The content of the push is not read; its arrival alone floats the message.
  net->RegistFunc<LogicSer::GuildRequestNotify>(MsgId::GuildRequestNotify,
                                                [](auto) { ExtentOfTips::Fly("新的成员申请"); });
  // Shares ReplaceEquip with the being-killed push, so both follow the same rule: what the push
  // leaves out is no longer worn.
  net->RegistFunc<LogicSer::EquipListFlashNotify>(MsgId::EquipListFlashNotify,
                                                  [](auto push) { ReplaceEquip(push->List, "the worn-set push (3002)"); });
  net->RegistFunc<LogicSer::ChargeNotify>(MsgId::ChargeNotify, [](auto push) { OnCharge(*push); });
}
