// The world map as the loading sequence makes it from "map/mapPage", with its town hub: what the
// lists show, what a click asks, the request it sends and what the reply changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_instance.h"
#include "battle/battle_page.h"
#include "battle/game_map.h"
#include "battle/town_page.h"
#include "config/config_manager.h"
#include "config/rows/instance.h"
#include "engine/core/event_router.h"
#include "engine/core/scene_object.h"
#include "engine/core/object_template.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "foundation/extend.h"
#include "net/player/server_data.h"
#include "net/request/error_policy.h"
#include "protocol/logic/movement.h"
#include "protocol/logic/msg_id.h"
#include "shell/assets/resources_loader.h"
#include "shell/ui/ui_manager.h"
#include "tests/support/page/page_harness.h"

namespace {

using harness::PageHarness;
using LogicSer::MsgId;

// The cases build the map page from its template, click through it as a player would, and check
// the lists, the questions, the requests and the state after each reply. Entering a map runs from
// a row click through a question or item window to a request, and the reply then moves the mark,
// may change the stored map and brings up the battle page. MapTest prepares the role, the page and
// the lookup helpers; TownTest adds service pages and covers the hub that a town row opens. This
// prefix is put before the paths given to At, so those stay relative to the page.
constexpr const char* kPage = "Canvas/ROOT/uiGroup/mapPage/mapPage/";

std::string TextOf(engine::Transform* node, std::string_view child) {
  engine::Transform* t = node->Find(child);
  return t ? t->sceneObject()->GetComponent<engine::Text>()->text : "<none>";
}
// Only the mark's own flag is read, so a row that is itself hidden can still be found locked. A
// row without a mark counts as open.
bool Locked(engine::Transform* node) {
  engine::Transform* mark = node->Find(Extend::lockofParentName);
  return mark && mark->sceneObject()->ownShown();
}
// A null node counts as hidden, so a false result alone does not prove that the path exists.
bool Shown(engine::Transform* node) { return node && node->sceneObject()->shownInTree(); }

class MapTest : public ::testing::Test {
 protected:
  // Level and map are set before the page is made, because the town lock marks are drawn once from
  // the level at that time. Requests and logs are cleared last, so a case counts only what it
  // causes itself.
  void SetUp() override {
    Extend::RegisterErrorMsg(h.Connect(PageHarness::Connection::Game), nullptr);
    h.Step(20);
    h.Role().Level = 30;
    h.Role().MapId = 1;
    auto tpl = ScriptHost::ResourcesLoader::LoadPrefab("map/mapPage");
    ASSERT_TRUE(tpl);
    engine::SceneObject* page = tpl->Instantiate(UIManager::instance->uiGroup.get());
    ASSERT_TRUE(page);
    UIManager::SetUI(page, UIManager::UIType::MapPage, false);
    map = page->GetComponent<GameMap>();
    ASSERT_TRUE(map);
    h.Step(20);
    h.ClearRequests();
    h.ClearLogs();
  }

