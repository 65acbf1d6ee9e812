// The process-wide state of the client that one test must not hand on to the next: every
// changeable static and every door (door.h). Each is registered where it is declared, with the
// value it starts from, and Reset puts all of them back. The test programs' common main resets
// before and after every test; the running client never does. A changeable static of the logic
// floors that is not registered fails the floor check (tests/floors).
// Main thread only (registration also runs while statics are initialised, before main).
#pragma once

#include <functional>
#include <tuple>

namespace ProcessState {

// Adds an action that puts some state back to its start; kept for the whole process.
void Register(std::function<void()> reset);
// Runs every registered action, oldest first.
void Reset();
// How many actions are registered.
int RegisteredCount();

// Registers statics with the values they hold when it is made. Declared as a static of the same
// class after them (static inline const ProcessState::Kept kept_{first, second};), it is
// initialised after them and takes their starting values.
template <class... T>
class Kept {
 public:
  explicit Kept(T&... statics) {
    Register([targets = std::tuple<T*...>(&statics...), start = std::tuple<T...>(statics...)] {
      std::apply([&start](T*... target) {
        std::apply([&](const T&... value) { ((*target = value), ...); }, start);
      }, targets);
    });
  }
  Kept(const Kept&) = delete;
  Kept& operator=(const Kept&) = delete;
};

}  // namespace ProcessState
