// A door: the one way a floor calls code that is built on a floor above it (a page the shell
// opens, the top bar the player model refreshes, the item window a bag page opens). The floor
// that calls through a door declares it, as a static, and calls it like a function; the floor
// that builds the code behind it sets it once while the module is wired (ClientWiring). An
// unset door logs an error naming itself the first time it is used, then runs its fallback
// when it has one, else does nothing and returns an empty value. Every door is put back to
// unset with the process state (ProcessState::Reset). Main thread only.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "foundation/host/process_state.h"

class DoorBase {
 public:
  DoorBase(const DoorBase&) = delete;
  DoorBase& operator=(const DoorBase&) = delete;
  // The door's name as its log line gives it ("UIDoors.getAd").
  const char* name() const { return name_; }
  // Back to unset (the next use logs again).
  virtual void Unset() = 0;

 protected:
  explicit DoorBase(const char* name) : name_(name) {}
  ~DoorBase() = default;
  // Logs "<name> is not wired" as an error, once until the door is set or reset.
  void LogUnset() const;
  const char* name_;
  mutable bool logged_ = false;
};

template <class Signature>
class Door;

template <class R, class... A>
class Door<R(A...)> final : public DoorBase {
 public:
  using Function = std::function<R(A...)>;
  // What an unset door does besides logging; a plain function (a lambda without captures). A
  // door whose result cannot be made empty needs one.
  using Fallback = R (*)(A...);

  explicit Door(const char* name, Fallback fallback = nullptr) : DoorBase(name), fallback_(fallback) {
    ProcessState::Register([this] { Unset(); });
  }

  void Set(Function fn) {
    fn_ = std::move(fn);
    logged_ = false;
  }
  void Unset() override {
    fn_ = nullptr;
    logged_ = false;
  }
  bool IsSet() const { return static_cast<bool>(fn_); }
  // What the door runs now (empty when unset): a test keeps it to put it back.
  const Function& function() const { return fn_; }

  R operator()(A... args) const {
    if (fn_) return fn_(std::forward<A>(args)...);
    LogUnset();
    if (fallback_) return fallback_(std::forward<A>(args)...);
    if constexpr (std::is_default_constructible_v<R> || std::is_void_v<R>) return R();
    else throw std::logic_error(std::string(name_) + " is not wired and has no fallback");
  }

 private:
  Function fn_;
  Fallback fallback_;
};
