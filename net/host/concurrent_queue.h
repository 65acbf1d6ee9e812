// A first-in first-out queue that any number of threads may push to and pop from.
#pragma once

#include <deque>
#include <mutex>
#include <optional>

template <class T>
class ConcurrentQueue {
 public:
  void Enqueue(T item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
  }

  // Appends all items at once: a reader never sees only some of them.
  template <class Range>
  void EnqueueAll(Range&& items) {
    std::lock_guard lock(mutex_);
    for (auto& item : items) items_.push_back(std::move(item));
  }

  // The oldest item, or nothing when the queue is empty.
  std::optional<T> TryDequeue() {
    std::lock_guard lock(mutex_);
    if (items_.empty()) return std::nullopt;
    std::optional<T> item(std::move(items_.front()));
    items_.pop_front();
    return item;
  }

  // Moves up to n of the oldest items to the end of out, under one lock; returns how many.
  template <class Out>
  size_t TryDequeueSome(Out& out, size_t n) {
    std::lock_guard lock(mutex_);
    size_t taken = 0;
    for (; taken < n && !items_.empty(); ++taken) {
      out.push_back(std::move(items_.front()));
      items_.pop_front();
    }
    return taken;
  }

  // A snapshot: other threads may change the count right after.
  size_t Count() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::deque<T> items_;
};
