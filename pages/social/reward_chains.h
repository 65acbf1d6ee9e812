// Reward chains: the task, achievement and codex pages group their rows into chains (tasks of
// one requirement, achievements of one group, codex tiers of one monster) and show for each
// chain only its first row whose reward is not taken yet. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/core/transform.h"
#include "foundation/host/utils_extend_lookup.h"

namespace RewardChains {

// Chains in the order of their first item; items in their own order within a chain.
template <class Key, class T>
using Chains = std::vector<std::pair<Key, std::vector<T>>>;

// Sorts the items into chains by keyOf (an optional key: an item without one is left out, the
// caller having logged why).
template <class Key, class T, class Seq, class KeyOf>
Chains<Key, T> GroupInOrder(const Seq& items, KeyOf keyOf) {
  Chains<Key, T> out;
  for (const auto& item : items) {
    std::optional<Key> key = keyOf(item);
    if (!key) continue;
    auto it = out.begin();
    while (it != out.end() && !(it->first == *key)) ++it;
    if (it == out.end()) out.emplace_back(*key, std::vector<T>{item});
    else it->second.push_back(item);
  }
  return out;
}

// The first item of the chain that taken(key, item) does not claim, or null.
template <class Key, class T, class Taken>
const T* FirstUntaken(const Key& key, const std::vector<T>& chain, Taken&& taken) {
  for (const T& item : chain)
    if (!taken(key, item)) return &item;
  return nullptr;
}

// Hides every row of content, then gives each chain that still has an untaken item the next row
// (content's first child is the row template; rows are reused in order and copied when too few)
// and draws it with draw(row, key, chain, item). Returns the number of rows drawn. Nothing but
// the hiding (logged) when content has no row template.
template <class Map, class Taken, class Draw>
int DrawFirstUntaken(engine::Transform* content, const Map& chains, Taken taken, Draw draw, const std::string& who) {
  if (!content) return 0;
  for (engine::Transform* row : content->children()) row->sceneObject()->SetShown(false);
  if (content->childTotal() == 0) {
    engine::EngineLog::LogError(who + ": the list has no row template");
    return 0;
  }
  int index = 0;
  for (const auto& [key, chain] : chains) {
    const auto* item = FirstUntaken(key, chain, taken);
    if (!item) continue;
    // Captured by name: clang 14 (the fuzzing builds) captures no structured binding plainly.
    index = UtilsExtend::ReloadViewListWithOldChild(content, index, [&, &key = key, &chain = chain](engine::Transform* row) {
      draw(row, key, chain, *item);
    });
  }
  return index;
}

}  // namespace RewardChains
