// The charge page (template "store/gameStore"): the charge and daily tabs that come with the
// template ("page/chargePage", "page/perDayPage"), and the overlay of cumulative spending
// rewards "page/totalDiamond": the steps of the spending table in table order, each marked as
// reached once roleInfo.DiamondUseCnt has come to its Spend. The page sends nothing; the server
// grants the rewards. The top bar's "充值" opens it over the game screen (Open). Main thread only.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/ui/toggle.h"
#include "foundation/host/process_state.h"

namespace PlanTable {
class Kejin;
}

class GameStore : public engine::BehaviourComponent {
 public:
  static constexpr const char* kPrefab = "store/gameStore";
  // Steps not yet reached that the list still shows after the reached ones: the routine ends
  // on the sixth.
  static constexpr int kUnreachedShown = 5;

  // The list routine: one step drawn per frame until the sixth step not yet reached or the last.
  engine::FrameRoutine showDiamondCostPage();

  // Shows the page over the game screen, made from its template the first time and shown again
  // as it was left later on. Null (logged) when it cannot be made.
  static GameStore* Open();

  void OnWake() override;
  void OnActivate() override;

 private:
  void DrawStep(int index, const PlanTable::Kejin& step, int64_t spent);
  void ToggleOverlay(bool on);
  engine::Ref<engine::Transform> totalDiamond_;  // "page/totalDiamond"
  engine::Ref<engine::Transform> list_;          // "page/totalDiamond/view/con"
  // The fill running on the interface manager's object, stopped before another starts.
  engine::RoutineHandle fill_;
  // The page Open made.
  static inline engine::Ref<engine::SceneObject> opened_;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{opened_};
};
