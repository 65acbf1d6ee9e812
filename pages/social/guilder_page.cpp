/*
 * Lets a guild leader hand in the siege sign-up item or launch the castle raid, and lets a player
 * of any rank look up the guilds signed up. A press first checks the rank and a value stored by
 * the last drawing (the item found, the roles counted), then asks for confirmation, and only then
 * sends the request. So Draw has to run before HandIn, and Count before Raid. Callbacks that touch
 * a panel hold a Ref and test it, since the panel may be gone when a press or reply arrives. Map
 * changes drive the raid button, and leaving the raid map also closes the raid panel.
 */
#include "pages/social/guilder_page.h"

#include <string>

#include "battle/battle_instance.h"
#include "battle/role.h"
#include "config/config_manager.h"
#include "config/rows/global.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "engine/ui/text.h"
#include "foundation/event_manager.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "pages/social/guild.h"
#include "pages/social/social_common.h"
#include "protocol/logic/guild.h"
#include "protocol/logic/msg_id.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"

namespace {

using LogicSer::GuildPersonType;
using LogicSer::MsgId;
using SocialPages::SetShown;

// Reads the shared rank at each call, so a rank that changes while a panel is open counts at the
// next press. Any rank but GuilderPlus is refused by HandIn and Raid.
bool IsLeader() { return Guild::guildPersonSelfType == GuildPersonType::GuilderPlus; }

}  // namespace

// ---- GuilderPage ----

void GuilderPage::OnWake() {
  engine::Transform* t = transform();
  engine::Ref<GuilderPage> self(this);
  if (engine::Transform* confirm = Utils::Find<engine::Transform>(t, "confirmBtn"))
    Extend::Btn(
        confirm,
        [self] {
          if (self) self->HandIn();
        },
        true);
  if (engine::Transform* close = Utils::Find<engine::Transform>(t, "pageOfView/close"))
    Extend::Btn(
        close,
        [self] {
          if (self) SetShown(self->transform(), "pageOfView", false);
        },
        true);
  if (engine::Transform* look = Utils::Find<engine::Transform>(t, "lookBtn"))
    Extend::Btn(
        look,
        [self] {
          if (self) self->LookSignUps();
        },
        true);
  // An item change while the tab shows redraws the slot (the sign-up item came or went).
  EventManager::Add(EventManager::EType::ItemChangeChange, EventListener(this, "guild siege slot", [self] {
                      // A hidden tab skips the redraw, because OnActivate draws again when the tab
                      // is next shown.
                      if (self && self->sceneObject()->shownInTree()) self->Draw();
                    }));
}

void GuilderPage::OnActivate() { Draw(); }

void GuilderPage::OnTeardown() {
  // The owner and the name pick out the listener added in OnWake, so both must match it; the
  // callback plays no part here and is null.
  EventManager::Remove(EventManager::EType::ItemChangeChange, EventListener(this, "guild siege slot", nullptr));
}

// Takes the item id from the global config (0 without one) and shows the first matching bag entry
// in row 0 of "slot". hasTouXiang is set before the slot node is looked up, so HandIn gets its
// answer even when that node is absent.
void GuilderPage::Draw() {
  const PlanTable::Global* global = PlanTable::ConfigManager::GetGlobalData();
  const int32_t itemId = global ? global->TouXiangId : 0;
  const auto entries = ServerData::GetItemByItemId(itemId);
  std::shared_ptr<LogicSer::Item> first = entries.empty() ? nullptr : entries.front();
  hasTouXiang = first != nullptr;
  engine::Transform* holder = Utils::Find<engine::Transform>(transform(), "slot");
  if (!holder) return;
  if (!first) {
    // Nothing to show: the slot's content is hidden (it may hold an item shown earlier).
    SocialPages::HideChildren(holder);
    return;
  }
  if (ItemSlot* slot = ItemSlot::ListRow(holder, 0)) slot->Show(first);
}

