// The rewarded-video gate behind UIManager.GetAd(complete, error): at most one accepted request
// per 60 wall-clock seconds (exactly 60 is accepted; the first is always accepted). A request
// within 60 s shows the red toast "请等待60秒" and runs neither action. An accepted one opens the
// loading mask "加载广告ing" for at most 5 s, moves the stamp to now and asks the client for a
// video; when the player closes it (watched or skipped) the mask ends and `complete` runs on the
// main thread; a failed load gives the stamp back, ends the mask and runs `error` with the
// failure text. Main thread only; the client's results may come from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class RewardAdClient;

class RewardAdGate {
 public:
  static constexpr int64_t kGapSeconds = 60;

  void GetAd(RewardAdClient* client, std::function<void()> complete, std::function<void(const std::string&)> error);

  // Wall-clock second of the last accepted request, 0 at start.
  int64_t lastClickATime() const { return *stamp_; }
  void SetLastClickATime(int64_t second) { *stamp_ = second; }

 private:
  // Shared with the pending results, which may come back after the gate's owner is gone.
  std::shared_ptr<int64_t> stamp_ = std::make_shared<int64_t>(0);
};
