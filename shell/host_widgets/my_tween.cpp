/*
 * Keeps the live states in one list and advances them from Update. An ending is only queued in a
 * second list, which is drained after the stepping, so completions run once the frame's steps are
 * over. Membership in the live list decides whether a state still counts, and it is checked before
 * a step and again before a completion.
 */
#include "shell/host_widgets/my_tween.h"

#include <algorithm>
#include <exception>

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "foundation/host/process_state.h"

namespace MyTween {

engine::Ref<Tween> Tween::instance;
namespace {
const ProcessState::Kept keptInstance{Tween::instance};  // put back for every test
}  // namespace

Tween* Tween::Instance() {
  if (Tween* t = instance.get()) return t;
  engine::SceneObject* go = engine::SceneObject::Create("Tween");
  Tween* t = go->AddComponent<Tween>();
  t->tweenStates.clear();
  t->removeTweenState.clear();
  instance = t;
  return t;
}

void Tween::AddTweenState(TweenStatePtr state) {
  if (state) tweenStates.push_back(std::move(state));
}

bool Tween::Running(const TweenState* state) const {
  return std::any_of(tweenStates.begin(), tweenStates.end(), [state](const TweenStatePtr& s) { return s.get() == state; });
}

void Tween::RemoveTweenState(const TweenStatePtr& state) {
  if (state && Running(state.get())) removeTweenState.push_back(state);
}

bool Tween::Step(const TweenStatePtr& state) {
  TweenState& s = *state;
  try {
    // Zero marks the beginning of a run, so the start callback fires again for each repeat.
    if (s.CurTime == 0 && s.OnStartCallBack) s.OnStartCallBack();
    const float old = s.CurTime;
    // Real time is measured from StartTime, so the first run relies on the value the state came
    // with. CurTime is not clamped: 0.9 plus a step of 0.2 reaches LerpFunc as 1.1 even when
    // TweenTime is 1.
    s.CurTime = s.IgnoreTimeScale ? engine::Time::realSeconds() - s.StartTime : old + engine::Time::stepSeconds();
    if (s.LerpFunc) s.LerpFunc(s);
    if (s.OnUpdateCallBack) s.OnUpdateCallBack(s.CurTime - old);
  } catch (...) {
    engine::EngineLog::LogException("MyTween state", std::current_exception());
    return false;
  }
  // A run of no length is over at its first step.
  if (s.TweenTime > 0 && s.CurTime / s.TweenTime < 1) return true;
  if (s.LoopType == LoopType::PingPong) std::swap(s.StartState, s.EndState);
  // Loop 3 counts down 3, 2, 1 and ends at the close of the third run; 0 fails both tests and
  // repeats. The swap above happens on the last run too.
  if (s.Loop == 1) {
    removeTweenState.push_back(state);
  } else {
    s.CurTime = 0;
    s.StartTime = engine::Time::realSeconds();
    if (s.Loop > 0) --s.Loop;
  }
  return true;
}

void Tween::Update() {
  // Over a copy: a callback may add or end states.
  const std::vector<TweenStatePtr> states = tweenStates;
  for (const TweenStatePtr& state : states) {
    if (!Running(state.get())) continue;
    if (!Step(state)) std::erase(tweenStates, state);
  }
  // Requests made by the completions below land in the emptied member list and wait for the next
  // frame.
  const std::vector<TweenStatePtr> ending = std::move(removeTweenState);
  removeTweenState.clear();
  for (const TweenStatePtr& state : ending) {
    if (!Running(state.get())) continue;
    // Dropped before its completion runs, so that callback can add the same state again.
    std::erase(tweenStates, state);
    try {
      state->CompletCallBack();
    } catch (...) {
      engine::EngineLog::LogException("MyTween OnCompletCallBack", std::current_exception());
    }
  }
}

}  // namespace MyTween
