// The bag page: the grid by bag size, the item windows with their buttons per kind, selling,
// using and wearing through the game connection, and the local effect of used scrolls.
#include <algorithm>
#include <string>
#include <vector>

#include "battle/battle_instance.h"
#include "battle/battle_page.h"
#include "config/rows/instance.h"
#include "engine/core/notices.h"
#include "engine/ui/scroll_view.h"
#include "foundation/host/utils_extend.h"
#include "net/player/server_data.h"
#include "pages/character/role_package.h"
#include "protocol/logic/items.h"
#include "protocol/logic/msg_id.h"
#include "shell/assets/resources_loader.h"
#include "shell/widgets/infinity_scroll_view.h"
#include "tests/pages_character/character_fixture.h"

namespace chartest {
namespace {

using LogicSer::EquipIndex;
using LogicSer::MsgId;

// Drives the bag page through simulated taps and checks three things: what the grid and item
// windows show, which request goes out, and what the scripted reply changes in the role record. A
// test fills Bag() first and then calls OpenBag, which creates the role window; later bag edits
// reach the grid through Show or a reply. TapEntry opens an item window, the fixture records it in
// windows or countsAsked, and Press, Pick and the yes or no answer lead on to the request. The
// tests read that request with Sent and answer it with Reply and Step before checking local
// effects.
constexpr int32_t kWeapon = 118;    // 木棍
constexpr int32_t kBracelet = 115;  // 小铁手镯
constexpr int32_t kRing = 117;      // 牛皮戒指
constexpr int32_t kPotion = 31;     // 金创药(小量)
constexpr int32_t kRubbish = 45;    // BOSS刷怪卷 (kind 999)
constexpr int32_t kDouble = 107;    // 双倍卷轴: Shape 1, 3600 s
constexpr int32_t kMonthCard = 105; // 月卡: Shape 2
constexpr int32_t kFrame = 550;     // 青铜边框券: Shape 6, appearance 1 for 2 days
constexpr int32_t kInstance = 435;  // 高级打宝券: Shape 7, map 45
constexpr int32_t kOil = 75;        // 祝福油: Shape 4, nothing local
constexpr int32_t kWash = 819;      // a hero wash item
constexpr int32_t kHeroExp = 824;   // 佣兵丹(小): Shape 8

class BagTest : public CharacterTest {
 protected:
  // Both pointers stay null until OpenBag runs; the grid test relies on this to open the bag once
  // and redraw it afterwards.
  engine::SceneObject* window = nullptr;
  RolePackage* bag = nullptr;

