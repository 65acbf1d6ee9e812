#include "shell/ads/reward_ad_gate.h"

#include "engine/core/engine_log.h"
#include "foundation/host/task_helper.h"
#include "foundation/host/utils_extend.h"
#include "shell/ads/reward_ad_client.h"
#include "shell/ui/tips_manager.h"

void RewardAdGate::GetAd(RewardAdClient* client, std::function<void()> complete,
                         std::function<void(const std::string&)> error) {
  const int64_t now = UtilsExtend::CurTimeOfSeconds();
  const int64_t last = *stamp_;
  if (now - last < kGapSeconds) {
    ExtentOfTips::Fly("请等待60秒");
    return;
  }
  // Ending the mask after it has closed, or after its window went to another use, leaves that
  // window alone (the handle serves this use only).
  const TipsNode::Handle mask = TipsManager::GetInstance().Loading("加载广告ing", 5);
  *stamp_ = now;
  auto played = [mask, complete = std::move(complete)] {
    TaskHelper::NewTask([mask, complete] {
      mask.EndMask();
      if (complete) complete();
    });
  };
  auto failed = [stamp = stamp_, last, mask, error = std::move(error)](const std::string& text) {
    TaskHelper::NewTask([stamp, last, mask, error, text] {
      *stamp = last;
      mask.EndMask();
      if (error) error(text);
    });
  };
  if (!client) {
    engine::EngineLog::LogError("rewarded video: no ad client");
    failed("no ad client");
    return;
  }
  client->LoadRewardAd(std::move(played), std::move(failed));
}
