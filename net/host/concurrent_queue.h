// A first-in first-out queue that any number of threads may push to and pop from.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>

template <class T>
class ConcurrentQueue {
 public:
  void Enqueue(T item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
    size_.store(items_.size(), std::memory_order_relaxed);
  }

  // Appends all items at once: a reader never sees only some of them.
  template <class Range>
  void EnqueueAll(Range&& items) {
    std::lock_guard lock(mutex_);
    for (auto& item : items) items_.push_back(std::move(item));
    size_.store(items_.size(), std::memory_order_relaxed);
  }

  // The oldest item, or nothing when the queue is empty.
  std::optional<T> TryDequeue() {
    std::lock_guard lock(mutex_);
    if (items_.empty()) return std::nullopt;
    std::optional<T> item(std::move(items_.front()));
    items_.pop_front();
    size_.store(items_.size(), std::memory_order_relaxed);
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
    size_.store(items_.size(), std::memory_order_relaxed);
    return taken;
  }

  // A snapshot: other threads may change the count right after. Read without the lock, so
  // that a reader polling an empty queue costs nothing to the writers.
  size_t Count() const { return size_.load(std::memory_order_relaxed); }

 private:
  mutable std::mutex mutex_;
  std::deque<T> items_;
  std::atomic<size_t> size_{0};  // items_.size(), written under the lock
};
