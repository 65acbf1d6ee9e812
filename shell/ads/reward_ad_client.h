// The rewarded-video client: loads a video from the first ad network and shows it the moment it
// has loaded; `played` runs when the player closes it (watched, skipped or broken alike),
// `error` with "errorCode:{0},msg:{1}" when the load fails. At most one video is held; a new
// load disposes of one still held.
//
// The network calls the listeners below on its own thread. They touch nothing there: each hands
// its whole work (logging included) to the task runner's next main-thread pass, so the held
// video, the show and the caller's actions are only ever handled on the main thread.
//
// The network's app id, app name and the rewarded-video slot's code id are settings
// (rewardAdAppId, rewardAdAppName, rewardAdCodeId). The component initialises the network at
// its first frame. Main thread only, apart from the listeners' hand-over.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/platform/ad_network.h"

class RewardAdClient : public engine::BehaviourComponent {
 public:
  // The user id given with every slot: the application's package identifier.
  static constexpr const char* kPackageIdentifier = "com.quorin.client";
  static constexpr int kImageWidth = 1080;
  static constexpr int kImageHeight = 1920;

  using Played = std::function<void()>;
  using Error = std::function<void(const std::string&)>;

  // The result of one load.
  class RewardVideoAdListener : public engine::ads::IRewardVideoAdListener {
   public:
    RewardVideoAdListener(engine::Ref<RewardAdClient> client, std::function<void()> loaded, Played played, Error error)
        : client(std::move(client)), loaded(std::move(loaded)), played(std::move(played)), error(std::move(error)) {}
    void OnError(int32_t code, const std::string& message) override;
    void OnRewardVideoAdLoad(std::shared_ptr<engine::ads::RewardVideoAd> ad) override;
    void OnRewardVideoCached() override;
    void OnRewardVideoCached(std::shared_ptr<engine::ads::RewardVideoAd>) override {}

    const engine::Ref<RewardAdClient> client;
    const std::function<void()> loaded;
    const Played played;
    const Error error;
  };

  // What happens while a video shows.
  class RewardAdInteractionListener : public engine::ads::IRewardAdInteractionListener {
   public:
    RewardAdInteractionListener(engine::Ref<RewardAdClient> client, std::weak_ptr<engine::ads::RewardVideoAd> ad,
                                Played played)
        : client(std::move(client)), ad(std::move(ad)), played(std::move(played)) {}
    void OnAdShow() override;
    void OnAdVideoBarClick() override;
    void OnAdClose() override;
    void OnVideoComplete() override;
    void OnVideoSkip() override;
    void OnVideoError() override;
    void OnRewardVerify(bool rewardVerify, int32_t rewardAmount, const std::string& rewardName) override;

    const engine::Ref<RewardAdClient> client;
    // The video this listener belongs to.
    const std::weak_ptr<engine::ads::RewardVideoAd> ad;
    const Played played;
  };

  // Progress of an app download started from a video: logged only.
  class AppDownloadListener : public engine::ads::IAppDownloadListener {
   public:
    void OnIdle() override {}
    void OnDownloadActive(int64_t, int64_t, const std::string&, const std::string&) override;
    void OnDownloadPaused(int64_t, int64_t, const std::string&, const std::string&) override;
    void OnDownloadFailed(int64_t, int64_t, const std::string&, const std::string&) override;
    void OnDownloadFinished(int64_t, const std::string&, const std::string&) override;
    void OnInstalled(const std::string&, const std::string&) override;
  };

  // The network's ad loader, made on first use.
  std::shared_ptr<engine::ads::AdNative> adNative;
  // The loaded video, or none.
  std::shared_ptr<engine::ads::RewardVideoAd> rewardAd;

  // Loads a video and shows it as soon as it has loaded.
  void LoadRewardAd(Played played, Error error);
  // Shows the held video; with none logs the error "请先加载广告".
  void ShowRewardAd();
  // The ad loader; every use asks the network for the permissions it needs.
  std::shared_ptr<engine::ads::AdNative> AdNative();
  // The network's initialisation result: logged.
  static void callbackmethod(bool success, const std::string& message);

  void Start() override;
};
