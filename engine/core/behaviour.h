// Components with an enabled flag and the engine callbacks, and BehaviourComponent, which adds
// routines across frames.
//
// Callback order: OnWake when the object first becomes active (also when the behaviour is
// disabled), OnActivate each time it becomes enabled and active, Start once before its first
// OnFixedStep/Update, then per frame the due OnFixedStep calls, Update, AfterUpdate; OnDeactivate when it
// stops being enabled and active; OnTeardown when destroyed (only if it had woken). An exception
// thrown by a callback is logged with the object and component, and the loop goes on.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/game_object.h"

namespace engine {

class LifecycleComponent : public Component {
 public:
  LifecycleComponent() = default;
  // A copy keeps the enabled flag and starts its life afresh.
  LifecycleComponent(const LifecycleComponent& other) : Component(other), enabled_(other.enabled_) {}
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

 private:
  friend class Engine;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledState_ = false;
  bool started_ = false;
  bool destroyCalled_ = false;
  int listIndex_ = -1;
};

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
