// The lucky box: the cost shown as picks are made on a board, the pick request and its reply
// (won slot dark, new board, prize window), the light's path and the wait while it runs, and
// the daily limit of ad refreshes.
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "engine/ui/toggle.h"
#include "pages/social/roll_lottery.h"
#include "protocol/logic/activities.h"
#include "protocol/logic/msg_id.h"
#include "shell/items/item_slot.h"
#include "shell/ui/ui_doors.h"
#include "tests/pages_hub/hub_fixture.h"

namespace {

// Plays picks on the lucky box and checks the cost, the won slot, the prize window and the light
// that runs to it. The role's board maps a slot number, counted from 1, to a prize row, and has to
// be filled before the page is shown. A test presses a pick button, Picked answers with the won
// slot and perhaps a new board, and the prize then comes at once or after the light, depending on
// the Stop toggle. Picks made, slots won and ad refreshes used live in the role, so they are
// checked there as well as on the page.
class LotteryTest : public hubtest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    PlanTable::ConfigManager::GetInstance();
    // Kept because the ad test puts a lambda with references to its own locals behind this door.
    // TearDown must put the old function back, or the door would outlive those locals.
    savedAd = UIDoors::getAd.function();
    // The starting board is slot k with prize row k, so a later board of 16 + k differs in each
    // slot.
    for (int k = 1; k <= RollLottery::maxCnt; ++k) h.Role().LotteryData.Set(k, k);
  }
  void TearDown() override {
    UIDoors::getAd.Set(savedAd);
    HubTest::TearDown();
  }
  void Show() {
    MakeHub(100);
    OpenGrid("幸运开箱");
    ASSERT_TRUE(Shown(Sub("newLottery")));
  }
  std::string Need() const { return TextAt(Sub("newLottery", "Need")); }
  static std::string Cost(int ingots, int keys) {
    return "本次需要消耗元宝" + std::to_string(ingots) + " \n或" + std::to_string(keys) + "个钥匙";
  }
  RollLottery* Page() const { return h.Find(Sub("newLottery"))->GetComponent<RollLottery>(); }
  ItemSlot* Slot(int k) const {
    engine::SceneObject* go = h.Find(Sub("newLottery", "lottery/slot" + std::to_string(k) + "/slot"));
    return go ? go->GetComponent<ItemSlot>() : nullptr;
  }
  // A missing icon counts as not dark, the same as a lit one.
  bool Dark(int k) const {
    engine::SceneObject* icon = h.Find(Sub("newLottery", "lottery/slot" + std::to_string(k) + "/slot/item"));
    return icon && icon->GetComponent<engine::Image>()->color == ItemSlot::blackColor();
  }
  void StopAnimation(bool on) {
    h.Find(Sub("newLottery", "Stop"))->GetComponent<engine::Toggle>()->SetTurnedOnQuietly(on);
  }
  // Without a second argument the reply carries an empty board, which leaves the current one in
  // place.
  void Picked(int32_t index, Serializer::OrderedMap<int32_t, int32_t> board = {}) {
    LogicSer::ResLotteryPick res;
    res.PickedIndex = index;
    res.NewSlot = std::move(board);
    res.Reward = {Gold(100)};
    h.Reply(LogicSer::MsgId::LotteryPick, res);
    h.Step(40);
  }
  decltype(UIDoors::getAd)::Function savedAd;
};

