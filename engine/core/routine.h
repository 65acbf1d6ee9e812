// Routines across frames as C++20 coroutines, run by BehaviourComponent::StartRoutine.
//
//   engine::FrameRoutine Blink(int times) {
//     for (int i = 0; i < times; ++i) {
//       co_await engine::WaitForSeconds{0.5f};
//       co_await engine::NextFrame{};
//     }
//   }
//   StartRoutine(Blink(3));
//
// A started routine runs at once up to its first co_await. Every co_await suspends at least
// until the next frame; waiting routines are resumed once per frame after Update, in the order
// they were started. Awaiting another FrameRoutine runs it as a nested routine (at once, up to its
// first co_await) and goes on when it ends; its exception comes out of the co_await.
// Take parameters by value: a routine outlives the full expression that started it.
#pragma once

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class FrameRoutine;

namespace detail {
struct RoutinePromise;
using RoutineFrame = std::coroutine_handle<RoutinePromise>;

struct RoutinePromise {
  std::function<bool()> ready;  // null: ready at the next frame
  int64_t suspendedFrame = 0;
  RoutineFrame child;  // owned nested routine being awaited
  std::exception_ptr error;

  FrameRoutine get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }
  ~RoutinePromise() {
    if (child) child.destroy();
  }
  // Records a wait that is tested from the next frame on.
  void Wait(std::function<bool()> condition);
};

// Resumes h and any nested routine that ended synchronously. Returns true when h is done.
bool ResumeRoutine(RoutineFrame h);
// Resumes h if its wait (or its nested routine) is over. Returns true when h is done.
bool TickRoutine(RoutineFrame h, int64_t frame);
int64_t CurrentFrame();
int64_t GameTimeMicros();
int64_t RealTimeMicros();
}  // namespace detail

class FrameRoutine {
 public:
  using promise_type = detail::RoutinePromise;
  explicit FrameRoutine(detail::RoutineFrame h) : h_(h) {}
  FrameRoutine(FrameRoutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  FrameRoutine& operator=(FrameRoutine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  FrameRoutine(const FrameRoutine&) = delete;
  FrameRoutine& operator=(const FrameRoutine&) = delete;
  ~FrameRoutine() {
    if (h_) h_.destroy();
  }
  detail::RoutineFrame Release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

  struct Awaiter {
    detail::RoutineFrame child;
    detail::RoutineFrame parent;
    bool await_ready() const noexcept { return !child; }
    std::coroutine_handle<> await_suspend(detail::RoutineFrame h) {
      parent = h;
      h.promise().child = child;
      return child;  // runs the nested routine at once
    }
    void await_resume();
  };
  Awaiter operator co_await() && { return Awaiter{Release(), {}}; }

 private:
  detail::RoutineFrame h_;
};

inline FrameRoutine detail::RoutinePromise::get_return_object() {
  return FrameRoutine(RoutineFrame::from_promise(*this));
}

// Waits for the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(detail::RoutineFrame h) { h.promise().Wait(nullptr); }
  void await_resume() const noexcept {}
};

// Waits the given seconds of game time (at least one frame).
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(detail::RoutineFrame h) const;
  void await_resume() const noexcept {}
};

// Waits the given seconds of real time since start-up (at least one frame).
struct WaitForRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(detail::RoutineFrame h) const;
  void await_resume() const noexcept {}
};

// Waits until the predicate is true; it is tested once per frame from the next frame on.
struct WaitForCondition {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(detail::RoutineFrame h) { h.promise().Wait(std::move(predicate)); }
  void await_resume() const noexcept {}
};

// Waits while the predicate is true.
struct WaitAsLongAs {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(detail::RoutineFrame h) {
    h.promise().Wait([p = std::move(predicate)] { return !p(); });
  }
  void await_resume() const noexcept {}
};

// A flag that a callback sets and a routine awaits (`co_await signal;`). Copies share the flag,
// so a callback can hold one; Set is safe from any thread.
class Signal {
 public:
  Signal() : flag_(std::make_shared<std::atomic<bool>>(false)) {}
  void Set() const { flag_->store(true); }
  void Reset() const { flag_->store(false); }
  bool IsSet() const { return flag_->load(); }

  struct Awaiter {
    std::shared_ptr<std::atomic<bool>> flag;
    bool await_ready() const noexcept { return false; }
    void await_suspend(detail::RoutineFrame h) {
      h.promise().Wait([f = flag] { return f->load(); });
    }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const { return Awaiter{flag_}; }

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace engine
