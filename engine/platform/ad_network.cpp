/*
 * Plays scripted ad loads and video views on one worker thread, which the first queued job starts.
 * Public calls take the lock in State, record what they need and queue a closure; Work runs the
 * closures one after another with the lock released, so a listener can call the network again
 * without deadlocking. Each closure carries the generation it was queued under and checks it under
 * the lock before calling out, which is how Reset silences it. Held closes stay outside the job
 * queue until ReleaseClose moves them in. The second network is just a flag and an app id behind
 * their own mutex.
 */
#include "engine/platform/ad_network.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "engine/core/engine_log.h"

namespace engine::ads {

// Jobs keep a raw pointer to this struct. That holds because the network's destructor joins the
// worker before the struct is freed.
struct VideoAdNetwork::State {
  mutable std::mutex m;
  std::condition_variable wake;  // the worker: new work, or stop
  std::condition_variable idle;  // waiters: the worker ran out of work
  std::deque<std::function<void()>> jobs;
  std::deque<std::function<void()>> held;  // closes waiting for ReleaseClose
  // Needed beside jobs: the worker pops a job before running it, so an empty queue alone does not
  // mean the work is done.
  bool busy = false;
  bool stop = false;
  uint64_t generation = 0;  // Reset moves it on; work of an older generation calls nobody
  std::thread worker;

  std::deque<LoadScript> loadScripts;
  std::deque<ViewScript> viewScripts;
  int defaultPlayMillis = 3000;
  bool initialised = false;
  int permissions = 0;
  std::vector<AdSlot> loads;

