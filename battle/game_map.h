// The world map page (page type MapPage, from the object template "map/mapPage", made once by
// the loading sequence and reached through the bottom-bar toggle "mapBtn"): the towns and, by
// kind, the battle maps of the map table. Choosing a battle map asks the server to enter it
// (2066) after a confirmation or the window of its entry items; on the reply the world view
// switches to it and the battle page shows its stay time. Choosing a town opens the town hub
// ("mapPage/town", TownPage). Locks are only shown: the server refuses what is not allowed.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace PlanTable {
class Instance;
class GameTown;
}  // namespace PlanTable

class TownPage;

class GameMap : public engine::BehaviourComponent {
 public:
  // The tab labels, in tab order: the towns, then the battle maps of kind 0 to 3.
  static constexpr const char* kTabLabels[] = {"城镇", "个人", "安全", "危险", "行会"};

  // The row list of battle maps and of towns (their first child is the row template).
  engine::Ref<engine::Transform> jiaoquContent;
  engine::Ref<engine::Transform> mainTownContent;
  // The town hub, carrying TownPage.
  engine::Ref<engine::Transform> mainTowenPage;
  // The row last entered through this page (at first the row of the stored map), or null.
  const PlanTable::Instance* lastSelcectMap = nullptr;
  // The "on" mark now shown, or null.
  engine::Ref<engine::Transform> lastMapOn;

  // Rebuilds the battle-map list for the maps of Kind tp.
  void LoadBattleArea(int32_t tp);
  // Builds the town list (once, when the page is made).
  void loadMainTown();

  void OnWake() override;

 private:
  void BindTabs();
  // A tab toggle turned on or off: the town view, or the battle-map list of kind tab - 1.
  void OnTab(int tab, bool on);
  void FillBattleRow(engine::Transform* row, const PlanTable::Instance& map);
  void OnBattleRowClick(const PlanTable::Instance& map);
  void OnTownRowClick(const PlanTable::GameTown& town);
  void EnterMap(const PlanTable::Instance& map);
  void OnEntered(const PlanTable::Instance& map, int32_t leftSec);

  engine::Ref<engine::Transform> townView_;    // "mapPage/mainTown"
  engine::Ref<engine::Transform> battleView_;  // "mapPage/outSide"
  engine::Ref<engine::Transform> tabList_;     // "mapPage/BtnGroup/Viewport/Content"
  // The map id each row of the battle-map list shows now, by row index.
  std::vector<int32_t> rowMaps_;
};
