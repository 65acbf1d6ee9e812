// Daily and weekly tasks: one row per chain (the first task not taken), progress or take
// button, the take request and the list asked for again, the weekly time left, unknown tasks.
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "config/rows/task.h"
#include "foundation/host/utils_extend.h"
#include "protocol/logic/activities.h"
#include "protocol/logic/msg_id.h"
#include "tests/pages_hub/hub_fixture.h"

namespace {

// Checks how the task page turns one list reply into rows. Show opens the page, which asks for the
// list; Reply supplies a fixed mix of taken, finished, unfinished, unknown and null tasks, and
// Rows flattens what is drawn into strings that can be compared at once. Expected texts are built
// from the config table, so they follow changes of wording there, but the task ids and their
// chains are fixed in the data. The reply must be fed before rows are read, and tab changes
// afterwards work from that same reply.
class TaskTest : public hubtest::HubTest {
 protected:
  static constexpr int kTaskLevel = 60;

  void SetUp() override {
    HubTest::SetUp();
    PlanTable::ConfigManager::GetInstance();
    // Makes the later log check see just what the page writes while drawing.
    h.ClearLogs();
  }
  void Show() {
    MakeHub(kTaskLevel);
    OpenGrid("游戏任务");
    ASSERT_TRUE(Shown(Sub("taskPage")));
  }
  static std::shared_ptr<LogicSer::DailyTaskData> Task(int32_t id, int64_t cnt, bool take = false) {
    auto t = std::make_shared<LogicSer::DailyTaskData>();
    t->CnfId = id;
    t->Cnt = cnt;
    t->Take = take;
    return t;
  }
  // Dereferenced unchecked, so the id must be in the table; 99999 may be used in a reply but not
  // here.
  static const PlanTable::Task& Row(int32_t id) { return *extendOfConfig::GetConfigById<PlanTable::Task>(id); }
  std::string List() const { return Sub("taskPage", "list/port/content"); }
  // The shown rows: taskInfo | progress (or "btn" when the take button shows).
  std::vector<std::string> Rows() const {
    // Hidden children are skipped, so rows kept in the list but switched off do not count. Text
    // order is child order.
    std::vector<std::string> out;
    for (engine::Transform* row : h.Find(List())->transform()->children()) {
      if (!row->sceneObject()->ownShown()) continue;
      auto text = [&](const char* child) { return row->Find(child)->sceneObject()->GetComponent<engine::Text>(); };
      const bool btn = row->Find("btn")->sceneObject()->ownShown();
      out.push_back(text("taskInfo")->text + "|" + (btn ? std::string("btn") : text("progress")->text));
    }
    return out;
  }
  // Tasks 1-4 and 5-8 are the first two daily chains of the table; 17-20 the first weekly one.
  LogicSer::ResDailyTaskList Reply() {
    LogicSer::ResDailyTaskList res;
    // Chain 1-4 has task 1 taken, so task 2 is shown and task 3 waits behind it. Chain 5-8 shows
    // task 5. Tasks 9 and 10 are both taken and give no row, 99999 is not in the table, and the
    // null entry must be passed over.
    res.DailyTasks = {Task(1, 2000, true), Task(2, 2000), Task(99999, 5), Task(5, 10), Task(9, 1, true),
                      Task(10, 1, true), Task(3, 0), nullptr};
    res.WeeklyTasks = {Task(17, 20000, true), Task(18, 20000, true)};
    res.WeekLeft = 7200;
    return res;
  }
};

TEST_F(TaskTest, EachChainShowsItsFirstTaskNotTakenAndUnknownTasksAreLeftOut) {
  Show();
  ASSERT_EQ(h.RequestsOf(LogicSer::MsgId::DailyTaskList).size(), 1u);
  EXPECT_FALSE(h.LastRequest().needWait);
  h.Reply(LogicSer::MsgId::DailyTaskList, Reply());
  h.Step(40);
  // Checks the table before the page: tasks 2 and 3 share TaskRequire, and the expected list holds
  // one row for the two, that of task 2.
  ASSERT_EQ(Row(2).TaskRequire, Row(3).TaskRequire);
  // Task 5 stands at 10, below its RequireCount, so its progress is drawn in red and the button
  // stays hidden.
  const std::string red = UtilsExtend::ColorText(
      "完成度:" + UtilsExtend::NumShowChinese(int64_t{10}) + "/" + UtilsExtend::NumShowChinese(Row(5).RequireCount),
      "red");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"日常任务:\t" + Row(2).TaskDes + "|btn",
                                              "日常任务:\t" + Row(5).TaskDes + "|" + red}))
      << "progress equal to the count takes; chain 9-10 is all taken";
  EXPECT_TRUE(h.Logged("task 99999 has no row"));
  EXPECT_FALSE(Shown(Sub("taskPage", "Text"))) << "no time text on the daily tab";
  // The items expected are those of task 2, the first row drawn.
  EXPECT_EQ(Slots(List() + "/row/reward/v/c"), Row(2).RewardItem);

  // Taking sends the row's type, toasts and asks for the list again.
  h.ClearRequests();
  ASSERT_TRUE(Press(List() + "/row/btn"));
  auto take = h.Sent<LogicSer::ReqTakeDailyTaskReward>(LogicSer::MsgId::TakeDailyTaskReward);
  ASSERT_NE(take, nullptr);
  EXPECT_EQ(take->CnfId, 2);
  EXPECT_EQ(take->TypeOfTask, 1);
  EXPECT_FALSE(h.LastRequest().needWait);
  // Nothing may be asked before the answer: the new list request is sent by the success reply, not
  // by the press.
  EXPECT_TRUE(h.RequestsOf(LogicSer::MsgId::DailyTaskList).empty());
  h.Reply(LogicSer::MsgId::TakeDailyTaskReward, LogicSer::ResTakeDailyTaskReward{});
  h.Step(40);
  EXPECT_EQ(LastToast(), "领取成功");
  EXPECT_EQ(h.RequestsOf(LogicSer::MsgId::DailyTaskList).size(), 1u);

  // A refusal changes nothing and asks for nothing.
  h.ClearRequests();
  ASSERT_TRUE(Press(List() + "/row/btn"));
  h.Error(LogicSer::MsgId::TakeDailyTaskReward, 1, "未完成");
  h.Step(40);
  EXPECT_TRUE(h.RequestsOf(LogicSer::MsgId::DailyTaskList).empty());
}