TEST_F(LotteryTest, TheCostGrowsWithEachPickAndANewBoardStartsAtTheLowestAgain) {
  Show();
  ASSERT_NE(Slot(16), nullptr);
  // Prize row 1 gives item 186; the new board below puts row 17 here instead.
  EXPECT_EQ(Slot(1)->thisItem()->ItemId, 186);
  EXPECT_EQ(Need(), Cost(200, 1));
  EXPECT_EQ(TextAt(Sub("newLottery", "Count/Text")), "0");
  StopAnimation(true);

  struct Pick {
    const char* button;
    LogicSer::PickType type;
    int32_t won;
  };
  int picks = 0;
  for (const Pick p : {Pick{"startBtn", LogicSer::PickType::KeyPick, 3},
                       Pick{"diamondBtn", LogicSer::PickType::DiamondPick, 7}}) {
    ASSERT_TRUE(Press(Sub("newLottery", p.button)));
    auto req = h.Sent<LogicSer::ReqLotteryPick>(LogicSer::MsgId::LotteryPick);
    ASSERT_NE(req, nullptr);
    EXPECT_EQ(req->PickType, p.type);
    EXPECT_TRUE(h.LastRequest().needWait);
    const int64_t gold = ServerData::goldCnt();
    Picked(p.won);
    ++picks;
    EXPECT_EQ(ServerData::goldCnt(), gold + 100) << "with Stop on the prize comes at once";
    // The list of windows keeps those already confirmed, so it grows with each pick even though
    // every window is closed before the next.
    EXPECT_EQ(WindowTexts(TipsNode::Kind::ItemList).size(), static_cast<size_t>(picks));
    EXPECT_TRUE(Dark(p.won));
    ASSERT_TRUE(h.PressConfirm());
  }
  EXPECT_EQ(WindowTexts(TipsNode::Kind::ItemList).front(), RollLottery::kPrizeTitle);
  // Two picks made: the cost has gone from 200 ingots or 1 key to 600 or 3.
  EXPECT_EQ(Need(), Cost(600, 3));
  EXPECT_FALSE(Dark(1));

  // A reply with a new board replaces it: nothing dark, the cost back at its lowest.
  ASSERT_TRUE(Press(Sub("newLottery", "startBtn")));
  Serializer::OrderedMap<int32_t, int32_t> board;
  for (int k = 1; k <= RollLottery::maxCnt; ++k) board.Set(k, 16 + k);
  // Overwrites the 32 set by the loop, leaving slot 16 with a row that the table lacks.
  board.Set(16, 99999);  // no such prize row
  const int32_t kept = Slot(16)->thisItem()->ItemId;
  h.ClearLogs();
  Picked(5, board);
  EXPECT_EQ(Need(), Cost(200, 1));
  EXPECT_EQ(h.Role().LotteryPickTimes, 0);
  EXPECT_TRUE(h.Role().LotteryPicked.empty());
  // Slot 3 was won on the old board; the new board clears its mark along with the count and the
  // list of picks.
  EXPECT_FALSE(Dark(3));
  EXPECT_EQ(Slot(1)->thisItem()->ItemId, 1) << "row 17 is gold";
  EXPECT_EQ(Slot(16)->thisItem()->ItemId, kept) << "a slot without a prize row keeps what it showed";
  EXPECT_TRUE(h.Logged("lottery row 99999"));
}

