/*
 * Finds rows by Id through a hash index of row positions, and tables by name through a map. Adding
 * a row takes two steps: ReserveId picks a free slot, then Commit fills it once the row is built.
 * No other row may be added in between, or the slot could be stale.
 */
#include "table_store/config_base.h"

namespace PlanTable {

namespace {

std::size_t SlotOf(int32_t id, std::size_t mask) {
  // The cast makes negative ids wrap as unsigned numbers; the mask works only because the slot
  // count is a power of two.
  return (static_cast<uint32_t>(id) * 0x9E3779B1u) & mask;  // Fibonacci hashing
}

}  // namespace

ConfigTable::ConfigTable(std::string name, std::type_index rowType, std::size_t capacity)
    : name_(std::move(name)), rowType_(rowType), capacity_(capacity) {
  rows_.reserve(capacity);
  // A capacity of 1000 gives 2048 slots, so that many rows fit without growing the index.
  std::size_t slots = 16;
  while (slots < 2 * capacity) slots *= 2;
  index_.assign(slots, Slot{0, 0});
}

void ConfigTable::CheckType(std::type_index t) const {
  if (t != rowType_) throw std::logic_error("table " + name_ + ": row of another class added");
}

std::size_t ConfigTable::ReserveId(int32_t id) {
  // Growing moves the slots, so it must come before the probe. With 16 slots the eighth row still
  // fits and the ninth doubles the index.
  if (2 * (rows_.size() + 1) > index_.size()) GrowIndex();
  const std::size_t mask = index_.size() - 1;
  for (std::size_t slot = SlotOf(id, mask);; slot = (slot + 1) & mask) {
    // Rows are never removed, so an empty slot proves the id is not further along.
    if (index_[slot].row == 0) return slot;
    if (index_[slot].id == id) {
      throw std::logic_error("table " + name_ + ": duplicate row id " + std::to_string(id));
    }
  }
}

void ConfigTable::Commit(std::size_t slot, int32_t id, std::shared_ptr<const ConfigBase> row) {
  rows_.push_back(std::move(row));
  // The size after the push is the row's position plus 1, which leaves 0 to mean empty.
  index_[slot] = Slot{id, static_cast<uint32_t>(rows_.size())};
}

void ConfigTable::GrowIndex() {
  std::vector<Slot> old = std::move(index_);
  index_.assign(old.size() * 2, Slot{0, 0});
  const std::size_t mask = index_.size() - 1;
  for (const Slot& s : old) {
    if (s.row == 0) continue;
    std::size_t slot = SlotOf(s.id, mask);
    while (index_[slot].row != 0) slot = (slot + 1) & mask;
    index_[slot] = s;
  }
}

const ConfigBase* ConfigTable::Find(int32_t id) const {
  const std::size_t mask = index_.size() - 1;
  for (std::size_t slot = SlotOf(id, mask);; slot = (slot + 1) & mask) {
    const Slot& s = index_[slot];
    if (s.row == 0) return nullptr;
    if (s.id == id) return rows_[s.row - 1].get();
  }
}

ConfigTable& TableMap::Add(ConfigTable table) {
  if (byName_.count(table.Name())) {
    throw std::logic_error("table map: duplicate table " + table.Name());
  }
  // Each table has its own heap object, so the pointers in byName_ and the returned reference
  // survive growth of tables_.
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
