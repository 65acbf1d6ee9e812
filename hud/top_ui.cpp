/*
 * Writes the player's values into the bar's nodes and reports what they then show. A refresh
 * changes texts and fills at once and marks the bar; AfterUpdate compares one summary line with
 * the last posted one, so several refreshes in a frame give at most one notice. Nodes are bound in
 * OnWake, and a missing one is skipped wherever it is used. A rename runs from the tap through the
 * input box to ConfirmRename, and the model takes the new name when the server's reply arrives.
 */
#include "hud/top_ui.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "config/config_manager.h"
#include "config/rows/lv_cnf.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "engine/ui/text_input.h"
#include "engine/ui/tween_shortcuts.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_ui.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/chat_service.h"
#include "services/logic_service.h"
#include "protocol/logic/account.h"
#include "protocol/logic/msg_id.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"

namespace {

constexpr float kBarSeconds = 0.2f;

std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->plainText() : std::string(); }

// The fill of value out of maximum, 0 to 1; empty for a maximum of 0 or less.
float Fill(double value, double maximum) {
  if (maximum <= 0) return 0;
  // 150 of 200 gives 0.75; 250 of 200 is held at 1 and a negative value at 0.
  return static_cast<float>(std::clamp(value / maximum, 0.0, 1.0));
}

// A press on the button opens what the door opens.
void BindOpener(engine::Transform* button, const Door<void()>& door) {
  if (!button) return;
  // The door is captured by reference and called at the press, so it may be set after the bar
  // wakes. This needs a door that outlives the button, as the static ones in TopUIDoors do.
  Extend::Btn(button, [&door] { door(); }, true);
}

// A new role name is refused by the chat server's word filter.
bool NameIllegal(const std::string& name) {
  bool illegal = false;
  // Only the flag counts here; the name itself is not altered.
  ChatService::maskWords(name, illegal);
  return illegal;
}

}  // namespace

void TopUI::OnWake() {
  instance = this;
  engine::Transform* t = transform();
  hpBar = Utils::Find<engine::Image>(t, "stateBg/hp/bar");
  mpBar = Utils::Find<engine::Image>(t, "stateBg/mp/bar");
  hpVal = Utils::Find<engine::Text>(t, "stateBg/hp/val");
  mpVal = Utils::Find<engine::Text>(t, "stateBg/mp/val");
  expBar = Utils::Find<engine::Image>(t, "expBar/bar");
  expVal = Utils::Find<engine::Text>(t, "expBar/exp");
  goldVal = Utils::Find<engine::Text>(t, "topUI/gold/val");
  diamondVal = Utils::Find<engine::Text>(t, "topUI/diamond/val");
  roleNameVal = Utils::Find<engine::Text>(t, "topUI/name/val");
  if (expVal) expVal->text.clear();
  // Taken after the experience text is cleared, so the template's own texts are the baseline and
  // cause no notice.
  lastPosted_ = Summary();
  UIManager::SetUI(sceneObject(), UIManager::UIType::TopUI, false);
  if (roleNameVal) {
    engine::Ref<TopUI> self(this);
    UtilsExtend::OnEvent(roleNameVal->transform(), engine::PointerKind::Tap, [self](engine::PointerEvent&) {
      if (self) self->OpenRename();
    });
  }
  chargeBtn = t->Find("charge");
  holidayBtn = t->Find("holiday");
  BindOpener(chargeBtn.get(), TopUIDoors::openChargePage);
  BindOpener(holidayBtn.get(), TopUIDoors::openHolidayList);
}

void TopUI::OnTeardown() {
  // A newer bar may already have put itself in instance; an older one going away must not clear
  // it.
  if (instance.get() == this) instance = nullptr;
}

void TopUI::FlashGold() {
  if (goldVal) goldVal->text = UtilsExtend::NumShowChinese(ServerData::gold_);
  PostIfChanged();
}

void TopUI::FlashDiamond() {
  if (diamondVal) diamondVal->text = UtilsExtend::NumShowChinese(ServerData::diamond_);
  PostIfChanged();
}

void TopUI::SetNameLine() {
  const auto& role = ServerData::roleInfo;
  if (!role || !roleNameVal) return;
  roleNameVal->text = fmt::format("{0}  Lv.{1} PK值:{2}", role->Name.str(), role->Level, role->PkPint);
}

void TopUI::SetExp(const PlanTable::LvCnf* row) {
  const auto& role = ServerData::roleInfo;
  // Without a role or a level row the old bar and text stay. With 300 of 1200 the fill is 0.25 and
  // the text "300 / 1200".
  if (!role || !row) return;
  // A level that needs nothing more shows a full bar.
  if (expBar) expBar->SetFillPart(row->upNeed > 0 ? Fill(static_cast<double>(role->CurExp), static_cast<double>(row->upNeed)) : 1.0f);
  if (expVal) expVal->text = fmt::format("{0} / {1}", role->CurExp, row->upNeed);
}

