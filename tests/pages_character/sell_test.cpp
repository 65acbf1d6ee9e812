// The selling options page: stored values shown without sending, every change sent with all six
// values, the level held past zero, the manual sell filter, clearing the medals, and the record
// of the current role read at each showing.
#include <string>
#include <vector>

#include "net/player/server_data.h"
#include "pages/character/item_sell.h"
#include "pages/character/role_package.h"
#include "protocol/logic/account.h"
#include "protocol/logic/items.h"
#include "protocol/logic/msg_id.h"
#include "tests/pages_character/character_fixture.h"

namespace chartest {
namespace {

using LogicSer::MsgId;

// The levels sit on both sides of the thresholds used below. Against 10, the weapons of level 1
// and 7 are under it and the one of level 13 is not. The medal's level 10 is not under 10, but it
// is under 11.
constexpr int32_t kWeapon1 = 118;  // NeedLevel 1
constexpr int32_t kWeapon7 = 127;  // NeedLevel 7
constexpr int32_t kWeapon13 = 137; // NeedLevel 13
constexpr int32_t kMedal = 77;     // NeedLevel 10
constexpr int32_t kPotion = 31;

class SellTest : public CharacterTest {
 protected:
  engine::SceneObject* page = nullptr;

  // Puts a copy of the options on the role record, then reaches the page by its real button. It
  // must run before anything that reads page, which stays null until then. A failed ASSERT here
  // leaves just this helper, not the test that called it.
  void Open(const LogicSer::AutoSell& options) {
    h.Role().AutoSell = std::make_shared<LogicSer::AutoSell>(options);
    engine::SceneObject* window = OpenRoleWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Tap(window, "page/package/btnGroup/sellBtn"));
    page = At(window, "page/package/itemSellPage");
    ASSERT_TRUE(Shown(page));
  }
  // Follows the harness's role record at each call, so a change the page makes to that record
  // shows up at once. It needs the AutoSell that Open sets.
  LogicSer::AutoSell& Options() { return *h.Role().AutoSell; }
  std::string LevelLine() { return TextAt(page, "page/lvVal")->text; }
  // Reads the instance ids from the sell request in the order they were sent. With no request the
  // result is empty, so a comparison with a filled list fails instead of crashing.
  std::vector<int64_t> SoldUids() {
    std::vector<int64_t> out;
    if (auto req = h.Sent<LogicSer::ReqUsedItem>(MsgId::UsedItem)) {
      EXPECT_EQ(req->UseType, 2);
      for (const auto& i : req->List) out.push_back(i->ItemUUID);
    }
    return out;
  }
};

LogicSer::AutoSell Opts(int32_t level, bool white, bool green, bool blue, bool red, bool medal) {
  LogicSer::AutoSell o;
  o.MinLevel = level, o.White = white, o.Green = green, o.Blue = blue, o.Red = red, o.Medal = medal;
  return o;
}

TEST_F(SellTest, StoredValuesShowWithoutSendingAndEachChangeSendsAllSix) {
  Open(Opts(20, true, false, false, false, true));
  EXPECT_TRUE(ToggleAt(page, "page/btnGroup/1")->turnedOn());
  EXPECT_FALSE(ToggleAt(page, "page/btnGroup/2")->turnedOn());
  EXPECT_TRUE(ToggleAt(page, "page/lvVal/medal")->turnedOn());
  EXPECT_EQ(LevelLine(), "20        级以下");
  // Showing the page sets the toggles from the stored values. If that counted as a change by the
  // player, a request would already be waiting here.
  EXPECT_TRUE(h.Requests().empty());

  ASSERT_TRUE(Tap(page, "page/btnGroup/2"));
  EXPECT_TRUE(Options().Green);
  auto req = h.Sent<LogicSer::ReqAutoGameOption>(MsgId::AutoGameOption);
  ASSERT_NE(req, nullptr);
  // The request repeats the level and the medal choice although just one quality was tapped. Zero
  // to Three follow the buttons 1 to 4: white was stored on, green was just switched on, blue and
  // red stay off.
  EXPECT_EQ(req->Lv, 20);
  EXPECT_TRUE(req->ContainMedal);
  EXPECT_TRUE(req->Zero);
  EXPECT_TRUE(req->One);
  EXPECT_FALSE(req->Two);
  EXPECT_FALSE(req->Three);
  EXPECT_TRUE(h.LastRequest().needWait);
  h.Reply(MsgId::AutoGameOption, LogicSer::ResAutoGameOption{});
  h.Step(20);
  EXPECT_EQ(LastToast(), "设置成功");

  ASSERT_TRUE(Tap(page, "page/lvVal/medal"));
  // Sent gives the newest request of that kind: the first one carried ContainMedal as true, and
  // this one must carry false.
  EXPECT_FALSE(h.Sent<LogicSer::ReqAutoGameOption>(MsgId::AutoGameOption)->ContainMedal);
  EXPECT_EQ(h.RequestsOf(MsgId::AutoGameOption).size(), 2u);
}

TEST_F(SellTest, TheLevelButtonsChangeWhileHeldAndSendOnRelease) {
  Open(Opts(1, false, false, false, false, false));
  // A quick tap: one step, one request.
  engine::SceneObject* add = At(page, "page/lvVal/add");
  // Touch down and touch up are sent separately because the level changes during the hold and the
  // request goes out on release. One frame between them is a single step, from 1 to 2.
  engine::EventRouter::TouchDown(add);
  h.Frames(1);
  engine::EventRouter::TouchUp(add);
  h.Frames(1);
  EXPECT_EQ(Options().MinLevel, 2);
  EXPECT_EQ(LevelLine(), "2        级以下");
  ASSERT_EQ(h.RequestsOf(MsgId::AutoGameOption).size(), 1u);
  EXPECT_EQ(h.Sent<LogicSer::ReqAutoGameOption>(MsgId::AutoGameOption)->Lv, 2);
  h.Reply(MsgId::AutoGameOption, LogicSer::ResAutoGameOption{});
  h.Step(20);

  // Held past zero: the negative level is shown and sent as it is, once.
  engine::SceneObject* desc = At(page, "page/lvVal/desc");
  engine::EventRouter::TouchDown(desc);
  // The hold starts from level 2, so steps of one need at least three of them to get below zero.
  // The exact number reached is read from the record afterwards instead of being fixed here.
  h.Step(700);
  EXPECT_EQ(h.RequestsOf(MsgId::AutoGameOption).size(), 1u) << "nothing while held";
  engine::EventRouter::TouchUp(desc);
  h.Frames(1);
  const int32_t level = Options().MinLevel;
  EXPECT_LT(level, 0);
  EXPECT_EQ(LevelLine(), std::to_string(level) + "        级以下");
  ASSERT_EQ(h.RequestsOf(MsgId::AutoGameOption).size(), 2u);
  EXPECT_EQ(h.Sent<LogicSer::ReqAutoGameOption>(MsgId::AutoGameOption)->Lv, level);
}

TEST_F(SellTest, TheManualSellTakesWhatTheOptionsName) {
  Bag() = {
      Entry(1, kWeapon1, 1, 0),  Entry(2, kWeapon1, 1, 1), Entry(3, kWeapon1, 1, 2), Entry(4, kWeapon1, 1, 3),
      Entry(5, kWeapon1, 1, 4),  Entry(6, kWeapon1, 1, 5), Entry(7, kWeapon7, 1, 0), Entry(8, kWeapon13, 1, 0),
      Entry(9, kMedal, 1, 0),    Entry(10, kPotion, 20),
  };
  auto fashion = Entry(11, kWeapon1);
  // This entry has the table id of the level 1 weapon that does get sold, so its changed kind is
  // what must keep it out of the selection.
  fashion->ItemType = LogicSer::EquipType::ItemTypeFashionWeapon;
  Bag().push_back(fashion);
  // Threshold 10 with white, blue and red on. Green is off, so entry 2 stays in the bag and the
  // question below does not name that colour.
  Open(Opts(10, true, false, true, true, false));
  ASSERT_TRUE(Tap(page, "page/confirm"));
  EXPECT_EQ(LastQuestion(), "手动出售将自动出售所有低于您等级10以下 白色  蓝色  红色  装备");
  ASSERT_TRUE(h.PressYes());
  // Below level 10, Star 0/2/3; never Star 4 or 5, the medal (Medal off), potions or fashion.
  EXPECT_EQ(SoldUids(), (std::vector<int64_t>{1, 3, 4, 7}));
  EXPECT_FALSE(h.LastRequest().needWait);
  EXPECT_EQ(h.Sent<LogicSer::ReqUsedItem>(MsgId::UsedItem)->List[0]->Count, 1);

  // With Medal on, a medal below the threshold goes too.
  auto options = Opts(11, true, false, false, false, true);
  // The three are entries 1 and 7, white weapons of level 1 and 7, and entry 9, the medal, whose
  // level 10 is below 11. Entry 8 needs level 13 and stays.
  EXPECT_EQ(ItemSell::ManualSellSelection(options, Bag()).size(), 3u);
  // A negative threshold or all qualities off select nothing.
  EXPECT_TRUE(ItemSell::ManualSellSelection(Opts(-3, true, true, true, true, true), Bag()).empty());
  // The medal switch does not select by itself: level 10 is far below 99 and Medal is on, yet with
  // every quality off the medal stays.
  EXPECT_TRUE(ItemSell::ManualSellSelection(Opts(99, false, false, false, false, true), Bag()).empty());

  // The reply redraws the bag and closes the page.
  h.Reply(MsgId::UsedItem, LogicSer::ResUsedItem{});
  h.Step(20);
  EXPECT_FALSE(Shown(page));
}

TEST_F(SellTest, NothingMatchingFloatsAndSendsNothing) {
  Bag() = {Entry(1, kWeapon1, 1, 0), Entry(2, kPotion, 3)};
  // The weapon is white and of level 1, well under 50, but white is off. Medal is on with no medal
  // in the bag, so both sell buttons come up empty.
  Open(Opts(50, false, false, false, false, true));
  ASSERT_TRUE(Tap(page, "page/confirm"));
  ASSERT_TRUE(h.PressYes());
  EXPECT_EQ(LastToast(), "没有可以出售的装备");
  ASSERT_TRUE(Tap(page, "page/sellMedal"));
  EXPECT_EQ(LastQuestion(), "是否确定清空背包内全部的勋章？此操作无法撤销，请慎重！！");
  ASSERT_TRUE(h.PressYes());
  EXPECT_EQ(LastToast(), "没有可以出售的勋章");
  EXPECT_TRUE(h.Requests().empty());
  EXPECT_TRUE(Shown(page));
}

TEST_F(SellTest, ClearingMedalsSellsEveryMedal) {
  // Star 4 and a second medal id, 97, are in the bag while all options are off and the level is 0.
  // Both medals must still go, so this button does not use the stored filter.
  Bag() = {Entry(1, kMedal, 1, 4), Entry(2, kWeapon1), Entry(3, kMedal + 20, 1, 0)};
  Open(Opts(0, false, false, false, false, false));
  ASSERT_TRUE(Tap(page, "page/sellMedal"));
  ASSERT_TRUE(h.PressYes());
  EXPECT_EQ(SoldUids(), (std::vector<int64_t>{1, 3}));
  h.Reply(MsgId::UsedItem, LogicSer::ResUsedItem{});
  h.Step(20);
  EXPECT_FALSE(Shown(page));
}

TEST_F(SellTest, APageShownAfterARelogInShowsAndEditsTheNewRecord) {
  Open(Opts(20, true, false, false, false, false));
  Tap(page, "bg");
  EXPECT_FALSE(Shown(page));

  // The relogin replaces the role record, its options and the role.
  auto fresh = std::make_shared<LogicSer::AccountInfo>(h.Role());
  fresh->UUID = 77;
  // Copying the account record copies the pointer to its options. Without a new AutoSell here both
  // records would share one, and the check that the old one is untouched could not hold.
  fresh->AutoSell = std::make_shared<LogicSer::AutoSell>(Opts(33, false, true, false, false, false));
  ServerData::roleInfo = fresh;
  ItemSell::autoCombine(true);

  // The page object is the one from before the relogin, shown again directly. It can display 33
  // and the green toggle just by reading the current record again when it is shown.
  page->SetShown(true);
  EXPECT_FALSE(ToggleAt(page, "page/btnGroup/1")->turnedOn());
  EXPECT_TRUE(ToggleAt(page, "page/btnGroup/2")->turnedOn());
  EXPECT_TRUE(ToggleAt(page, "page/autoCombine")->turnedOn());
  EXPECT_EQ(LevelLine(), "33        级以下");
  EXPECT_TRUE(h.Requests().empty());

  ASSERT_TRUE(Tap(page, "page/btnGroup/4"));
  EXPECT_TRUE(fresh->AutoSell->Red);
  EXPECT_FALSE(Options().Red) << "the old record is left alone";
  EXPECT_EQ(h.Sent<LogicSer::ReqAutoGameOption>(MsgId::AutoGameOption)->Lv, 33);
}

}  // namespace
}  // namespace chartest
