#include "shell/ads/reward_ad_gate.h"

#include "engine/core/engine_log.h"
#include "foundation/host/task_helper.h"
#include "foundation/host/utils_extend.h"
#include "shell/ads/ad_doors.h"
#include "shell/ads/reward_ad_client.h"

void RewardAdGate::GetAd(RewardAdClient* client, std::function<void()> complete,
                         std::function<void(const std::string&)> error) {
  const int64_t now = UtilsExtend::CurTimeOfSeconds();
  const int64_t last = *stamp_;
  if (now - last < kGapSeconds) {
    AdDoors::fly("请等待60秒");
    return;
  }
  auto endMask = AdDoors::loading("加载广告ing", 5);
  *stamp_ = now;
  auto played = [endMask, complete = std::move(complete)] {
    TaskHelper::NewTask([endMask, complete] {
      if (endMask) endMask();
      if (complete) complete();
    });
  };
  auto failed = [stamp = stamp_, last, endMask, error = std::move(error)](const std::string& text) {
    TaskHelper::NewTask([stamp, last, endMask, error, text] {
      *stamp = last;
      if (endMask) endMask();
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
