// Stand-ins for the two advertising networks' SDKs. Neither talks to any server: the first
// network "loads" a rewarded video and "plays" it on a thread of its own, calling the
// listeners from that thread as a real SDK does; the second network is only initialised.
//
// The first network plays a script that tests set (whether a load succeeds, whether the
// player watches or skips, whether the close waits for the test); with no script a load
// succeeds and the video is watched to the end after a short play time (3 s of real time, so
// the console client sees an ad "play").
//
// Listener callbacks run on the network's own thread, one at a time and in the order of the
// script; callers hand their work to the main thread themselves. Every operation of these
// classes is safe from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::ads {

class RewardVideoAd;
class ExpressAd;
class FullScreenVideoAd;

// ---- Listener interfaces of the first network, callbacks in the SDK's slot order.

class IRewardVideoAdListener {
 public:
  virtual ~IRewardVideoAdListener() = default;
  virtual void OnError(int32_t code, const std::string& message) = 0;
  virtual void OnRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) = 0;
  virtual void OnRewardVideoCached() = 0;
  virtual void OnRewardVideoCached(std::shared_ptr<RewardVideoAd> ad) = 0;
};

class IRewardAdInteractionListener {
 public:
  virtual ~IRewardAdInteractionListener() = default;
  virtual void OnAdShow() = 0;
  virtual void OnAdVideoBarClick() = 0;
  virtual void OnAdClose() = 0;
  virtual void OnVideoComplete() = 0;
  virtual void OnVideoSkip() = 0;
  virtual void OnVideoError() = 0;
  virtual void OnRewardVerify(bool rewardVerify, int32_t rewardAmount, const std::string& rewardName) = 0;
};

class IAppDownloadListener {
 public:
  virtual ~IAppDownloadListener() = default;
  virtual void OnIdle() = 0;
  virtual void OnDownloadActive(int64_t totalBytes, int64_t currBytes, const std::string& fileName,
                                const std::string& appName) = 0;
  virtual void OnDownloadPaused(int64_t totalBytes, int64_t currBytes, const std::string& fileName,
                                const std::string& appName) = 0;
  virtual void OnDownloadFailed(int64_t totalBytes, int64_t currBytes, const std::string& fileName,
                                const std::string& appName) = 0;
  virtual void OnDownloadFinished(int64_t totalBytes, const std::string& fileName, const std::string& appName) = 0;
  virtual void OnInstalled(const std::string& fileName, const std::string& appName) = 0;
};

// The express and full-screen formats exist in the SDK's interface; this client loads neither,
// so the stand-in never calls these listeners.
class IExpressAdListener {
 public:
  virtual ~IExpressAdListener() = default;
  virtual void OnError(int32_t code, const std::string& message) = 0;
  virtual void OnExpressAdLoad(const std::vector<std::shared_ptr<ExpressAd>>& ads) = 0;
};

class IExpressAdInteractionListener {
 public:
  virtual ~IExpressAdInteractionListener() = default;
  virtual void OnAdViewRenderSucc(std::shared_ptr<ExpressAd> ad, float width, float height) = 0;
  virtual void OnAdViewRenderError(std::shared_ptr<ExpressAd> ad, int32_t code, const std::string& message) = 0;
  virtual void OnAdShow(std::shared_ptr<ExpressAd> ad) = 0;
  virtual void OnAdClicked(std::shared_ptr<ExpressAd> ad) = 0;
  virtual void OnAdClose(std::shared_ptr<ExpressAd> ad) = 0;
};

class IFullScreenVideoAdInteractionListener {
 public:
  virtual ~IFullScreenVideoAdInteractionListener() = default;
  virtual void OnAdShow() = 0;
  virtual void OnAdVideoBarClick() = 0;
  virtual void OnAdClose() = 0;
  virtual void OnVideoComplete() = 0;
  virtual void OnSkippedVideo() = 0;
};

class IFullScreenVideoAdListener {
 public:
  virtual ~IFullScreenVideoAdListener() = default;
  virtual void OnError(int32_t code, const std::string& message) = 0;
  virtual void OnFullScreenVideoAdLoad(std::shared_ptr<FullScreenVideoAd> ad) = 0;
  virtual void OnFullScreenVideoCached() = 0;
  virtual void OnFullScreenVideoCached(std::shared_ptr<FullScreenVideoAd> ad) = 0;
};

class ExpressAd {
 public:
  virtual ~ExpressAd() = default;
};
class FullScreenVideoAd {
 public:
  virtual ~FullScreenVideoAd() = default;
};

// ---- The first network.

enum class AdOrientation { Vertical, Horizontal };

// What the client asks for: the slot's code id, deep links, the accepted image size, the user
// and the orientation.
struct AdSlot {
  std::string codeId;
  bool supportDeepLink = false;
  int imageAcceptedWidth = 0;
  int imageAcceptedHeight = 0;
  std::string userId;
  AdOrientation orientation = AdOrientation::Vertical;
};

class VideoAdNetwork;

