// The day-reward lists: the frame's two tabs, the sign-in marks and the sign-in request with its
// reward window, the seven-day rows taken once each, and the holiday list.
#include <sstream>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "config/rows/sevenday.h"
#include "config/rows/sign.h"
#include "engine/core/console_presenter.h"
#include "pages/social/reward_take_page.h"
#include "protocol/logic/activities.h"
#include "protocol/logic/msg_id.h"
#include "tests/pages_hub/hub_fixture.h"

namespace {

// Drives the opening-days reward page and the holiday list against scripted server answers. A test
// seeds the role's taken days, opens the page, presses rows found by their path in the scene tree,
// then feeds a reply or an error by message id and reads back both the role and the marks on the
// rows. The role has to be seeded before the page is made, since the rows are drawn from it at
// that moment and later changes made straight to the role do not reach them. Row pointers are kept
// across replies, so the checks also rely on a redraw reusing the same row objects.
class DayRewardTest : public hubtest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    // Called for its effect alone, the result is dropped; the tests below read config tables
    // directly.
    PlanTable::ConfigManager::GetInstance();
  }
  void Show() {
    MakeHub();
    OpenGrid("开服福利");
    ASSERT_TRUE(Shown(Sub("rewardPage")));
  }
  std::vector<engine::Transform*> Rows(const std::string& page) const {
    return ShownChildren(Sub("rewardPage", page + "/list/Viewport/Content"));
  }
  // Reads the child's own flag, so a mark can be judged whatever its parents' state. The child is
  // dereferenced unchecked: the path must exist in the row.
  static bool On(engine::Transform* row, const char* child) { return row->Find(child)->sceneObject()->ownShown(); }
  static std::string Day(engine::Transform* row) { return TextOf(row, "day"); }
};

TEST_F(DayRewardTest, SignedDaysAreMarkedAndAnyRowSignsWithItsRewardWindow) {
  // A count, not a list of days: 3 means days 1 to 3, which are rows 0 to 2 in the loop below.
  h.Role().SignDay = 3;
  Show();
  EXPECT_EQ(TextAt(Sub("rewardPage", "btnGroup/tab1/Text")), "每日签到");
  EXPECT_EQ(TextAt(Sub("rewardPage", "btnGroup/tab2/Text")), "开服七天");
  ASSERT_TRUE(Shown(Sub("rewardPage", "signSys")));
  EXPECT_FALSE(Shown(Sub("rewardPage", "sevenDay")));
  auto rows = Rows("signSys");
  ASSERT_EQ(rows.size(), PlanTable::ConfigManager::GetConfigList<PlanTable::Sign>()->size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(Day(rows[i]), std::to_string(i + 1));
    EXPECT_EQ(On(rows[i], "take/take"), i < 3) << "day " << i + 1;
  }

  // An already signed row still asks; the reply's count redraws once its window is confirmed.
  ASSERT_TRUE(Press(rows[0]));
  ASSERT_EQ(h.RequestsOf(LogicSer::MsgId::SignDay).size(), 1u);
  EXPECT_FALSE(h.LastRequest().needWait);
  LogicSer::ResSignDay res;
  res.SignDay = 4;
  res.List = {Gold(888)};
  // Read before the reply so that the final check measures the reward alone; the 888 is looked for
  // after the confirm.
  const int64_t gold = ServerData::goldCnt();
  h.Reply(LogicSer::MsgId::SignDay, res);
  h.Step(40);
  EXPECT_EQ(WindowTexts(TipsNode::Kind::ItemList), (std::vector<std::string>{"签到奖励"}));
  // The role already holds the new count while the rows still show the old one, so the two must be
  // checked apart.
  EXPECT_EQ(h.Role().SignDay, 4);
  EXPECT_FALSE(On(rows[3], "take/take")) << "redrawn only when the window is confirmed";
  ASSERT_TRUE(h.PressConfirm());
  EXPECT_EQ(ServerData::goldCnt(), gold + 888);
  EXPECT_TRUE(On(rows[3], "take/take"));

  // A refusal keeps the list as it was.
  ASSERT_TRUE(Press(rows[5]));
  h.Error(LogicSer::MsgId::SignDay, 1, "今日已签到");
  h.Step(40);
  EXPECT_EQ(h.Role().SignDay, 4);
  // Row 4 is day 5, the one a count wrongly raised from 4 to 5 would mark. The pressed row was day
  // 6, whose mark would prove nothing about the count.
  EXPECT_FALSE(On(rows[4], "take/take"));
}