  // Gives null when nothing lies at the path. Rows uses the result unchecked, so a list path has
  // to exist.
  engine::Transform* At(std::string_view path) const {
    engine::SceneObject* go = h.Find(std::string(kPage) + std::string(path));
    return go ? go->transform() : nullptr;
  }
  // The rows of a list that are shown, in order.
  std::vector<engine::Transform*> Rows(std::string_view content) const {
    std::vector<engine::Transform*> rows;
    for (engine::Transform* row : At(content)->children())
      if (row->sceneObject()->ownShown()) rows.push_back(row);
    return rows;
  }
  // The four map kinds share this list, so its rows are those of the tab chosen last.
  std::vector<engine::Transform*> Battle() const { return Rows("outSide/view/Content"); }
  std::vector<engine::Transform*> Towns() const { return Rows("mainTown/view/Content"); }
  std::vector<engine::Transform*> Tabs() const { return Rows("BtnGroup/Viewport/Content"); }
  // Matches the start of the name, because a row may carry a tail after it, as in "新手村" followed
  // by a tab and the shared experience. The first match wins, so pass enough of the name to tell
  // it from other rows.
  engine::Transform* BattleRow(std::string_view name) const {
    for (engine::Transform* row : Battle())
      if (TextOf(row, "Name").rfind(std::string(name), 0) == 0) return row;
    return nullptr;
  }
  engine::Transform* Town(std::string_view name) const {
    for (engine::Transform* row : Towns())
      if (TextOf(row, "Name") == name) return row;
    return nullptr;
  }
  // A click with the click animation.
  void Tap(engine::Transform* node) {
    // A failed assertion here leaves only Tap, and the calling case carries on.
    ASSERT_TRUE(node);
    EXPECT_TRUE(engine::EventRouter::Click(node->sceneObject()));
    h.Step(100);
  }
  // Tab 0 holds the towns and map kind k sits at k + 1. An index past the last shown tab throws.
  void Tab(int index) { Tap(Tabs().at(static_cast<size_t>(index))); }
  bool OnMark(engine::Transform* row) const { return row && row->Find("on")->sceneObject()->ownShown(); }
  // The cases read this bottom toggle to tell whether the battle page has been brought up.
  engine::Toggle* BattleBtn() const { return UIManager::instance->BottomToggle(UIManager::UIType::BattlePage); }
  // The battle page as the loading sequence makes it; the entry reply gives it the stay time.
  void MakeBattlePage() {
    auto tpl = ScriptHost::ResourcesLoader::LoadPrefab("battle/battlePage");
    ASSERT_TRUE(tpl);
    engine::SceneObject* page = tpl->Instantiate(UIManager::instance->uiGroup.get());
    ASSERT_TRUE(page);
    UIManager::SetUI(page, UIManager::UIType::BattlePage, false);
    h.Step(20);
  }
  // Also false while no battle page has been made, so a case that expects true must call
  // MakeBattlePage first.
  bool StayTimeShown() const {
    engine::SceneObject* time = h.Find("Canvas/ROOT/uiGroup/battlePage/battle/time");
    return time && time->shownInTree();
  }

