#pragma once
// Group indexes over the built skill and buff tables: each skill group and each buff group to its
// rows in table order, so element 0 is the group's first level.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "table_store/config_base.h"
#include "tables/skills/buff.h"
#include "tables/skills/magic.h"

namespace PlanTable {

class SkillIndexes {
 public:
  // Indexes the "Magic" and "Buff" tables of the map; a missing table gives an empty index. The
  // rows stay owned by the map, which must outlive this object.
  explicit SkillIndexes(const TableMap& map);

  // The rows of a group in table order, or null for a group without rows.
  const std::vector<const Magic*>* SkillGroup(int32_t group) const;
  const std::vector<const Buff*>* BuffGroup(int32_t group) const;

  // The first row of a group, or null.
  const Magic* FirstOfSkillGroup(int32_t group) const;
  const Buff* FirstOfBuffGroup(int32_t group) const;

  const std::unordered_map<int32_t, std::vector<const Magic*>>& skillGroupDic() const {
    return skillGroupDic_;
  }
  const std::unordered_map<int32_t, std::vector<const Buff*>>& buffGroupDic() const {
    return buffGroupDic_;
  }

 private:
  std::unordered_map<int32_t, std::vector<const Magic*>> skillGroupDic_;
  std::unordered_map<int32_t, std::vector<const Buff*>> buffGroupDic_;
};

}  // namespace PlanTable
