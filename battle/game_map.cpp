/*
 * Runs the map page, from choosing a destination to entering it. Tabs switch between a town list
 * and a list of battle maps filtered by kind; a town row opens the town hub, while a battle row
 * asks for confirmation, sends the entry request and ends in OnEntered. That last step moves the
 * mark in the list, turns on the battle page's button and passes the new map and stay time on. The
 * lists reuse their child rows and need at least one as a template, and rowMaps_ has to stay in
 * step with the battle rows, because OnEntered finds a row through it.
 */
#include "battle/game_map.h"

#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "battle/battle_instance.h"
#include "battle/battle_page.h"
#include "battle/town_page.h"
#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "config/rows/game_town.h"
#include "config/rows/instance.h"
#include "table_store/cell_reader.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "protocol/logic/movement.h"
#include "protocol/logic/msg_id.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"

namespace {

void LogError(const std::string& line) { engine::EngineLog::LogError("GameMap: " + line); }

void SetText(engine::Transform* row, std::string_view child, const std::string& text) {
  if (auto* t = Utils::Find<engine::Text>(row, child)) t->text = text;
}

// A whole decimal number filling the whole text.
// The entry items of a map: each text of exactly two whole numbers joined by "#"; others are passed over.
ItemList EntryItems(const PlanTable::Instance& map) {
  ItemList items;
  for (const std::string& cell : map.EnterNeed) {
    const PlanTable::CellReader reader(cell);
    // The text "1001#5" passes and gives a count of 5; "1001", "1001#x" and "1001#5#2" are each
    // logged and left out.
    const std::optional<int64_t> count = reader.Whole(1);
    if (reader.size() != 2 || !reader.Whole(0) || !count) {
      engine::EngineLog::LogWarning("GameMap: entry item \"" + cell + "\" of map " + std::to_string(map.Id) +
                                    " is no item id and count; passed over");
      continue;
    }
    // An empty bean is dropped without a log line; otherwise its count is set from the number
    // checked above.
    if (auto item = Extend::ToItemBean(cell)) {
      item->Count = *count;
      items.push_back(std::move(item));
    }
  }
  return items;
}

// A rebirth requirement replaces the level requirement instead of adding to it. With MetempLv 2
// and EnterMinLv 80, a role of rebirth 2 passes at level 1; with MetempLv 0 the same map needs
// level 80.
bool Unlocked(const PlanTable::Instance& map) {
  if (map.MetempLv > 0) return ServerData::GetRoleRebornLv() >= map.MetempLv;
  if (map.MetempLv == 0) return ServerData::GetRoleLv() >= map.EnterMinLv;
  return false;  // a negative rebirth level is never met
}

}  // namespace

// ---- creation ----

void GameMap::OnWake() {
  engine::Transform* self = transform();
  jiaoquContent = Utils::Find<engine::Transform>(self, "mapPage/outSide/view/Content");
  mainTownContent = Utils::Find<engine::Transform>(self, "mapPage/mainTown/view/Content");
  mainTowenPage = Utils::Find<engine::Transform>(self, "mapPage/town");
  townView_ = Utils::Find<engine::Transform>(self, "mapPage/mainTown");
  battleView_ = Utils::Find<engine::Transform>(self, "mapPage/outSide");
  tabList_ = Utils::Find<engine::Transform>(self, "mapPage/BtnGroup/Viewport/Content");

  LoadBattleArea(1);
  if (engine::Transform* hub = mainTowenPage.get()) {
    if (engine::Transform* back = Utils::Find<engine::Transform>(hub, "back")) {
      engine::Ref<engine::Transform> hubRef(hub);
      Extend::Btn(back, [hubRef] {
        if (hubRef) hubRef->sceneObject()->SetShown(false);
      }, true);
    }
  }
  lastSelcectMap = extendOfConfig::GetConfigById<PlanTable::Instance>(ServerData::CurMap());
  loadMainTown();
  BindTabs();
}