  PageHarness h;
  GameMap* map = nullptr;
};

TEST_F(MapTest, TabsListTheTownsAndTheMapsOfEachKind) {
  std::vector<std::string> labels;
  for (engine::Transform* tab : Tabs()) labels.push_back(TextOf(tab, "Text"));
  EXPECT_EQ(labels, (std::vector<std::string>{"城镇", "个人", "安全", "危险", "行会"}));
  EXPECT_TRUE(Shown(At("mainTown")));
  EXPECT_FALSE(Shown(At("outSide")));

  const auto all = PlanTable::ConfigManager::GetConfigList<PlanTable::Instance>();
  // Kind 2, for example, is opened with Tab(3), the tab labelled "危险".
  for (int kind = 0; kind <= 3; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    Tab(kind + 1);
    EXPECT_FALSE(Shown(At("mainTown")));
    EXPECT_TRUE(Shown(At("outSide")));
    std::vector<std::string> expected, shown;
    // The expected names are filtered from the config table in its own order, so new maps need no
    // change here.
    for (const auto* row : *all)
      if (row->Kind == kind) expected.push_back(row->Name);
    for (engine::Transform* row : Battle()) {
      const std::string name = TextOf(row, "Name");
      // Drops the shared experience after the tab character. Without a tab, find gives npos and
      // the whole name is kept.
      shown.push_back(name.substr(0, name.find('\t')));
    }
    EXPECT_EQ(shown, expected) << "table order; kinds 4 and 5 are listed nowhere";
  }
  Tab(0);
  EXPECT_TRUE(Shown(At("mainTown")));
  EXPECT_FALSE(Shown(At("outSide")));
  EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(MapTest, RowsShowTheSharedExperienceTheHintTheLockAndTheStoredMap) {
  // Set before the tab is opened, since the locks checked below depend on the rebirth level.
  h.Role().RebornLevel = 1;
  Tab(2);
  engine::Transform* first = BattleRow("新手村");
  ASSERT_TRUE(first);
  EXPECT_EQ(TextOf(first, "Name"), "新手村\t<size=22><color=green>经验共享30%</color></size>");
  EXPECT_EQ(TextOf(first, "Info"), "1级图,新手区域");
  EXPECT_EQ(TextOf(BattleRow("尸王殿(安全)"), "Name"), "尸王殿(安全)") << "no shared experience: the name alone";
  EXPECT_TRUE(OnMark(first)) << "the stored map carries the mark";
  EXPECT_FALSE(OnMark(BattleRow("比奇城外")));

  struct Case {
    const char* map;
    bool locked;
  };
  // Level 30, rebirth 1: the level rule without a rebirth level, the rebirth rule with one.
  for (const Case& c : {Case{"新手村", false}, Case{"尸王殿(安全)", true}, Case{"沃玛寺庙", false}}) {
    EXPECT_EQ(Locked(BattleRow(c.map)), c.locked) << c.map;
  }
  Tab(3);
  // At rebirth 1 the first map is open and the second is locked; the third is open at level 30.
  for (const Case& c : {Case{"潘月冰堡(1转)", false}, Case{"神武沉船(3转)", true}, Case{"骷髅古井", false}}) {
    EXPECT_EQ(Locked(BattleRow(c.map)), c.locked) << c.map;
  }
}

TEST_F(MapTest, EnteringAMapAsksThenSendsAndTheReplyMovesTheMarkAndTheStoredMap) {
  Tab(2);
  // The row of the stored map does nothing.
  Tap(BattleRow("新手村"));
  EXPECT_TRUE(h.Questions().empty());
  EXPECT_TRUE(h.Requests().empty());

  // The world view has to exist before the reply arrives, because the case ends by checking which
  // map it changed to.
  BattleInstance* world = engine::SceneObject::Create("worldView")->AddComponent<BattleInstance>();
  // A map without entry items asks first; no sends nothing.
  UIManager::instance->BottomToggle(UIManager::UIType::MapPage)->SetTurnedOn(true);
  // The toggle must start off, or finding it on after the reply would prove nothing.
  ASSERT_FALSE(BattleBtn()->turnedOn());
  Tap(BattleRow("比奇城外"));
  ASSERT_EQ(h.Questions().size(), 1u);
  EXPECT_EQ(h.Questions().back(), "确定前往地图 比奇城外 吗");
  EXPECT_TRUE(h.PressNo());
  EXPECT_TRUE(h.Requests().empty());
  // The no above closed the first question, so the row is clicked again to get a new one.
  Tap(BattleRow("比奇城外"));
  EXPECT_TRUE(h.PressYes());
  auto req = h.Sent<LogicSer::ReqGameInstanceEnterMap>(MsgId::GameInstanceEnterMap);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->CnfMapId, 2);
  EXPECT_TRUE(h.LastRequest().needWait);

  LogicSer::ResGameInstanceEnterMap res;
  res.LeftSec = 0;
  h.Reply(MsgId::GameInstanceEnterMap, res);
  h.Step(20);
  EXPECT_EQ(ServerData::CurMap(), 2) << "a safe map without a time limit becomes the stored map";
  EXPECT_TRUE(OnMark(BattleRow("比奇城外")));
  EXPECT_FALSE(OnMark(BattleRow("新手村")));
  EXPECT_TRUE(BattleBtn()->turnedOn()) << "the battle page is shown";
  ASSERT_TRUE(world->CurMap());
  EXPECT_EQ(world->CurMap()->Id, 2) << "the world view changes to the map entered";
  // Compares pointers: the page must hold the config table's own row for map 2, not merely an
  // equal one.
  EXPECT_EQ(map->lastSelcectMap, extendOfConfig::GetConfigById<PlanTable::Instance>(2));
}

TEST_F(MapTest, OnlyASafeMapWithoutATimeLimitBecomesTheStoredMap) {
  struct Case {
    int tab;
    const char* map;
    int32_t id;
    bool items;  // asked through the item window
    int32_t storedAfter;
  };
  // The order matters. The stored map starts at 1, the first two entries must leave it there, and
  // only the last may change it, to 4.
  const Case cases[] = {
      {3, "骷髅古井", 18, false, 1},  // dangerous
      {2, "幻境之源", 14, true, 1},   // safe with a time limit and an entry item
      {2, "兽人古墓", 4, false, 4},   // safe without one
  };
  MakeBattlePage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    // Turned off on each pass, so that the page being shown at the end is the work of this entry.
    BattleBtn()->SetTurnedOn(false);
    BattlePage::instance->SetTimeInfo(0);  // the stay of the case before ends
    Tab(c.tab);
    h.ClearRequests();
    Tap(BattleRow(c.map));
    if (c.items) {
      // A map with an entry item names the item and its amount in the item window, in place of the
      // plain question.
      EXPECT_TRUE(h.Noticed("items", std::string("进入") + c.map + "需要下列道具: 幻境凭证x1"));
      EXPECT_TRUE(h.PressNo());
      EXPECT_TRUE(h.Requests().empty()) << "no does nothing";
      Tap(BattleRow(c.map));
    }
    EXPECT_TRUE(h.PressYes());
    auto req = h.Sent<LogicSer::ReqGameInstanceEnterMap>(MsgId::GameInstanceEnterMap);
    ASSERT_TRUE(req);
    EXPECT_EQ(req->CnfMapId, c.id);
    LogicSer::ResGameInstanceEnterMap res;
    // Every case gets the same 3600 seconds, so whether the map is stored cannot depend on the
    // time in the reply. Map 4 is stored even with this time left.
    res.LeftSec = 3600;
    h.Reply(MsgId::GameInstanceEnterMap, res);
    h.Step(20);
    EXPECT_EQ(ServerData::CurMap(), c.storedAfter);
    // The mark follows the map entered, even where the stored map stays at 1.
    EXPECT_TRUE(OnMark(BattleRow(c.map)));
    EXPECT_TRUE(StayTimeShown()) << "the battle page is shown with the stay time";
  }
}

