/*
 * Sorts the skill and buff rows by their Group once, in the constructor; lookups then read only
 * the two maps. The maps hold pointers to the tables' own rows, not copies. Rows added to a table
 * later are not seen.
 */
#include "tables/skills/skill_indexes.h"

namespace PlanTable {

namespace {

template <class Row>
void IndexByGroup(const TableMap& map, const char* name,
                  std::unordered_map<int32_t, std::vector<const Row*>>& out) {
  if (const ConfigTable* t = map.Find(name)) {
    // A group's list is created by its first row, so no list is empty and front() has an element.
    for (const Row* row : t->List<Row>()) out[row->Group].push_back(row);
  }
}

template <class Row>
const std::vector<const Row*>* FindGroup(
    const std::unordered_map<int32_t, std::vector<const Row*>>& dic, int32_t group) {
  // Uses find, since operator[] would add an empty list for an unknown group.
  auto it = dic.find(group);
  return it == dic.end() ? nullptr : &it->second;
}

}  // namespace

SkillIndexes::SkillIndexes(const TableMap& map) {
  IndexByGroup(map, "Magic", skillGroupDic_);
  IndexByGroup(map, "Buff", buffGroupDic_);
}

const std::vector<const Magic*>* SkillIndexes::SkillGroup(int32_t group) const {
  return FindGroup(skillGroupDic_, group);
}

const std::vector<const Buff*>* SkillIndexes::BuffGroup(int32_t group) const {
  return FindGroup(buffGroupDic_, group);
}

const Magic* SkillIndexes::FirstOfSkillGroup(int32_t group) const {
  const auto* rows = SkillGroup(group);
  return rows ? rows->front() : nullptr;
}

const Buff* SkillIndexes::FirstOfBuffGroup(int32_t group) const {
  const auto* rows = BuffGroup(group);
  return rows ? rows->front() : nullptr;
}

}  // namespace PlanTable
