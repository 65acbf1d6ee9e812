// The per-frame tween engine. A tween changes a value from where it is when it starts (after
// its delay) to an end value over a duration, with an ease, optional loops and callbacks.
// Running tweens advance once per frame by the frame's game time (an end-of-frame hook of the
// current Engine), so on the manual clock they are exact: a 0.06 s tween created before a frame
// of 20 ms completes in the third frame.
//
// Tweens are handled through shared handles (TweenPtr); the engine keeps a started tween
// running until it completes or is killed, whether or not the caller keeps the handle. A tween
// whose target object is destroyed is killed silently. Callbacks run on the main thread; an
// exception from one is logged and the tween goes on.
//
//   auto t = TweenLocalMove(panel, {0, 0, 0}, 0.3f);   // see tween_shortcuts.h
//   t->WithEase(Ease::InOutExpo).WithDelay(1).OnComplete([] { ... });
//   Tweens::Kill(panel);                            // no callbacks run
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/ease.h"

namespace engine {

enum class LoopType { FromStart, PingPong };

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // Configuration; each returns the tween for chaining. Eases default to OutQuad (Linear for
  // sequences).
  Tween& WithEase(Ease ease);
  Tween& WithDelay(float seconds);
  // loops: -1 endless; 1 (the default) a single run.
  Tween& WithLoops(int loops, LoopType type = LoopType::FromStart);
  Tween& WithId(std::string id);
  // The object the tween belongs to: Kill/Pause/Play by target find it, and its destruction
  // kills the tween.
  Tween& OwnedBy(Object* target);
  Tween& WhenStarted(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  // After a kill (not after a normal completion).
  Tween& WhenKilled(std::function<void()> fn);

  // Stops the tween; with complete it first jumps to the end (OnComplete runs).
  void Kill(bool complete = false);
  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }
  // Jumps to the end: the end value is set and OnComplete runs (endless loops: the end of the
  // current loop, and the tween stops).
  void Complete();

  bool IsActive() const { return !killed_ && !completed_; }
  bool Running() const { return IsActive() && !paused_; }
  bool IsComplete() const { return completed_; }
  // Seconds of one run (without delay), and of the whole tween (-1 when endless).
  float Duration() const { return duration_ / 1e6f; }
  float TotalDuration() const;
  // Seconds since the tween was created (delay included).
  float SecondsIn() const { return elapsed_ / 1e6f; }
  int LoopsDone() const { return completedLoops_; }
  const std::string& id() const { return id_; }
  const Object* target() const { return targetKey_; }

 protected:
  explicit Tween(float durationSeconds);
  // Reads the start values (once, when the tween first starts).
  virtual void Begin() {}
  // Sets the value for the eased progress of the current run.
  virtual void Apply(float eased) = 0;
  // A new run of a restarting loop begins (sequences rewind their children).
  virtual void BackToStart() {}
  Ease ease_ = Ease::OutQuad;

 private:
  friend class TweenChain;
  friend class TweenRunner;
  // Moves to t microseconds after creation. True once the tween has completed or was killed.
  bool GotoTime(int64_t t);
  int64_t TotalMicros() const;
  bool TargetGone() const { return hasTarget_ && !targetRef_; }
  void Call(const std::function<void()>& fn, const char* what);

  int64_t duration_ = 0;
  int64_t delay_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::FromStart;
  std::string id_;
  Ref<Object> targetRef_;
  const Object* targetKey_ = nullptr;
  bool hasTarget_ = false;
  std::function<void()> onStart_, onUpdate_, onComplete_, onKill_;

  int64_t elapsed_ = 0;
  int64_t lastTime_ = 0;
  int lastLoop_ = 0;
  int completedLoops_ = 0;
  bool started_ = false;
  bool begun_ = false;
  bool completed_ = false;
  bool killed_ = false;
  bool paused_ = false;
  bool nested_ = false;
};

using TweenPtr = std::shared_ptr<Tween>;

// A value of T from its start to an end, through a getter and a setter.
template <class T>
class ValueTween : public Tween {
 public:
  ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
      : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}
  const T& startValue() const { return start_; }
  const T& endValue() const { return end_; }

 protected:
  void Begin() override { start_ = getter_(); }
  void Apply(float e) override { setter_(Lerp(start_, end_, e)); }

 private:
  static T Lerp(const T& a, const T& b, float e);
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T start_{};
  T end_;
};

// A shake that returns to where it began: vibrato swings per second, each weaker than the last,
// the swings back scaled by elasticity (0..1).
class PunchTween : public Tween {
 public:
  PunchTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch, float duration,
             int vibrato, float elasticity);

 protected:
  void Begin() override;
  void Apply(float e) override;

 private:
  std::function<Vector3()> getter_;
  std::function<void(Vector3)> setter_;
  Vector3 start_;
  std::vector<Vector3> offsets_;   // where each swing ends, relative to the start
  std::vector<float> ends_;        // progress at which each swing ends
};

// Tweens, intervals and callbacks placed on one timeline, driven as one tween.
class TweenChain : public Tween {
 public:
  TweenChain() : Tween(0) { ease_ = Ease::Linear; }
  // At the end of the timeline.
  TweenChain& Append(TweenPtr tween);
  // Together with the last appended tween (at its start).
  TweenChain& AlongLast(TweenPtr tween);
  // At `seconds` from the start.
  TweenChain& PlaceAt(float seconds, TweenPtr tween);
  TweenChain& AppendWait(float seconds);
  TweenChain& AppendCall(std::function<void()> fn);
  TweenChain& CallAt(float seconds, std::function<void()> fn);

 protected:
  void Apply(float e) override;
  void BackToStart() override;

 private:
  struct Item {
    int64_t at;
    TweenPtr tween;
  };
  void Place(int64_t at, TweenPtr tween);
  std::vector<Item> items_;
  int64_t lastStart_ = 0;
};

using TweenChainPtr = std::shared_ptr<TweenChain>;

// The running tweens and the doors to them.
class Tweens {
 public:
  // Starts running a tween made directly (the shortcuts and To do this themselves).
  static TweenPtr Add(TweenPtr tween);
  static TweenChainPtr NewChain();

  template <class T>
  static std::shared_ptr<ValueTween<T>> To(std::function<T()> getter, std::function<void(T)> setter, T end,
                                        float duration) {
    auto t = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end, duration);
    Add(t);
    return t;
  }
  // A tween that only waits: fn runs after `seconds`.
  static TweenPtr CallAfter(float seconds, std::function<void()> fn);

  // By target or id; the number of tweens affected.
  static int Kill(const Object* target, bool complete = false);
  static int KillById(std::string_view id, bool complete = false);
  static int KillAll(bool complete = false);
  static int Pause(const Object* target);
  static int Play(const Object* target);
  static int Complete(const Object* target);
  static bool HasTweens(const Object* target);
  // Tweens running (not nested in sequences).
  static int Count();
  // Advances every running tween to the present frame; the engine's hook calls it.
  static void Update();
};

extern template class ValueTween<float>;
extern template class ValueTween<double>;
extern template class ValueTween<int64_t>;
extern template class ValueTween<Vector2>;
extern template class ValueTween<Vector3>;
extern template class ValueTween<Color>;

}  // namespace engine
