// The listener interfaces of the two ad networks' SDKs, as the logic module implements them.
// The SDKs call them from compiled code, on their own threads: an implementation must only hand
// its work to the main thread (the task runner's queue). Every callback does nothing unless the
// listener overrides it, so a listener implements just the callbacks it needs. Arguments reach
// the listener unchanged: codes are signed 32-bit error codes, sizes signed 64-bit byte counts,
// ads the SDK's own ad objects (defined by the SDK layer).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NetworkA {

class RewardVideoAd;
class ExpressAd;
class FullScreenVideoAd;

class IRewardVideoAdListener {
 public:
  virtual ~IRewardVideoAdListener() = default;
  virtual void OnError(int32_t /*code*/, const std::string& /*message*/) {}
  virtual void OnRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> /*ad*/) {}
  virtual void OnRewardVideoCached() {}
  virtual void OnRewardVideoCached(std::shared_ptr<RewardVideoAd> /*ad*/) {}
};

class IRewardAdInteractionListener {
 public:
  virtual ~IRewardAdInteractionListener() = default;
  virtual void OnAdShow() {}
  virtual void OnAdVideoBarClick() {}
  virtual void OnAdClose() {}
  virtual void OnVideoComplete() {}
  virtual void OnVideoSkip() {}
  virtual void OnVideoError() {}
  virtual void OnRewardVerify(bool /*verified*/, int32_t /*amount*/, const std::string& /*name*/) {}
};

class IAppDownloadListener {
 public:
  virtual ~IAppDownloadListener() = default;
  virtual void OnIdle() {}
  virtual void OnDownloadActive(int64_t /*total*/, int64_t /*current*/, const std::string& /*fileName*/,
                                const std::string& /*appName*/) {}
  virtual void OnDownloadPaused(int64_t /*total*/, int64_t /*current*/, const std::string& /*fileName*/,
                                const std::string& /*appName*/) {}
  virtual void OnDownloadFailed(int64_t /*total*/, int64_t /*current*/, const std::string& /*fileName*/,
                                const std::string& /*appName*/) {}
  virtual void OnDownloadFinished(int64_t /*total*/, const std::string& /*fileName*/, const std::string& /*appName*/) {}
  virtual void OnInstalled(const std::string& /*fileName*/, const std::string& /*appName*/) {}
};

class IExpressAdListener {
 public:
  virtual ~IExpressAdListener() = default;
  virtual void OnError(int32_t /*code*/, const std::string& /*message*/) {}
  virtual void OnExpressAdLoad(std::vector<std::shared_ptr<ExpressAd>> /*ads*/) {}
};

class IExpressAdInteractionListener {
 public:
  virtual ~IExpressAdInteractionListener() = default;
  virtual void OnAdViewRenderSucc(std::shared_ptr<ExpressAd> /*ad*/, float /*width*/, float /*height*/) {}
  virtual void OnAdViewRenderError(std::shared_ptr<ExpressAd> /*ad*/, int32_t /*code*/, const std::string& /*message*/) {}
  virtual void OnAdShow(std::shared_ptr<ExpressAd> /*ad*/) {}
  virtual void OnAdClicked(std::shared_ptr<ExpressAd> /*ad*/) {}
  virtual void OnAdClose(std::shared_ptr<ExpressAd> /*ad*/) {}
};

class IFullScreenVideoAdInteractionListener {
 public:
  virtual ~IFullScreenVideoAdInteractionListener() = default;
  virtual void OnAdShow() {}
  virtual void OnAdVideoBarClick() {}
  virtual void OnAdClose() {}
  virtual void OnVideoComplete() {}
  virtual void OnSkippedVideo() {}
};

class IFullScreenVideoAdListener {
 public:
  virtual ~IFullScreenVideoAdListener() = default;
  virtual void OnError(int32_t /*code*/, const std::string& /*message*/) {}
  virtual void OnFullScreenVideoAdLoad(std::shared_ptr<FullScreenVideoAd> /*ad*/) {}
  virtual void OnFullScreenVideoCached() {}
  virtual void OnFullScreenVideoCached(std::shared_ptr<FullScreenVideoAd> /*ad*/) {}
};

}  // namespace NetworkA

namespace NetworkB {

class AdError;

class IRewardVideoListener {
 public:
  virtual ~IRewardVideoListener() = default;
  virtual void OnAdLoaded() {}
  virtual void OnVideoCached() {}
  virtual void OnAdShown() {}
  virtual void OnAdExposured() {}
  virtual void OnRewarded(const std::map<std::string, std::string>& /*reward*/) {}
  virtual void OnAdClicked() {}
  virtual void OnVideoCompleted() {}
  virtual void OnAdClosed() {}
  virtual void OnError(std::shared_ptr<AdError> /*error*/) {}
};

}  // namespace NetworkB