void GameMap::BindTabs() {
  engine::Transform* content = tabList_.get();
  if (!content) return;
  if (content->childTotal() == 0) {
    LogError("the tab list has no row template");
    return;
  }
  engine::Ref<GameMap> self(this);
  engine::Toggle* first = nullptr;
  int index = 0;
  for (int tab = 0; tab < static_cast<int>(std::size(kTabLabels)); ++tab) {
    // Each call fills one row and returns the index for the next, so the running index must be
    // carried from tab to tab.
    index = UtilsExtend::ReloadViewListWithOldChild(content, index, [&](engine::Transform* row) {
      SetText(row, "Text", kTabLabels[tab]);
      auto* toggle = row->sceneObject()->GetComponent<engine::Toggle>();
      if (!toggle) {
        LogError("tab " + std::to_string(tab) + " has no toggle");
        return;
      }
      // A new row is a copy of the first one, listeners included.
      toggle->valueChanged.ClearListeners();
      toggle->SetTurnedOnQuietly(false);
      toggle->valueChanged.AddListener([self, tab](bool on) {
        if (GameMap* page = self.get()) page->OnTab(tab, on);
      });
      if (tab == 0) first = toggle;
    });
  }
  // The first tab on: its view shown, whatever the toggle's state was.
  if (first) first->SetTurnedOnQuietly(true);
  // The quiet change raises no event, so the handler is called directly; this also works when the
  // first row has no toggle.
  OnTab(0, true);
}

void GameMap::OnTab(int tab, bool on) {
  if (tab == 0) {
    if (engine::Transform* v = townView_.get()) v->sceneObject()->SetShown(on);
    return;
  }
  // Tab 0 is the towns, so the map kind is one less than the tab: tab 2 loads kind 1. The list is
  // rebuilt only on turning on, and before the view is shown.
  if (on) LoadBattleArea(tab - 1);
  if (engine::Transform* v = battleView_.get()) v->sceneObject()->SetShown(on);
}

// ---- towns ----

void GameMap::loadMainTown() {
  engine::Transform* content = mainTownContent.get();
  if (!content) return;
  if (content->childTotal() == 0) {
    LogError("the town list has no row template");
    return;
  }
  const auto towns = PlanTable::ConfigManager::GetConfigList<PlanTable::GameTown>();
  if (!towns) return;
  engine::Ref<GameMap> self(this);
  const int32_t level = ServerData::GetRoleLv();
  int index = 0;
  for (const PlanTable::GameTown* town : *towns) {
    index = UtilsExtend::ReloadViewListWithOldChild(content, index, [&](engine::Transform* row) {
      Extend::SetRedDotOff(row);
      if (level < town->level) Extend::SetOnLock(row);
      else Extend::SetLockOff(row);
      SetText(row, "Name", town->Name);
      SetText(row, "Info", fmt::format("地图开启等级:{0}", town->level));
      // The click keeps a pointer to the config row, so that row must outlive the button; the page
      // itself is held by reference because it may be gone.
      Extend::Btn(row, [self, town] {
        if (GameMap* page = self.get()) page->OnTownRowClick(*town);
      });
    });
  }
}

void GameMap::OnTownRowClick(const PlanTable::GameTown& town) {
  // The level is read again, since the role may have risen after the rows were drawn. A town of
  // level 30 refuses 29 and opens at 30.
  if (ServerData::GetRoleLv() < town.level) {
    ExtentOfTips::Fly(fmt::format("等于不足 {0}", town.level));
    return;
  }
  engine::Transform* hub = mainTowenPage.get();
  if (!hub) return;
  // Set before the hub is shown, so the page already knows its town when it becomes active.
  if (auto* page = hub->sceneObject()->GetComponent<TownPage>()) page->curTown = town.Id;
  else LogError("the town hub carries no TownPage");
  hub->sceneObject()->SetShown(true);
}

// ---- battle maps ----

void GameMap::LoadBattleArea(int32_t tp) {
  engine::Transform* content = jiaoquContent.get();
  if (!content) return;
  if (content->childTotal() == 0) {
    LogError("the battle-map list has no row template");
    return;
  }
  // Rows are reused, so all are closed first: a list of 5 maps after one of 12 fills rows 0 to 4
  // and leaves the rest hidden.
  UtilsExtend::CloseAllChild(content, false);
  rowMaps_.clear();
  const auto maps = PlanTable::ConfigManager::GetConfigList<PlanTable::Instance>();
  if (!maps) return;
  int index = 0;
  for (const PlanTable::Instance* map : *maps) {
    if (map->Kind != tp) continue;
    index = UtilsExtend::ReloadViewListWithOldChild(content, index,
                                                    [&](engine::Transform* row) { FillBattleRow(row, *map); });
    // Entry i names the map in child row i. Maps of another kind advance neither the index nor
    // this list, which keeps the two aligned.
    rowMaps_.push_back(map->Id);
  }
}