  // An ASSERT here leaves only this helper, not the calling test, so a failed opening still lets
  // the caller's next lines run.
  void OpenBag() {
    window = OpenRoleWindow();
    ASSERT_NE(window, nullptr);
    bag = UIManager::GetUI<RolePackage>(UIManager::UIType::RolePackage);
    ASSERT_NE(bag, nullptr) << "the bag registers itself when it is created";
  }
  InfinityScrollView* List() { return bag->endless.get(); }
  // Grid row r after scrolling it into view.
  engine::Transform* Row(int r) {
    InfinityScrollView* list = List();
    // Scrolled so that the row lies inside the pool, not at its very start.
    list->content->SetAnchorOffset({0, std::max(0, r - 5) * list->itemSize()});
    // Moving the content by hand does not count as a drag, so the reload places the pooled rows
    // for the new offset before the lookup by name; a row outside the pool gives null.
    list->InternalReload();
    return list->content->Find("item_" + std::to_string(r));
  }
  // Entries run left to right, then down: with seven cells to a row, entry 301 is child 0 of row
  // 43. The reload in Row can reuse cell objects for other rows, so fetch a cell again instead of
  // keeping it across calls.
  engine::Transform* Cell(int k) {
    engine::Transform* row = Row(k / RolePackage::oneCellCount);
    return row ? row->NthChild(k % RolePackage::oneCellCount) : nullptr;
  }
  ItemSlot* SlotOf(int k) { return ShownSlot(Cell(k)); }
  // False means that the entry has no visible slot or the click was not taken. Tap also steps the
  // frames in which the item window posts its notice, so windows is up to date on return.
  bool TapEntry(int k) {
    ItemSlot* slot = SlotOf(k);
    return slot && Tap(slot->sceneObject());
  }
};

TEST_F(BagTest, TheGridHasAtLeast43RowsAndOneCellPerEntry) {
  struct Case {
    int entries;
    int rows;
  };
  // The sizes sit on both sides of the minimum: 43 rows of 7 hold 301 entries, so 301 still fits
  // and 302 needs a 44th row.
  for (const Case c : {Case{0, 43}, Case{1, 43}, Case{300, 43}, Case{301, 43}, Case{302, 44}}) {
    SCOPED_TRACE(c.entries);
    Bag().clear();
    // The UUID is the index plus one, which lets the loop below tell from the slot alone that cell
    // k shows entry k.
    for (int i = 0; i < c.entries; ++i) Bag().push_back(Entry(i + 1, kWeapon));
    if (!bag) OpenBag();
    bag->Show();
    EXPECT_EQ(List()->totalNumberItem, c.rows);
    EXPECT_EQ(List()->content->rectSize.y, c.rows * List()->itemSize());
    // Every cell position of the last row: entry k where there is one, an empty frame after the
    // last entry, nothing at all in an empty bag.
    for (int k = (c.rows - 1) * 7; k < c.rows * 7; ++k) {
      // With 300 entries this covers cells 294 to 300: six filled and one empty frame. With 302 it
      // covers 301 to 307: one filled and six empty frames.
      engine::Transform* cell = Cell(k);
      ASSERT_NE(cell, nullptr) << k;
      ItemSlot* slot = ShownSlot(cell);
      if (k < c.entries) {
        ASSERT_NE(slot, nullptr) << k;
        EXPECT_EQ(slot->thisItem()->ItemUUID, k + 1);
        EXPECT_TRUE(Shown(cell->sceneObject()));
      } else {
        EXPECT_EQ(slot, nullptr) << k;
        EXPECT_EQ(Shown(cell->sceneObject()), c.entries > 0) << k;
      }
    }
  }
  // The fixture clears the logs after building the design tables, so an error counted here comes
  // from the harness setup that follows or from the grid.
  EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(BagTest, EachKindOffersItsButtons) {
  struct Case {
    int32_t itemId;
    std::vector<std::string> labels;
  };
  const std::vector<Case> cases = {
      {kBracelet, {"出售", "左手", "右手"}}, {kRing, {"出售", "左指", "右指"}}, {kWeapon, {"出售", "装备"}},
      {kPotion, {"出售"}},                    {kRubbish, {"出售"}},             {kDouble, {"出售", "使用"}},
      {kWash, {"出售"}},                      {kHeroExp, {"出售"}},
  };
  // Case i becomes the entry in cell i with UUID i + 1, so one index serves the tap, the labels
  // and the card check.
  for (size_t i = 0; i < cases.size(); ++i) Bag().push_back(Entry(static_cast<int64_t>(i + 1), cases[i].itemId));
  // A worn bracelet is shown beside the tapped one for comparison; a worn ring is not.
  auto wornBracelet = Entry(90, kBracelet);
  h.Role().Equip.Set(static_cast<int32_t>(EquipIndex::HandTwo), wornBracelet);
  h.Role().Equip.Set(static_cast<int32_t>(EquipIndex::RingOne), Entry(91, kRing, 1, 2));
  OpenBag();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].itemId);
    ASSERT_TRUE(TapEntry(static_cast<int>(i)));
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(windows.back().Labels(), cases[i].labels);
    EXPECT_EQ(windows.back().cards.front()->ItemUUID, static_cast<int64_t>(i + 1));
    // The tapped bag entry must come first without the worn mark; the piece being worn may only
    // follow it as a second card.
    EXPECT_FALSE(windows.back().firstWorn);
    // Closed before the next tap, so that each pass adds its own record and windows[i] belongs to
    // cases[i] in the checks after the loop.
    ASSERT_TRUE(CloseItemWindow());
  }
  // The bracelet and ring windows each gain a card for the worn piece of their kind, while no
  // weapon is worn and that window keeps a single card.
  EXPECT_EQ(windows[0].cards.size(), 2u);
  EXPECT_EQ(windows[0].cards[1], wornBracelet);
  EXPECT_EQ(windows[1].cards.size(), 2u) << "the worn ring is of the same kind";
  EXPECT_EQ(windows[2].cards.size(), 1u);
  EXPECT_TRUE(h.Requests().empty()) << "opening a window sends nothing";
}

