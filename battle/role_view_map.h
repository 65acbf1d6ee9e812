// The role views of a battle view by server uid, in the order they joined. Finding, adding,
// replacing and removing one cost the same however many roles the view shows: a crowded map
// loses and gains roles every step, and each removal must not walk the others. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <utility>

#include "engine/core/object.h"

namespace Game {
class Role;
}

namespace Battle {

class RoleViewMap {
 public:
  using Entry = std::pair<int64_t, engine::Ref<Game::Role>>;
  using const_iterator = std::list<Entry>::const_iterator;

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() {
    index_.clear();
    entries_.clear();
  }
  // In join order.
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  // A uid already present keeps its place and takes the new view; a new one goes last.
  void Set(int64_t uid, engine::Ref<Game::Role> view) {
    if (auto it = index_.find(uid); it != index_.end()) {
      it->second->second = std::move(view);
      return;
    }
    entries_.emplace_back(uid, std::move(view));
    index_.emplace(uid, std::prev(entries_.end()));
  }
  // The uid's entry, or null.
  const engine::Ref<Game::Role>* Find(int64_t uid) const {
    auto it = index_.find(uid);
    return it == index_.end() ? nullptr : &it->second->second;
  }
  // The entries removed (0 or 1); the others keep their order.
  size_t Erase(int64_t uid) {
    auto it = index_.find(uid);
    if (it == index_.end()) return 0;
    entries_.erase(it->second);
    index_.erase(it);
    return 1;
  }

 private:
  std::list<Entry> entries_;
  std::unordered_map<int64_t, std::list<Entry>::iterator> index_;
};

}  // namespace Battle
