/*
 * Draws lists of day rewards and the two-tab frame that holds two of them. DrawDays walks a config
 * table and hands each row to a fill function, which sets the texts, marks and click handler.
 * SignPage redraws its whole list after a sign-in, while DayRewardList leaves the table, the taken
 * list and the request to its subclasses and changes just the clicked row on the reply. What is
 * taken or signed lives in ServerData::roleInfo, which can be null and is therefore tested at each
 * use.
 */
#include "pages/social/reward_take_page.h"

#include <algorithm>

#include "config/config_manager.h"
#include "config/rows/national_day.h"
#include "config/rows/sevenday.h"
#include "config/rows/sign.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "pages/social/social_common.h"
#include "protocol/logic/msg_id.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"

namespace {

// Each row of the list "list/Viewport/Content" of the page, in order, drawn by fill; nothing
// (logged) without the list or its row template.
template <class Rows, class Fill>
void DrawDays(engine::Transform* page, const Rows& rows, Fill fill, const char* who) {
  engine::Transform* content = Utils::Find<engine::Transform>(page, "list/Viewport/Content");
  if (!content) return;
  if (content->childTotal() == 0) {
    engine::EngineLog::LogError(std::string(who) + ": the day list has no row template");
    return;
  }
  int index = 0;
  // The index returned for one row is passed in for the next, so table rows fill the list rows in
  // order.
  for (const auto& row : rows)
    index = UtilsExtend::ReloadViewListWithOldChild(content, index, [&](engine::Transform* r) { fill(r, row); });
}

// The row's item slot showing the reward cell.
ItemSlot* ShowReward(engine::Transform* row, const std::string& cell) {
  ItemSlot* slot = SocialPages::SlotIn(row->Find("item"), "itemSlot");
  if (slot) slot->Show(cell);
  return slot;
}

}  // namespace

// ---- RewardTakePage ----

void RewardTakePage::OnWake() {
  engine::Transform* group = Utils::Find<engine::Transform>(transform(), "btnGroup");
  if (!group) return;
  if (group->childTotal() == 0) {
    engine::EngineLog::LogError("RewardTakePage: the tab group has no tab to copy");
    return;
  }
  auto* tabGroup = group->sceneObject()->GetComponent<engine::TabGroup>();
  struct Tab {
    const char* label;
    const char* page;
  };
  engine::Toggle* first = nullptr;
  int index = 0;
  for (const Tab& tab : {Tab{kSignTab, "signSys"}, Tab{kSevenDayTab, "sevenDay"}}) {
    // The listener below outlives this call, so it holds the page through a Ref and not as a raw
    // pointer.
    engine::Ref<engine::Transform> page(Utils::Find<engine::Transform>(transform(), tab.page));
    index = UtilsExtend::ReloadViewListWithOldChild(group, index, [&](engine::Transform* btn) {
      SocialPages::SetText(Utils::Find<engine::Text>(btn, "Text"), tab.label);
      auto* toggle = btn->sceneObject()->GetComponent<engine::Toggle>();
      if (!toggle) {
        engine::EngineLog::LogError("RewardTakePage: the tab " + std::string(tab.label) + " has no toggle");
        return;
      }
      // Joining the group comes before the listener is added, so a change caused by joining does
      // not reach this tab's page.
      if (tabGroup && toggle->group() != tabGroup) toggle->SetGroup(tabGroup);
      toggle->valueChanged.AddListener([page](bool on) { SocialPages::SetShown(page.get(), on); });
      if (!first) first = toggle;
    });
  }
  // Runs after the loop, when the tabs have their listeners. Turning the first tab off quietly and
  // then on makes a real change even if the template had it on already, so its listener runs and
  // shows the page.
  if (first) {
    first->SetTurnedOnQuietly(false);
    first->SetTurnedOn(true);
  }
}

// ---- SignPage ----

void SignPage::FlashList() {
  const auto& role = ServerData::roleInfo;
  // The first day not signed yet: with SignDay 3 this is 4, and days 1 to 3 get the mark below.
  // Without a role it is 1, so day 1 is unmarked.
  const int32_t signDay = (role ? role->SignDay : 0) + 1;
  auto rows = PlanTable::ConfigManager::GetConfigList<PlanTable::Sign>();
  if (!rows) return;
  engine::Ref<SignPage> self(this);
  DrawDays(transform(), *rows, [&](engine::Transform* row, const PlanTable::Sign* day) {
    if (ItemSlot* slot = ShowReward(row, day->Reward)) slot->SetSize(80, 80);
    SocialPages::SetShown(row->Find("take/take"), day->Id < signDay);
    SocialPages::SetText(Utils::Find<engine::Text>(row, "day"), std::to_string(day->Id));
    // Every row asks the same: the reply tells how many days are signed.
    Extend::Btn(row, [self] {
      if (self) self->Sign();
    }, true);
  }, "SignPage");
}

// Sends the request without naming a day, then handles the reply by its message id. The day count
// is stored at once, but the items are applied and the list redrawn only from the reward window's
// callback.
void SignPage::Sign() {
  SocketTcp* net = LogicService::GameNet("SignPage");
  if (!net) return;
  net->SendDataToServer<LogicSer::ReqSignDay>(LogicSer::MsgId::SignDay, nullptr, false);
  engine::Ref<SignPage> self(this);
  net->RegistFunc<LogicSer::ResSignDay>(LogicSer::MsgId::SignDay, [self](std::shared_ptr<LogicSer::ResSignDay> res) {
    if (!res) return;
    // The server's count is stored as it is, not added to, so handling the same reply twice would
    // not advance the day twice.
    if (const auto& role = ServerData::roleInfo) role->SignDay = res->SignDay;
    auto items = res->List;
    TipsManager::GetInstance().ItemShowWindows(items, kRewardTitle, [self, items] {
      // The items go into the player model even if the page is gone by now; only the redraw needs
      // the page.
      ServerData::ReadItemChange(items);
      if (self) self->FlashList();
    }, nullptr);
  });
}

