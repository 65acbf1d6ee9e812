/*
 * Carries a rewarded video from load to close. LoadRewardAd builds a slot from the settings and
 * hands the network a listener holding the caller's two actions; when the video arrives it is
 * stored in rewardAd, given its own listeners and shown, and its close empties rewardAd and runs
 * the played action. Listener methods copy what they need into tasks, because a task runs after
 * the network's call may have returned.
 */
#include "shell/ads/reward_ad_client.h"

#include <exception>

#include <fmt/format.h>

#include "engine/core/engine_log.h"
#include "engine/core/settings.h"
#include "foundation/host/task_helper.h"

namespace {

using engine::ads::VideoAdNetwork;

// Hands work to the task runner's next main-thread pass (safe from the network's thread).
void OnMain(std::function<void()> work) { TaskHelper::NewTask(std::move(work)); }
void LogOnMain(std::string line) {
  OnMain([line = std::move(line)] { engine::EngineLog::Log(line); });
}
void ErrorOnMain(std::string line) {
  OnMain([line = std::move(line)] { engine::EngineLog::LogError(line); });
}

}  // namespace

void RewardAdClient::callbackmethod(bool success, const std::string& message) {
  engine::EngineLog::Log(fmt::format("ad network init: {} {}", success, message));
}

void RewardAdClient::Start() {
  const engine::Settings s = engine::Settings::Current();
  // The answer goes through OnMain, so callbackmethod logs on the main thread whichever thread the
  // network answers on.
  VideoAdNetwork::Get().Init(s.rewardAdAppId, s.rewardAdAppName, [](bool success, std::string message) {
    OnMain([success, message = std::move(message)] { callbackmethod(success, message); });
  });
}

std::shared_ptr<engine::ads::AdNative> RewardAdClient::AdNative() {
  if (!adNative) adNative = VideoAdNetwork::Get().CreateAdNative();
  VideoAdNetwork::Get().RequestPermissionIfNecessary();
  return adNative;
}

void RewardAdClient::LoadRewardAd(Played played, Error error) {
  // Emptying rewardAd before the request goes out means ShowRewardAd finds nothing until the new
  // video has arrived, rather than showing the old one again.
  if (rewardAd) {
    rewardAd->Dispose();
    rewardAd = nullptr;
  }
  engine::ads::AdSlot slot;
  slot.codeId = engine::Settings::Current().rewardAdCodeId;
  slot.supportDeepLink = true;
  slot.imageAcceptedWidth = kImageWidth;
  slot.imageAcceptedHeight = kImageHeight;
  slot.userId = kPackageIdentifier;
  slot.orientation = engine::ads::AdOrientation::Vertical;
  // The result may come many frames later, when the component can already be gone. The Ref can be
  // tested then, which a captured plain `this` could not.
  engine::Ref<RewardAdClient> self(this);
  auto loaded = [self] {
    if (self) self->ShowRewardAd();
  };
  AdNative()->LoadRewardVideoAd(
      slot, std::make_shared<RewardVideoAdListener>(self, std::move(loaded), std::move(played), std::move(error)));
}

void RewardAdClient::ShowRewardAd() {
  if (!rewardAd) {
    engine::EngineLog::LogError("请先加载广告");
    return;
  }
  rewardAd->ShowRewardVideoAd();
}

// ---- Load results (network thread: only hand-overs).

void RewardAdClient::RewardVideoAdListener::OnError(int32_t code, const std::string& message) {
  // `message` is only a reference, so the text is formatted before the hand-over and the task owns
  // its copy.
  OnMain([error = error, text = fmt::format("errorCode:{},msg:{}", code, message)] {
    if (error) error(text);
  });
}

