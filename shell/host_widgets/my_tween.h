// A small frame-driven tween runner. A TweenState is one value change over TweenTime seconds,
// repeated Loop times (0: endlessly), optionally back and forth; the runner steps every state
// once per frame and applies the value through the state's own LerpFunc (no easing of its own:
// easeType is kept for the LerpFunc to read). The runner lives on its own scene object "Tween",
// made on first use. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace MyTween {

enum class LoopType { Once = 0, PingPong = 1 };

struct Ease {
  enum class EaseType {
    Liner, QuadIn, QuadOut, QuadBoth, CubicIn, CubicOut, CubicBoth, QuartIn, QuartOut, QuartBoth,
    QuintIn, QuintOut, QuintBoth, SineIn, SineOut, SineBoth, ExpoIn, ExpoOut, ExpoBoth, CircIn,
    CircOut, CircBoth, ElasticIn, ElasticOut, ElasticBoth, BackIn, BackOut, BackBoth, BounceOut,
    BounceIn, BounceBoth,
  };
};

class TweenState {
 public:
  MyTween::LoopType LoopType = MyTween::LoopType::Once;
  // Runs left; 0 runs endlessly.
  uint32_t Loop = 1;
  // Seconds per run.
  float TweenTime = 1;
  // Seconds into the run.
  float CurTime = 0;
  // Real time in seconds at the run's start (used with IgnoreTimeScale).
  float StartTime = 0;
  std::any StartState;
  std::any EndState;
  bool IgnoreTimeScale = false;
  Ease::EaseType easeType = Ease::EaseType::Liner;
  std::function<void()> OnStartCallBack;
  std::function<void(float step)> OnUpdateCallBack;
  std::function<void()> OnCompletCallBack;
  // Applies the value for CurTime.
  std::function<void(TweenState&)> LerpFunc;

  void CompletCallBack() {
    if (OnCompletCallBack) OnCompletCallBack();
  }
};

using TweenStatePtr = std::shared_ptr<TweenState>;

class Tween : public engine::BehaviourComponent {
 public:
  // The runner, or null until Instance() made it (and again once its object is destroyed).
  static engine::Ref<Tween> instance;
  std::vector<TweenStatePtr> tweenStates;
  // States to end after this frame's updates.
  std::vector<TweenStatePtr> removeTweenState;

  static Tween* Instance();
  void AddTweenState(TweenStatePtr state);
  // Ends a running state after this frame's updates (its completion runs); nothing when the
  // state is not running.
  void RemoveTweenState(const TweenStatePtr& state);

  // Steps every state in list order, then completes and drops the states asked to end. A state
  // whose callback throws is logged and dropped without its completion.
  void Update() override;

 private:
  // One frame of a state; false when it threw.
  bool Step(const TweenStatePtr& state);
  bool Running(const TweenState* state) const;
};

}  // namespace MyTween