// Checks the rank before the item, so a player who lacks both sees only the rank message.
// hasTouXiang is as fresh as the last Draw; the item listener renews it while the tab shows.
void GuilderPage::HandIn() {
  if (!IsLeader()) {
    ExtentOfTips::Fly(kNotLeader);
    return;
  }
  if (!hasTouXiang) {
    ExtentOfTips::Fly(kNoItem);
    return;
  }
  // The item leaves the bag through the server's item-change push, which redraws the slot.
  ExtentOfTips::Confirm(
      "确定参加攻城战吗？",
      [] {
        // The connection is fetched after the player confirms, not at the press, since it may
        // change while the dialog is up.
        SocketTcp* net = LogicService::GameNet("the guild siege sign-up");
        if (!net) return;
        net->SendAndListen<LogicSer::ReqGuildJoinGongCheng, LogicSer::ResGuildJoinGongCheng>(
            MsgId::GuildJoinGongCheng,
            [](std::shared_ptr<LogicSer::ResGuildJoinGongCheng>) {
              ExtentOfTips::Fly("提交成功,请等待周六8-10点的战斗吧");
            },
            true);
      },
      nullptr);
}

void GuilderPage::LookSignUps() {
  // The view opens before the request goes out and its rows are filled when the reply comes.
  // Without a connection it still opens, with the rows it had.
  SetShown(transform(), "pageOfView", true);
  SocketTcp* net = LogicService::GameNet("the guild siege list");
  if (!net) return;
  engine::Ref<GuilderPage> self(this);
  net->SendAndListen<LogicSer::ReqGuildLookGongCheng, LogicSer::ResGuildLookGongCheng>(
      MsgId::GuildLookGongCheng,
      [self](std::shared_ptr<LogicSer::ResGuildLookGongCheng> res) {
        if (!self) return;
        engine::Transform* content =
            Utils::Find<engine::Transform>(self->transform(), "pageOfView/list/Viewport/Content");
        if (!content) return;
        // Old rows are hidden before the check for an empty reply, so a null or empty list leaves
        // the view blank and does not keep the previous guilds.
        SocialPages::HideChildren(content);
        if (!res || res->GuildList.empty()) return;
        if (content->childTotal() == 0) {
          engine::EngineLog::LogError("GuilderPage: the sign-up list has no row template");
          return;
        }
        // The next row to fill: each call below returns the index for the following guild,
        // starting from row 0.
        int index = 0;
        for (const auto& [name, count] : res->GuildList) {
          // Captured by name: clang 14 (the fuzzing builds) captures no structured binding plainly.
          index = UtilsExtend::ReloadViewListWithOldChild(content, index, [&, &name = name, &count = count](engine::Transform* row) {
            auto* text = row->sceneObject()->GetComponent<engine::Text>();
            if (!text) {
              engine::EngineLog::LogError("GuilderPage: a sign-up row has no text");
              return;
            }
            // A guild "A" with a count of 3 reads "A" in yellow, " 行会", the tabs, then "3" in
            // green and "人".
            text->text = UtilsExtend::ColorText(name, "yellow") + " 行会\t\t\t  " +
                         UtilsExtend::ColorText(std::to_string(count), "green") + "人";
          });
        }
      },
      true);
}

// ---- GuilderTouXi ----

void GuilderTouXi::OnWake() {
  engine::Transform* t = transform();
  engine::Ref<GuilderTouXi> self(this);
  if (engine::Transform* close = Utils::Find<engine::Transform>(t, "closeBtn"))
    Extend::Btn(
        close,
        [self] {
          if (self) self->sceneObject()->SetShown(false);
        },
        true);
  if (engine::Transform* confirm = Utils::Find<engine::Transform>(t, "confirmBtn"))
    Extend::Btn(
        confirm,
        [self] {
          if (self) self->Raid();
        },
        true);
}

// Counting at each showing keeps the number on the panel and the one Raid tests the same.
void GuilderTouXi::OnActivate() {
  UIManager::PostPageShown(sceneObject());
  Count();
}

const PlanTable::Instance* GuilderTouXi::MapShown() {
  BattleInstance* view = BattleInstance::GetBattleInstance();
  return view ? view->curMapCnf() : nullptr;
}

GuilderTouXi* GuilderTouXi::Open() { return SocialPages::ShowOverGame<GuilderTouXi>(kPrefab, opened_); }

void GuilderTouXi::Close() {
  if (engine::SceneObject* page = opened_.get()) page->SetShown(false);
}

