// Components with an enabled flag and the engine callbacks, and MonoBehaviour, which adds
// routines across frames.
//
// Callback order: Awake when the object first becomes active (also when the behaviour is
// disabled), OnEnable each time it becomes enabled and active, Start once before its first
// FixedUpdate/Update, then per frame the due FixedUpdates, Update, LateUpdate; OnDisable when it
// stops being enabled and active; OnDestroy when destroyed (only if it had woken). An exception
// thrown by a callback is logged with the object and component, and the loop goes on.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"

namespace engine {

class Behaviour : public Component {
 public:
  Behaviour() = default;
  // A copy keeps the enabled flag and starts its life afresh.
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}
  Behaviour& operator=(const Behaviour&) { return *this; }
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled, and its object active in the hierarchy (OnEnable has run, OnDisable not since).
  bool isActiveAndEnabled() const { return enabledState_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}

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
class CoroutineHandle {
 public:
  CoroutineHandle() = default;
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }

 private:
  friend class MonoBehaviour;
  explicit CoroutineHandle(std::weak_ptr<detail::Routine> r) : routine_(std::move(r)) {}
  std::weak_ptr<detail::Routine> routine_;
};

class MonoBehaviour : public Behaviour {
 public:
  MonoBehaviour() = default;
  MonoBehaviour(const MonoBehaviour& other) : Behaviour(other) {}
  MonoBehaviour& operator=(const MonoBehaviour&) { return *this; }
  ~MonoBehaviour() override;

  // Runs the routine at once up to its first co_await, then once per frame. Refused with a
  // logged error (empty handle) when the object is not active. Routines stop when the object
  // is deactivated or destroyed; disabling the behaviour does not stop them.
  CoroutineHandle StartCoroutine(Coroutine routine);
  void StopCoroutine(const CoroutineHandle& handle);
  void StopAllCoroutines();
  int runningCoroutines() const { return static_cast<int>(routines_.size()); }

 private:
  friend class Engine;
  // Resumes the routines whose wait is over; drops the finished ones.
  void TickRoutines(int64_t frame);
  void Finish(detail::Routine& r);
  std::vector<std::shared_ptr<detail::Routine>> routines_;
  bool inRoutineList_ = false;
};

}  // namespace engine
