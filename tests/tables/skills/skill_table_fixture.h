#pragma once
// The skill, buff and rune tables built once for all tests of this folder, with their indexes.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "table_store/config_base.h"
#include "tables/skills/skill_indexes.h"
#include "tables/skills/runes.h"
#include "tables/skills/skill_tables.h"
#include "tables/skills/weapon_rune.h"

namespace PlanTable::testing {

inline const TableMap& BuiltSkillTables() {
  static const TableMap map = [] {
    TableMap m;
    BuildWeaponRune(m);
    BuildBuff(m);
    BuildRunes(m);
    BuildMagic(m);
    return m;
  }();
  return map;
}

inline const SkillIndexes& BuiltSkillIndexes() {
  static const SkillIndexes idx(BuiltSkillTables());
  return idx;
}

template <class Row>
std::vector<const Row*> RowsOf(const char* name) {
  const ConfigTable* t = BuiltSkillTables().Find(name);
  return t ? t->List<Row>() : std::vector<const Row*>{};
}

template <class Row>
const Row* RowOf(const char* name, int32_t id) {
  const ConfigTable* t = BuiltSkillTables().Find(name);
  return t ? t->Get<Row>(id) : nullptr;
}

// How many rows hold each value of a column.
template <class Row, class F>
auto CountBy(const std::vector<const Row*>& rows, F column) {
  std::map<decltype(column(*rows.front())), int> out;
  for (const Row* r : rows) ++out[column(*r)];
  return out;
}

// Ids of the rows for which the predicate holds.
template <class Row, class F>
std::set<int32_t> IdsWhere(const std::vector<const Row*>& rows, F pred) {
  std::set<int32_t> out;
  for (const Row* r : rows) {
    if (pred(*r)) out.insert(r->Id);
  }
  return out;
}

// Row ids of whole skill groups (1 to 30) plus single rows.
inline std::set<int32_t> SkillRows(std::initializer_list<int32_t> groups,
                                   std::initializer_list<int32_t> rows) {
  std::set<int32_t> out(rows);
  for (int32_t g : groups) {
    for (int32_t k = 1; k <= 12; ++k) out.insert(12 * g + k - 11);
  }
  return out;
}

inline std::set<int32_t> Range(int32_t from, int32_t to) {
  std::set<int32_t> out;
  for (int32_t i = from; i <= to; ++i) out.insert(i);
  return out;
}

inline std::set<int32_t> Union(std::set<int32_t> a, const std::set<int32_t>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

using Cells = std::vector<std::string>;

}  // namespace PlanTable::testing