TEST_F(BagTest, WearingSendsTheSlotAndStoresTheReply) {
  Bag() = {Entry(7, kBracelet), Entry(8, kWeapon)};
  OpenBag();
  ASSERT_TRUE(TapEntry(0));
  ASSERT_TRUE(Press("右手"));
  auto req = h.Sent<LogicSer::ReqEquipItem>(MsgId::EquipItem);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(req->Type, 1);
  EXPECT_EQ(req->ItemUid, 7);
  EXPECT_EQ(req->Index, EquipIndex::HandTwo);
  EXPECT_TRUE(h.LastRequest().needWait);

  // The server's answer names both the item and the slot, and the role's equipment is filled from
  // it under Index.
  LogicSer::ResEquipItem res;
  res.CurWearing = Entry(7, kBracelet);
  res.Index = EquipIndex::HandTwo;
  h.Reply(MsgId::EquipItem, res);
  h.Step(20);
  const auto* worn = h.Role().Equip.Find(static_cast<int32_t>(EquipIndex::HandTwo));
  ASSERT_NE(worn, nullptr);
  EXPECT_EQ((*worn)->ItemUUID, 7);

  // Other equipment goes to the first slot that takes its kind.
  ASSERT_TRUE(TapEntry(1));
  // The reply did not take the bracelet out of the bag list, so the weapon is still in cell 1; its
  // single button names no side and the page picks the slot itself.
  ASSERT_TRUE(Press("装备"));
  EXPECT_EQ(h.Sent<LogicSer::ReqEquipItem>(MsgId::EquipItem)->Index, EquipIndex::Weapon);
}

