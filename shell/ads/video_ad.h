// The second ad network's component: the network is only initialised, once per process, at the
// component's first frame (the interface manager adds it to its own object), with the app id
// setting videoAdAppId; no ads are shown through it. Its listener only logs, on the main thread.
#pragma once

#include <map>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/platform/ad_network.h"

class VideoAd : public engine::BehaviourComponent {
 public:
  class RewardVideoListener : public engine::ads::INetworkBRewardVideoListener {
   public:
    void OnAdLoaded() override;
    void OnVideoCached() override;
    void OnAdShown() override;
    void OnAdExposured() override;
    void OnRewarded(const std::map<std::string, std::string>&) override {}
    void OnAdClicked() override;
    void OnVideoCompleted() override;
    void OnAdClosed() override;
    void OnError(const engine::ads::NetworkBError& error) override;
  };

  // Initialises the network with the app id; later calls do nothing.
  static void InitSdk(const std::string& appId);

  void Start() override;
};
