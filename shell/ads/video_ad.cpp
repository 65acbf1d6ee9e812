/*
 * Starts the second ad network and turns its listener's events into log lines. Start passes the
 * configured app id to InitSdk; the listener methods queue their lines as main-thread tasks that
 * own their text.
 */
#include "shell/ads/video_ad.h"

#include <fmt/format.h>

#include "engine/core/engine_log.h"
#include "engine/core/settings.h"
#include "foundation/host/task_helper.h"

namespace {
void LogOnMain(std::string line) {
  TaskHelper::NewTask([line = std::move(line)] { engine::EngineLog::Log(line); });
}
}  // namespace

void VideoAd::InitSdk(const std::string& appId) {
  // The line is logged only when Init returns true; a false result passes silently.
  if (engine::ads::StartupAdNetwork::Init(appId)) engine::EngineLog::Log("second ad network initialised");
}

void VideoAd::Start() { InitSdk(engine::Settings::Current().videoAdAppId); }

void VideoAd::RewardVideoListener::OnAdLoaded() { LogOnMain("videoAd loaded"); }
void VideoAd::RewardVideoListener::OnVideoCached() { LogOnMain("videoAd cached"); }
void VideoAd::RewardVideoListener::OnAdShown() { LogOnMain("videoAd shown"); }
void VideoAd::RewardVideoListener::OnAdExposured() { LogOnMain("videoAd exposured"); }
void VideoAd::RewardVideoListener::OnAdClicked() { LogOnMain("videoAd clicked"); }
void VideoAd::RewardVideoListener::OnVideoCompleted() { LogOnMain("videoAd completed"); }
void VideoAd::RewardVideoListener::OnAdClosed() { LogOnMain("videoAd closed"); }
void VideoAd::RewardVideoListener::OnError(const engine::ads::NetworkBError& error) {
  // The text is built before the task is queued, because `error` is a reference that may no longer
  // be valid when the task runs.
  TaskHelper::NewTask([line = fmt::format("videoAd error {} {}", error.code, error.message)] {
    engine::EngineLog::LogError(line);
  });
}