TEST_F(MapTest, ARefusedEntryChangesNothing) {
  Tab(2);
  Tap(BattleRow("比奇城外"));
  ASSERT_TRUE(h.PressYes());
  // An error comes in place of the reply, so the stored map and the mark have to stay where they
  // were.
  h.Error(MsgId::GameInstanceEnterMap, 1, "等级不足");
  h.Step(40);
  EXPECT_EQ(ServerData::CurMap(), 1);
  EXPECT_TRUE(OnMark(BattleRow("新手村")));
  EXPECT_FALSE(OnMark(BattleRow("比奇城外")));
  EXPECT_NE(h.ToastTexts().back().find("等级不足"), std::string::npos);
}

// ---- towns and the town hub ----

class TownTest : public MapTest {
 protected:
  // The base SetUp goes first, because the nodes made here are attached inside the page it
  // creates.
  void SetUp() override {
    MapTest::SetUp();
    // The service pages as children of the hub's content view, as the town template holds them.
    for (std::string_view name : {TownPage::kShop, TownPage::kStorage, TownPage::kStrength, TownPage::kRefine}) {
      engine::SceneObject* page = engine::SceneObject::CreateUI(std::string(name));
      page->transform()->AttachTo(At("town/contentView"), false);
      // Hidden at the start, so a page found visible later was shown by the hub.
      page->SetShown(false);
    }
  }
  engine::Transform* Hub() const { return At("town"); }
  // With true, only tabs the player can see are listed. With false, a tab hidden behind its lock
  // is listed as well, since its own flag or its lock mark is enough.
  std::vector<std::string> TownTabs(bool shownOnly) const {
    std::vector<std::string> out;
    for (engine::Transform* row : At("town/btnGroup/Viewport/Content")->children())
      if (shownOnly ? row->sceneObject()->shownInTree() : row->sceneObject()->ownShown() || Locked(row))
        out.push_back(TextOf(row, "Text"));
    return out;
  }
  // Hidden tabs are not found, so tapping a locked service fails in Tap's null check.
  engine::Transform* TownTab(std::string_view label) const {
    for (engine::Transform* row : At("town/btnGroup/Viewport/Content")->children())
      if (row->sceneObject()->shownInTree() && TextOf(row, "Text") == label) return row;
    return nullptr;
  }
  std::vector<std::string> PagesShown() const {
    std::vector<std::string> out;
    for (engine::Transform* page : At("town/contentView")->children())
      if (page->sceneObject()->shownInTree()) out.push_back(page->sceneObject()->name);
    return out;
  }
  // The role's level must meet the town's, or the click gives only a toast and the hub stays
  // closed.
  void OpenTown(std::string_view name) {
    Tap(Town(name));
    h.Step(20);
  }
};

