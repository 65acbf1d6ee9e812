#include "config/config_manager.h"

#include <chrono>
#include <string>

#include "config/rows/global.h"
#include "config/rows/xiyongbing.h"
#include "foundation/log.h"
#include "tables/items/item_indexes.h"
#include "tables/skills/skill_indexes.h"

namespace PlanTable {

namespace {

// The process-wide indexes exist (empty) before the store is built.
struct StaticIndexes {
  std::unordered_map<int32_t, const Xiyongbing*> xiLianMap;
  std::unordered_map<int32_t, std::vector<const Magic*>> skillGroupDic;
  std::unordered_map<int32_t, std::vector<const Buff*>> buffGroupDic;
  std::unordered_map<int32_t, const RingStrength*> ringStrengthMap;
};

StaticIndexes& Indexes() {
  static StaticIndexes indexes;
  return indexes;
}

ConfigManager* instance = nullptr;

int64_t NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

ConfigManager* ConfigManager::GetInstance() {
  if (instance == nullptr) {
    int64_t start = NowMillis();
    instance = new ConfigManager();  // lives until the process ends, as the rows it indexes
    instance->Init();
    Log::Error("load config");
    ConfigLogError(std::to_string(NowMillis() - start));
  }
  return instance;
}

bool ConfigManager::Built() { return instance != nullptr; }

// Tables first, then the indexes in their fixed order; a later row with a repeated key replaces
// the earlier one. (The editor-only resource check has no counterpart here: there is no editor.)
void ConfigManager::Init() {
  ConfigData::GetInstance();
  const TableMap& map = ConfigData::classDataMap();
  StaticIndexes& idx = Indexes();
  ItemIndexes items(map);
  combineMap_ = items.combineMap();
  if (const ConfigTable* t = map.Find("Xiyongbing")) {
    for (const Xiyongbing* row : t->List<Xiyongbing>()) idx.xiLianMap[row->NeedItem] = row;
  }
  SkillIndexes skills(map);
  idx.skillGroupDic = skills.skillGroupDic();
  idx.buffGroupDic = skills.buffGroupDic();
  idx.ringStrengthMap = items.ringStrengthMap();
}

const Global* ConfigManager::GetGlobalData() {
  auto rows = GetConfigList<Global>();
  if (!rows || rows->empty()) {
    ConfigLogError("design table Global has no row");
    return nullptr;
  }
  return rows->front();
}

const Synthesis* ConfigManager::GetCombineCnf(int32_t itemId) const {
  auto it = combineMap_.find(itemId);
  return it == combineMap_.end() ? nullptr : it->second;
}

const std::unordered_map<int32_t, const Xiyongbing*>& ConfigManager::xiLianMap() {
  return Indexes().xiLianMap;
}
const std::unordered_map<int32_t, std::vector<const Magic*>>& ConfigManager::skillGroupDic() {
  return Indexes().skillGroupDic;
}
const std::unordered_map<int32_t, std::vector<const Buff*>>& ConfigManager::buffGroupDic() {
  return Indexes().buffGroupDic;
}
const std::unordered_map<int32_t, const RingStrength*>& ConfigManager::ringStrengthMap() {
  return Indexes().ringStrengthMap;
}

}  // namespace PlanTable

namespace extendOfConfig {

bool init = false;

}  // namespace extendOfConfig