void TopUI::FlashTopStateBar() {
  if (goldVal) goldVal->text = UtilsExtend::NumShowChinese(ServerData::gold_);
  if (diamondVal) diamondVal->text = UtilsExtend::NumShowChinese(ServerData::diamond_);
  SetNameLine();
  if (const auto& role = ServerData::roleInfo)
    SetExp(extendOfConfig::GetConfigById<PlanTable::LvCnf>(role->Level));
  PostIfChanged();
}

void TopUI::FlashExp(bool levelUp) {
  const auto& role = ServerData::roleInfo;
  if (levelUp) SetNameLine();
  if (role) {
    // The row is looked up again when the level differs from the cached one, or when the last
    // lookup found none, so a missing row is retried at each call.
    if (role->Level != oldLevel || !lvCnf) {
      oldLevel = role->Level;
      lvCnf = extendOfConfig::GetConfigById<PlanTable::LvCnf>(role->Level);
    }
    SetExp(lvCnf);
  }
  PostIfChanged();
}

void TopUI::SetHpMp(int32_t hp, int32_t maxHp, int32_t mp, int32_t maxMp) {
  // The fills glide while the numbers change at once. Summary reads the numbers, so the notice
  // does not wait for the tween.
  if (hpBar) engine::TweenFillPart(hpBar.get(), Fill(hp, maxHp), kBarSeconds);
  if (mpBar) engine::TweenFillPart(mpBar.get(), Fill(mp, maxMp), kBarSeconds);
  if (hpVal) hpVal->text = std::to_string(hp);
  if (mpVal) mpVal->text = std::to_string(mp);
  PostIfChanged();
}

void TopUI::OpenRename() {
  engine::Ref<TopUI> self(this);
  TipsManager::GetInstance().InputWindows(
      kRenameNotice, kRenamePlaceholder,
      [self](const std::string& name) { return self ? self->ConfirmRename(name) : false; }, nullptr);
}

bool TopUI::ConfirmRename(const std::string& name) {
  // The checks run in a fixed order, word filter, length, then balance, and the first that fails
  // decides the toast.
  if (NameIllegal(name)) {
    ExtentOfTips::Fly(kNameIllegal);
    return false;
  }
  // A character outside the basic plane counts as two units: three of them make 6 and are refused.
  const int length = engine::TextInput::Utf16Length(name);
  if (length == 0 || length > kNameLimit) {
    ExtentOfTips::Fly(kNameLength);
    return false;
  }
  // A balance of exactly 1000 passes. The balance is only compared here, not reduced.
  if (ServerData::diamond_ < kRenameCost) {
    ExtentOfTips::Fly(kNoIngots);
    return false;
  }
  SocketTcp* net = LogicService::GameNet("TopUI: the rename");
  if (!net) return false;
  engine::Ref<TopUI> self(this);
  net->SendAndListen<LogicSer::ReqAlterName, LogicSer::ResAlterName>(
      LogicSer::MsgId::AlterName, [name](LogicSer::ReqAlterName& req) { req.Name = name; },
      [self, name](std::shared_ptr<LogicSer::ResAlterName>) {
        // The model is updated even if the bar has gone by then; only the redraw needs a living
        // bar.
        if (const auto& role = ServerData::roleInfo) role->Name = name;
        if (self) self->FlashTopStateBar();
      },
      true);
  return true;
}

std::string TopUI::Summary() const {
  return fmt::format("{} | 金币 {} | 元宝 {} | 血量 {} | 魔法 {} | 经验 {}", TextOf(roleNameVal), TextOf(goldVal),
                     TextOf(diamondVal), TextOf(hpVal), TextOf(mpVal), TextOf(expVal));
}

void TopUI::PostIfChanged() { changed_ = true; }

void TopUI::AfterUpdate() {
  if (!changed_) return;
  changed_ = false;
  std::string now = Summary();
  // A refresh that wrote the same texts ends here without a notice.
  if (now == lastPosted_) return;
  lastPosted_ = now;
  // The button names are added to this copy, not to lastPosted_, so the next comparison is still
  // between plain summaries.
  engine::NoticeText line = now;
  if (!buttonsNamed_) {
    // Set even when a button is missing, so the names are tried once, with the first notice.
    buttonsNamed_ = true;
    if (engine::Transform* b = chargeBtn.get()) line += engine::Notices::Control("charge", b->sceneObject()->Path());
    if (engine::Transform* b = holidayBtn.get()) line += engine::Notices::Control("holiday", b->sceneObject()->Path());
  }
  engine::Notices::Post(kNoticeKind, line);
}
