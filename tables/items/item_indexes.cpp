/*
 * Scans two tables once, on construction, and keeps pointers to their rows in hash maps keyed by
 * Deduct and RingId. Lookups read these maps alone, so rows added to the tables later are not
 * found.
 */
#include "tables/items/item_indexes.h"

namespace PlanTable {

ItemIndexes::ItemIndexes(const TableMap& map) {
  if (const ConfigTable* t = map.Find("Synthesis")) {
    for (const Synthesis* row : t->List<Synthesis>()) combineMap_[row->Deduct] = row;
  }
  if (const ConfigTable* t = map.Find("RingStrength")) {
    for (const RingStrength* row : t->List<RingStrength>()) ringStrengthMap_[row->RingId] = row;
  }
}

const Synthesis* ItemIndexes::GetCombineCnf(int32_t itemId) const {
  // Unlike operator[], find works in a const method and adds no empty entry for an unknown id.
  auto it = combineMap_.find(itemId);
  return it == combineMap_.end() ? nullptr : it->second;
}

const RingStrength* ItemIndexes::GetRingStrength(int32_t ringId) const {
  auto it = ringStrengthMap_.find(ringId);
  return it == ringStrengthMap_.end() ? nullptr : it->second;
}

}  // namespace PlanTable
