/*
 * Runs the loading queues CustomLoading and FixedLoading with small coroutine jobs and records
 * what their callbacks report. Each test adds items, runs the routine from Handle to its end, then
 * compares the reports, the number of completions and, in places, the frames used. A job delivers
 * its result through the `done` callback it receives; one that never calls it is reported without
 * a result.
 */
#include <set>

#include "shell/assets/custom_loading.h"
#include "tests/shell/shell_fixture.h"

using ScriptHost::CustomLoading;
using ScriptHost::FixedLoading;
using ScriptHost::LoadingItem;
using namespace shelltest;

namespace {

using Result = std::shared_ptr<std::string>;

struct Report {
  std::string item;
  std::string result;
  int32_t index, length;
  int64_t rate, total;
  bool operator==(const Report&) const = default;
};

class LoadingQueue : public ShellTest {
 protected:
  // A job that takes two frames and hands back "<item>!" (or nothing for items starting "-").
  static engine::FrameRoutine Job(std::string item, std::function<void(Result)> done) {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    if (item[0] != '-') done(std::make_shared<std::string>(item + "!"));
  }

  template <class Q>
  void Record(Q& q) {
    q.OnUpdate = [this](const std::string& item, const Result& r, LoadingItem& p) {
      reports.push_back({item, r ? *r : "<none>", p.Index, p.Length, p.Rate, p.TotalRate});
      // Only the address is kept, to count how many different progress records the queue hands
      // out.
      records.insert(&p);
    };
    q.OnComplete = [this] { ++completions; };
  }

  std::vector<Report> reports;
  std::set<LoadingItem*> records;
  int completions = 0;
};

TEST_F(LoadingQueue, ReportsEachJobInOrderThenCompletesOnce) {
  CustomLoading<std::string, Result> q;
  Record(q);
  q.AddItem("a", Job, [] { return 10; });
  q.AddItem("-b", Job, [] { return 20; });  // never calls back
  q.AddItem("c", Job, nullptr);
  ASSERT_TRUE(Run(q.Handle()));
  // Rate is the job's own size and TotalRate the sum over the run: 10 + 20 + 0 = 30, where an item
  // without a size callback counts as 0.
  EXPECT_EQ(reports, (std::vector<Report>{{"a", "a!", 0, 3, 10, 30}, {"-b", "<none>", 1, 3, 20, 30},
                                          {"c", "c!", 2, 3, 0, 30}}));
  EXPECT_EQ(records.size(), 1u) << "one progress record for the whole run";
  EXPECT_EQ(completions, 1);

  // The queue runs again with a fresh record; an empty run completes at once without reports.
  reports.clear();
  ASSERT_TRUE(Run(q.Handle()));
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(completions, 2);
}

TEST_F(LoadingQueue, CancelLetsTheRunningJobFinishUnreported) {
  CustomLoading<std::string, Result> q;
  Record(q);
  int64_t waiting = -1;
  q.OnCancel = [&](int64_t n) { waiting = n; };
  bool thirdFinished = false;
  auto third = [&](std::string item, std::function<void(Result)> done) -> engine::FrameRoutine {
    q.Cancel();
    co_await engine::NextFrame{};
    thirdFinished = true;
    done(std::make_shared<std::string>(item));
  };
  q.AddItem("1", Job, nullptr);
  q.AddItem("2", Job, nullptr);
  q.AddItem("3", third, nullptr);
  q.AddItem("4", Job, nullptr);
  q.AddItem("5", Job, nullptr);
  ASSERT_TRUE(Run(q.Handle()));
  // Cancel is called inside the third of five jobs, so items 4 and 5 are the two still waiting.
  // The running job is not counted, and its result is not reported.
  EXPECT_EQ(waiting, 2);
  EXPECT_TRUE(thirdFinished);
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(q.OnCancel);
  EXPECT_EQ(q.Count(), 0u);
}

TEST_F(LoadingQueue, JobAddedDuringTheRunIsRunWithoutCompletion) {
  CustomLoading<std::string, Result> q;
  Record(q);
  q.AddItem("a", [&](std::string item, std::function<void(Result)> done) -> engine::FrameRoutine {
    q.AddItem("late", Job, [] { return 5; });
    engine::FrameRoutine job = Job(item, done);
    co_await std::move(job);
  }, [] { return 1; });
  ASSERT_TRUE(Run(q.Handle()));
  // Length and TotalRate are fixed when the run starts, so the late job appears as index 1 of
  // length 1, with its own rate 5 against a total still at 1.
  EXPECT_EQ(reports, (std::vector<Report>{{"a", "a!", 0, 1, 1, 1}, {"late", "late!", 1, 1, 5, 1}}));
  EXPECT_EQ(completions, 0);
}

TEST_F(LoadingQueue, FixedQueueGivesEachJobTheHandlerSetWhenAdded) {
  FixedLoading<std::string, Result> q;
  Record(q);
  // OnHandle is not set yet, so this item keeps an empty handler even though one is assigned on
  // the next line.
  q.AddItem("early", nullptr);
  q.OnHandle = Job;
  q.AddItem("x", [] { return 7; });
  const int frame = engine::Time::frameCount();
  ASSERT_TRUE(Run(q.Handle()));
  EXPECT_EQ(reports, (std::vector<Report>{{"early", "<none>", 0, 2, 0, 7}, {"x", "x!", 1, 2, 7, 7}}));
  EXPECT_EQ(engine::Time::frameCount() - frame, 3) << "one frame for the job without handler, two for the other";
  EXPECT_EQ(completions, 1);
  q.Cancel();
  EXPECT_FALSE(q.OnComplete) << "the fixed queue's callbacks are the inner queue's";
}

}  // namespace
