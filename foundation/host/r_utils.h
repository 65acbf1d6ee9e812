// Try-style operations on maps and queues for script values (host side).
#pragma once

#include <utility>

namespace RUtils {

// False, and no change, when k is present; otherwise adds k -> val.
template <class Map, class K, class V>
bool TryAdd(Map& dic, const K& k, V&& val) {
  return dic.try_emplace(k, std::forward<V>(val)).second;
}

// Hands back the value under k (the empty value when absent) through val, removes k, and tells
// whether it was present.
template <class Map, class K>
bool Remove(Map& dic, const K& k, typename Map::mapped_type& val) {
  auto it = dic.find(k);
  if (it == dic.end()) {
    val = typename Map::mapped_type{};
    return false;
  }
  val = std::move(it->second);
  dic.erase(it);
  return true;
}

// False with an empty t for an empty queue; otherwise the head (taken out by TryDequeue).
template <class Queue, class T>
bool TryDequeue(Queue& queue, T& t) {
  if (queue.empty()) {
    t = T{};
    return false;
  }
  t = std::move(queue.front());
  queue.pop();
  return true;
}

template <class Queue, class T>
bool TryPeek(const Queue& q, T& t) {
  if (q.empty()) {
    t = T{};
    return false;
  }
  t = q.front();
  return true;
}

}  // namespace RUtils