  // Whether work of generation gen may still call its listeners (lock held).
  bool Current(uint64_t gen) const { return !stop && gen == generation; }
};

namespace {

// Runs one listener call on the network's thread; what it throws is logged, as a real SDK
// would swallow it.
template <class F>
void CallListener(const char* what, F&& call) {
  // An exception that left the worker's thread function would end the process. Catching per call
  // also lets the callbacks that follow still run.
  try {
    call();
  } catch (...) {
    EngineLog::LogException(std::string("ad network listener ") + what, std::current_exception());
  }
}

}  // namespace

VideoAdNetwork& VideoAdNetwork::Get() {
  static VideoAdNetwork network;
  return network;
}

VideoAdNetwork::VideoAdNetwork() : s_(std::make_unique<State>()) {}

VideoAdNetwork::~VideoAdNetwork() {
  {
    // stop is set under the lock so the worker cannot miss it between testing its condition and
    // going to sleep. It also makes Current false, which ends a video's play wait early. The join
    // comes after the lock is released, because the worker needs the lock to see stop.
    std::lock_guard lock(s_->m);
    s_->stop = true;
    s_->jobs.clear();
    s_->held.clear();
  }
  s_->wake.notify_all();
  if (s_->worker.joinable()) s_->worker.join();
}

// The caller's lock makes the lazy start happen once; a new worker blocks on that same lock until
// the caller lets go. A notification that arrives while a video plays only makes its wait test the
// generation again.
void VideoAdNetwork::Enqueue(State* s, std::function<void()> job) {
  s->jobs.push_back(std::move(job));
  if (!s->worker.joinable()) s->worker = std::thread(&VideoAdNetwork::Work, s);
  s->wake.notify_all();
}

void VideoAdNetwork::Work(State* s) {
  std::unique_lock lock(s->m);
  for (;;) {
    s->wake.wait(lock, [s] { return s->stop || !s->jobs.empty(); });
    // Tested before taking a job, so jobs still queued at shutdown are never run.
    if (s->stop) return;
    auto job = std::move(s->jobs.front());
    s->jobs.pop_front();
    s->busy = true;
    lock.unlock();
    if (job) job();
    job = nullptr;  // the listeners it held are let go here, off the lock
    lock.lock();
    s->busy = false;
    if (s->jobs.empty()) s->idle.notify_all();
  }
}

void VideoAdNetwork::Init(const std::string& appId, const std::string& appName,
                          std::function<void(bool, std::string)> callback) {
  State* s = s_.get();
  std::lock_guard lock(s->m);
  // Taken when the call is made, not when the job runs, so a Reset in between makes the job stale.
  const uint64_t gen = s->generation;
  Enqueue(s, ([s, gen, appId, appName, callback = std::move(callback)] {
    bool ok = !appId.empty();
    {
      std::lock_guard l(s->m);
      if (!s->Current(gen)) return;
      // Set before the callback, so a callback that asks initialised() sees true. A failed Init
      // leaves the flag alone: after one success, an Init with an empty id reports false but
      // initialised() stays true.
      if (ok) s->initialised = true;
    }
    if (callback)
      CallListener("init", [&] { callback(ok, ok ? "init " + appName + " ok" : std::string("app id missing")); });
  }));
}

bool VideoAdNetwork::initialised() const {
  std::lock_guard lock(s_->m);
  return s_->initialised;
}

std::shared_ptr<AdNative> VideoAdNetwork::CreateAdNative() {
  // The constructor is private and open to this class as a friend, which std::make_shared could
  // not use.
  return std::shared_ptr<AdNative>(new AdNative(this));
}

void VideoAdNetwork::RequestPermissionIfNecessary() {
  std::lock_guard lock(s_->m);
  ++s_->permissions;
}

int VideoAdNetwork::permissionRequests() const {
  std::lock_guard lock(s_->m);
  return s_->permissions;
}

void VideoAdNetwork::ScriptLoad(LoadScript script) {
  std::lock_guard lock(s_->m);
  s_->loadScripts.push_back(std::move(script));
}

void VideoAdNetwork::ScriptView(ViewScript script) {
  std::lock_guard lock(s_->m);
  s_->viewScripts.push_back(std::move(script));
}

void VideoAdNetwork::SetDefaultPlayMillis(int ms) {
  std::lock_guard lock(s_->m);
  // Negative values become 0, which Show treats as no play wait at all.
  s_->defaultPlayMillis = ms < 0 ? 0 : ms;
}

// The close goes through the job queue, so OnAdClose runs on the worker after the jobs already
// waiting. True means it was queued, not that a listener was called: a video disposed meanwhile
// stays silent.
bool VideoAdNetwork::ReleaseClose() {
  State* s = s_.get();
  std::lock_guard lock(s->m);
  if (s->held.empty()) return false;
  auto close = std::move(s->held.front());
  s->held.pop_front();
  Enqueue(s, std::move(close));
  return true;
}

int VideoAdNetwork::heldCloses() const {
  std::lock_guard lock(s_->m);
  return static_cast<int>(s_->held.size());
}

// Returns false when the bound runs out first. Called from a listener it cannot succeed, as busy
// stays true until that listener's job returns.
bool VideoAdNetwork::WaitUntilIdle(std::chrono::milliseconds bound) {
  std::unique_lock lock(s_->m);
  return s_->idle.wait_for(lock, bound, [this] { return s_->jobs.empty() && !s_->busy; });
}

std::vector<AdSlot> VideoAdNetwork::loads() const {
  std::lock_guard lock(s_->m);
  return s_->loads;
}

void VideoAdNetwork::Reset() {
  std::lock_guard lock(s_->m);
  // Clearing the queue cannot reach the job that is running now; the new generation stops that one
  // at its next check. The worker thread itself is kept for later jobs.
  ++s_->generation;
  s_->jobs.clear();
  s_->held.clear();
  s_->loadScripts.clear();
  s_->viewScripts.clear();
  s_->defaultPlayMillis = 3000;
  s_->initialised = false;
  s_->permissions = 0;
  s_->loads.clear();
  s_->wake.notify_all();  // a video playing now stops waiting
}

void VideoAdNetwork::Load(const AdSlot& slot, std::shared_ptr<IRewardVideoAdListener> listener) {
  State* s = s_.get();
  std::lock_guard lock(s->m);
  s->loads.push_back(slot);
  LoadScript script;
  // The script is taken at the call, so scripts pair with loads in call order. A load without a
  // listener uses one up too.
  if (!s->loadScripts.empty()) {
    script = std::move(s->loadScripts.front());
    s->loadScripts.pop_front();
  }
  const uint64_t gen = s->generation;
  auto ad = std::shared_ptr<RewardVideoAd>(new RewardVideoAd(this, slot));
  Enqueue(s, ([s, gen, script, listener = std::move(listener), ad] {
    {
      std::lock_guard l(s->m);
      if (!s->Current(gen) || !listener) return;
    }
    if (!script.succeeds) {
      CallListener("OnError", [&] { listener->OnError(script.errorCode, script.message); });
      return;
    }
    CallListener("OnRewardVideoAdLoad", [&] { listener->OnRewardVideoAdLoad(ad); });
    CallListener("OnRewardVideoCached", [&] { listener->OnRewardVideoCached(); });
    CallListener("OnRewardVideoCached", [&] { listener->OnRewardVideoCached(ad); });
  }));
}

void VideoAdNetwork::Show(std::shared_ptr<RewardVideoAd> ad) {
  State* s = s_.get();
  std::unique_lock lock(s->m);
  // Tested before a script is taken, so a refused show leaves the queued scripts for the next
  // video. The lock is dropped before logging.
  if (ad->shown_ || ad->disposed_) {
    const bool disposed = ad->disposed_;
    lock.unlock();
    EngineLog::LogWarning(disposed ? "ad network: show of a disposed video" : "ad network: video shown twice");
    return;
  }
  // Set at once rather than when playing starts, so a second show is refused even while the first
  // is still queued.
  ad->shown_ = true;
  ViewScript script;
  if (!s->viewScripts.empty()) {
    script = std::move(s->viewScripts.front());
    s->viewScripts.pop_front();
  }
  // Settled here, so a later change of the default does not affect a queued video. With the
  // default at 3000, a script's -1 plays for 3000 ms, while an explicit 0 ends at once.
  if (script.playMillis < 0) script.playMillis = s->defaultPlayMillis;
  const uint64_t gen = s->generation;
  Enqueue(s, ([s, gen, script, ad] {
    // Each step asks again whether the video still counts: a dispose or a reset silences it.
    auto live = [&]() -> std::shared_ptr<IRewardAdInteractionListener> {
      std::lock_guard l(s->m);
      if (!s->Current(gen) || ad->disposed_) return nullptr;
      // The returned copy keeps the listener alive through its callback even if Dispose drops the
      // video's own reference meanwhile.
      return ad->interaction_;
    };
    if (auto l = live()) CallListener("OnAdShow", [&] { l->OnAdShow(); });
    if (script.playMillis > 0) {
      std::unique_lock l(s->m);
      // The wait frees the lock but occupies the worker, so later jobs start only after the play
      // time. Reset or shutdown cuts it short; Dispose does not, and the disposed video runs out
      // its time in silence.
      s->wake.wait_for(l, std::chrono::milliseconds(script.playMillis), [&] { return !s->Current(gen); });
    }
    if (auto l = live()) {
      switch (script.viewing) {
        case Viewing::Watched:
          CallListener("OnVideoComplete", [&] { l->OnVideoComplete(); });
          // Called for every watched video, also when rewardVerified is false: listeners must read
          // the flag and not take the call itself as the reward.
          CallListener("OnRewardVerify",
                       [&] { l->OnRewardVerify(script.rewardVerified, script.rewardAmount, script.rewardName); });
          break;
        case Viewing::Skipped:
          CallListener("OnVideoSkip", [&] { l->OnVideoSkip(); });
          break;
        case Viewing::VideoError:
          CallListener("OnVideoError", [&] { l->OnVideoError(); });
          break;
      }
    }
    // Captures by value because a held close outlives this job. The listener is looked up when the
    // close runs, so one set in the meantime gets the call.
    auto close = [s, gen, ad] {
      std::shared_ptr<IRewardAdInteractionListener> l;
      {
        std::lock_guard g(s->m);
        if (!s->Current(gen) || ad->disposed_) return;
        l = ad->interaction_;
      }
      if (l) CallListener("OnAdClose", [&] { l->OnAdClose(); });
    };
    if (script.holdClose) {
      std::lock_guard l(s->m);
      // Without this check, a video interrupted by Reset would add a stale close to the list Reset
      // had just emptied.
      if (s->Current(gen)) s->held.push_back(std::move(close));
      return;
    }
    close();
  }));
}

void RewardVideoAd::SetRewardAdInteractionListener(std::shared_ptr<IRewardAdInteractionListener> listener) {
  std::lock_guard lock(network_->s_->m);
  interaction_ = std::move(listener);
}

void RewardVideoAd::SetDownloadListener(std::shared_ptr<IAppDownloadListener> listener) {
  std::lock_guard lock(network_->s_->m);
  download_ = std::move(listener);
}

std::shared_ptr<IRewardAdInteractionListener> RewardVideoAd::interaction() const {
  std::lock_guard lock(network_->s_->m);
  return interaction_;
}

// The queued job shares ownership, so the caller may drop its own pointer while the video plays.
void RewardVideoAd::ShowRewardVideoAd() { network_->Show(shared_from_this()); }

void RewardVideoAd::Dispose() {
  std::shared_ptr<IRewardAdInteractionListener> interaction;
  std::shared_ptr<IAppDownloadListener> download;
  {
    std::lock_guard lock(network_->s_->m);
    // Set under the lock the playing job checks with, so no later step gets a listener. A callback
    // already running is not interrupted.
    disposed_ = true;
    interaction = std::move(interaction_);
    download = std::move(download_);
  }
  // The listeners are let go here, off the lock.
}

bool RewardVideoAd::disposed() const {
  std::lock_guard lock(network_->s_->m);
  return disposed_;
}

void AdNative::LoadRewardVideoAd(const AdSlot& slot, std::shared_ptr<IRewardVideoAdListener> listener) {
  network_->Load(slot, std::move(listener));
}

// ---- The second network.

namespace {
struct StartupState {
  std::mutex m;
  bool initialised = false;
  std::string appId;
};
StartupState& Startup() {
  static StartupState s;
  return s;
}
}  // namespace

bool StartupAdNetwork::Init(const std::string& appId) {
  auto& s = Startup();
  std::lock_guard lock(s.m);
  // Comes before the id check, so a repeated call returns false without an error in the log, even
  // with an empty id.
  if (s.initialised) return false;
  if (appId.empty()) {
    EngineLog::LogError("second ad network: no app id, not initialised");
    return false;
  }
  s.initialised = true;
  s.appId = appId;
  return true;
}

bool StartupAdNetwork::initialised() {
  auto& s = Startup();
  std::lock_guard lock(s.m);
  return s.initialised;
}

std::string StartupAdNetwork::appId() {
  auto& s = Startup();
  std::lock_guard lock(s.m);
  return s.appId;
}

void StartupAdNetwork::Reset() {
  auto& s = Startup();
  std::lock_guard lock(s.m);
  s.initialised = false;
  s.appId.clear();
}

}  // namespace engine::ads