TEST_F(BagTest, SellingAndUsingSendTheChosenCount) {
  Bag() = {Entry(1, kDouble, 5000), Entry(2, kDouble, 1), Entry(3, kPotion, 20), Entry(4, kWeapon)};
  OpenBag();

  // A stack of 5000 offers at most 1000; no question before using.
  ASSERT_TRUE(TapEntry(0));
  ASSERT_TRUE(Press("使用"));
  ASSERT_EQ(countsAsked.size(), 1u);
  // The pair is current and maximum: the picker opens preset to its maximum, here 5000 cut down to
  // 1000.
  EXPECT_EQ(countsAsked.back(), (std::pair<int64_t, int64_t>{1000, 1000}));
  Pick(3);
  auto use = h.Sent<LogicSer::ReqUsedItem>(MsgId::UsedItem);
  ASSERT_NE(use, nullptr);
  EXPECT_EQ(use->UseType, 1);
  ASSERT_EQ(use->List.size(), 1u);
  EXPECT_EQ(use->List[0]->ItemUUID, 1);
  EXPECT_EQ(use->List[0]->Count, 3);
  EXPECT_TRUE(h.LastRequest().needWait);
  // The request was sent with needWait, so it is answered before the test taps again.
  h.Reply(MsgId::UsedItem, LogicSer::ResUsedItem{});
  h.Step(20);

  // A stack of one skips the picker.
  ASSERT_TRUE(TapEntry(1));
  ASSERT_TRUE(Press("使用"));
  // The size is still 1 from the first stack, which shows that no picker opened for this one.
  EXPECT_EQ(countsAsked.size(), 1u);
  EXPECT_EQ(h.Sent<LogicSer::ReqUsedItem>(MsgId::UsedItem)->List[0]->Count, 1);
  h.Reply(MsgId::UsedItem, LogicSer::ResUsedItem{});
  h.Step(20);

  // Selling a stack: the picker, then the question; the reply redraws the bag.
  h.ClearRequests();
  ASSERT_TRUE(TapEntry(2));
  ASSERT_TRUE(Press("出售"));
  EXPECT_EQ(countsAsked.back(), (std::pair<int64_t, int64_t>{20, 20}));
  Pick(5);
  EXPECT_TRUE(h.Requests().empty()) << "nothing before the answer";
  EXPECT_EQ(LastQuestion(), "确定出售吗？");
  ASSERT_TRUE(h.PressYes());
  auto sell = h.Sent<LogicSer::ReqUsedItem>(MsgId::UsedItem);
  ASSERT_NE(sell, nullptr);
  // Using and selling share one message; UseType 1 uses the listed items and 2 sells them.
  EXPECT_EQ(sell->UseType, 2);
  EXPECT_EQ(sell->List[0]->ItemUUID, 3);
  EXPECT_EQ(sell->List[0]->Count, 5);
  EXPECT_TRUE(h.LastRequest().needWait);
  // Index 2 holds UUID 3, so erasing it moves the weapon with UUID 4 from cell 3 to cell 2. The
  // reply body is empty, so the redraw has to read the bag list.
  Bag().erase(Bag().begin() + 2);  // the item-change push took the potions out
  h.Reply(MsgId::UsedItem, LogicSer::ResUsedItem{});
  h.Step(20);
  EXPECT_EQ(SlotOf(2)->thisItem()->ItemUUID, 4) << "redrawn from the bag";

  // Equipment is sold whole after the question; no answer, no request.
  h.ClearRequests();
  ASSERT_TRUE(TapEntry(2));
  ASSERT_TRUE(Press("出售"));
  ASSERT_TRUE(h.PressNo());
  EXPECT_TRUE(h.Requests().empty());
  ASSERT_TRUE(TapEntry(2));
  ASSERT_TRUE(Press("出售"));
  ASSERT_TRUE(h.PressYes());
  // No Pick call is needed: equipment goes straight to the question and is sent with a count of 1.
  EXPECT_EQ(h.Sent<LogicSer::ReqUsedItem>(MsgId::UsedItem)->List[0]->Count, 1);
}

