/*
 * Runs the charge page: it wires the close buttons, the two tabs and the reward overlay when the
 * page wakes, then fills the overlay's list row by row. Turning on the tips toggle shows the
 * overlay and starts a routine on the interface manager. Each pass of that routine reads the
 * player's spending anew, draws one row and waits for the next frame. The page, the overlay and
 * the list are held as Refs and tested before use, because the routine does not run on the page's
 * own object.
 */
#include "pages/social/game_store.h"

#include "config/config_manager.h"
#include "config/rows/kejin.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "pages/social/social_common.h"
#include "shell/items/item_slot.h"
#include "shell/ui/ui_manager.h"

namespace {

// With no role model the spending counts as 0, so steps with a positive Spend show as not reached.
int64_t Spent() {
  const auto& role = ServerData::roleInfo;
  return role ? role->DiamondUseCnt : 0;
}

}  // namespace

void GameStore::OnWake() {
  engine::Ref<GameStore> self(this);
  auto hide = [self] {
    if (self) self->sceneObject()->SetShown(false);
  };
  if (engine::Transform* bg = Utils::Find<engine::Transform>(transform(), "bg")) Extend::Btn(bg, hide);
  if (engine::Transform* back = Utils::Find<engine::Transform>(transform(), "page/back")) Extend::Btn(back, hide, true);
  struct Tab {
    const char* toggle;
    const char* page;
  };
  engine::Toggle* first = nullptr;
  for (const Tab& tab : {Tab{"page/btnList/1", "page/chargePage"}, Tab{"page/btnList/2", "page/perDayPage"}}) {
    auto* toggle = Utils::Find<engine::Toggle>(transform(), tab.toggle);
    engine::Ref<engine::Transform> page(Utils::Find<engine::Transform>(transform(), tab.page));
    if (!toggle) continue;
    toggle->valueChanged.AddListener([page](bool on) { SocialPages::SetShown(page.get(), on); });
    if (!first) first = toggle;
  }
  totalDiamond_ = Utils::Find<engine::Transform>(transform(), "page/totalDiamond");
  list_ = Utils::Find<engine::Transform>(transform(), "page/totalDiamond/view/con");
  if (auto* tips = Utils::Find<engine::Toggle>(transform(), "page/chargeInfo/tips"))
    tips->valueChanged.AddListener([self](bool on) {
      if (self) self->ToggleOverlay(on);
    });
  // The page opens on the charge tab.
  if (first) {
    // The quiet switch-off makes the next line a real change even if the template has the toggle
    // on already, so the listener added above runs and shows the page.
    first->SetTurnedOnQuietly(false);
    first->SetTurnedOn(true);
  }
}

void GameStore::OnActivate() {
  UIManager::PostPageShown(sceneObject());
}

GameStore* GameStore::Open() { return SocialPages::ShowOverGame<GameStore>(kPrefab, opened_); }

void GameStore::ToggleOverlay(bool on) {
  // Turning the overlay off only hides it. A fill in progress is not stopped here and goes on
  // drawing into the hidden list.
  SocialPages::SetShown(totalDiamond_.get(), on);
  if (!on) return;
  UIManager* manager = UIManager::instance.get();
  if (!manager) {
    engine::EngineLog::LogError("GameStore: no interface manager to run the spending list on");
    return;
  }
  // A fill still running from an earlier turn is stopped: two fills would draw into one list.
  if (fill_.IsRunning()) manager->StopRoutine(fill_);
  fill_ = manager->StartRoutine(showDiamondCostPage());
}

engine::FrameRoutine GameStore::showDiamondCostPage() {
  // The page can go away while the routine waits for a frame, so this Ref is tested at the start
  // of each pass, before a row is drawn.
  engine::Ref<GameStore> self(this);
  auto rows = PlanTable::ConfigManager::GetConfigList<PlanTable::Kejin>();
  if (!rows) co_return;
  int next = 0;
  int allowance = kUnreachedShown;
  for (const PlanTable::Kejin* step : *rows) {
    if (!self) co_return;
    const int64_t spent = Spent();
    self->DrawStep(next, *step, spent);
    next += 1;
    // Reached steps leave the allowance alone. The unreached ones take it from 5 to 4, 3, 2, 1, 0
    // and then -1, which ends the routine; the test follows the drawing, so that last step has its
    // row too.
    if (spent < step->Spend && --allowance < 0) co_return;
    co_await engine::NextFrame{};
  }
}

void GameStore::DrawStep(int index, const PlanTable::Kejin& step, int64_t spent) {
  engine::Transform* list = list_.get();
  if (!list) return;
  if (list->childTotal() == 0) {
    engine::EngineLog::LogError("GameStore: the spending list has no row template");
    return;
  }
  UtilsExtend::ReloadViewListWithOldChild(list, index, [&](engine::Transform* row) {
    SocialPages::SetText(Utils::Find<engine::Text>(row, "title"), "消费元宝满" + std::to_string(step.Spend) + "可获得");
    const bool reached = spent >= step.Spend;
    engine::Transform* slots = Utils::Find<engine::Transform>(row, "item/Viewport/Content");
    if (!slots) return;
    // Rows are used again by later fills, so the slots of an earlier fill are closed before this
    // step's rewards are put in.
    UtilsExtend::CloseAllChild(slots, false);
    int i = 0;
    for (const std::string& cell : step.Reward) {
      ItemSlot* slot = ItemSlot::ListRow(slots, i++);
      if (!slot) break;
      slot->Show(cell);
      slot->SetTakeMark(reached);
    }
  });
}
