#pragma once
// The design-table store: the tables by row class and id, all rows of a table in build order,
// the single global row, and the indexes derived from the built tables. Built once, on first use,
// on the main thread; nothing changes afterwards, so readers need no locks. Rows handed out are
// the store's own and live until the process ends.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "config/config_data.h"
#include "config/config_log.h"
#include "table_store/config_base.h"
#include "table_store/table_name.h"

namespace PlanTable {

class Global;
class Xiyongbing;
class Synthesis;
class RingStrength;
class Magic;
class Buff;

class ConfigManager {
 public:
  // The store. The first call builds the tables (unless a list lookup already did), then the
  // indexes, and logs "load config" (through the Log switch) and the elapsed milliseconds at
  // error level in the engine log.
  static ConfigManager* GetInstance();

  // Whether the store object (and with it the indexes) exists yet.
  static bool Built();

  // Every row of T's table in build order, as a new list; nullopt when no table is named after T.
  // Builds the tables when needed, but not the indexes. Keep the result in a variable before
  // iterating: `for (auto* r : *GetConfigList<T>())` would walk a destroyed temporary.
  template <class T>
  static std::optional<std::vector<const T*>> GetConfigList() {
    const ConfigTable* table = ConfigData::classDataMap().Find(TableNameOf<T>());
    if (table == nullptr) return std::nullopt;
    return table->List<T>();
  }

  // The first row of the "Global" table; null (logged) if that table were ever empty.
  static const Global* GetGlobalData();

  // The combine recipe whose source item (Synthesis::Deduct) is this id, or null.
  const Synthesis* GetCombineCnf(int32_t itemId) const;

  static const TableMap& classDataMap() { return ConfigData::classDataMap(); }

  // Indexes; empty until GetInstance has run. Absent keys are simply missing.
  const std::unordered_map<int32_t, const Synthesis*>& combineMap() const { return combineMap_; }
  static const std::unordered_map<int32_t, const Xiyongbing*>& xiLianMap();
  static const std::unordered_map<int32_t, std::vector<const Magic*>>& skillGroupDic();
  static const std::unordered_map<int32_t, std::vector<const Buff*>>& buffGroupDic();
  static const std::unordered_map<int32_t, const RingStrength*>& ringStrengthMap();

 private:
  ConfigManager() = default;
  void Init();

  std::unordered_map<int32_t, const Synthesis*> combineMap_;
};

}  // namespace PlanTable

// Row lookup by id; the first call makes sure the whole store is built.
namespace extendOfConfig {

// False until the first GetConfigById has built the store.
extern bool init;

// The row of T's table with this id, or null when the table has no such row. A row class without
// a table is a programming error: logged, and null.
template <class T>
const T* GetConfigById(int32_t id) {
  if (!init) {
    PlanTable::ConfigManager::GetInstance();
    init = true;
  }
  const PlanTable::ConfigTable* table =
      PlanTable::ConfigManager::classDataMap().Find(PlanTable::TableNameOf<T>());
  if (table == nullptr) {
    PlanTable::ConfigLogError("no design table " + PlanTable::TableNameOf<T>());
    return nullptr;
  }
  return table->Get<T>(id);
}

}  // namespace extendOfConfig
