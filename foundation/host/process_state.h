// The process-wide state of the client that one test must not hand on to the next: every
// changeable static and every door (door.h). Each is registered where it is declared, with the
// value it starts from, and Reset puts all of them back. The test programs' common main resets
// before and after every test; the running client never does. A changeable static of the logic
// floors that is not registered fails the floor check (tests/floors).
// Main thread only (registration also runs while statics are initialised, before main).
#pragma once

#include <atomic>
#include <functional>
#include <tuple>

namespace ProcessState {

// Adds an action that puts some state back to its start; kept for the whole process.
void Register(std::function<void()> reset);
// Runs every registered action, oldest first.
void Reset();
// How many actions are registered.
int RegisteredCount();

namespace detail {
// How a kept static is read and put back: by copy, an atomic by its value.
template <class T>
struct KeptValue {
  using Value = T;
  static Value Read(const T& t) { return t; }
  static void Write(T& t, const Value& v) { t = v; }
};
template <class U>
struct KeptValue<std::atomic<U>> {
  using Value = U;
  static Value Read(const std::atomic<U>& t) { return t.load(); }
  static void Write(std::atomic<U>& t, const Value& v) { t.store(v); }
};
}  // namespace detail

// Registers statics with the values they hold when it is made. Declared as a static of the same
// class after them (static inline const ProcessState::Kept kept_{first, second};), it is
// initialised after them and takes their starting values.
template <class... T>
class Kept {
 public:
  explicit Kept(T&... statics) {
    Register([targets = std::tuple<T*...>(&statics...),
              start = std::tuple<typename detail::KeptValue<T>::Value...>(detail::KeptValue<T>::Read(statics)...)] {
      std::apply([&start](T*... target) {
        std::apply([&](const typename detail::KeptValue<T>::Value&... value) {
          (detail::KeptValue<T>::Write(*target, value), ...);
        }, start);
      }, targets);
    });
  }
  Kept(const Kept&) = delete;
  Kept& operator=(const Kept&) = delete;
};

}  // namespace ProcessState