// Walks the roles of the current battle map and counts those whose guild id equals the player's
// own. With own guild 7 and roles of guilds 7, 3 and 7 the result is 2. It is kept in peopleCnt
// for Raid and written to the panel.
void GuilderTouXi::Count() {
  BattleInstance* view = BattleInstance::GetBattleInstance();
  const PlanTable::Instance* map = MapShown();
  if (!map || !view) return;  // no map entered yet: the count and its text stay as they were
  const auto& role = ServerData::roleInfo;
  const int32_t guildId = role ? role->GuildId : 0;
  int32_t count = 0;
  for (const auto& [uid, ref] : view->RoleMap) {
    const Game::Role* r = ref.get();
    if (!r) continue;
    const auto& bean = r->roleNetBean;
    // A role without net data or without BattleKind is taken as guild 0.
    const int32_t roleGuild = bean && bean->BattleKind ? bean->BattleKind->GuildId : 0;
    if (roleGuild == guildId) ++count;
  }
  peopleCnt = count;
  SocialPages::SetText(transform(), "peopleCnt", "栈道本行会人员数量" + std::to_string(peopleCnt) + "人");
}

// Tests the rank, then the head count of the last showing; roles that came or left since do not
// alter it. The limit is inclusive: 19 is refused, 20 goes on to the confirmation.
void GuilderTouXi::Raid() {
  if (!IsLeader()) {
    ExtentOfTips::Fly(kNotLeader);
    return;
  }
  if (peopleCnt < kNeedPeople) {
    ExtentOfTips::Fly(kTooFew);
    return;
  }
  engine::Ref<GuilderTouXi> self(this);
  ExtentOfTips::Confirm(
      "准备好了就上？",
      [self] {
        SocketTcp* net = LogicService::GameNet("the castle raid");
        if (!net) return;
        net->SendAndListen<LogicSer::ReqGuildTouxiShaBaKe, LogicSer::ResGuildTouxiShaBaKe>(
            MsgId::GuildTouxiShaBaKe,
            [self](std::shared_ptr<LogicSer::ResGuildTouxiShaBaKe>) {
              // Only the reply closes the panel, so it stays up when the player cancels or there
              // is no connection.
              if (self) self->sceneObject()->SetShown(false);
            },
            false);
      },
      nullptr);
}

// ---- GuilderTouXiBtn ----

void GuilderTouXiBtn::OnWake() {
  btn_ = Utils::Find<engine::Transform>(transform(), "btn");
  if (engine::Transform* btn = btn_.get()) {
    // Hidden first, so that OnMapChange below sees the button coming up, and posts its notice,
    // when the world view is already on the raid map.
    btn->sceneObject()->SetShown(false);
    Extend::Btn(btn, [] { GuilderTouXi::Open(); }, true);
  }
  EventManager::Add(EventManager::EType::InstanceMapChange, EventListener(this, &GuilderTouXiBtn::OnMapChange));
  // The map may have been entered before this component woke, and no event would follow for it.
  OnMapChange();
}

void GuilderTouXiBtn::OnTeardown() {
  EventManager::Remove(EventManager::EType::InstanceMapChange, EventListener(this, &GuilderTouXiBtn::OnMapChange));
}

// Closes the panel before looking at the button, so leaving the raid map works even when "btn" was
// not found. With no map yet MapShown is null, which counts as another map.
void GuilderTouXiBtn::OnMapChange() {
  const PlanTable::Instance* map = GuilderTouXi::MapShown();
  const bool raidMap = map && map->Id == GuilderTouXi::kRaidMapId;
  if (!raidMap) GuilderTouXi::Close();
  engine::Transform* btn = btn_.get();
  if (!btn) return;
  // Read before SetShown changes it: the notice goes out only as the button turns from hidden to
  // shown, so a second map event on map 34 posts nothing.
  const bool wasShown = btn->sceneObject()->ownShown();
  btn->sceneObject()->SetShown(raidMap);
  if (raidMap && !wasShown)
    engine::Notices::Post(engine::Notices::kBattle, std::string(kNotice) +
                                                        engine::Notices::Control("raid", btn->sceneObject()->Path()));
}
