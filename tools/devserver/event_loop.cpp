/*
 * Runs posted actions and due timers one by one on a single thread. Other threads add work to the
 * queue or the timer map under one mutex and wake the loop, which picks the next piece under that
 * mutex but runs it after letting go. Work posted before Start waits in the queue until the thread
 * runs.
 */
#include "tools/devserver/event_loop.h"

#include <exception>
#include <future>

#include "engine/core/engine_log.h"

namespace devserver {

EventLoop::~EventLoop() { Stop(); }

void EventLoop::Start() {
  std::lock_guard lock(mutex_);
  if (running_) return;
  running_ = true;
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

void EventLoop::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable() && !InLoop()) thread_.join();
  std::lock_guard lock(mutex_);
  running_ = false;
  posted_.clear();
  timers_.clear();
}

void EventLoop::Post(Action action) {
  {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(action));
  }
  wake_.notify_all();
}

uint64_t EventLoop::AddTimer(milliseconds delay, milliseconds period, Action action) {
  uint64_t id;
  {
    std::lock_guard lock(mutex_);
    id = nextTimer_++;
    timers_[id] = Timer{Clock::now() + delay, period, std::move(action)};
  }
  wake_.notify_all();
  return id;
}

uint64_t EventLoop::After(milliseconds delay, Action action) {
  return AddTimer(delay, milliseconds(0), std::move(action));
}

uint64_t EventLoop::Every(milliseconds period, Action action) {
  // Run takes a period of 0 as one-shot, so a repeating timer gets at least 1 ms.
  if (period.count() <= 0) period = milliseconds(1);
  return AddTimer(period, period, std::move(action));
}

void EventLoop::Cancel(uint64_t id) {
  std::lock_guard lock(mutex_);
  timers_.erase(id);
}

void EventLoop::Call(const Action& action) {
  // Waiting here on the loop's own thread would block the very thread that has to run the action.
  if (InLoop()) {
    action();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    if (!running_ || stop_) return;
  }
  auto done = std::make_shared<std::promise<void>>();
  auto result = done->get_future();
  Post([&action, done] {
    action();
    done->set_value();
  });
  // The loop may stop before it gets to the action; then the promise is dropped unset.
  try {
    result.get();
  } catch (const std::future_error&) {
  }
}

void EventLoop::Run() {
  for (;;) {
    Action next;
    {
      std::unique_lock lock(mutex_);
      for (;;) {
        if (stop_) return;
        if (!posted_.empty()) {
          next = std::move(posted_.front());
          posted_.pop_front();
          break;
        }
        // The timer due first; ties go to the older timer.
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
          if (due == timers_.end() || it->second.due < due->second.due) due = it;
        }
        if (due != timers_.end() && due->second.due <= Clock::now()) {
          Timer& t = due->second;
          // Copied, not moved: a repeating timer needs its action again, and the action may cancel
          // its own timer while it runs.
          next = t.action;
          if (t.period.count() > 0) {
            // With a period of 20 ms, a timer due at 100 but run at 130 would next be due at 120,
            // already past, so it moves to 150.
            t.due += t.period;
            // A loop that fell far behind runs the timer once and then keeps to its period.
            if (t.due < Clock::now()) t.due = Clock::now() + t.period;
          } else {
            timers_.erase(due);
          }
          break;
        }
        if (due == timers_.end()) {
          wake_.wait(lock);
        } else {
          wake_.wait_until(lock, due->second.due);
        }
      }
    }
    // The mutex is free here, so an action may itself post, cancel and add timers.
    try {
      next();
    } catch (...) {
      engine::EngineLog::LogException("devserver", std::current_exception());
    }
  }
}

}  // namespace devserver