TEST_F(BagTest, UsedScrollsChangeTheRoleRecord) {
  struct Case {
    const char* what;
    int32_t itemId;
    int64_t count;
    // Runs after the request is sent and before its reply, so the case's starting state is what
    // the local effect finds. Times are absolute seconds, not remaining durations.
    std::function<void(LogicSer::AccountInfo&, int64_t now)> before;
    std::function<void(const LogicSer::AccountInfo&, int64_t now)> after;
  };
  const std::vector<Case> cases = {
      {"double bonus of rate 2 running: extended", kDouble, 3,
       [](auto& r, int64_t now) { r.ExpRateNum = 2, r.LeftDoubleTime = now + 600; },
       [](const auto& r, int64_t now) {
         // Three scrolls of 3600 s add 10800 s to the running end: 600 s left becomes 11400 s.
         EXPECT_EQ(r.LeftDoubleTime, now + 600 + 10800);
         EXPECT_EQ(r.ExpRateNum, 2);
       }},
      {"bonus of rate 3 running: replaced", kDouble, 3,
       [](auto& r, int64_t now) { r.ExpRateNum = 3, r.LeftDoubleTime = now + 600; },
       [](const auto& r, int64_t now) {
         // A different rate is not extended: the 600 s left are dropped and the new bonus counts
         // from now.
         EXPECT_EQ(r.LeftDoubleTime, now + 10800);
         EXPECT_EQ(r.ExpRateNum, 2);
       }},
      {"month card run out", kMonthCard, 2, [](auto& r, int64_t now) { r.MonthCardSecLeft = now - 100; },
       [](const auto& r, int64_t now) {
         EXPECT_TRUE(r.MonthCardUser);
         // An expired end time is not a base to add to: two cards of 30 days count from now, not
         // from 100 s ago.
         EXPECT_EQ(r.MonthCardSecLeft, now + 2 * 30 * 86400);
       }},
      {"owned appearance expired: restarts from now", kFrame, 1,
       [](auto& r, int64_t now) {
         auto owned = std::make_shared<LogicSer::FashionInfo>();
         // The same appearance id that the scroll grants, already expired, so the existing record
         // must be renewed and no second one added.
         owned->FId = 1, owned->EndTime = now - 10;
         r.FashionList = {owned};
       },
       [](const auto& r, int64_t now) {
         ASSERT_EQ(r.FashionList.size(), 1u);
         EXPECT_EQ(r.FashionList[0]->EndTime, now + 2 * 86400);
       }},
      {"new appearance: appended", kFrame, 3, [](auto& r, int64_t) { r.FashionList.clear(); },
       [](const auto& r, int64_t now) {
         ASSERT_EQ(r.FashionList.size(), 1u);
         EXPECT_EQ(r.FashionList[0]->FId, 1);
         EXPECT_FALSE(r.FashionList[0]->Used);
         // Count times days: three scrolls of 2 days give 6 days, and the appearance is owned but
         // not put on.
         EXPECT_EQ(r.FashionList[0]->EndTime, now + 3 * 2 * 86400);
       }},
      {"instance scroll: back to the battle page, stored map kept", kInstance, 1,
       [](auto& r, int64_t) { r.MapId = 7; },
       [this](const auto& r, int64_t) {
         EXPECT_EQ(r.MapId, 7);
         EXPECT_TRUE(h.ui().BottomToggle(UIManager::UIType::BattlePage)->turnedOn());
         EXPECT_TRUE(h.RequestsOf(MsgId::GameInstanceEnterMap).empty()) << "no map request";
       }},
      {"other shapes: nothing", kOil, 1, [](auto& r, int64_t) { r.LeftDoubleTime = 5, r.MonthCardSecLeft = 6; },
       [](const auto& r, int64_t) {
         // The odd values 5 and 6 are markers: a write to either field by this scroll would show.
         EXPECT_EQ(r.LeftDoubleTime, 5);
         EXPECT_EQ(r.MonthCardSecLeft, 6);
       }},
  };
  Bag().push_back(Entry(1, kWeapon));
  OpenBag();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The instance scroll case leaves the battle page selected, so each pass returns to the role
    // page before tapping in the bag.
    h.ui().BottomToggle(UIManager::UIType::RolePage)->SetTurnedOn(true);
    Bag() = {Entry(50, c.itemId, c.count)};
    bag->Show();
    ASSERT_TRUE(TapEntry(0));
    ASSERT_TRUE(Press("使用"));
    // A single item skips the picker, and Pick fails when none is shown.
    if (c.count > 1) Pick(c.count);
    ASSERT_EQ(h.Sent<LogicSer::ReqUsedItem>(MsgId::UsedItem)->List[0]->Count, c.count);
    c.before(h.Role(), UtilsExtend::CurTimeOfSeconds());
    h.Reply(MsgId::UsedItem, LogicSer::ResUsedItem{});
    h.Step(20);
    c.after(h.Role(), UtilsExtend::CurTimeOfSeconds());
  }
  EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(BagTest, AnInstanceScrollMovesTheWorldViewThereFor1800Seconds) {
  // The world view and the battle page from their templates, as the end of loading makes them.
  ASSERT_TRUE(BattleInstance::CreateView());
  ASSERT_TRUE(ScriptHost::ResourcesLoader::LoadPrefab("battle/battlePage")->Instantiate(h.ui().uiGroup.get()));
  ASSERT_TRUE(BattlePage::instance);
  std::vector<std::string> battleLines;
  // Subscribed before the scroll is used, since the battle lines are posted while its reply is
  // handled.
  const int listener = engine::Notices::Subscribe([&](const engine::Notice& n) {
    if (n.kind == engine::Notices::kBattle) battleLines.push_back(n.text);
  });
  h.Role().MapId = 7;
  Bag() = {Entry(50, kInstance)};
  OpenBag();
  ASSERT_TRUE(TapEntry(0));
  ASSERT_TRUE(Press("使用"));
  h.Reply(MsgId::UsedItem, LogicSer::ResUsedItem{});
  h.Step(20);
  engine::Notices::Unsubscribe(listener);

  const PlanTable::Instance* map = BattleInstance::GetBattleInstance()->CurMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Id, 45) << "the scroll's DurMax names the map";
  EXPECT_EQ(h.Role().MapId, 7) << "the stored map is kept";
  EXPECT_TRUE(h.ui().BottomToggle(UIManager::UIType::BattlePage)->turnedOn());
  // The entering line may stand anywhere among the battle lines, but the remaining time must be
  // the last one posted.
  EXPECT_NE(std::find(battleLines.begin(), battleLines.end(), "进入地图 " + map->Name), battleLines.end());
  EXPECT_EQ(battleLines.back(), "副本停留时间剩余" + UtilsExtend::GetDay(int64_t{1800}));
  EXPECT_TRUE(h.RequestsOf(MsgId::GameInstanceEnterMap).empty());
}

