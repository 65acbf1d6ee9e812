// The mining page (hub child "biqiKuangQu", title "激情挖矿"): one-hour digs, normal or high,
// collected once over; rewarded videos that cut 30 minutes off a dig or give a high pick; mine
// protection; and the list of other players' mines, whose plunder is a fight the server computes
// whole and the page replays on its round-battle panel (child "battle"). All mining state lives
// in the player model (roleInfo.MineData and AdTimes), patched from the replies; a status line
// follows it once per frame. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/battle_round_instance.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/host/task_helper.h"
#include "protocol/logic/mining.h"

class DigMinePage : public engine::BehaviourComponent {
 public:
  static constexpr int64_t kDigSeconds = 3600;     // one dig
  static constexpr int64_t kAdCutSeconds = 1800;   // one time-cut video
  static constexpr int32_t kReplayMillis = 60000;  // a plunder replay's limit
  static constexpr int32_t kReplayGap = 250;       // between rounds
  static constexpr const char* kReady = "<color=green>挖矿结束，可领取</color>";
  static constexpr const char* kTake = "领取";
  static constexpr const char* kDigging = "挖矿中...";
  static constexpr const char* kIdle = "未挖掘";
  static constexpr const char* kStart = "开挖";

  engine::Ref<engine::Text> normalDigButtonText;  // "normal/Button/Text"
  engine::Ref<engine::Text> superDigButtonText;   // "high/Button/Text"
  engine::Ref<engine::Text> digMineTimesText;     // "DigTimes", the status line
  engine::Ref<engine::Transform> digMineList;     // "DigMineContent/Content"; child 0 is the row template
  engine::Ref<engine::Image> normalImg;           // "normal/Image"
  engine::Ref<engine::Image> superImg;            // "high/Image"
  engine::Ref<BattleRoundInstance> battlePage;    // "battle"

  // Redraws the mine list; an empty list hides every row.
  void FlashDigList(const std::vector<std::shared_ptr<LogicSer::DigMineData>>& digList);
  // One run of the status task: the status line and, while a dig runs, the button labels.
  void FlashStatus();

  void OnWake() override;
  void OnActivate() override;

 private:
  void AskDigList();
  void DigButton(int32_t level);
  void Collect();
  void StartDig(int32_t level);
  void WatchAd();
  void WatchAdBuy();
  void ProtectMine();
  void Plunder(int64_t roleId);
  void ShowPanel(bool on);
  void SetLabels(const char* normal, const char* high);
  TaskHelper::Cell statusTask_;
};
