// The lucky box (hub child "newLottery", title "幸运开箱"): a board of 16 prizes of the lottery
// table; a pick (with keys, item 923, or with ingots) asks the server for the won slot, then a
// light runs three laps round the board and a slowing fourth that stops on it, the prize is
// shown and applied. Slots won on the board are dark; a rewarded video gives a new board, at
// most three times a day. The board and its counters live in the player model (LotteryData,
// LotteryPicked, LotteryPickTimes, LotteryAdFlashTimes); the server charges the cost.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/toggle.h"
#include "foundation/host/task_helper.h"
#include "protocol/logic/activities.h"

class RollLottery : public engine::BehaviourComponent {
 public:
  static constexpr int maxCnt = 16;
  static constexpr int32_t kKeyItemId = 923;
  static constexpr const char* kWait = "请稍等";
  static constexpr const char* kNoTimes = "次数不足";
  static constexpr const char* kPrizeTitle = "恭喜获得";
  static constexpr const char* kStepSound = "etc_p/oneSlot";

  // Slot k (1 to 16) -> "lottery/slot{k}"; its running light "light".
  std::map<int, engine::Ref<engine::Transform>> slotMap;
  std::map<int, engine::Ref<engine::Transform>> slotLightMap;
  // The fixed first 48 steps of the light: step -> wait after it in milliseconds.
  std::map<int, float> roundList;
  engine::Ref<engine::Toggle> toggle;   // "Stop": picks skip the animation while it is on
  engine::Ref<engine::Transform> last;  // the light that is on
  bool starting = false;

  // The light's path to the won slot: roundList, then the slowing lap from slot 1 that ends on
  // the won slot (or on step 64).
  std::map<int, float> PathTo(int32_t pickedIndex) const;

  void FlashSlotItem();
  void BtnEvent(LogicSer::PickType tp);

  void OnWake() override;
  void OnActivate() override;

 private:
  void Redraw();
  void DrawCost();
  void OnPicked(const std::shared_ptr<LogicSer::ResLotteryPick>& res);
  void Run(const std::shared_ptr<LogicSer::ResLotteryPick>& res);
  void Finish(const std::shared_ptr<LogicSer::ResLotteryPick>& res);
  void AdRefresh();
  // A new board in the player model: its slots, none won, the cost back at its lowest.
  static void NewBoard(const Serializer::OrderedMap<int32_t, int32_t>& board);
  void Light(engine::Transform* light, bool on);
  TaskHelper::Cell task_;
};

// A page class of the lucky box with no fields and no behaviour of its own; the board above is
// RollLottery, and nothing in the client uses this one. Registered so that a template naming it loads.
class LotteryPage : public engine::BehaviourComponent {};