TEST_F(LotteryTest, TheLightRunsThreeLapsAndAFourthToTheWonSlotAndPicksWaitForIt) {
  Show();
  RollLottery* page = Page();
  struct Case {
    int32_t won;
    size_t steps;
    float lastWait;
  };
  for (const Case c : {Case{1, 49, 20}, Case{5, 53, 100}, Case{16, 64, 300}}) {
    const auto path = page->PathTo(c.won);
    // Three laps of 16 slots and then on to the won one: 48 + 1 = 49, 48 + 5 = 53, 48 + 16 = 64.
    EXPECT_EQ(path.size(), c.steps) << c.won;
    // The last wait grows with the slot: 20 for slot 1 and 5 x 20 = 100 for slot 5, but slot 16
    // ends at 300 and not at 320.
    EXPECT_FLOAT_EQ(path.rbegin()->second, c.lastWait) << c.won;
  }
  // The first lap speeds up from a wait of 340 to one of 40, and the third still ends at 40.
  EXPECT_FLOAT_EQ(page->roundList.at(1), 340);
  EXPECT_FLOAT_EQ(page->roundList.at(16), 40);
  EXPECT_FLOAT_EQ(page->roundList.at(48), 40);

  StopAnimation(false);
  ASSERT_TRUE(Press(Sub("newLottery", "startBtn")));
  Picked(2);
  EXPECT_TRUE(page->starting);
  h.ClearRequests();
  ASSERT_TRUE(Press(Sub("newLottery", "diamondBtn")));
  EXPECT_EQ(LastToast(), RollLottery::kWait);
  // The second pick is turned away on the client with a toast; no request leaves while the light
  // runs.
  EXPECT_TRUE(h.Requests().empty());
  EXPECT_TRUE(WindowTexts(TipsNode::Kind::ItemList).empty()) << "the prize waits for the light";
  // Must outlast the whole path to slot 2, which is 48 + 2 = 50 steps.
  h.Step(8000);
  EXPECT_FALSE(page->starting);
  EXPECT_EQ(WindowTexts(TipsNode::Kind::ItemList).size(), 1u);
  // The light stays on at the won slot and is off at the others it passed.
  for (int k = 1; k <= RollLottery::maxCnt; ++k)
    EXPECT_EQ(h.Find(Sub("newLottery", "lottery/slot" + std::to_string(k) + "/light"))->ownShown(), k == 2) << k;
  EXPECT_TRUE(Dark(2));

  // A won slot off the board: counted, nothing marked or run, the prize at once.
  for (const int32_t off : {0, 17}) {
    // Closes the window of the round before, so that the next pick starts with none open.
    ASSERT_TRUE(h.PressConfirm());
    ASSERT_TRUE(Press(Sub("newLottery", "startBtn")));
    const int32_t times = h.Role().LotteryPickTimes;
    const size_t marked = h.Role().LotteryPicked.size();
    const size_t windows = WindowTexts(TipsNode::Kind::ItemList).size();
    Picked(off);
    // Stop is still off here, so the prize comes at once because there is no path to run, not
    // because of the toggle.
    EXPECT_FALSE(page->starting) << off;
    EXPECT_EQ(h.Role().LotteryPickTimes, times + 1) << off;
    EXPECT_EQ(h.Role().LotteryPicked.size(), marked) << off;
    EXPECT_EQ(WindowTexts(TipsNode::Kind::ItemList).size(), windows + 1) << off;
    EXPECT_TRUE(h.Logged("is not on the board")) << off;
  }
}

TEST_F(LotteryTest, AdRefreshesGiveANewBoardUpToThreeADay) {
  int videos = 0;
  bool fail = false;
  // Stands in for the video and answers before it returns. Both locals are held by reference, so
  // setting fail later changes how the next video ends.
  UIDoors::getAd.Set([&](UIManager&, std::function<void()> complete, std::function<void(const std::string&)> error) {
    ++videos;
    if (fail) error("广告加载失败");
    else complete();
  });
  // Two of the three daily refreshes are used, which leaves one.
  h.Role().LotteryAdFlashTimes = 2;
  // A raised pick count makes the reset visible: after the refresh the cost must be back at its
  // lowest.
  h.Role().LotteryPickTimes = 4;
  Show();
  ASSERT_TRUE(Press(Sub("newLottery", "flashBtn")));
  ASSERT_EQ(h.RequestsOf(LogicSer::MsgId::FlashBoxList).size(), 1u);
  EXPECT_TRUE(h.LastRequest().needWait);
  LogicSer::ResFlashBoxList res;
  for (int k = 1; k <= RollLottery::maxCnt; ++k) res.NewSlot.Set(k, 16 + k);
  h.Reply(LogicSer::MsgId::FlashBoxList, res);
  h.Step(40);
  EXPECT_EQ(h.Role().LotteryAdFlashTimes, 3);
  EXPECT_EQ(Need(), Cost(200, 1));
  EXPECT_EQ(Slot(1)->thisItem()->ItemId, 1);

  h.ClearRequests();
  ASSERT_TRUE(Press(Sub("newLottery", "flashBtn")));
  EXPECT_EQ(LastToast(), RollLottery::kNoTimes);
  // Still 1: the limit is checked before a video is played, so the player does not watch one for
  // nothing.
  EXPECT_EQ(videos, 1);

  // Gives refreshes back, so that the failed video, and not the limit, is what stops the request.
  h.Role().LotteryAdFlashTimes = 0;
  fail = true;
  ASSERT_TRUE(Press(Sub("newLottery", "flashBtn")));
  EXPECT_EQ(LastAlert(), "广告加载失败");
  EXPECT_TRUE(h.Requests().empty());
}

}  // namespace