void RewardAdClient::RewardVideoAdListener::OnRewardVideoAdLoad(std::shared_ptr<engine::ads::RewardVideoAd> ad) {
  OnMain([client = client, loaded = loaded, played = played, ad = std::move(ad)] {
    engine::EngineLog::Log("OnRewardVideoAdLoad");
    if (!ad) return;
    RewardAdClient* c = client.get();
    if (!c) {
      ad->Dispose();  // nobody is left to show it
      return;
    }
    // The listener keeps the video as a weak pointer. A shared one would form a cycle with a video
    // that holds its listener, and neither would be freed.
    ad->SetRewardAdInteractionListener(std::make_shared<RewardAdInteractionListener>(client, ad, played));
    ad->SetDownloadListener(std::make_shared<AppDownloadListener>());
    // Two loads can overlap: the second finds rewardAd still empty, and both videos end up here.
    // The later arrival replaces the earlier one, which is disposed of; the comparison spares a
    // video that is reported twice.
    if (c->rewardAd && c->rewardAd != ad) c->rewardAd->Dispose();
    c->rewardAd = ad;
    // Runs last because ShowRewardAd reads rewardAd, which has to be set by then.
    if (loaded) loaded();
  });
}

void RewardAdClient::RewardVideoAdListener::OnRewardVideoCached() { LogOnMain("OnRewardVideoCached"); }

// ---- While the video shows (network thread: only hand-overs).

void RewardAdClient::RewardAdInteractionListener::OnAdShow() { LogOnMain("rewardVideoAd show"); }
void RewardAdClient::RewardAdInteractionListener::OnAdVideoBarClick() { LogOnMain("rewardVideoAd bar click"); }
void RewardAdClient::RewardAdInteractionListener::OnVideoComplete() { LogOnMain("rewardVideoAd complete"); }
void RewardAdClient::RewardAdInteractionListener::OnVideoSkip() { LogOnMain("rewardVideoAd skip"); }
void RewardAdClient::RewardAdInteractionListener::OnVideoError() { ErrorOnMain("rewardVideoAd error"); }

void RewardAdClient::RewardAdInteractionListener::OnRewardVerify(bool rewardVerify, int32_t rewardAmount,
                                                                 const std::string& rewardName) {
  LogOnMain(fmt::format("rewardVideoAd verify:{} amount:{} name:{}", rewardVerify, rewardAmount, rewardName));
}

// A close counts as played, whether the video was watched, skipped or broke.
void RewardAdClient::RewardAdInteractionListener::OnAdClose() {
  OnMain([client = client, ad = ad, played = played] {
    engine::EngineLog::Log("rewardVideoAd close");
    std::shared_ptr<engine::ads::RewardVideoAd> video = ad.lock();
    // Only this listener's own video is cleared. A newer load may have stored another one
    // meanwhile, and that one must outlive this close.
    if (RewardAdClient* c = client.get(); c && c->rewardAd && c->rewardAd == video) c->rewardAd = nullptr;
    if (video) video->Dispose();
    // Runs after the old video is cleared and disposed of, so the action may itself call
    // LoadRewardAd without meeting the closed video.
    if (played) played();
  });
}

// ---- App downloads: logged only.

void RewardAdClient::AppDownloadListener::OnDownloadActive(int64_t, int64_t, const std::string&, const std::string&) {
  LogOnMain("下载中，点击下载区域暂停");
}
void RewardAdClient::AppDownloadListener::OnDownloadPaused(int64_t, int64_t, const std::string&, const std::string&) {
  LogOnMain("下载暂停，点击下载区域继续");
}
void RewardAdClient::AppDownloadListener::OnDownloadFailed(int64_t, int64_t, const std::string&, const std::string&) {
  ErrorOnMain("下载失败，点击下载区域重新下载");
}
void RewardAdClient::AppDownloadListener::OnDownloadFinished(int64_t, const std::string&, const std::string&) {
  LogOnMain("下载完成");
}
void RewardAdClient::AppDownloadListener::OnInstalled(const std::string&, const std::string&) {
  LogOnMain("安装完成，点击下载区域打开");
}
