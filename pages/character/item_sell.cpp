/*
 * Edits the automatic-sell options of the role and sells bag entries. A control's listener writes
 * one value into the record that Options returns, then SendOptions copies all six values into a
 * request; ShowValues carries them the other way, into the controls. ManualSell and ClearMedals
 * each ask for confirmation, pick entries from the bag and hand them to SellAndClose, which sends
 * one request and hides the page when the reply comes. OnWake binds the controls once, and a
 * control missing from the page is skipped. The combine switch is separate: it is stored on the
 * device, under a key per role.
 */
#include "pages/character/item_sell.h"

#include <functional>
#include <utility>

#include "config/config_manager.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "foundation/extend.h"
#include "foundation/utils.h"
#include "net/host/player_cache.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "pages/character/character_common.h"
#include "pages/character/role_package.h"
#include "protocol/logic/account.h"
#include "protocol/logic/items.h"
#include "protocol/logic/msg_id.h"
#include "shell/host_widgets/btn_press.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"
#include "tables/items/item.h"

using LogicSer::EquipType;

namespace {

constexpr const char* kNothingToSell = "没有可以出售的装备";
constexpr const char* kNoMedals = "没有可以出售的勋章";
constexpr const char* kMedalQuestion = "是否确定清空背包内全部的勋章？此操作无法撤销，请慎重！！";
constexpr int kLevelRepeatMills = 100;

// Only the switched-on qualities add a word: with MinLevel 30, White and Blue on, the text names
// level 30, then 白色 and 蓝色.
std::string ManualSellQuestion(const LogicSer::AutoSell& o) {
  return "手动出售将自动出售所有低于您等级" + std::to_string(o.MinLevel) + "以下 " + (o.White ? "白色  " : "") +
         (o.Green ? "绿色  " : "") + (o.Blue ? "蓝色  " : "") + (o.Red ? "红色  " : "") + "装备";
}

}  // namespace

// ---- the automatic-combine switch ----

std::string ItemSell::AutoCombineKey() { return std::to_string(ServerData::GetRoleUid()) + "autoCombine"; }

bool ItemSell::autoCombine() { return PlayerCache::RestoreInDevice<bool>(AutoCombineKey()); }

void ItemSell::autoCombine(bool on) { PlayerCache::StoreInDevice(AutoCombineKey(), on); }

// ---- the page ----

LogicSer::AutoSell* ItemSell::Options() {
  const std::shared_ptr<LogicSer::AccountInfo>& role = ServerData::roleInfo;
  if (!role) return nullptr;
  // The new record is attached to the role, so a later write reaches the same object that
  // ShowValues and SendOptions read. The role owns it, so callers fetch the pointer afresh instead
  // of keeping it.
  if (!role->AutoSell) role->AutoSell = std::make_shared<LogicSer::AutoSell>();
  return role->AutoSell.get();
}