TEST_F(BagTest, OnlyScrollsHaveALocalEffect) {
  h.Role().FashionList.clear();
  auto notScroll = Entry(2, kFrame);
  // The item id still points to a scroll row, so this shows that the entry's own ItemType decides
  // whether there is an effect.
  notScroll->ItemType = LogicSer::EquipType::ItemTypeDRUG;
  // Called directly, without a request or reply, to test the local effect by itself.
  RolePackage::UseItemFlash(*notScroll, 1);
  RolePackage::UseItemFlash(*Entry(3, 99999), 1);  // no item row
  EXPECT_TRUE(h.Role().FashionList.empty());
  // The same item with its table kind does add the appearance, which proves that the two calls
  // above were stopped by their kind and missing row.
  RolePackage::UseItemFlash(*Entry(4, kFrame), 1);
  EXPECT_EQ(h.Role().FashionList.size(), 1u);
}

TEST_F(BagTest, TheButtonRowOpensTheSubPagesBehindTheirGate) {
  OpenBag();
  engine::SceneObject* package = At(window, "page/package");
  EXPECT_FALSE(Shown(At(package, "itemSellPage")));
  ASSERT_TRUE(Tap(package, "btnGroup/sellBtn"));
  EXPECT_TRUE(Shown(At(package, "itemSellPage")));
  ASSERT_TRUE(Tap(package, "itemSellPage/bg"));
  EXPECT_FALSE(Shown(At(package, "itemSellPage")));

  // Dismantling unlocks at level 6.
  ASSERT_TRUE(Tap(package, "btnGroup/takePartBtn"));
  // The tap itself is taken even while locked; the gate answers with a toast and leaves the page
  // hidden.
  EXPECT_FALSE(Shown(At(package, "equipTakePartPage")));
  EXPECT_EQ(LastToast(), "等级达到6级后解锁装备拆解");
  // Level 6 is the first that passes, and the bag is not reopened, so the gate reads the level at
  // each tap.
  h.SetLevel(6);
  ASSERT_TRUE(Tap(package, "btnGroup/takePartBtn"));
  EXPECT_TRUE(Shown(At(package, "equipTakePartPage")));
}

}  // namespace
}  // namespace chartest
