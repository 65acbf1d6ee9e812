// One thread that runs posted actions and timers, one at a time, in order. All state of the
// development servers lives on it, so their handlers need no locks.
//
// Post, After, Every and Cancel are safe from any thread. An action that throws is logged and
// the loop goes on. Stop runs nothing more and waits for the thread; actions and timers still
// queued are dropped.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace devserver {

class EventLoop {
 public:
  using Clock = std::chrono::steady_clock;
  using Action = std::function<void()>;
  using milliseconds = std::chrono::milliseconds;

  EventLoop() = default;
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  void Start();
  void Stop();

  void Post(Action action);
  // A one-shot timer; the id serves Cancel.
  uint64_t After(milliseconds delay, Action action);
  // A repeating timer: first run one period from now, then every period after the last due
  // time (a late run does not shift the later ones).
  uint64_t Every(milliseconds period, Action action);
  // Nothing when the timer has run (one-shot) or was cancelled already.
  void Cancel(uint64_t id);

  // Runs action on the loop and waits until it has run (at once when called on the loop).
  // Nothing runs when the loop is not running.
  void Call(const Action& action);

  bool InLoop() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  struct Timer {
    Clock::time_point due;
    milliseconds period{0};  // 0: one-shot
    Action action;
  };
  void Run();
  uint64_t AddTimer(milliseconds delay, milliseconds period, Action action);

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool running_ = false;
  bool stop_ = false;
  std::deque<Action> posted_;
  std::map<uint64_t, Timer> timers_;
  uint64_t nextTimer_ = 1;
};

}  // namespace devserver