// A loaded rewarded video. Showing it plays it once; a disposed video calls no listener again.
class RewardVideoAd : public std::enable_shared_from_this<RewardVideoAd> {
 public:
  void SetRewardAdInteractionListener(std::shared_ptr<IRewardAdInteractionListener> listener);
  void SetDownloadListener(std::shared_ptr<IAppDownloadListener> listener);
  // Starts playing; the interaction listener hears the rest. A second show, or a show after
  // Dispose, is refused with a logged warning.
  void ShowRewardVideoAd();
  void Dispose();
  bool disposed() const;
  // The slot it was loaded for.
  const AdSlot& slot() const { return slot_; }

 private:
  friend class VideoAdNetwork;
  RewardVideoAd(VideoAdNetwork* network, AdSlot slot) : network_(network), slot_(std::move(slot)) {}
  std::shared_ptr<IRewardAdInteractionListener> interaction() const;
  VideoAdNetwork* network_;
  AdSlot slot_;
  bool shown_ = false;  // guarded by the network's lock
  bool disposed_ = false;
  std::shared_ptr<IRewardAdInteractionListener> interaction_;
  std::shared_ptr<IAppDownloadListener> download_;
};

// The ad loader the client creates once.
class AdNative {
 public:
  // Loads a rewarded video for the slot; the listener hears the result on the network's thread.
  void LoadRewardVideoAd(const AdSlot& slot, std::shared_ptr<IRewardVideoAdListener> listener);

 private:
  friend class VideoAdNetwork;
  explicit AdNative(VideoAdNetwork* network) : network_(network) {}
  VideoAdNetwork* network_;
};

// The first network's SDK: initialisation, the ad loader, and the script the stand-in plays.
class VideoAdNetwork {
 public:
  // How the next load ends.
  struct LoadScript {
    bool succeeds = true;
    int32_t errorCode = 0;
    std::string message;
  };
  // What the player does with the next shown video.
  enum class Viewing { Watched, Skipped, VideoError };
  struct ViewScript {
    Viewing viewing = Viewing::Watched;
    // The close waits until ReleaseClose (a player still watching).
    bool holdClose = false;
    // Real time the video plays before its end; negative: the default play time.
    int playMillis = -1;
    // What a watched video's reward verification reports.
    bool rewardVerified = true;
    int32_t rewardAmount = 1;
    std::string rewardName = "reward";
  };

  // The process-wide network.
  static VideoAdNetwork& Get();
  ~VideoAdNetwork();

  // Initialises the SDK; callback(success, message) runs on the network's thread. An empty app
  // id fails.
  void Init(const std::string& appId, const std::string& appName, std::function<void(bool, std::string)> callback);
  bool initialised() const;
  std::shared_ptr<AdNative> CreateAdNative();
  // The SDK's permission request; the stand-in needs none and counts the requests.
  void RequestPermissionIfNecessary();
  int permissionRequests() const;

  // ---- The script.
  // Queued results for the next loads and shows, used in order; with none queued a load
  // succeeds and a video is watched.
  void ScriptLoad(LoadScript script);
  void ScriptView(ViewScript script);
  // Play time of a video whose script gives none (3000 ms unless set).
  void SetDefaultPlayMillis(int ms);
  // Lets the oldest held video close; false when none is held.
  bool ReleaseClose();
  int heldCloses() const;
  // Waits (at most bound) until the network has no work left other than held closes.
  bool WaitUntilIdle(std::chrono::milliseconds bound = std::chrono::seconds(5));
  // Loads asked for so far, with their slots (newest last).
  std::vector<AdSlot> loads() const;
  // Back to the start: scripts, holds, counters and initialisation forgotten; work still queued
  // is dropped without calling anyone.
  void Reset();

 private:
  friend class RewardVideoAd;
  friend class AdNative;
  struct State;
  VideoAdNetwork();
  void Load(const AdSlot& slot, std::shared_ptr<IRewardVideoAdListener> listener);
  void Show(std::shared_ptr<RewardVideoAd> ad);
  // Queues work for the network's thread, starting it on first use (lock held).
  static void Enqueue(State* s, std::function<void()> job);
  static void Work(State* s);
  std::unique_ptr<State> s_;
};

// ---- The second network: only initialised at start.

// The second network's error object.
struct NetworkBError {
  int32_t code = 0;
  std::string message;
};

// Its rewarded-video listener, callbacks in the SDK's slot order.
class INetworkBRewardVideoListener {
 public:
  virtual ~INetworkBRewardVideoListener() = default;
  virtual void OnAdLoaded() = 0;
  virtual void OnVideoCached() = 0;
  virtual void OnAdShown() = 0;
  virtual void OnAdExposured() = 0;
  virtual void OnRewarded(const std::map<std::string, std::string>& rewardData) = 0;
  virtual void OnAdClicked() = 0;
  virtual void OnVideoCompleted() = 0;
  virtual void OnAdClosed() = 0;
  virtual void OnError(const NetworkBError& error) = 0;
};

class StartupAdNetwork {
 public:
  // Initialises the SDK with the app id; an empty id is refused with a logged error. The
  // initialisation happens once per process: later calls are ignored (false).
  static bool Init(const std::string& appId);
  static bool initialised();
  static std::string appId();
  // Forgets the initialisation (tests).
  static void Reset();
};

}  // namespace engine::ads
