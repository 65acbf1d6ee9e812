// The mining page: the status line frame by frame over a whole dig, the end of a dig, videos,
// protection, collecting, the mine list and a plunder with its replay.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/host/utils_extend.h"
#include "net/player/server_data.h"
#include "pages/social/dig_mine_page.h"
#include "protocol/logic/mining.h"
#include "shell/ui/ui_doors.h"
#include "tests/pages_guild/guild_fixture.h"

namespace {

using LogicSer::MsgId;

// Builds one row for the mine list. The owner id is what a plunder later sends as RoleId, the
// level picks the row's picture, and the power is shown as its combat strength.
std::shared_ptr<LogicSer::DigMineData> Mine(const std::string& name, int64_t owner, int32_t level, int32_t power) {
  auto m = std::make_shared<LogicSer::DigMineData>();
  m->Name = name;
  m->BelongRole = owner;
  m->Level = level;
  m->BattleCnt = power;
  return m;
}

// Keeps the mine and video records as shared pointers that the role also holds. A test can
// therefore set the state by hand in mine and ads, and read there what the page wrote after a
// reply.
class MineTest : public guildtest::SubPageTest {
 protected:
  void SetUp() override {
    SubPageTest::SetUp();
    mine = std::make_shared<LogicSer::MineRoleData>();
    // These counts come back in the texts the tests expect: 3 digs give "3/3" and 5 plunders give
    // the "5次" of the plunder question.
    mine->DigMineTimes = 3;
    mine->DigMinePkTimes = 5;
    h.Role().MineData = mine;
    ads = std::make_shared<LogicSer::AdTime>();
    ads->LeftDigMineDecTimes = 6;
    ads->LeftSuperDigTimes = 2;
    h.Role().AdTimes = ads;
    if (!h.Role().Package) h.Role().Package = std::make_shared<LogicSer::Package>();
    // Stands in for the video player and answers inside the call, with no wait. videoError is read
    // at each call, so a test can fail one video and let the next one through by changing the
    // string between two taps.
    UIDoors::getAd.Set([this](UIManager&, std::function<void()> complete, std::function<void(const std::string&)> error) {
      if (videoError.empty()) complete();
      else error(videoError);
    });
  }
  void Open() { MakePage("gamePlay/content/biqiKuangQu", "biqiKuangQu"); }
  std::string Status() const { return TextOf("DigTimes"); }
  // Joins both button labels into one string, so a single comparison shows which level is being
  // dug.
  std::string Labels() const { return TextOf("normal/Button/Text") + "|" + TextOf("high/Button/Text"); }
  // Starts a dig of the level; the reply carries endTimeSec.
  void StartDig(const char* button, int32_t level, int64_t endTimeSec) {
    ASSERT_TRUE(Tap(button));
    ASSERT_TRUE(h.PressYes());
    auto req = h.Sent<LogicSer::ReqDigMineStart>(MsgId::DigMineStart);
    ASSERT_NE(req, nullptr);
    EXPECT_EQ(req->Level, level);
    EXPECT_TRUE(h.LastRequest().needWait);
    LogicSer::ResDigMineStart res;
    res.EndTimeSec = endTimeSec;
    h.Reply(MsgId::DigMineStart, res);
    // The page's state is checked only after a 20 ms step has run on the reply.
    h.Step(20);
  }

  std::shared_ptr<LogicSer::MineRoleData> mine;
  std::shared_ptr<LogicSer::AdTime> ads;
  std::string videoError;

