// A list of listeners raised in the order they were added. Listeners added while raising are
// first called at the next raise; listeners removed while raising are not called any more.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for Remove.
  int Add(Listener listener) {
    entries_.push_back({++lastId_, std::move(listener)});
    return lastId_;
  }
  int operator+=(Listener listener) { return Add(std::move(listener)); }
  void Remove(int id) {
    for (auto& e : entries_)
      if (e.id == id) e.listener = nullptr;
    if (raising_ == 0) Compact();
  }
  void operator-=(int id) { Remove(id); }
  void Clear() {
    for (auto& e : entries_) e.listener = nullptr;
    if (raising_ == 0) entries_.clear();
  }
  bool empty() const {
    for (auto& e : entries_)
      if (e.listener) return false;
    return true;
  }

  // Exceptions of listeners reach the caller.
  void Invoke(Args... args) {
    ++raising_;
    struct Done {
      Event* e;
      ~Done() {
        if (--e->raising_ == 0) e->Compact();
      }
    } done{this};
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
      if (entries_[i].listener) {
        auto copy = entries_[i].listener;  // the listener may remove itself
        copy(args...);
      }
    }
  }

 private:
  struct Entry {
    int id;
    Listener listener;
  };
  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.listener; });
  }
  std::vector<Entry> entries_;
  int lastId_ = 0;
  int raising_ = 0;
};

}  // namespace engine
