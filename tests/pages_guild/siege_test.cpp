// The guild-siege tab (hand in the sign-up item, the list of sign-ups) and the castle-raid
// panel (the count of the own guild's roles on the map and the leader's launch).
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_instance.h"
#include "battle/role.h"
#include "config/config_manager.h"
#include "config/rows/global.h"
#include "config/rows/instance.h"
#include "engine/core/console_presenter.h"
#include "foundation/event_manager.h"
#include "foundation/host/utils_extend.h"
#include "net/player/server_data.h"
#include "pages/social/guild.h"
#include "pages/social/guilder_page.h"
#include "protocol/logic/guild.h"
#include "shell/assets/resources_loader.h"
#include "shell/items/item_slot.h"
#include "tests/pages_guild/guild_fixture.h"

namespace {

using LogicSer::GuildPersonType;
using LogicSer::MsgId;

// Puts the player in guild 8, the number by which the raid tests tell the own guild's roles from
// others.
class SiegeTest : public guildtest::SubPageTest {
 protected:
  void SetUp() override {
    SubPageTest::SetUp();
    if (!h.Role().Package) h.Role().Package = std::make_shared<LogicSer::Package>();
    h.Role().GuildName = "沙城";
    h.Role().GuildId = 8;
  }
  void TearDown() override {
    // The rank is static and outlives a test. Put back to plain member here, it cannot give the
    // next test a leader's rights.
    Guild::guildPersonSelfType = GuildPersonType::Member;
    SubPageTest::TearDown();
  }
  // The guild page on its siege tab.
  void OpenSiegeTab() {
    MakePage("gamePlay/content/guild", "guild");
    ASSERT_TRUE(Tap("guildMemberPage/btnGroup/guilder"));
    ASSERT_TRUE(On("guildMemberPage/guilder"));
  }
  // Reads the sign-up item from the global config row, or 0 without one, so a test that compares
  // it first stops early when the config is not loaded.
  int32_t SignUpItem() const {
    const PlanTable::Global* global = PlanTable::ConfigManager::GetGlobalData();
    return global ? global->TouXiangId : 0;
  }
  static constexpr const char* kTab = "guildMemberPage/guilder/";
  // Shortens paths inside the siege tab: T("slot") gives "guildMemberPage/guilder/slot".
  std::string T(const char* rest) const { return std::string(kTab) + rest; }
};

// Walks through the checks in their order. At the first tap both the rank and the item are wrong,
// and the toast names the rank, so the rank is checked first. With the leader's rank the missing
// item is named, and only with both does the question come up.
TEST_F(SiegeTest, OnlyTheLeaderWithTheItemHandsItIn) {
  ASSERT_EQ(SignUpItem(), 487);
  OpenSiegeTab();
  Guild::guildPersonSelfType = GuildPersonType::GuilderFu;
  ASSERT_TRUE(Tap(T("confirmBtn")));
  EXPECT_EQ(LastToast(), "非会长无法提交");
  Guild::guildPersonSelfType = GuildPersonType::GuilderPlus;
  ASSERT_TRUE(Tap(T("confirmBtn")));
  EXPECT_EQ(LastToast(), "你没有头像可以提交");
  EXPECT_EQ(ShownChildren(T("slot")), 0);

  // The item arrives while the tab is open: the slot shows it and handing in works at once.
  auto item = std::make_shared<LogicSer::Item>();
  item->ItemUUID = 70;
  item->ItemId = SignUpItem();
  item->Count = 1;
  h.Role().Package->Items.push_back(item);
  // The item was put into the bag directly, which tells nobody, so the change event has to be
  // raised by hand for the open tab to fill its slot.
  EventManager::Invoke(EventManager::EType::ItemChangeChange);
  h.Step(20);
  ASSERT_EQ(ShownChildren(T("slot")), 1);
  EXPECT_NE(Child(T("slot"), 0)->sceneObject()->GetComponent<ItemSlot>(), nullptr);
  ASSERT_TRUE(Tap(T("confirmBtn")));
  EXPECT_EQ(LastQuestion(), "确定参加攻城战吗？");
  ASSERT_TRUE(h.PressYes());
  ASSERT_EQ(h.RequestsOf(MsgId::GuildJoinGongCheng).size(), 1u);
  EXPECT_TRUE(h.LastRequest().needWait);
  h.Reply(MsgId::GuildJoinGongCheng, LogicSer::ResGuildJoinGongCheng());
  h.Step(20);
  EXPECT_EQ(LastToast(), "提交成功,请等待周六8-10点的战斗吧");
}

// Two replies in a row to the same list: the first fills two rows, the second is empty and must
// leave none of them showing.
TEST_F(SiegeTest, SignUpListDrawsEveryGuildAndHidesOldRows) {
  OpenSiegeTab();
  ASSERT_TRUE(Tap(T("lookBtn")));
  EXPECT_TRUE(On(T("pageOfView")));
  ASSERT_EQ(h.RequestsOf(MsgId::GuildLookGongCheng).size(), 1u);
  EXPECT_TRUE(h.LastRequest().needWait);
  LogicSer::ResGuildLookGongCheng res;
  res.GuildList.Set("沙城", 12);
  res.GuildList.Set("王城", 3);
  h.Reply(MsgId::GuildLookGongCheng, res);
  h.Step(20);
  const std::string list = T("pageOfView/list/Viewport/Content");
  EXPECT_EQ(ShownChildren(list), 2);
  // The rows follow the order in which the guilds were set, so row 0 is the first one. Name and
  // number are coloured separately, and the tabs between them are part of the text.
  EXPECT_EQ(Child(list, 0)->sceneObject()->GetComponent<engine::Text>()->text,
            UtilsExtend::ColorText("沙城", "yellow") + " 行会\t\t\t  " + UtilsExtend::ColorText("12", "green") + "人");
  ASSERT_TRUE(Tap(T("pageOfView/close")));
  EXPECT_FALSE(On(T("pageOfView")));

  // The list is opened again on the same page, so the two rows drawn before still exist when the
  // empty reply arrives.
  ASSERT_TRUE(Tap(T("lookBtn")));
  h.Reply(MsgId::GuildLookGongCheng, LogicSer::ResGuildLookGongCheng());
  h.Step(20);
  EXPECT_EQ(ShownChildren(list), 0);
}

// Adds a battle view to the siege fixture. The panel counts the roles in this view's RoleMap,
// which the tests fill directly instead of having them spawned.
class RaidTest : public SiegeTest {
 protected:
  void SetUp() override {
    SiegeTest::SetUp();
    // The view starts without a map; a test that needs one must call ChangeMap itself.
    view = engine::SceneObject::Create("worldView")->AddComponent<BattleInstance>();
  }
  void AddRoles(int n, int32_t guild) {
    for (int i = 0; i < n; ++i) {
      // Ids run on from one call to the next, starting at 100. Calls therefore add up, as 19 and
      // then 1 give 20, and no role replaces an earlier one under the same key.
      const int64_t uid = next++;
      auto bean = std::make_shared<LogicSer::SpawnRole>();
      bean->Uid = uid;
      bean->BattleKind = std::make_shared<LogicSer::RoleBaseInfo>();
      bean->BattleKind->GuildId = guild;
      Game::Role* role = engine::SceneObject::Create("role" + std::to_string(uid))->AddComponent<Game::Role>();
      role->roleNetBean = bean;
      view->RoleMap.Set(uid, engine::Ref<Game::Role>(role));
    }
  }
  // Returns null when the page was not made, so the caller has to check it before reading the
  // count.
  GuilderTouXi* OpenPanel() {
    MakePage("guild/guilderTouXi", "guilderTouXi");
    engine::SceneObject* go = At(root_);
    return go ? go->GetComponent<GuilderTouXi>() : nullptr;
  }
  // The panel counts when it is shown, not when roles come or go. After changing the roles a test
  // must call this before it looks at the number.
  void Reshow() {
    At(root_)->SetShown(false);
    At(root_)->SetShown(true);
    h.Step(20);
  }

