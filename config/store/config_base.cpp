/*
 * Keeps each row once, on the heap and owned by its table's list, while a second index maps Id to
 * a plain pointer into that list. Adding a row checks its class, then its Id, and both failures
 * throw; lookups return null on a miss.
 */
#include "config/store/config_base.h"

namespace PlanTable {

ConfigTable::ConfigTable(std::string name, std::type_index rowType, std::size_t capacity)
    : name_(std::move(name)), rowType_(rowType) {
  rows_.reserve(capacity);
  byId_.reserve(capacity);
}

void ConfigTable::CheckType(std::type_index t) const {
  if (t != rowType_) throw std::logic_error("table " + name_ + ": row of another class added");
}

void ConfigTable::Insert(int32_t id, std::shared_ptr<const ConfigBase> row) {
  // The index takes the pointer before the row is moved away, and a duplicate Id throws before the
  // list has changed.
  if (!byId_.emplace(id, row.get()).second) {
    throw std::logic_error("table " + name_ + ": duplicate row id " + std::to_string(id));
  }
  rows_.push_back(std::move(row));
}

const ConfigBase* ConfigTable::Find(int32_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

ConfigTable& TableMap::Add(ConfigTable table) {
  if (byName_.count(table.Name())) {
    throw std::logic_error("table map: duplicate table " + table.Name());
  }
  // Each table gets its own heap object, so the reference returned here and the pointers in
  // byName_ survive growth of tables_.
  tables_.push_back(std::make_unique<ConfigTable>(std::move(table)));
  ConfigTable& ref = *tables_.back();
  byName_.emplace(ref.Name(), &ref);
  return ref;
}

const ConfigTable* TableMap::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

std::vector<std::string> TableMap::Names() const {
  std::vector<std::string> out;
  out.reserve(tables_.size());
  for (const auto& t : tables_) out.push_back(t->Name());
  return out;
}

}  // namespace PlanTable
