// The role window's tabs, the attribute page with its battle power, the worn-equipment panel
// with take-off and time lines, and the rebirth page with its two requests.
#include <string>
#include <vector>

#include "battle/battle_instance.h"
#include "battle/battle_page.h"
#include "engine/ui/button.h"
#include "foundation/event_manager.h"
#include "foundation/host/utils_extend.h"
#include "net/player/server_data.h"
#include "pages/character/character_common.h"
#include "pages/character/role_page.h"
#include "pages/character/role_state.h"
#include "pages/character/wearing_equip.h"
#include "protocol/logic/account.h"
#include "protocol/logic/items.h"
#include "protocol/logic/movement.h"
#include "protocol/logic/msg_id.h"
#include "shell/assets/resources_loader.h"
#include "tests/pages_character/character_fixture.h"

namespace chartest {
namespace {

using LogicSer::EquipIndex;
using LogicSer::MsgId;

// Base of the worn-equipment and rebirth fixtures too. Open() must come first, since Tab, ShowTab
// and Lines all search below window.
class RoleWindowTest : public CharacterTest {
 protected:
  engine::SceneObject* window = nullptr;
  void Open() {
    window = OpenRoleWindow();
    ASSERT_NE(window, nullptr);
  }
  // Takes the name of the page object, while ShowTab takes the name of the toggle. The two often
  // differ: roleBtn shows roleWearing and packBtn shows package.
  engine::SceneObject* Tab(const std::string& name) { return At(window, "page/" + name); }
  void ShowTab(const std::string& toggle) { ASSERT_TRUE(Tap(window, "page/titleBtnGroup/" + toggle)); }
  // The texts of the shown rows of a list content.
  std::vector<std::string> Lines(const std::string& content) {
    // Rows that exist but are hidden are left out, so the result is what a player sees, from top
    // to bottom.
    std::vector<std::string> out;
    engine::Transform* c = At(window, content)->transform();
    for (int i = 0; i < c->childTotal(); ++i)
      if (c->NthChild(i)->sceneObject()->shownInTree()) out.push_back(c->NthChild(i)->GetComponent<engine::Text>()->text);
    return out;
  }
};

TEST_F(RoleWindowTest, TheTabsShowOnePageEach) {
  Open();
  h.Frames(1);  // the window's notice goes at the end of the frame
  auto* role = window->GetComponent<RolePage>();
  ASSERT_NE(role, nullptr);
  EXPECT_TRUE(role->packageData && role->equipPage && role->statePage && role->skillPage && role->heroPage);
  EXPECT_TRUE(Shown(Tab("package")));
  // Each pair is a toggle and the page it shows. The bag is open at the start, so packBtn stands
  // last, where tapping it is a real change; its notice also ends the expected texts further down.
  const std::vector<std::pair<std::string, std::string>> tabs = {
      {"roleBtn", "roleWearing"}, {"skillBtn", "skillPage"}, {"attributeBtn", "statePage"}, {"heroPage", "heroPage"},
      {"packBtn", "package"}};
  for (const auto& [toggle, shown] : tabs) {
    SCOPED_TRACE(toggle);
    ShowTab(toggle);
    // Checks all five pages after every tap, so a page left open behind the new one fails as well
    // as one that does not open.
    for (const auto& [other, page] : tabs) EXPECT_EQ(Shown(Tab(page)), page == shown) << page;
  }
  // What the console prints: the window as it opens, with its selected tab (the bag shown in it
  // is part of that notice), then each character page as its tab shows it.
  const std::vector<std::string> pages = h.PageTexts();
  const std::vector<std::string> expected = {"背包 装备 技能 tab 背包", "多倍剩余:无 月卡剩余:无", "1 2 3 tab 1",
                                             "等级:1 转生等级:0 战斗力:9000", "1 2 3 tab 1 tab 属性 tab 元神装备",
                                             "出售设置 装备拆解 一键合成"};
  // Only the last six texts are compared, so earlier notices do not matter. The size check comes
  // first because stepping back six from the end of a shorter vector would leave its range.
  ASSERT_GE(pages.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(pages.end() - static_cast<long>(expected.size()), pages.end()), expected);
  EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(RoleWindowTest, UnreadableAttributeCellsAreSkippedAndLogged) {
  // A cell reads as attribute id, "#", value. "1#5" gives Hpmax 5 and "3#7" gives Atkmin 7; "x#3"
  // has no numeric id and "2" has no value. Each of those two adds nothing and logs one error, and
  // the cells after them are still summed.
  const LogicSer::Attribute sum = CharacterPages::SumAttributeCells({"1#5", "x#3", "2", "3#7"}, "test");
  EXPECT_EQ(sum.Hpmax, 5);
  EXPECT_EQ(sum.Atkmin, 7);
  EXPECT_EQ(h.LogTexts(engine::LogLevel::Error).size(), 2u);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "attribute cell \"x#3\" does not read"));
}

TEST_F(RoleWindowTest, TheAttributePageShowsPowerAndRows) {
  h.Role().Name = "龙城";
  h.Role().Level = 45;
  h.Role().RebornLevel = 2;
  // A fresh attribute with every field zero, so the battle power shows the constant term of its
  // formula alone.
  h.Role().RoleAttribute = std::make_shared<LogicSer::Attribute>();
  Open();
  ShowTab("attributeBtn");
  engine::SceneObject* state = Tab("statePage");
  EXPECT_EQ(TextAt(state, "NameBg/Name")->text, "龙城");
  EXPECT_EQ(TextAt(state, "NameBg/Level")->text, "等级:45");
  EXPECT_EQ(TextAt(state, "NameBg/RebornLevel")->text, "转生等级:2");
  // All zero: the constant term of the formula, no rows, a world line of 0.
  EXPECT_EQ(TextAt(state, "NameBg/BattleCnt")->text, "战斗力:9000");
  EXPECT_TRUE(Lines("page/statePage/attribute/Viewport/Content").empty());
  // Unlike the rows of the first list, the world experience line stays when its value is 0.
  EXPECT_EQ(Lines("page/statePage/attribute1/Viewport/Content"), std::vector<std::string>{"世界等级经验加成:0%"});

  // A change while another tab is open waits for the next showing.
  ShowTab("roleBtn");
  // A reference into the role's own attribute: the writes below change the data directly, and the
  // page hears of them only through the event.
  auto& a = *h.Role().RoleAttribute;
  a.Hpmax = 1000, a.Atkmin = 10, a.Atkmax = 20, a.AtkSpeed = 100, a.WorldExp = 15;
  EventManager::Invoke(EventManager::EType::AttributeChange);
  EXPECT_EQ(TextAt(state, "NameBg/BattleCnt")->text, "战斗力:9000");
  // Showing the page again draws the values written meanwhile. The new power prints in units of
  // ten thousand with one decimal, so 10130 reads 1.0万.
  ShowTab("attributeBtn");
  // 2 x 1000 + 4 x 20 + 5 x 10 + 9000 - 10 x 100 = 10130
  EXPECT_EQ(TextAt(state, "NameBg/BattleCnt")->text, "战斗力:1.0万");
  // Atkmin and Atkmax share one row, and fields still at zero get none.
  EXPECT_EQ(Lines("page/statePage/attribute/Viewport/Content"),
            (std::vector<std::string>{"血量上限:1000", "攻击力:10-20", "攻击速度:100ms"}));
  EXPECT_EQ(Lines("page/statePage/attribute1/Viewport/Content"), std::vector<std::string>{"世界等级经验加成:15%"});

  // While shown, the event redraws at once.
  a.Hpmax = 0;
  EventManager::Invoke(EventManager::EType::AttributeChange);
  // With Hpmax back at 0 its row goes away, while the rows of attack and attack speed stay; no tab
  // was switched in between.
  EXPECT_EQ(Lines("page/statePage/attribute/Viewport/Content"),
            (std::vector<std::string>{"攻击力:10-20", "攻击速度:100ms"}));

  // The rebirth button opens the rebirth page; its background closes it.
  ASSERT_TRUE(Tap(state, "rebornBtn"));
  EXPECT_TRUE(Shown(At(state, "pageOfReborn")));
  ASSERT_TRUE(Tap(state, "pageOfReborn/bg"));
  EXPECT_FALSE(Shown(At(state, "pageOfReborn")));
}

// ---- worn equipment ----

class WearingTest : public RoleWindowTest {
 protected:
  engine::SceneObject* panel = nullptr;
  void OpenPanel() {
    Open();
    ShowTab("roleBtn");
    panel = Tab("roleWearing");
  }
  // Null when the image shows no piece, which the tests use as the sign of an empty slot.
  ItemSlot* SlotOf(const std::string& image) { return ShownSlot(At(panel, image)->transform()); }
  // Writes the role's equipment map under the slot's numeric value, without any message or event.
  // Call it before OpenPanel(), so that the first drawing of the panel already finds the pieces.
  void Wear(EquipIndex slot, ItemPtr item) { h.Role().Equip.Set(static_cast<int32_t>(slot), std::move(item)); }
};

TEST_F(WearingTest, WornPiecesShowOnTheirImagesAndComeOff) {
  Wear(EquipIndex::Weapon, Entry(1, 118));
  Wear(EquipIndex::Shield, Entry(2, 118));   // no image for a shield
  Wear(EquipIndex::Drum, Entry(3, 118));     // nor for a drum
  Wear(EquipIndex::RingTwo, Entry(4, 117));
  OpenPanel();
  ASSERT_NE(SlotOf("weapon"), nullptr);
  EXPECT_EQ(SlotOf("weapon")->thisItem()->ItemUUID, 1);
  EXPECT_EQ(SlotOf("ring2")->thisItem()->ItemUUID, 4);
  EXPECT_EQ(SlotOf("cloth"), nullptr) << "an empty slot shows its bare image";
  EXPECT_TRUE(Shown(At(panel, "cloth")));
  // The shield and the drum appear nowhere on the panel.
  for (const char* image : {"cloth", "weapon", "helmat", "hand1", "hand2", "ring1", "ring2", "necklace", "medal", "blet",
                            "shoes", "baoshi"})
    if (ItemSlot* s = SlotOf(image)) {
      // Images without a piece were passed over by the condition, so any piece that does show must
      // be the weapon or the second ring.
      EXPECT_TRUE(s->thisItem()->ItemUUID == 1 || s->thisItem()->ItemUUID == 4) << image;
    }

  ASSERT_TRUE(Tap(SlotOf("weapon")->sceneObject()));
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_TRUE(windows.back().firstWorn);
  EXPECT_EQ(windows.back().Labels(), std::vector<std::string>{"卸下"});
  ASSERT_TRUE(Press("卸下"));
  auto req = h.Sent<LogicSer::ReqEquipItem>(MsgId::EquipItem);
  ASSERT_NE(req, nullptr);
  // For a take-off the request has Type 2 and names the slot in ItemUid, leaving Index at
  // NoneEquip.
  EXPECT_EQ(req->Type, 2);
  EXPECT_EQ(req->ItemUid, static_cast<int64_t>(EquipIndex::Weapon)) << "the slot's value, not the item's";
  EXPECT_EQ(req->Index, EquipIndex::NoneEquip);
  EXPECT_TRUE(h.LastRequest().needWait);

  // A refused take-off keeps the piece.
  h.Error(MsgId::EquipItem, 1, "无法卸下");
  h.Step(20);
  // Both the drawn slot and the role's map must be unchanged, since the piece may leave only on a
  // successful reply.
  EXPECT_NE(SlotOf("weapon"), nullptr);
  EXPECT_TRUE(h.Role().Equip.Contains(static_cast<int32_t>(EquipIndex::Weapon)));

  ASSERT_TRUE(Tap(SlotOf("weapon")->sceneObject()));
  ASSERT_TRUE(Press("卸下"));
  h.Reply(MsgId::EquipItem, LogicSer::ResEquipItem{});
  h.Step(20);
  // The reply names no slot, yet exactly the weapon's entry goes: the shield stays in the map
  // although it has no image, and the ring stays on the panel.
  EXPECT_FALSE(h.Role().Equip.Contains(static_cast<int32_t>(EquipIndex::Weapon)));
  EXPECT_EQ(SlotOf("weapon"), nullptr);
  EXPECT_TRUE(h.Role().Equip.Contains(static_cast<int32_t>(EquipIndex::Shield)));
  EXPECT_NE(SlotOf("ring2"), nullptr);
}

TEST_F(WearingTest, TheTimeLinesShowWhatIsLeft) {
  // doubleLeft and cardLeft are seconds counted from now; zero or a negative number means the time
  // has run out.
  struct Case {
    int64_t doubleLeft;
    int32_t rate;
    int64_t cardLeft;
    bool cardUser;
    std::string doubleLine, cardLine;
  };
  const std::vector<Case> cases = {
      {0, 2, -5, true, "多倍剩余:无", "月卡剩余:无"},
      {90, 2, 3600, true, "2倍剩余:" + UtilsExtend::GetDay(int64_t{90}), "月卡剩余:" + UtilsExtend::GetDay(int64_t{3600})},
      {-1, 3, 0, false, "多倍剩余:无", "月卡剩余:无"},
  };
  OpenPanel();
  for (const Case& c : cases) {
    // Read again for each case, so that time spent on earlier cases does not shorten the offsets.
    const int64_t now = UtilsExtend::CurTimeOfSeconds();
    // Despite their names, this field and MonthCardSecLeft receive a point in time in seconds, now
    // plus the offset, and the panel works out the remainder.
    h.Role().LeftDoubleTime = now + c.doubleLeft;
    h.Role().ExpRateNum = c.rate;
    h.Role().MonthCardSecLeft = now + c.cardLeft;
    h.Role().MonthCardUser = c.cardUser;
    // Hiding and showing the panel makes it write both lines again from the role's new values.
    panel->SetShown(false);
    panel->SetShown(true);
    EXPECT_EQ(TextAt(panel, "time")->text, c.doubleLine);
    EXPECT_EQ(TextAt(panel, "monthCardTime")->text, c.cardLine);
  }
  // The expected lines above are built with GetDay itself, so they would follow any change in its
  // format. This check pins the format with fixed words: 90 seconds are 1 minute 30 seconds.
  EXPECT_EQ(UtilsExtend::GetDay(int64_t{90}), "1分钟30秒");
}

// ---- rebirth ----

class RebornTest : public RoleWindowTest {
 protected:
  engine::SceneObject* page = nullptr;
  // Both levels are set before the window opens, so the page draws its first comparison from them.
  void OpenReborn(int level, int rebornLevel) {
    h.Role().Level = level;
    h.Role().RebornLevel = rebornLevel;
    Open();
    ShowTab("attributeBtn");
    // Two buttons bear the name rebornBtn: this one on the attribute page opens the rebirth page,
    // and the one inside that page asks for the rebirth.
    ASSERT_TRUE(Tap(Tab("statePage"), "rebornBtn"));
    page = At(Tab("statePage"), "pageOfReborn");
    ASSERT_TRUE(Shown(page));
  }
  std::vector<std::string> Rows(const std::string& content) { return Lines("page/statePage/pageOfReborn/" + content); }
  std::vector<std::string> Needs() {
    std::vector<std::string> out;
    engine::Transform* c = At(page, "need/Content")->transform();
    for (int i = 0; i < c->childTotal(); ++i) {
      if (!c->NthChild(i)->sceneObject()->shownInTree()) continue;
      const auto& item = c->NthChild(i)->GetComponent<ItemSlot>()->thisItem();
      // Written as item id, "#", count, so "816#1" means one piece of item 816.
      out.push_back(std::to_string(item->ItemId) + "#" + std::to_string(item->Count));
    }
    return out;
  }
};

TEST_F(RebornTest, BeforeTheFirstRebirthTheLevelDecides) {
  // Level 39 is one short of the 40 needed for the first rebirth, the closest case that must be
  // refused.
  OpenReborn(39, 0);
  EXPECT_EQ(Rows("attribute/attribute_old"), std::vector<std::string>{"还未转生"});
  EXPECT_EQ(Rows("attribute/attribute_new"),
            (std::vector<std::string>{"血量上限:200", "蓝量上限:200", "攻击力:4-4", "防御:1-1", "每秒回血:2", "每秒回蓝:2"}));
  EXPECT_EQ(Needs(), std::vector<std::string>{"816#1"});
  EXPECT_EQ(TextAt(page, "rebornBtn/Level")->text, "<color=red>需求等级:40</color>");
  // The button can be tapped even when the level is too low; the tap floats a message and sends
  // nothing.
  ASSERT_TRUE(Tap(page, "rebornBtn"));
  EXPECT_EQ(LastToast(), "无法转生等级不足");
  EXPECT_TRUE(h.Requests().empty());
}

TEST_F(RebornTest, ARebirthRedrawsThenMovesToTheFirstMap) {
  // The world view from its template, as the end of loading makes it.
  ASSERT_TRUE(BattleInstance::CreateView());
  // The battle page from its template, as the loading sequence makes it.
  ASSERT_TRUE(ScriptHost::ResourcesLoader::LoadPrefab("battle/battlePage")->Instantiate(h.ui().uiGroup.get()));
  ASSERT_TRUE(BattlePage::instance);
  // Any map but 1 would do: the checks below need to see the id stay at first and then change.
  h.Role().MapId = 9;
  // Exactly the needed level is enough, and the line turns green.
  OpenReborn(40, 0);
  EXPECT_EQ(TextAt(page, "rebornBtn/Level")->text, "<color=green>需求等级:40</color>");
  // Puts the bottom bar on the role page, so the battle toggle found on at the end shows that the
  // move switched it.
  h.ui().BottomToggle(UIManager::UIType::RolePage)->SetTurnedOn(true);
  ASSERT_TRUE(Tap(page, "rebornBtn"));
  ASSERT_EQ(h.RequestsOf(MsgId::RoleReborn).size(), 1u);
  EXPECT_TRUE(h.LastRequest().needWait);

  LogicSer::ResRoleReborn res;
  // The role takes both levels from the reply: its level drops from 40 to 1 while the rebirth
  // level rises from 0 to 1.
  res.NowLevel = 1;
  res.NowRebornLevel = 1;
  h.Reply(MsgId::RoleReborn, res);
  h.Step(20);
  EXPECT_EQ(h.Role().Level, 1);
  EXPECT_EQ(h.Role().RebornLevel, 1);
  // The next comparison is shown before the map change arrives.
  EXPECT_EQ(Rows("attribute/attribute_old").front(), "血量上限:200");
  // The columns move up one step: the 200 that stood as new at rebirth level 0 is now the old
  // value, and 400 is the next.
  EXPECT_EQ(Rows("attribute/attribute_new").front(), "血量上限:400");
  // The needed level has risen to 41, and the role is back at level 1, so the line is red again.
  EXPECT_EQ(TextAt(page, "rebornBtn/Level")->text, "<color=red>需求等级:41</color>");
  // No tap leads to this request; it follows from the rebirth reply, after the redrawing.
  auto enter = h.Sent<LogicSer::ReqGameInstanceEnterMap>(MsgId::GameInstanceEnterMap);
  ASSERT_NE(enter, nullptr);
  EXPECT_EQ(enter->CnfMapId, 1);
  EXPECT_TRUE(h.LastRequest().needWait);
  // The request alone does not move the role. The map id changes when the server's reply arrives.
  EXPECT_EQ(h.Role().MapId, 9);

  LogicSer::ResGameInstanceEnterMap entered;
  entered.LeftSec = 0;
  h.Reply(MsgId::GameInstanceEnterMap, entered);
  h.Step(20);
  EXPECT_EQ(h.Role().MapId, 1);
  EXPECT_TRUE(h.ui().BottomToggle(UIManager::UIType::BattlePage)->turnedOn());
  EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(RebornTest, AtTheLastLevelNothingCanBeSent) {
  OpenReborn(200, 25);
  // At rebirth level 25 there is no next level to compare with, so the new column holds a single
  // notice, while the old column still lists the present bonus.
  EXPECT_EQ(Rows("attribute/attribute_new"), std::vector<std::string>{"最大转生等级"});
  EXPECT_EQ(Rows("attribute/attribute_old").front(), "血量上限:10000");
  EXPECT_TRUE(Needs().empty());
  // The object is still there, but it carries no Button component, so there is nothing to press.
  EXPECT_FALSE(At(page, "rebornBtn")->GetComponent<engine::Button>());
  // The result of the tap is left unchecked on purpose, as it may find nothing to press; what
  // counts is that no request and no floating message follow.
  Tap(page, "rebornBtn");
  EXPECT_TRUE(h.Requests().empty());
  EXPECT_TRUE(h.ToastTexts().empty());
}

}  // namespace
}  // namespace chartest