TEST_F(DayRewardTest, ASevenDayRowIsTakenOnceAndStopsReactingAtOnce) {
  // Here the role keeps day numbers, not a count, so days can be taken out of order; day 1 is row
  // 0.
  h.Role().SevenDayTaked = {1};
  Show();
  ASSERT_TRUE(h.Click(Sub("rewardPage", "btnGroup/tab2")));
  h.Step(20);
  ASSERT_TRUE(Shown(Sub("rewardPage", "sevenDay")));
  EXPECT_FALSE(Shown(Sub("rewardPage", "signSys")));
  auto rows = Rows("sevenDay");
  ASSERT_EQ(rows.size(), PlanTable::ConfigManager::GetConfigList<PlanTable::Sevenday>()->size());
  EXPECT_EQ(Day(rows[1]), "第2天");
  EXPECT_TRUE(On(rows[0], "take"));
  EXPECT_FALSE(On(rows[0], "btn"));
  EXPECT_TRUE(On(rows[1], "btn"));

  // Drops what opening the page sent, so the empty check sees just the effect of the press.
  h.ClearRequests();
  // The result is not asserted, because a taken row need not react to a press.
  Press(rows[0]);
  EXPECT_TRUE(h.Requests().empty()) << "a taken day sends nothing";

  ASSERT_TRUE(Press(rows[1]));
  auto req = h.Sent<LogicSer::ReqSevenDayRewardTake>(LogicSer::MsgId::SevenDayRewardTake);
  ASSERT_NE(req, nullptr);
  // Days on the wire start at 1 while rows start at 0, so row 1 asks for day 2.
  EXPECT_EQ(req->Day, 2);
  EXPECT_TRUE(h.LastRequest().needWait);
  h.Reply(LogicSer::MsgId::SevenDayRewardTake, LogicSer::ResSevenDayRewardTake{});
  h.Step(40);
  // The reply is empty, so the client itself adds the day it asked for: {1} becomes {1, 2}.
  EXPECT_EQ(h.Role().SevenDayTaked, (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(On(rows[1], "take"));
  EXPECT_FALSE(On(rows[1], "btn"));
  EXPECT_EQ(h.OpenWindowCount(), 0) << "no window: the reply carries no items";
  h.ClearRequests();
  Press(rows[1]);
  EXPECT_TRUE(h.Requests().empty());

  // A refused day keeps its button; the list is not redrawn when shown again.
  ASSERT_TRUE(Press(rows[2]));
  h.Error(LogicSer::MsgId::SevenDayRewardTake, 1, "未到领取时间");
  h.Step(40);
  EXPECT_TRUE(On(rows[2], "btn"));
  // Day 4 is added behind the page's back. If reopening redrew the list, row 3 would lose its
  // button.
  h.Role().SevenDayTaked.push_back(4);
  ASSERT_TRUE(Press(Hub("pageBg/pageContent/Close")));
  OpenGrid("开服福利");
  EXPECT_TRUE(On(rows[3], "btn"));
}

TEST_F(DayRewardTest, TheHolidayListTakesItsDayWithItsOwnRequest) {
  // Day 2 is row 1. It is set before the template is instantiated, as the list draws itself
  // without the hub or a reply.
  h.Role().GuoqingTake = {2};
  auto tmpl = ScriptHost::ResourcesLoader::LoadPrefab(GuoQing::kPrefab);
  ASSERT_NE(tmpl, nullptr);
  engine::SceneObject* page = tmpl->Instantiate(UIManager::instance->uiGroup.get());
  ASSERT_NE(page, nullptr);
  h.Step(20);
  auto rows = ShownChildren(page->Path() + "/list/Viewport/Content");
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_TRUE(On(rows[1], "take"));
  ASSERT_NE(rows[0]->Find("item/itemSlot"), nullptr);
  ASSERT_TRUE(Press(rows[0]));
  auto req = h.Sent<LogicSer::ReqGuoQingRewardTake>(LogicSer::MsgId::GuoQingRewardTake);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(req->Day, 1);
  h.Reply(LogicSer::MsgId::GuoQingRewardTake, LogicSer::ResGuoQingRewardTake{});
  h.Step(40);
  // The new day is appended, not sorted in: {2} and day 1 give {2, 1}.
  EXPECT_EQ(h.Role().GuoqingTake, (std::vector<int32_t>{2, 1}));
  EXPECT_TRUE(On(rows[0], "take"));
}

TEST_F(DayRewardTest, TheTopBarsHolidayButtonShowsTheListOverTheGameDrawnOnceAndItsCloseHidesIt) {
  h.Role().GuoqingTake = {3};
  std::ostringstream out, log;
  engine::ConsolePresenter console(out, log);
  // Posted after the console is made, so that the notice naming the holiday button lands in out
  // and the click below can use that name.
  PostTopBar("李四");
  ASSERT_NE(out.str().find("[holiday: Canvas/ROOT/stateUI/topBar/holiday]"), std::string::npos) << out.str();

  // Each console tap takes a frame, and one after another waits for the finger's rest first.
  console.Execute("click holiday");
  h.Step(200);
  const std::string list = "Canvas/guoQing/list/Viewport/Content";
  auto rows = ShownChildren(list);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_TRUE(On(rows[2], "take"));
  EXPECT_EQ(h.PagesShown().back(), "国庆福利 [bg: Canvas/guoQing/bg] [list: Canvas/guoQing/list/Viewport/Content] [close: Canvas/guoQing/close]");
  ASSERT_TRUE(Press(rows[0]));
  h.Reply(LogicSer::MsgId::GuoQingRewardTake, LogicSer::ResGuoQingRewardTake{});
  h.Step(40);
  EXPECT_EQ(h.Role().GuoqingTake, (std::vector<int32_t>{3, 1}));

  // Hidden by its close or its mask; shown again as it was left, not drawn again.
  struct Case {
    const char* hide;
  } cases[] = {{"click close"}, {"click Canvas/guoQing/bg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hide);
    console.Execute(c.hide);
    h.Step(200);
    EXPECT_FALSE(At("Canvas/guoQing")->ownShown());
    // Runs in both rounds, so day 5 ends up in the role twice; the checks look at row 4 alone and
    // are not affected.
    h.Role().GuoqingTake.push_back(5);
    console.Execute("click holiday");
    h.Step(200);
    rows = ShownChildren(list);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_TRUE(On(rows[0], "take"));
    EXPECT_TRUE(On(rows[4], "btn")) << "a day taken elsewhere shows only when the list is made again";
  }
  // Requests are not cleared anywhere in this test, so the single one is the press on row 0:
  // hiding and showing the list asked for nothing.
  EXPECT_EQ(h.RequestsOf(LogicSer::MsgId::GuoQingRewardTake).size(), 1u);
}

}  // namespace