void GameMap::FillBattleRow(engine::Transform* row, const PlanTable::Instance& map) {
  if (Unlocked(map)) Extend::SetLockOff(row);
  else Extend::SetOnLock(row);
  if (engine::Transform* on = row->Find("on")) {
    const bool chosen = lastSelcectMap && lastSelcectMap->Id == map.Id;
    // Set in both directions, because a reused row may still carry the mark of the map it showed
    // before.
    on->sceneObject()->SetShown(chosen);
    if (chosen) lastMapOn = on;
  }
  std::string name = map.Name;
  if (map.Expshare > 0) name += fmt::format("\t<size=22><color=green>经验共享{0}%</color></size>", map.Expshare);
  SetText(row, "Name", name);
  SetText(row, "Info", map.Shows);
  engine::Ref<GameMap> self(this);
  const PlanTable::Instance* chosen = &map;
  Extend::Btn(row, [self, chosen] {
    if (GameMap* page = self.get()) page->OnBattleRowClick(*chosen);
  }, true);
}

void GameMap::OnBattleRowClick(const PlanTable::Instance& map) {
  if (map.Id == ServerData::CurMap()) return;
  engine::Ref<GameMap> self(this);
  const PlanTable::Instance* chosen = &map;
  auto enter = [self, chosen] {
    if (GameMap* page = self.get()) page->EnterMap(*chosen);
  };
  // Both windows lead to the same entry action; the items only decide which one is shown, and
  // nothing is deducted here.
  if (map.EnterNeed.empty()) {
    ExtentOfTips::Confirm("确定前往地图 " + map.Name + " 吗", enter, nullptr);
    return;
  }
  TipsManager::GetInstance().ItemShowWindows(EntryItems(map), "进入" + map.Name + "需要下列道具", enter, [] {});
}

void GameMap::EnterMap(const PlanTable::Instance& map) {
  SocketTcp* net = LogicService::GameNet("GameMap: the entry to map " + std::to_string(map.Id));
  if (!net) return;
  engine::Ref<GameMap> self(this);
  const PlanTable::Instance* chosen = &map;
  net->SendAndListen<LogicSer::ReqGameInstanceEnterMap, LogicSer::ResGameInstanceEnterMap>(
      LogicSer::MsgId::GameInstanceEnterMap, [chosen](LogicSer::ReqGameInstanceEnterMap& r) { r.CnfMapId = chosen->Id; },
      [self, chosen](std::shared_ptr<LogicSer::ResGameInstanceEnterMap> res) {
        // A reply without a body gives 0 seconds, which SetTimeInfo takes as no time to show.
        if (GameMap* page = self.get()) page->OnEntered(*chosen, res ? res->LeftSec : 0);
      },
      true);
}

void GameMap::OnEntered(const PlanTable::Instance& map, int32_t leftSec) {
  // The stored map is the last safe map without a time limit: where a death in the field returns to.
  if (map.Kind == 1 && map.EnterTimeLimit <= 0) ServerData::SetMap(map.Id);
  // This follows every map entered, timed ones included, unlike the stored map above; rows built
  // later take their mark from it.
  lastSelcectMap = &map;
  if (engine::Transform* on = lastMapOn.get()) on->sceneObject()->SetShown(false);
  lastMapOn = nullptr;
  // The row that shows the map now (the list may have been rebuilt for another kind meanwhile).
  if (engine::Transform* content = jiaoquContent.get()) {
    // The second bound keeps NthChild within the rows present. If the current list does not hold
    // the map, no row is marked until a rebuilt list contains it.
    for (size_t i = 0; i < rowMaps_.size() && static_cast<int>(i) < content->childTotal(); ++i) {
      if (rowMaps_[i] != map.Id) continue;
      if (engine::Transform* on = content->NthChild(static_cast<int>(i))->Find("on")) {
        on->sceneObject()->SetShown(true);
        lastMapOn = on;
      }
      break;
    }
  }
  // The ordinary setter is used here, not the quiet one, so that the button's listeners hear of
  // the change.
  if (UIManager* ui = UIManager::instance.get())
    if (engine::Toggle* battleBtn = ui->BottomToggle(UIManager::UIType::BattlePage)) battleBtn->SetTurnedOn(true);
  if (BattleInstance* view = BattleInstance::GetBattleInstance()) {
    view->ChangeMap(&map);
    view->ClearAllMon(false);
  } else {
    LogError("no world view to change to map " + std::to_string(map.Id));
  }
  // Comes after ChangeMap because the battle page also handles the stay time on a map change; the
  // reply's value has to be set last.
  if (BattlePage* page = BattlePage::instance.get()) page->SetTimeInfo(leftSec);
}
