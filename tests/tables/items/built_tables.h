#pragma once
// The nine item and equipment tables, built once for all tests of this folder.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "table_store/config_base.h"

namespace PlanTable::Testing {

const TableMap& BuiltItemTables();

// Row of a built table, or null.
template <class T>
const T* Row(const char* table, int32_t id) {
  const ConfigTable* t = BuiltItemTables().Find(table);
  return t == nullptr ? nullptr : t->Get<T>(id);
}

template <class T>
std::vector<const T*> Rows(const char* table) {
  const ConfigTable* t = BuiltItemTables().Find(table);
  return t == nullptr ? std::vector<const T*>{} : t->List<T>();
}

// Ids written as "1-3, 7, 10-12".
std::set<int32_t> IdSet(const std::string& ranges);

}  // namespace PlanTable::Testing