TEST_F(TaskTest, TheWeeklyTabShowsTheTimeLeftAtItsDrawingAndTabsRedrawWithoutAsking) {
  Show();
  h.Reply(LogicSer::MsgId::DailyTaskList, Reply());
  h.Step(40);
  h.ClearRequests();
  ASSERT_TRUE(h.Click(Sub("taskPage", "taskBtnGroup/weekly")));
  h.Step(20);
  // Tasks 17 and 18 are both taken and the reply holds no other weekly task, so no chain has one
  // left to show.
  EXPECT_TRUE(Rows().empty()) << "every weekly chain shown is taken";
  EXPECT_EQ(TextAt(Sub("taskPage", "Text")), "结束剩余时长:" + UtilsExtend::GetDay(int64_t{7200}));
  // Steps count in milliseconds, so this is ten seconds with the tab open.
  h.Step(10000);
  EXPECT_EQ(TextAt(Sub("taskPage", "Text")), "结束剩余时长:" + UtilsExtend::GetDay(int64_t{7200}))
      << "not counted down while open";
  ASSERT_TRUE(h.Click(Sub("taskPage", "taskBtnGroup/daily")));
  h.Step(20);
  EXPECT_EQ(Rows().size(), 2u);
  ASSERT_TRUE(h.Click(Sub("taskPage", "taskBtnGroup/weekly")));
  h.Step(20);
  // The time is worked out again when the tab is drawn: 7200 seconds less the 10 that passed since
  // the reply. The short steps in between stay under a full second together.
  EXPECT_EQ(TextAt(Sub("taskPage", "Text")), "结束剩余时长:" + UtilsExtend::GetDay(int64_t{7200 - 10}));
  EXPECT_TRUE(h.RequestsOf(LogicSer::MsgId::DailyTaskList).empty());

  // The page reopens on the tab chosen last.
  ASSERT_TRUE(Press(Hub("pageBg/pageContent/Close")));
  OpenGrid("游戏任务");
  h.Reply(LogicSer::MsgId::DailyTaskList, Reply());
  h.Step(40);
  // The time text is hidden on the daily tab, so seeing it proves that the weekly tab was kept.
  EXPECT_TRUE(Shown(Sub("taskPage", "Text")));
}

}  // namespace