  BattleInstance* view = nullptr;
  int64_t next = 100;
};

// First shows that nothing is counted without a map, then that only the own guild counts, and last
// what the launch button answers for each mix of rank and number.
TEST_F(RaidTest, CountsTheOwnGuildOnTheMapAndNeedsTwenty) {
  // Before any map the panel keeps its earlier count and text.
  GuilderTouXi* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  const std::string before = TextOf("peopleCnt");
  // 25 own roles would be plenty for a raid, so the count of 0 below can only come from the
  // missing map.
  AddRoles(25, 8);
  Reshow();
  EXPECT_EQ(panel->peopleCnt, 0);
  EXPECT_EQ(TextOf("peopleCnt"), before);

  view->ChangeMap(extendOfConfig::GetConfigById<PlanTable::Instance>(1));
  h.Step(20);
  // Emptied after the map change so that just the roles added below are counted: 19 own, 6 of
  // guild 9 and one without a record, of which 19 must remain.
  view->RoleMap.clear();
  AddRoles(19, 8);
  AddRoles(6, 9);
  // A role without a server record counts as guild 0.
  Game::Role* bare = engine::SceneObject::Create("bare")->AddComponent<Game::Role>();
  view->RoleMap.Set(999, engine::Ref<Game::Role>(bare));
  Reshow();
  EXPECT_EQ(panel->peopleCnt, 19);
  EXPECT_EQ(TextOf("peopleCnt"), "栈道本行会人员数量19人");

  // The extra roles add up over the cases: 19 for the leader, too few; 20 for the deputy, refused
  // by rank; still 20 for the leader, who is asked. The limit of 20 is thus met exactly.
  struct Case {
    GuildPersonType rank;
    int extra;
    const char* toast;  // null: asked
  } cases[] = {{GuildPersonType::GuilderPlus, 0, "'人数不足20人，去送吗？"},
               {GuildPersonType::GuilderFu, 1, "不是会长没有操作权限"},
               {GuildPersonType::GuilderPlus, 0, nullptr}};
  for (const Case& c : cases) {
    Guild::guildPersonSelfType = c.rank;
    AddRoles(c.extra, 8);
    Reshow();
    // Forgets earlier toasts and windows, so the checks below see only what this tap brought up.
    h.ClearSeen();
    ASSERT_TRUE(Tap("confirmBtn"));
    if (c.toast) {
      EXPECT_EQ(LastToast(), c.toast);
      EXPECT_EQ(h.OpenWindowCount(), 0);
      continue;
    }
    EXPECT_EQ(panel->peopleCnt, 20);
    EXPECT_EQ(LastQuestion(), "准备好了就上？");
  }
  // Answers the question left open by the last case.
  ASSERT_TRUE(h.PressYes());
  ASSERT_EQ(h.RequestsOf(MsgId::GuildTouxiShaBaKe).size(), 1u);
  EXPECT_FALSE(h.LastRequest().needWait);
  h.Reply(MsgId::GuildTouxiShaBaKe, LogicSer::ResGuildTouxiShaBaKe());
  h.Step(20);
  // The panel hides itself once the launch is answered.
  EXPECT_FALSE(At(root_)->ownShown());
}

// Drives the button through the text console as a player would, with the real battle page, and
// checks both what is shown and what the console prints.
TEST_F(RaidTest, TheBattlePagesRaidButtonShowsOnTheRaidsMapAndOpensThePanelThere) {
  auto tpl = ScriptHost::ResourcesLoader::LoadPrefab("battle/battlePage");
  ASSERT_TRUE(tpl);
  engine::SceneObject* page = tpl->Instantiate(UIManager::instance->uiGroup.get());
  ASSERT_NE(page, nullptr);
  UIManager::SetUI(page, UIManager::UIType::BattlePage, false);
  h.Step(20);
  std::ostringstream out, log;
  engine::ConsolePresenter console(out, log);
  const std::string btn = "Canvas/ROOT/uiGroup/battlePage/battle/touXi/btn";
  const std::string panel = "Canvas/guilderTouXi";
  // Changes the map and lets a step pass, after which the button's state can be read.
  auto enter = [&](int32_t mapId) {
    view->ChangeMap(extendOfConfig::GetConfigById<PlanTable::Instance>(mapId));
    h.Step(20);
  };
  EXPECT_FALSE(Shown(btn)) << "no map yet";
  enter(1);
  EXPECT_FALSE(Shown(btn));

  enter(GuilderTouXi::kRaidMapId);
  ASSERT_TRUE(Shown(btn));
  EXPECT_NE(out.str().find("[battle] 偷袭沙巴克 [raid: " + btn + "]"), std::string::npos) << out.str();
  // Leaves only the roles added here: 3 of the own guild and 2 others, so the panel must say 3.
  view->RoleMap.clear();
  AddRoles(3, 8);
  AddRoles(2, 9);
  // Each console tap takes a frame, and one after another waits for the finger's rest first.
  console.Execute("click raid");
  h.Step(200);
  ASSERT_TRUE(Shown(panel));
  EXPECT_EQ(TextAt(panel + "/peopleCnt"), "栈道本行会人员数量3人");
  EXPECT_EQ(h.PagesShown().back(),
            "偷袭沙巴克 [confirmBtn: " + panel + "/confirmBtn] [closeBtn: " + panel + "/closeBtn]");
  // Each showing counts afresh; the leader's launch keeps its own checks.
  console.Execute("click closeBtn");
  h.Step(200);
  EXPECT_FALSE(Shown(panel));
  // Brings the own guild from 3 to exactly 20, the smallest number with which the leader is asked.
  AddRoles(17, 8);
  console.Execute("click raid");
  h.Step(200);
  EXPECT_EQ(TextAt(panel + "/peopleCnt"), "栈道本行会人员数量20人");
  Guild::guildPersonSelfType = GuildPersonType::GuilderPlus;
  console.Execute("click confirmBtn");
  h.Step(200);
  EXPECT_EQ(LastQuestion(), "准备好了就上？");
  // Declining must send nothing, which the last line of the test checks.
  ASSERT_TRUE(h.PressNo());

  // Another map takes the button and the panel away; the raid's map brings the button back.
  enter(1);
  EXPECT_FALSE(Shown(btn));
  EXPECT_FALSE(Shown(panel));
  // Empties the captured output, so the line searched for below must have been printed on this
  // second entry to the raid's map.
  out.str("");
  enter(GuilderTouXi::kRaidMapId);
  EXPECT_TRUE(Shown(btn));
  EXPECT_FALSE(Shown(panel));
  EXPECT_NE(out.str().find("偷袭沙巴克 [raid:"), std::string::npos);
  EXPECT_TRUE(h.RequestsOf(MsgId::GuildTouxiShaBaKe).empty());
}

}  // namespace
