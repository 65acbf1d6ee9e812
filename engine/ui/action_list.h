// A list of actions that a control raises (tapped, valueChanged, ...). Listeners run in the
// order they were added; an exception from one is logged and the others still run, so a broken
// page handler never stops the control or the frame loop. Main thread only.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine_log.h"

namespace engine {

template <class... Args>
class ActionList {
 public:
  using Listener = std::function<void(Args...)>;

  ActionList() = default;
  // A copy has the same listeners and a life of its own.
  ActionList(const ActionList& other) : entries_(other.entries_), lastId_(other.lastId_) {}
  ActionList& operator=(const ActionList& other) {
    entries_ = other.entries_;
    lastId_ = other.lastId_;
    return *this;
  }
  ~ActionList() { *alive_ = false; }

  // Returns an id for RemoveListener.
  int AddListener(Listener listener) {
    entries_.push_back({++lastId_, std::move(listener)});
    return lastId_;
  }
  void RemoveListener(int id) {
    for (auto& e : entries_)
      if (e.id == id) e.listener = nullptr;
  }
  void ClearListeners() {
    for (auto& e : entries_) e.listener = nullptr;
  }
  int GetListenerCount() const {
    int n = 0;
    for (auto& e : entries_) n += e.listener ? 1 : 0;
    return n;
  }

  void Invoke(Args... args) {
    // Copy first: a listener may add, remove or replace listeners, or destroy the control that
    // owns this event.
    auto snapshot = entries_;
    auto alive = alive_;
    for (auto& e : snapshot) {
      if (!e.listener) continue;
      try {
        e.listener(args...);
      } catch (...) {
        EngineLog::LogException("action listener", std::current_exception());
      }
    }
    if (*alive) std::erase_if(entries_, [](const Entry& e) { return !e.listener; });
  }

 private:
  struct Entry {
    int id;
    Listener listener;
  };
  std::vector<Entry> entries_;
  int lastId_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