  // The page's round-battle panel and the line of its replay's time left.
  BattleRoundInstance* Panel() const { return At(P("battle"))->GetComponent<BattleRoundInstance>(); }
  std::string TimeLeft() const { return TextOf("battle/Time"); }
  // Runs frames while the panel replays, at most limitMills; how long it ran on.
  int64_t PlayOut(int64_t limitMills = 70000) {
    int64_t ran = 0;
    while (Panel()->Replaying() && ran < limitMills) {
      h.Step(20);
      ran += 20;
    }
    return ran;
  }
};

// Takes one high-level dig from the refused question through start, two time cuts and collecting.
// The parts build on each other: the cuts use the end time set by the start, and collecting needs
// the dig that the second cut finished.
TEST_F(MineTest, StatusFollowsAWholeDigFrameByFrame) {
  Open();
  EXPECT_EQ(Status(), "挖矿次数3/3");
  // Kept for comparison because the page does not write the labels while no dig has run.
  const std::string before = Labels();

  ASSERT_TRUE(Tap("normal/Button"));
  EXPECT_EQ(LastQuestion(), "是否确定开始普通挖矿，持续一个小时，到时后可以领取收益");
  ASSERT_TRUE(h.PressNo());
  EXPECT_TRUE(h.RequestsOf(MsgId::DigMineStart).empty());
  EXPECT_EQ(Labels(), before) << "no dig: the labels are left as they are";

  // The end is an hour from now on the client's clock; the reply's end time is not read.
  h.ClearRequests();
  const int64_t now = UtilsExtend::CurTimeOfSeconds();
  // The reply says 1802 s, far from the 3600 s expected, so a page that took over the reply's time
  // would fail the next check.
  StartDig("high/Button", 1, now + 1802);
  EXPECT_EQ(mine->DigMineEndSec, now + 3600);
  EXPECT_TRUE(mine->DigMineStart);
  EXPECT_EQ(mine->DigMineTimes, 2);
  EXPECT_EQ(mine->DigMineLevel, 1);
  EXPECT_EQ(h.RequestsOf(MsgId::DigMineList).size(), 1u) << "the start asks for the mine list again";
  // The status line is written per frame, so one frame has to pass before its text is compared.
  h.Frames(1);
  const int64_t left = mine->DigMineEndSec - UtilsExtend::CurTimeOfSeconds();
  EXPECT_EQ(Status(), "<color=magenta>挖矿剩余时间" + UtilsExtend::GetDay(left) + "</color>");
  // Level 1 belongs to the high button: the first label reads "not dug", the second "digging".
  EXPECT_EQ(Labels(), "未挖掘|挖矿中...");
  // The button of the other level is refused too while a dig is running.
  ASSERT_TRUE(Tap("normal/Button"));
  EXPECT_EQ(LastToast(), "挖矿还未结束");

  // Each time-cut video takes 1800 s off; once the end has passed, the next frame shows the dig
  // is over.
  for (int cut = 1; cut <= 2; ++cut) {
    SCOPED_TRACE(cut);
    ASSERT_TRUE(Tap("WatchAd"));
    EXPECT_EQ(LastQuestion(), "观看一段广告可以缩短现在挖矿时间30分钟\n剩余" + std::to_string(7 - cut) + "次");
    ASSERT_TRUE(h.PressYes());
    // The requests are not cleared inside the loop, so the total grows with it: 1, then 2.
    ASSERT_EQ(h.RequestsOf(MsgId::DigMineAdDecTimeSec).size(), static_cast<size_t>(cut));
    h.Reply(MsgId::DigMineAdDecTimeSec, LogicSer::ResDigMineAdDecTimeSec());
    h.Step(20);
    EXPECT_EQ(mine->DigMineEndSec, now + 3600 - cut * DigMinePage::kAdCutSeconds);
    EXPECT_EQ(ads->LeftDigMineDecTimes, 6 - cut);
    h.Frames(1);
    // Compares two truth values: the ready text must be missing after the first cut and present
    // after the second.
    EXPECT_EQ(Status() == DigMinePage::kReady, cut == 2);
  }
  EXPECT_EQ(Status(), "<color=green>挖矿结束，可领取</color>");
  EXPECT_EQ(Labels(), "领取|领取");
  // There are still 4 videos left, so this refusal comes from the finished dig and not from the
  // count.
  ASSERT_TRUE(Tap("WatchAd"));
  EXPECT_EQ(LastToast(), "现在无需观看了");

  // Either button collects: the items are applied before the window opens.
  ASSERT_TRUE(Tap("normal/Button"));
  EXPECT_EQ(LastQuestion(), "是否领取挖矿收益 ？");
  ASSERT_TRUE(h.PressYes());
  // Set by hand so that the check for a cleared flag after collecting has something to clear.
  mine->Protect = true;
  LogicSer::ResDigMineTakeReward res;
  auto gold = std::make_shared<LogicSer::Item>();
  gold->ItemId = 29;
  gold->Count = 4;
  res.Reward = {gold};
  res.PkTimes = 2;
  h.Reply(MsgId::DigMineTakeReward, res);
  h.Step(20);
  EXPECT_EQ(h.WindowsSeen().back().text, "挖矿时被掠夺了2次,收益如下");
  // The reward window is open and not yet confirmed here, which shows that the item reached the
  // bag without waiting for the player. A won plunder does it the other way round.
  EXPECT_FALSE(ServerData::GetItemByItemId(29).empty());
  EXPECT_FALSE(mine->DigMineStart);
  EXPECT_FALSE(mine->Protect) << "a new dig starts unprotected";
  EXPECT_EQ(mine->DigMineLevel, 0);
  EXPECT_EQ(Labels(), "开挖|开挖");
  h.Frames(1);
  // Collecting gives no dig back: the one taken at the start stays spent, so 2 of 3 are left.
  EXPECT_EQ(Status(), "挖矿次数2/3");
}

TEST_F(MineTest, TheEndOfADigIsAnHourFromTheReplyOnTheClientsClockWhateverTheReplySays) {
  // The reply's end time, relative to now (0: none given; below 0: an absolute time in the past).
  const int64_t replyEnds[] = {0, -5, 1200, 7200};
  Open();
  for (const int64_t replyEnd : replyEnds) {
    // Drops the running dig by hand; otherwise the button would refuse the next start instead of
    // asking.
    mine->DigMineStart = false;
    // The clock is read before and after the dig and the end must fall between the two, so the
    // check holds even if a second turns over on the way.
    const int64_t before = UtilsExtend::CurTimeOfSeconds();
    StartDig("normal/Button", 0, replyEnd <= 0 ? replyEnd : before + replyEnd);
    const int64_t after = UtilsExtend::CurTimeOfSeconds();
    EXPECT_GE(mine->DigMineEndSec, before + DigMinePage::kDigSeconds) << replyEnd;
    EXPECT_LE(mine->DigMineEndSec, after + DigMinePage::kDigSeconds) << replyEnd;
  }
  // With no digs left and none running the status shows 0 of 3; the start is still sent.
  mine->DigMineStart = false;
  mine->DigMineTimes = 0;
  h.Frames(1);
  EXPECT_EQ(Status(), "挖矿次数0/3");
}

TEST_F(MineTest, VideosAndProtectionRefuseWhatIsNotDue) {
  Open();
  // The cases run in order on the same records and their setups add up. The second and third both
  // tap the time-cut video with no dig running; only the count differs, 6 against 0, and the toast
  // changes with it, so the count is checked before the dig.
  struct Case {
    const char* button;
    std::function<void()> setup;
    const char* toast;
  } cases[] = {
      {"protectMine", [] {}, "挖矿未开始"},
      {"WatchAd", [] {}, "现在无需观看了"},
      {"WatchAd", [this] { ads->LeftDigMineDecTimes = 0; }, "次数不足"},
      {"WatchAdBuy", [this] { ads->LeftSuperDigTimes = 0; }, "次数不足"},
  };
  for (const Case& c : cases) {
    c.setup();
    ASSERT_TRUE(Tap(c.button));
    EXPECT_EQ(LastToast(), c.toast) << c.button;
  }
  EXPECT_TRUE(h.RequestsOf(MsgId::DigMineAdDecTimeSec).empty());

  // The pick video: a failed video alerts its text and sends nothing; a watched one is reported.
  ads->LeftSuperDigTimes = 2;
  videoError = "no fill";
  ASSERT_TRUE(Tap("WatchAdBuy"));
  EXPECT_EQ(LastQuestion(), "观看一段广告可获得高级稿子一把\n剩余2次");
  ASSERT_TRUE(h.PressYes());
  EXPECT_EQ(LastAlert(), "no fill");
  EXPECT_TRUE(h.RequestsOf(MsgId::DigMineGetDigTool).empty());
  // Closes the alert so that the next tap reaches the page.
  ASSERT_TRUE(h.PressConfirm());
  videoError.clear();
  ASSERT_TRUE(Tap("WatchAdBuy"));
  ASSERT_TRUE(h.PressYes());
  auto pick = h.Sent<LogicSer::ReqDigMineGetDigTool>(MsgId::DigMineGetDigTool);
  ASSERT_NE(pick, nullptr);
  EXPECT_TRUE(pick->Ad);
  h.Reply(MsgId::DigMineGetDigTool, LogicSer::ResDigMineGetDigTool());
  h.Step(20);
  // Two videos were asked for but only one was watched: the count goes from 2 to 1, so the failed
  // one costs nothing.
  EXPECT_EQ(ads->LeftSuperDigTimes, 1);

  // Protection while digging: the cost window, then "已保护".
  mine->DigMineStart = true;
  mine->DigMineEndSec = UtilsExtend::CurTimeOfSeconds() + 600;
  ASSERT_TRUE(Tap("protectMine"));
  EXPECT_EQ(h.WindowsSeen().back().text, "保护矿场\n保护期间无法被其他玩家掠夺\n需求如下道具");
  ASSERT_TRUE(h.PressYes());
  ASSERT_EQ(h.RequestsOf(MsgId::DigMineProtectMine).size(), 1u);
  h.Reply(MsgId::DigMineProtectMine, LogicSer::ResDigMineProtectMine());
  h.Step(20);
  EXPECT_EQ(LastToast(), "保护成功");
  EXPECT_TRUE(mine->Protect);
  // The flag set by the first reply makes the second tap end in a toast instead of the cost
  // window.
  ASSERT_TRUE(Tap("protectMine"));
  EXPECT_EQ(LastToast(), "已保护");
}

TEST_F(MineTest, MineListAndAPlunderWithItsReplay) {
  Open();
  // Opening the page is enough to ask for the list.
  ASSERT_EQ(h.RequestsOf(MsgId::DigMineList).size(), 1u);
  LogicSer::ResDigMineList list;
  // Only the middle row has level 1, so its picture can be told from that of its neighbours'
  // level.
  list.Datas = {Mine("甲", 11, 0, 12000), Mine("乙", 12, 1, 500), Mine("丙", 13, 0, 1)};
  h.Reply(MsgId::DigMineList, list);
  h.Step(20);
  EXPECT_EQ(ShownChildren("DigMineContent/Content"), 3);
  engine::Transform* second = Child("DigMineContent/Content", 1);
  EXPECT_EQ(second->Find("Name")->sceneObject()->GetComponent<engine::Text>()->text, "乙的矿");
  EXPECT_EQ(second->Find("Attribute")->sceneObject()->GetComponent<engine::Text>()->text,
            "战斗力:" + UtilsExtend::NumShowChinese(500));
  EXPECT_EQ(second->Find("Image")->sceneObject()->GetComponent<engine::Image>()->sprite,
            At(P("high/Image"))->GetComponent<engine::Image>()->sprite);
  // Shows that the two level pictures differ; if they were the same, the comparison above would
  // prove nothing about the level.
  EXPECT_NE(second->Find("Image")->sceneObject()->GetComponent<engine::Image>()->sprite,
            At(P("normal/Image"))->GetComponent<engine::Image>()->sprite);

  ASSERT_TRUE(TapNode(second));
  EXPECT_EQ(LastQuestion(), "确定掠夺该玩家吗?今日还可以掠夺5次");
  ASSERT_TRUE(h.PressYes());
  auto req = h.Sent<LogicSer::ReqDigMinePk>(MsgId::DigMinePk);
  ASSERT_NE(req, nullptr);
  // 12 is the owner of the tapped row, not its position in the list.
  EXPECT_EQ(req->RoleId, 12);
  EXPECT_TRUE(h.LastRequest().needWait);
  LogicSer::ResDigMinePk pk;
  pk.List = {std::make_shared<LogicSer::BattleDataCollection>()};
  pk.Datas = {Mine("丁", 14, 0, 9)};  // a shorter list hides the rows beyond it
  pk.Succeed = false;
  h.Reply(MsgId::DigMinePk, pk);
  h.Step(20);
  // A lost plunder is spent as well: 5 becomes 4.
  EXPECT_EQ(mine->DigMinePkTimes, 4);
  EXPECT_TRUE(On("battle"));
  EXPECT_EQ(ShownChildren("DigMineContent/Content"), 1);
  // The replay: a limit of 60 s, the one round after 250 ms and the end 250 ms later.
  ASSERT_TRUE(Panel()->Replaying());
  EXPECT_EQ(TimeLeft(), "剩余时间:" + UtilsExtend::GetDay(int64_t{60}));
  const size_t bagBefore = h.Role().Package->Items.size();
  const size_t windowsBefore = h.WindowsSeen().size();
  // With the 20 ms step after the reply, at most 480 ms have passed, just short of the 500 ms the
  // replay takes. The following PlayOut may then add at most 60 ms, so the end is pinned from both
  // sides.
  h.Step(460);
  EXPECT_TRUE(Panel()->Replaying());
  EXPECT_EQ(h.WindowsSeen().size(), windowsBefore) << "the outcome waits for the replay's end";
  EXPECT_LE(PlayOut(), 60);
  h.Step(20);
  EXPECT_EQ(h.WindowsSeen().back().text, "掠夺失败");
  ASSERT_TRUE(h.PressConfirm());
  EXPECT_FALSE(On("battle"));
  EXPECT_EQ(h.Role().Package->Items.size(), bagBefore) << "an empty reward applies nothing";

  // An empty list hides every row.
  h.ClearRequests();
  // Hiding and showing the page makes it ask for the list again, which gives the test a second
  // reply to answer.
  At(root_)->SetShown(false);
  At(root_)->SetShown(true);
  ASSERT_EQ(h.RequestsOf(MsgId::DigMineList).size(), 1u);
  h.Reply(MsgId::DigMineList, LogicSer::ResDigMineList());
  h.Step(20);
  EXPECT_EQ(ShownChildren("DigMineContent/Content"), 0);
}

// The won counterpart to the lost plunder: the loot must stay out of the bag during the replay and
// while the result window is open, and arrive with the confirm.
TEST_F(MineTest, APlunderWonAppliesItsItemsOnlyOnConfirm) {
  Open();
  LogicSer::ResDigMineList list;
  list.Datas = {Mine("甲", 11, 0, 100)};
  h.Reply(MsgId::DigMineList, list);
  h.Step(20);
  ASSERT_TRUE(TapNode(Child("DigMineContent/Content", 0)));
  ASSERT_TRUE(h.PressYes());
  LogicSer::ResDigMinePk pk;
  auto loot = std::make_shared<LogicSer::Item>();
  loot->ItemId = 29;
  loot->Count = 7;
  pk.Reward = {loot};
  pk.Succeed = true;
  h.Reply(MsgId::DigMinePk, pk);
  h.Step(20);
  ASSERT_TRUE(Panel()->Replaying());
  PlayOut();
  // One more step after the replay's end, in which the result window opens.
  h.Step(20);
  EXPECT_EQ(h.WindowsSeen().back().text, "掠夺成功");
  EXPECT_TRUE(ServerData::GetItemByItemId(29).empty()) << "not before the window is confirmed";
  ASSERT_TRUE(h.PressConfirm());
  EXPECT_FALSE(ServerData::GetItemByItemId(29).empty());
}

}  // namespace

namespace {

// Covers the smallest reply, with no rounds, no loot and no new list: the panel must still open,
// report the win and close on confirm.
TEST_F(MineTest, ThePlunderPlaysOnTheRealReplayPanel) {
  Open();
  LogicSer::ResDigMineList list;
  list.Datas = {Mine("甲", 11, 0, 100)};
  h.Reply(MsgId::DigMineList, list);
  h.Step(20);
  ASSERT_NE(At(P("battle"))->GetComponent<BattleRoundInstance>(), nullptr);
  ASSERT_TRUE(TapNode(Child("DigMineContent/Content", 0)));
  ASSERT_TRUE(h.PressYes());
  LogicSer::ResDigMinePk pk;
  pk.Succeed = true;
  h.Reply(MsgId::DigMinePk, pk);
  h.Step(20);
  EXPECT_TRUE(On("battle"));
  h.Step(2000);  // no rounds: the replay ends at its first step
  EXPECT_EQ(h.WindowsSeen().back().text, "掠夺成功");
  ASSERT_TRUE(h.PressConfirm());
  EXPECT_FALSE(On("battle"));
}

}  // namespace
