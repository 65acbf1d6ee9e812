/*
 * Runs coroutines across frames for a behaviour and passes changes of its enabled flag to the
 * engine. StartRoutine runs a routine up to its first wait and requests ticks; TickRoutines later
 * resumes those whose wait is over. A nested routine hangs off its parent's promise as child, so a
 * tick goes down to the innermost one and control climbs back as each ends. The stopped and
 * running flags let a routine be ended from inside itself without destroying a frame that is
 * executing.
 */
#include "engine/core/behaviour.h"

#include <algorithm>

#include "engine/core/engine_log.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine {

namespace detail {

struct Routine {
  RoutineFrame frame;
  bool running = false;
  bool stopped = false;
  ~Routine() {
    if (frame) frame.destroy();
  }
};

void RoutinePromise::Wait(std::function<bool()> condition) {
  ready = std::move(condition);
  // TickRoutine compares this with its own frame number: a wait begun in frame 10 is refused in
  // frame 10 and first looked at in frame 11, even if its condition holds at once.
  suspendedFrame = CurrentFrame();
}

bool ResumeRoutine(RoutineFrame h) {
  h.resume();
  // A nested routine, at any depth, that ended without suspending hands control straight back
  // to the routine awaiting it; a finished frame is never resumed again.
  while (!h.done()) {
    // Walks down to the deepest unfinished routine. If that one still has a child, the child is
    // done and its parent can go on; without a child it is waiting itself.
    RoutineFrame parent = h;
    while (parent.promise().child && !parent.promise().child.done()) parent = parent.promise().child;
    if (!parent.promise().child) return false;  // the innermost routine is waiting
    parent.resume();
  }
  return true;
}

bool TickRoutine(RoutineFrame h, int64_t frame) {
  if (h.done()) return true;
  auto& p = h.promise();
  if (p.child) {
    if (!p.child.done() && !TickRoutine(p.child, frame)) return false;
  } else {
    if (p.suspendedFrame >= frame) return false;
    if (p.ready && !p.ready()) return false;
    // Cleared before resuming, because the resumed code may set its next condition through Wait.
    p.ready = nullptr;
  }
  return ResumeRoutine(h);
}

int64_t CurrentFrame() { return Time::frameCount(); }
int64_t GameTimeMicros() { return Time::timeMicros(); }
int64_t RealTimeMicros() { return Time::realtimeMicros(); }

}  // namespace detail

void FrameRoutine::Awaiter::await_resume() {
  if (!parent) return;  // an empty routine: nothing ran
  auto& p = parent.promise();
  // Taken out before the child's frame is destroyed, since the promise holding it lives in that
  // frame. Rethrown below, it surfaces at the parent's co_await, where the parent can catch it.
  std::exception_ptr error = p.child ? p.child.promise().error : nullptr;
  if (p.child) {
    p.child.destroy();
    p.child = {};
  }
  if (error) std::rethrow_exception(error);
}

void WaitForSeconds::await_suspend(detail::RoutineFrame h) const {
  // Fixed once, when the wait begins: 1.5 s gives 1500000 microseconds from now.
  int64_t deadline = detail::GameTimeMicros() + static_cast<int64_t>(seconds * 1e6);
  h.promise().Wait([deadline] { return detail::GameTimeMicros() >= deadline; });
}

void WaitForRealSeconds::await_suspend(detail::RoutineFrame h) const {
  int64_t deadline = detail::RealTimeMicros() + static_cast<int64_t>(seconds * 1e6);
  h.promise().Wait([deadline] { return detail::RealTimeMicros() >= deadline; });
}

LifecycleComponent::~LifecycleComponent() = default;

void LifecycleComponent::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  SceneObject* go = sceneObject();
  // Without an active, woken object only the flag changes, and no callback is due now.
  if (!go || !awoken_ || !go->shownInTree()) return;
  Engine& e = *Engine::Current();
  if (value) e.ActivateComponent(this);
  else e.DeactivateComponent(this);
}

bool RoutineHandle::IsRunning() const {
  auto r = routine_.lock();
  return r && !r->stopped && r->frame && !r->frame.done();
}

BehaviourComponent::~BehaviourComponent() {
  // A TickRoutines call further up the stack may still hold these in its snapshot; the mark makes
  // it skip them.
  for (auto& r : routines_) r->stopped = true;
}

RoutineHandle BehaviourComponent::StartRoutine(FrameRoutine routine) {
  if (!sceneObject() || !sceneObject()->shownInTree()) {
    EngineLog::LogError("a routine cannot start: the object '" +
                    (sceneObject() ? sceneObject()->Path() : std::string("?")) + "' is inactive");
    return {};
  }
  auto r = std::make_shared<detail::Routine>();
  r->frame = routine.Release();
  if (!r->frame) return {};
  // Listed before its first run, so that StopAllRoutines called from inside the routine reaches
  // it.
  routines_.push_back(r);
  // The first run may destroy this component; members are not touched afterwards unless the
  // reference still holds.
  Ref<BehaviourComponent> alive(this);
  Finish(*r);  // runs up to the first co_await
  if (alive) Engine::Current()->RequestRoutineTicks(this);
  return RoutineHandle(r);
}

// Runs the routine once (from start, or after its wait) and reports an exception it ended with.
void BehaviourComponent::Finish(detail::Routine& r) {
  Ref<BehaviourComponent> alive(this);
  r.running = true;
  bool done = r.frame.done() ? true : detail::ResumeRoutine(r.frame);
  r.running = false;
  if (done && r.frame.promise().error && !r.stopped && alive) {
    Engine::LogCallbackError(this, "routine", r.frame.promise().error);
  }
  if (done) r.stopped = true;
}

void BehaviourComponent::TickRoutines(int64_t frame) {
  // Routines may start or stop others while they run, which changes routines_. The copy keeps the
  // loop valid and the frames alive until it ends.
  auto snapshot = routines_;
  Ref<BehaviourComponent> alive(this);
  for (auto& r : snapshot) {
    if (r->stopped) continue;
    r->running = true;
    bool done = false;
    try {
      done = detail::TickRoutine(r->frame, frame);
    } catch (...) {
      // Only a wait condition can throw here (the routine's own errors stay in its frame): the
      // routine ends with the error logged.
      r->running = false;
      r->stopped = true;
      if (!alive) return;
      Engine::LogCallbackError(this, "routine wait", std::current_exception());
      continue;
    }
    r->running = false;
    if (done && r->frame.promise().error && !r->stopped) {
      if (!alive) continue;
      Engine::LogCallbackError(this, "routine", r->frame.promise().error);
    }
    if (done) r->stopped = true;
    if (!alive) return;
  }
  std::erase_if(routines_, [](auto& r) { return r->stopped && !r->running; });
}

void BehaviourComponent::StopRoutine(const RoutineHandle& handle) {
  auto r = handle.routine_.lock();
  if (!r) return;
  r->stopped = true;
  // A routine that stops itself stays listed and runs on to its next co_await; TickRoutines drops
  // it later.
  if (!r->running) std::erase(routines_, r);
}

void BehaviourComponent::StopAllRoutines() {
  for (auto& r : routines_) r->stopped = true;
  std::erase_if(routines_, [](auto& r) { return !r->running; });
}

}  // namespace engine