// ---- DayRewardList ----

void DayRewardList::FlashList() {
  // This pointer into the player model is used only while drawing. The reply handler calls
  // TakenList again, because the model may have changed by then.
  std::vector<int32_t>* taken = TakenList();
  engine::Ref<DayRewardList> self(this);
  DrawDays(transform(), Days(), [&](engine::Transform* row, const Day& day) {
    ShowReward(row, day.reward);
    SocialPages::SetText(Utils::Find<engine::Text>(row, "day"), "第" + std::to_string(day.id) + "天");
    // With no taken list each day counts as not taken and keeps its button.
    const bool isTaken = taken && std::find(taken->begin(), taken->end(), day.id) != taken->end();
    SocialPages::SetShown(row->Find("take"), isTaken);
    SocialPages::SetShown(row->Find("btn"), !isTaken);
    // Leaves before the click is bound, so a row drawn as taken gets no handler from this call.
    if (isTaken) return;
    engine::Ref<engine::Transform> rowRef(row);
    // day refers to an element of the temporary vector from Days(), which is gone once DrawDays
    // returns, so the handler needs its own copy of the id.
    const int32_t id = day.id;
    Extend::Btn(row, [self, rowRef, id] {
      if (!self) return;
      self->Take(id, [self, rowRef, id] {
        if (!self) return;
        // The day is recorded before the row is looked at, so the model is right even when the row
        // no longer exists.
        if (std::vector<int32_t>* list = self->TakenList()) list->push_back(id);
        engine::Transform* r = rowRef.get();
        if (!r) return;
        SocialPages::SetShown(r->Find("take"), true);
        SocialPages::SetShown(r->Find("btn"), false);
        Utils::ButtonUnset(r);  // taken: the row no longer reacts to clicks
      });
    }, true);
  }, "DayRewardList");
}

// ---- SevenDayPage ----

std::vector<DayRewardList::Day> SevenDayPage::Days() const {
  std::vector<Day> out;
  if (auto rows = PlanTable::ConfigManager::GetConfigList<PlanTable::Sevenday>())
    for (const auto* row : *rows) out.push_back({row->Id, row->Reward});
  return out;
}

std::vector<int32_t>* SevenDayPage::TakenList() const {
  const auto& role = ServerData::roleInfo;
  // Points at the role's own vector, not a copy: the push_back in DayRewardList has to land in the
  // player model.
  return role ? &role->SevenDayTaked : nullptr;
}

void SevenDayPage::Take(int32_t day, std::function<void()> done) {
  SocketTcp* net = LogicService::GameNet("SevenDayPage");
  // Without a connection done does not run, so the row stays as it was and can be clicked again.
  if (!net) return;
  net->SendAndListen<LogicSer::ReqSevenDayRewardTake, LogicSer::ResSevenDayRewardTake>(
      LogicSer::MsgId::SevenDayRewardTake, [day](LogicSer::ReqSevenDayRewardTake& req) { req.Day = day; },
      [done](std::shared_ptr<LogicSer::ResSevenDayRewardTake>) {
        if (done) done();
      },
      true);
}

// ---- GuoQing ----

GuoQing* GuoQing::Open() { return SocialPages::ShowOverGame<GuoQing>(kPrefab, opened_); }

void GuoQing::OnWake() {
  SocialPages::BindHide(transform(), {"close", "bg"});
  // The base version draws the list; since this override replaces it, leaving the call out would
  // give an empty page.
  DayRewardList::OnWake();
}

void GuoQing::OnActivate() {
  UIManager::PostPageShown(sceneObject());
}

std::vector<DayRewardList::Day> GuoQing::Days() const {
  std::vector<Day> out;
  if (auto rows = PlanTable::ConfigManager::GetConfigList<PlanTable::NationalDay>())
    for (const auto* row : *rows) {
      // front() on an empty vector is undefined, so such a day has to be dropped before the push
      // below, which shows the first reward cell only.
      if (row->Reward.empty()) {
        engine::EngineLog::LogError("GuoQing: holiday day " + std::to_string(row->Id) + " has no reward; left out");
        continue;
      }
      out.push_back({row->Id, row->Reward.front()});
    }
  return out;
}

std::vector<int32_t>* GuoQing::TakenList() const {
  const auto& role = ServerData::roleInfo;
  return role ? &role->GuoqingTake : nullptr;
}

void GuoQing::Take(int32_t day, std::function<void()> done) {
  SocketTcp* net = LogicService::GameNet("GuoQing");
  if (!net) return;
  net->SendAndListen<LogicSer::ReqGuoQingRewardTake, LogicSer::ResGuoQingRewardTake>(
      LogicSer::MsgId::GuoQingRewardTake, [day](LogicSer::ReqGuoQingRewardTake& req) { req.Day = day; },
      [done](std::shared_ptr<LogicSer::ResGuoQingRewardTake>) {
        if (done) done();
      },
      true);
}
