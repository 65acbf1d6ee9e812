// Components with an enabled flag and the engine callbacks, and BehaviourComponent, which adds
// routines across frames.
//
// Callback order: OnWake when the object first becomes active (also when the behaviour is
// disabled), OnActivate each time it becomes enabled and active, Start once before its first
// OnFixedStep/Update, then per frame the due OnFixedStep calls, Update, AfterUpdate; OnDeactivate when it
// stops being enabled and active; OnTeardown when destroyed (only if it had woken). An exception
// thrown by a callback is logged with the object and component, and the loop goes on.
//
// The per-frame callbacks (OnFixedStep, Update, AfterUpdate) reach only the components whose
// type overrides them: a type that keeps the empty callback of LifecycleComponent is not
// walked in that phase at all. Within a phase, components are called in the order they became
// enabled and active.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"

namespace engine {

// The per-frame callbacks, in the order a frame runs them.
enum class FramePhase : uint8_t { FixedStep, Update, AfterUpdate };
inline constexpr int kFramePhaseCount = 3;
// A set of frame phases, one bit each.
using FramePhaseSet = uint8_t;
constexpr FramePhaseSet PhaseBit(FramePhase phase) { return static_cast<FramePhaseSet>(1u << static_cast<int>(phase)); }
inline constexpr FramePhaseSet kEveryFramePhase = (1u << kFramePhaseCount) - 1;

namespace detail {
// T still has the callback of LifecycleComponent itself (its type's member pointer names
// LifecycleComponent). A callback T hides from view (private, overloaded) counts as its own.
template <class T>
concept KeepsBaseFixedStep = requires {
  { &T::OnFixedStep } -> std::same_as<void (LifecycleComponent::*)()>;
};
template <class T>
concept KeepsBaseUpdate = requires {
  { &T::Update } -> std::same_as<void (LifecycleComponent::*)()>;
};
template <class T>
concept KeepsBaseAfterUpdate = requires {
  { &T::AfterUpdate } -> std::same_as<void (LifecycleComponent::*)()>;
};
}  // namespace detail

// The frame phases whose callback T overrides.
template <class T>
constexpr FramePhaseSet FramePhasesOf() {
  FramePhaseSet phases = 0;
  if (!detail::KeepsBaseFixedStep<T>) phases |= PhaseBit(FramePhase::FixedStep);
  if (!detail::KeepsBaseUpdate<T>) phases |= PhaseBit(FramePhase::Update);
  if (!detail::KeepsBaseAfterUpdate<T>) phases |= PhaseBit(FramePhase::AfterUpdate);
  return phases;
}

class LifecycleComponent : public Component {
 public:
  LifecycleComponent() = default;
  // A copy keeps the enabled flag and starts its life afresh; it is of the same type, so it
  // takes part in the same frame phases.
  LifecycleComponent(const LifecycleComponent& other)
      : Component(other), enabled_(other.enabled_), framePhases_(other.framePhases_) {}
  LifecycleComponent& operator=(const LifecycleComponent&) { return *this; }
  ~LifecycleComponent() override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled, and its object active in the hierarchy (OnActivate has run, OnDeactivate not since).
  bool isLive() const { return enabledState_; }

  virtual void OnWake() {}
  virtual void OnActivate() {}
  virtual void Start() {}
  virtual void OnFixedStep() {}
  virtual void Update() {}
  virtual void AfterUpdate() {}
  virtual void OnDeactivate() {}
  virtual void OnTeardown() {}
  virtual void OnFocusChange(bool /*hasFocus*/) {}
  virtual void OnPauseChange(bool /*paused*/) {}
  virtual void OnQuit() {}
  virtual void OnInView() {}
  virtual void OnOutOfView() {}

  // The frame phases the engine calls this component in (while it is live and started).
  FramePhaseSet framePhases() const { return framePhases_; }

 private:
  friend class Engine;
  template <class T>
  friend void detail::MarkFramePhases(T& component);
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledState_ = false;
  bool started_ = false;
  bool destroyCalled_ = false;
  // Every phase for a component attached without its type (nothing is known of its callbacks).
  FramePhaseSet framePhases_ = kEveryFramePhase;
  int listIndex_ = -1;
  // Its place in the engine's list of each frame phase, or -1.
  std::array<int, kFramePhaseCount> phaseSlots_{-1, -1, -1};
};

template <class T>
void detail::MarkFramePhases(T& component) {
  component.framePhases_ = FramePhasesOf<T>();
}

namespace detail {
struct Routine;
}

// Handle of a running routine; empty or finished handles stop nothing.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }

 private:
  friend class BehaviourComponent;
  explicit RoutineHandle(std::weak_ptr<detail::Routine> r) : routine_(std::move(r)) {}
  std::weak_ptr<detail::Routine> routine_;
};

class BehaviourComponent : public LifecycleComponent {
 public:
  BehaviourComponent() = default;
  BehaviourComponent(const BehaviourComponent& other) : LifecycleComponent(other) {}
  BehaviourComponent& operator=(const BehaviourComponent&) { return *this; }
  ~BehaviourComponent() override;

  // Runs the routine at once up to its first co_await, then once per frame. Refused with a
  // logged error (empty handle) when the object is not active. Routines stop when the object
  // is deactivated or destroyed; disabling the behaviour does not stop them.
  RoutineHandle StartRoutine(FrameRoutine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();
  int runningRoutines() const { return static_cast<int>(routines_.size()); }

 private:
  friend class Engine;
  // Resumes the routines whose wait is over; drops the finished ones.
  void TickRoutines(int64_t frame);
  void Finish(detail::Routine& r);
  std::vector<std::shared_ptr<detail::Routine>> routines_;
  bool inRoutineList_ = false;
};

}  // namespace engine
