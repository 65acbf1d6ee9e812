#pragma once
// Lookups over the built item tables that readers use instead of row ids: the combine recipe of a
// source item and the strengthening price of a special ring.
#include <cstdint>
#include <unordered_map>

#include "table_store/config_base.h"
#include "tables/items/ring_strength.h"
#include "tables/items/synthesis.h"

namespace PlanTable {

class ItemIndexes {
 public:
  // Indexes the "Synthesis" and "RingStrength" tables of the map; a missing table gives an empty
  // index. The rows stay owned by the map, which must outlive this object. Rows are taken in
  // table order, so a later row with the same key replaces an earlier one.
  explicit ItemIndexes(const TableMap& map);

  // The recipe whose Deduct is this item id, or null.
  const Synthesis* GetCombineCnf(int32_t itemId) const;
  // The strengthening row whose RingId is this item id, or null.
  const RingStrength* GetRingStrength(int32_t ringId) const;

  const std::unordered_map<int32_t, const Synthesis*>& combineMap() const { return combineMap_; }
  const std::unordered_map<int32_t, const RingStrength*>& ringStrengthMap() const {
    return ringStrengthMap_;
  }

 private:
  std::unordered_map<int32_t, const Synthesis*> combineMap_;
  std::unordered_map<int32_t, const RingStrength*> ringStrengthMap_;
};

}  // namespace PlanTable