// The role is at level 30, which lies between the two towns: 25 is open and 35 is locked.
TEST_F(TownTest, TownRowsShowTheirLevelAndRefuseBelowIt) {
  ASSERT_EQ(Towns().size(), 8u);
  engine::Transform* low = Town("盟重土城");
  engine::Transform* high = Town("封魔谷");
  EXPECT_EQ(TextOf(low, "Info"), "地图开启等级:25");
  EXPECT_FALSE(Locked(low));
  EXPECT_TRUE(Locked(high));

  Tap(high);
  EXPECT_EQ(h.ToastTexts().back(), "等于不足 35");
  EXPECT_FALSE(Shown(Hub()));
  // The marks are drawn once, the click tests the level at click time.
  h.Role().Level = 35;
  Tap(high);
  EXPECT_TRUE(Shown(Hub()));
  EXPECT_EQ(TownPage::instance->curTown, 5);
  EXPECT_TRUE(Locked(high));
  Tap(At("town/back"));
  EXPECT_FALSE(Shown(Hub()));
}

TEST_F(TownTest, TheHubShowsTheTownsServicesAndGatesTheBlacksmith) {
  h.Role().Level = 29;  // below the blacksmith's unlock level 30
  OpenTown("盟重土城");
  ASSERT_FALSE(h.PageTexts().empty());
  EXPECT_EQ(h.PageTexts().back(), "返回 tab 商店") << "the town, on its shop tab";
  EXPECT_EQ(TownTabs(true), (std::vector<std::string>{"商店", "仓库"}));
  EXPECT_EQ(PagesShown(), (std::vector<std::string>{"shopList"})) << "the shop opens first";
  // Taken by position, because TownTab skips hidden rows and this one is hidden while its gate is
  // closed.
  engine::Transform* smith = At("town/btnGroup/Viewport/Content")->NthChild(2);
  EXPECT_EQ(TextOf(smith, "Text"), "铁匠铺");
  EXPECT_TRUE(Locked(smith));

  Tap(TownTab("仓库"));
  EXPECT_EQ(PagesShown(), (std::vector<std::string>{"storagePage"}));

  // The level-up past the gate shows the blacksmith, whose tab opens its page.
  Tap(At("town/back"));
  h.Role().Level = 29;
  OpenTown("盟重土城");
  // The level changes while the hub is open, and the blacksmith tab has to appear without the town
  // being opened again.
  h.SetLevel(30);
  h.Step(20);
  EXPECT_EQ(TownTabs(true), (std::vector<std::string>{"商店", "仓库", "铁匠铺"}));
  Tap(TownTab("铁匠铺"));
  EXPECT_EQ(PagesShown(), (std::vector<std::string>{"strength"}));
  EXPECT_FALSE(Locked(TownTab("铁匠铺")));

  // A town with the refiner, at a level past the gate.
  Tap(At("town/back"));
  h.Role().Level = 40;
  OpenTown("苍月岛");
  EXPECT_EQ(TownTabs(true), (std::vector<std::string>{"商店", "仓库", "神秘人"}));
  // The blacksmith page was open when the last town was left, yet the next town starts on its
  // shop.
  EXPECT_EQ(PagesShown(), (std::vector<std::string>{"shopList"}));
  Tap(TownTab("神秘人"));
  EXPECT_EQ(PagesShown(), (std::vector<std::string>{"equipRefine"}));
}

TEST_F(TownTest, ATownWithoutServicesShowsOnlyTheShopEvenAfterOneWithAllAndALevelUp) {
  h.Role().Level = 29;
  // This first visit leaves the storage tab chosen and a blacksmith gate waiting for level 30.
  // Neither may carry over into the next town.
  OpenTown("盟重土城");
  Tap(TownTab("仓库"));
  Tap(At("town/back"));
  OpenTown("新手村");
  EXPECT_EQ(TownTabs(true), (std::vector<std::string>{"商店"}));
  EXPECT_EQ(PagesShown(), (std::vector<std::string>{"shopList"}));
  // The unlock gate of the earlier town's blacksmith tab does not bring its row back here.
  h.SetLevel(30);
  h.Step(20);
  EXPECT_EQ(TownTabs(true), (std::vector<std::string>{"商店"}));
  EXPECT_EQ(h.ErrorCount(), 0);
}

}  // namespace