void ItemSell::OnWake() {
  // A second run would add every listener again, and one toggle change would then send two
  // requests.
  if (created_) return;
  created_ = true;
  engine::Ref<ItemSell> self(this);
  engine::Transform* t = transform();
  if (auto* bg = Utils::Find<engine::Transform>(t, "bg")) Extend::Btn(bg, [self] {
    if (self) self->Hide();
  });

  combineToggle_ = Utils::Find<engine::Toggle>(t, "page/autoCombine");
  if (engine::Toggle* toggle = combineToggle_.get()) {
    toggle->SetTurnedOnQuietly(autoCombine());
    toggle->valueChanged.AddListener([](bool on) { autoCombine(on); });
    if (UIManager* ui = UIManager::instance.get())
      ui->CheckUnlockSystem(toggle->transform(), UIManager::SystemType::OnekeyCombine, true);
  }
  if (auto* sellMedal = Utils::Find<engine::Transform>(t, "page/sellMedal")) Extend::Btn(sellMedal, [self] {
    if (self) self->ClearMedals();
  }, true);

  // Each option toggle writes its value into the current record and sends all six values.
  auto option = [&](engine::Ref<engine::Toggle>& field, const char* path, bool LogicSer::AutoSell::*member) {
    field = Utils::Find<engine::Toggle>(t, path);
    engine::Toggle* toggle = field.get();
    if (!toggle) return;
    if (LogicSer::AutoSell* o = Options()) toggle->SetTurnedOnQuietly(o->*member);
    // The record is fetched when the toggle changes, not captured at binding, so the write lands
    // in the current role's record. The member pointer lets one listener body serve all five
    // toggles.
    toggle->valueChanged.AddListener([self, member](bool on) {
      LogicSer::AutoSell* o = Options();
      if (!self || !o) return;
      o->*member = on;
      self->SendOptions();
    });
  };
  option(white_, "page/btnGroup/1", &LogicSer::AutoSell::White);
  option(green_, "page/btnGroup/2", &LogicSer::AutoSell::Green);
  option(blue_, "page/btnGroup/3", &LogicSer::AutoSell::Blue);
  option(red_, "page/btnGroup/4", &LogicSer::AutoSell::Red);
  option(medal_, "page/lvVal/medal", &LogicSer::AutoSell::Medal);

  // The level buttons change MinLevel while held, without bounds, and send once on release.
  levelText_ = Utils::Find<engine::Text>(t, "page/lvVal");
  auto level = [&](const char* path, int32_t step) {
    engine::Transform* node = Utils::Find<engine::Transform>(t, path);
    if (!node) return;
    engine::Component* press = Utils::OnPress(node, [self, step] {
      LogicSer::AutoSell* o = Options();
      if (!self || !o) return;
      // From MinLevel 50, three repeats of the add button give 53 on screen, and the release sends
      // 53 in a single request.
      o->MinLevel += step;
      self->ShowLevel();
    }, kLevelRepeatMills);
    if (auto* hold = dynamic_cast<BtnPress*>(press)) hold->up = [self] {
      if (self) self->SendOptions();
    };
  };
  level("page/lvVal/add", 1);
  level("page/lvVal/desc", -1);

  if (auto* confirm = Utils::Find<engine::Transform>(t, "page/confirm")) Extend::Btn(confirm, [self] {
    if (self) self->ManualSell();
  }, true);
}

void ItemSell::OnActivate() {
  ShowValues();
  UIManager::PostPageShown(sceneObject());
}

// Before login Options is null, so the option toggles and the level text keep what they last
// showed and only the combine toggle is set.
void ItemSell::ShowValues() {
  if (engine::Toggle* toggle = combineToggle_.get()) toggle->SetTurnedOnQuietly(autoCombine());
  if (const LogicSer::AutoSell* o = Options()) {
    if (white_) white_->SetTurnedOnQuietly(o->White);
    if (green_) green_->SetTurnedOnQuietly(o->Green);
    if (blue_) blue_->SetTurnedOnQuietly(o->Blue);
    if (red_) red_->SetTurnedOnQuietly(o->Red);
    if (medal_) medal_->SetTurnedOnQuietly(o->Medal);
  }
  ShowLevel();
}

void ItemSell::ShowLevel() {
  const LogicSer::AutoSell* o = Options();
  if (levelText_ && o) levelText_->text = std::to_string(o->MinLevel) + "        级以下";
}

void ItemSell::Hide() { sceneObject()->SetShown(false); }

void ItemSell::SendOptions() {
  const LogicSer::AutoSell* o = Options();
  SocketTcp* net = LogicService::GameNet("ItemSell");
  if (!o || !net) return;
  // The request filler owns a copy, so it does not depend on the record, which may be replaced.
  const LogicSer::AutoSell values = *o;
  net->SendAndListen<LogicSer::ReqAutoGameOption, LogicSer::ResAutoGameOption>(
      LogicSer::MsgId::AutoGameOption,
      [values](LogicSer::ReqAutoGameOption& req) {
        req.Lv = values.MinLevel;
        req.ContainMedal = values.Medal;
        // Zero to Three carry the options for Star 0 to 3, the same pairing that
        // ManualSellSelection uses.
        req.Zero = values.White;
        req.One = values.Green;
        req.Two = values.Blue;
        req.Three = values.Red;
      },
      [](std::shared_ptr<LogicSer::ResAutoGameOption>) { ExtentOfTips::Fly("设置成功"); }, true);
}

