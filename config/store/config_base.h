#pragma once
// Row base and table containers of the design-table store.
//
// Every design-table row class derives from PlanTable::ConfigBase and is a plain record: public
// columns, no virtual operations, set once by its table builder and read afterwards. A builder
// fills one ConfigTable with rows in their listed order and adds it to the TableMap under the
// row class's simple name. Rows are owned by their table and live as long as it does.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace PlanTable {

class ConfigBase {
 public:
  int32_t Id = 0;
};

// One design table: rows kept in the order they were added, found by Id.
class ConfigTable {
 public:
  ConfigTable(std::string name, std::type_index rowType, std::size_t capacity);

  template <class T>
  static ConfigTable Make(std::string name, std::size_t capacity) {
    return ConfigTable(std::move(name), std::type_index(typeid(T)), capacity);
  }

  // Adds a row; a second row with the same Id is a build error (std::logic_error).
  template <class T>
  const T& Add(T row) {
    CheckType(std::type_index(typeid(T)));
    auto owned = std::make_shared<const T>(std::move(row));
    const T& ref = *owned;
    Insert(ref.Id, std::shared_ptr<const ConfigBase>(owned, &ref));
    return ref;
  }

  const std::string& Name() const { return name_; }
  std::type_index RowType() const { return rowType_; }
  std::size_t Count() const { return rows_.size(); }

  // Null when no row has this Id.
  const ConfigBase* Find(int32_t id) const;

  // Typed access; null on a miss or when T is not this table's row class.
  template <class T>
  const T* Get(int32_t id) const {
    if (std::type_index(typeid(T)) != rowType_) return nullptr;
    return static_cast<const T*>(Find(id));
  }

  // All rows in build order.
  const std::vector<std::shared_ptr<const ConfigBase>>& Rows() const { return rows_; }

  template <class T>
  std::vector<const T*> List() const {
    std::vector<const T*> out;
    if (std::type_index(typeid(T)) != rowType_) return out;
    out.reserve(rows_.size());
    for (const auto& r : rows_) out.push_back(static_cast<const T*>(r.get()));
    return out;
  }

 private:
  void CheckType(std::type_index t) const;
  void Insert(int32_t id, std::shared_ptr<const ConfigBase> row);

  std::string name_;
  std::type_index rowType_;
  std::vector<std::shared_ptr<const ConfigBase>> rows_;
  std::unordered_map<int32_t, const ConfigBase*> byId_;
};

// The store's table map: table name -> table, in the order the tables were added.
class TableMap {
 public:
  // A second table under the same name is a build error (std::logic_error).
  ConfigTable& Add(ConfigTable table);
  const ConfigTable* Find(const std::string& name) const;
  std::size_t Count() const { return tables_.size(); }
  // Table names in the order they were added.
  std::vector<std::string> Names() const;

 private:
  std::vector<std::unique_ptr<ConfigTable>> tables_;
  std::unordered_map<std::string, ConfigTable*> byName_;
};

}  // namespace PlanTable