// With MinLevel 40 and only White and Red on, a Star 0 piece with NeedLevel 39 is taken, one with
// NeedLevel 40 is not, and a Star 1 piece stays whatever its level. A Star above 3 matches no
// option and is kept. Bag order is preserved.
std::vector<std::shared_ptr<LogicSer::Item>> ItemSell::ManualSellSelection(
    const LogicSer::AutoSell& o, const std::vector<std::shared_ptr<LogicSer::Item>>& bag) {
  std::vector<std::shared_ptr<LogicSer::Item>> out;
  for (const auto& item : bag) {
    if (!item) continue;
    const int32_t kind = static_cast<int32_t>(item->ItemType);
    if (kind < 0 || kind > static_cast<int32_t>(EquipType::ItemTypeDrum)) continue;
    const PlanTable::Item* row = extendOfConfig::GetConfigById<PlanTable::Item>(item->ItemId);
    if (!row || row->NeedLevel >= o.MinLevel) continue;
    // A medal let through here must still match a quality option, unlike in ClearMedals.
    if (item->ItemType == EquipType::ItemTypeMEDAL && !o.Medal) continue;
    const bool quality = (item->Star == 0 && o.White) || (item->Star == 1 && o.Green) ||
                         (item->Star == 2 && o.Blue) || (item->Star == 3 && o.Red);
    if (quality) out.push_back(item);
  }
  return out;
}

void ItemSell::ManualSell() {
  const LogicSer::AutoSell* o = Options();
  if (!o) return;
  engine::Ref<ItemSell> self(this);
  TipsManager::GetInstance().Confirm(ManualSellQuestion(*o), [self] {
    // The options and the bag are read again on confirmation, since either can change while the
    // question is open; the selection follows the values of that moment, not those in the
    // question.
    const LogicSer::AutoSell* now = Options();
    const auto& role = ServerData::roleInfo;
    if (!self || !now || !role || !role->Package) return;
    auto selection = ManualSellSelection(*now, role->Package->Items);
    if (selection.empty()) {
      ExtentOfTips::Fly(kNothingToSell);
      return;
    }
    self->SellAndClose(std::move(selection));
  }, nullptr);
}

// Takes each medal in the bag whatever its level, its Star or the Medal option, so the selection
// does not go through ManualSellSelection.
void ItemSell::ClearMedals() {
  engine::Ref<ItemSell> self(this);
  ExtentOfTips::Confirm(kMedalQuestion, [self] {
    const auto& role = ServerData::roleInfo;
    if (!self || !role || !role->Package) return;
    std::vector<std::shared_ptr<LogicSer::Item>> medals;
    for (const auto& item : role->Package->Items)
      if (item && item->ItemType == EquipType::ItemTypeMEDAL) medals.push_back(item);
    if (medals.empty()) {
      ExtentOfTips::Fly(kNoMedals);
      return;
    }
    self->SellAndClose(std::move(medals));
  }, nullptr);
}

// Entries must not be null, since each is dereferenced; both callers filter for that. Without a
// connection nothing is sent and the page stays open.
void ItemSell::SellAndClose(std::vector<std::shared_ptr<LogicSer::Item>> items) {
  SocketTcp* net = LogicService::GameNet("ItemSell");
  if (!net) return;
  std::vector<std::shared_ptr<LogicSer::Item>> list;
  list.reserve(items.size());
  // Every entry is sold whole.
  for (const auto& item : items) list.push_back(RolePackage::UsedEntry(*item, item->Count));
  engine::Ref<ItemSell> self(this);
  // The sell reply of LogicService.ReqUseItem: sent without the waiting mask.
  net->SendAndListen<LogicSer::ReqUsedItem, LogicSer::ResUsedItem>(
      LogicSer::MsgId::UsedItem,
      [list = std::move(list)](LogicSer::ReqUsedItem& req) {
        req.UseType = 2;
        req.List = list;
      },
      [self](std::shared_ptr<LogicSer::ResUsedItem>) {
        if (RolePackage* bag = UIManager::GetUI<RolePackage>(UIManager::UIType::RolePackage)) bag->Show();
        if (self) self->Hide();
      },
      false);
}
