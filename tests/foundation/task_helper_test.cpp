#include "foundation/host/task_helper.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "tests/support/harness/harness.h"

namespace {

// A component whose Update runs a given action, to create tasks from a per-frame update.
struct Updater : engine::BehaviourComponent {
  std::function<void()> onUpdate;
  void Update() override {
    if (auto f = std::exchange(onUpdate, nullptr)) f();
  }
};

class TaskHelperTest : public ::testing::Test {
 protected:
  TaskHelperTest() {
    TaskHelper::ClearAll();
    TaskHelper::escapeAction.Unset();
    auto* go = engine::SceneObject::Create("ROOT");
    go->AddComponent<TaskHelper>();
    updater = go->AddComponent<Updater>();
  }
  ~TaskHelperTest() override {
    TaskHelper::ClearAll();
    TaskHelper::escapeAction.Unset();
  }
  harness::Harness h;  // 20 ms frames
  Updater* updater = nullptr;
};

TEST_F(TaskHelperTest, ZeroDelayRunsInTheSameFrameFromAnUpdateAndTheNextFromATask) {
  std::vector<std::string> order;
  int frameOfInner = -1, frameOfOuter = -1;
  updater->onUpdate = [&] {
    TaskHelper::NewTask(0, [&] {
      frameOfOuter = engine::Time::frameCount();
      TaskHelper::NewTask(0, [&] { frameOfInner = engine::Time::frameCount(); });
    });
  };
  h.Frames(1);
  EXPECT_EQ(frameOfOuter, 1);
  EXPECT_EQ(frameOfInner, -1);
  h.Frames(1);
  EXPECT_EQ(frameOfInner, 2);
  EXPECT_EQ(TaskHelper::liveTaskCount(), 0);
}

TEST_F(TaskHelperTest, RepeatingTaskTimingIsMeasuredFromTheEndOfEachRun) {
  std::vector<int64_t> runs;
  bool slow = true;
  TaskHelper::NewRoundTask(1000, [&](TaskHelper::GameTaskCell&) {
    runs.push_back(TaskHelper::NowMills());
    if (std::exchange(slow, false)) h.clock().AdvanceMillis(1500);  // a run lasting 1.5 s
  });
  h.Step(980);
  EXPECT_TRUE(runs.empty());  // not at once, and not before one period
  h.Step(20);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], 1000);
  // The run ended at 2500, so the next one is due at 3500, not at 3000: 2500 + 980 is too early.
  h.Step(980);
  EXPECT_EQ(runs.size(), 1u);
  h.Step(40);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_GE(runs[1], 3500);
}

TEST_F(TaskHelperTest, CallbackEndsItselfOrChangesItsPeriod) {
  int ended = 0, changed = 0;
  TaskHelper::NewRoundTask(100, [&](TaskHelper::GameTaskCell& c) {
    if (++ended == 2) c.Cancel();
  });
  auto cell = TaskHelper::NewRoundTask(100, [&](TaskHelper::GameTaskCell& c) {
    ++changed;
    c.invokeGap = 0.5f;  // from now on every 500 ms
  });
  h.Step(1000);
  EXPECT_EQ(ended, 2);
  // Runs at 100, then every 500 ms from the end of the previous run: 600.
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(TaskHelper::liveTaskCount(), 1);
  cell->end = true;
  h.Frames(1);
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(TaskHelper::liveTaskCount(), 0);
}

TEST_F(TaskHelperTest, CancelledBeforeItsTurnNeverRunsAndIdsAreNotReused) {
  int ran = 0;
  auto a = TaskHelper::NewTask(0, [&] { ++ran; });
  auto b = TaskHelper::NewTask(0, [&] { ++ran; });
  auto killer = TaskHelper::NewTask(0, [&] { b->Cancel(); });  // after b: b ran already
  a->Cancel();
  EXPECT_EQ(b->uid, a->uid + 1);
  EXPECT_EQ(killer->uid, b->uid + 1);
  h.Frames(1);
  EXPECT_EQ(ran, 1);
  b->Cancel();  // cancelling after the run changes nothing
  h.Frames(1);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(TaskHelper::liveTaskCount(), 0);
}

// Tasks due in one pass run in creation order; once one of them drops every task, the others
// of that pass do not run any more.
TEST_F(TaskHelperTest, TasksDroppedDuringThePassDoNotRunInIt) {
  std::vector<std::string> order;
  TaskHelper::NewTask(0, [&] { order.push_back("first"); });
  TaskHelper::NewTask(0, [&] {
    order.push_back("clears");
    TaskHelper::ClearAll();
    TaskHelper::NewTask(0, [&] { order.push_back("made after"); });
  });
  TaskHelper::NewRoundTask(0, [&](TaskHelper::GameTaskCell&) { order.push_back("dropped"); });
  h.Frames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "clears", "made after"}));
  EXPECT_EQ(TaskHelper::liveTaskCount(), 0);
}

TEST_F(TaskHelperTest, FailuresAreLoggedAndThePassGoesOn) {
  std::vector<std::string> order;
  TaskHelper::NewTask([] { throw std::runtime_error("action broke"); });
  TaskHelper::NewTask(nullptr);  // skipped
  TaskHelper::NewTask([&] { order.push_back("action"); });
  auto bad = TaskHelper::NewTask(0, [] { throw std::runtime_error("task broke"); });
  int repeats = 0;
  TaskHelper::NewRoundTask(20, [&](TaskHelper::GameTaskCell&) {
    ++repeats;
    throw std::runtime_error("tick broke");
  });
  TaskHelper::NewTask(0, [&] { order.push_back("task"); });
  h.Frames(3);
  EXPECT_EQ(order, (std::vector<std::string>{"action", "task"}));
  EXPECT_TRUE(h.Logged("action broke"));
  EXPECT_TRUE(h.Logged("task " + std::to_string(bad->uid)));
  EXPECT_GE(repeats, 2);  // a failing repeating task keeps its schedule
  EXPECT_EQ(TaskHelper::liveTaskCount(), 1);
}

TEST_F(TaskHelperTest, BackKeyActionRunsEveryFrameWhileHeld) {
  int runs = 0;
  TaskHelper::escapeAction.Set([&] { ++runs; });
  engine::Input::HoldKey(engine::InputKey::Escape);
  h.Frames(10);
  engine::Input::ReleaseKey(engine::InputKey::Escape);
  h.Frames(3);
  EXPECT_EQ(runs, 10);
}

TEST_F(TaskHelperTest, SoundPlayersAreReusedOnceTheyFinish) {
  auto clip = engine::SoundClip::Make("hit", 1.0f);
  std::vector<engine::SoundPlayer*> playing;
  for (int i = 0; i < 3; ++i) {
    engine::SoundPlayer* s = TaskHelper::GetAudioSource();
    ASSERT_NE(s, nullptr);
    s->clip = clip;
    s->loop = true;  // switched off again when the source is handed out next time
    s->Play();
    playing.push_back(s);
  }
  engine::SoundPlayer* fourth = TaskHelper::GetAudioSource();
  EXPECT_EQ(std::count(playing.begin(), playing.end(), fourth), 0);  // all three busy: a new one
  EXPECT_EQ(TaskHelper::GetAudioSource(), fourth);                   // never started: free
  fourth->clip = clip;
  fourth->Play();
  playing[1]->Stop();
  engine::SoundPlayer* reused = TaskHelper::GetAudioSource();
  EXPECT_EQ(reused, playing[1]);
  EXPECT_FALSE(reused->loop);
  EXPECT_FALSE(reused->playOnWake);
}

TEST_F(TaskHelperTest, DaysOfUptimeKeepMillisecondTiming) {
  h.clock().AdvanceMillis(int64_t{40} * 24 * 3600 * 1000);  // 40 days
  h.Frames(1);
  int64_t start = TaskHelper::NowMills();
  int64_t ranAt = 0;
  TaskHelper::NewTask(3, [&] { ranAt = TaskHelper::NowMills(); });
  h.engine().SetFrameLength(1);
  h.Frames(2);
  EXPECT_EQ(ranAt, 0);
  h.Frames(1);
  EXPECT_EQ(ranAt, start + 3);
}

TEST_F(TaskHelperTest, ActionsFromOtherThreadsRunOnceEachOnTheMainThread) {
  constexpr int kThreads = 4, kPerThread = 2000;
  std::vector<std::atomic<int>> runs(kThreads * kPerThread);
  std::atomic<bool> offMain{false};
  auto mainId = std::this_thread::get_id();
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ++started;
      for (int i = 0; i < kPerThread; ++i) {
        int n = t * kPerThread + i;
        TaskHelper::NewTask([&, n] {
          if (std::this_thread::get_id() != mainId) offMain = true;
          ++runs[n];
        });
      }
    });
  }
  // The main thread drains meanwhile.
  while (started < kThreads) h.Frames(1);
  for (int i = 0; i < 50; ++i) h.Frames(1);
  for (auto& t : threads) t.join();
  h.Frames(1);
  EXPECT_FALSE(offMain);
  for (int n = 0; n < kThreads * kPerThread; ++n) ASSERT_EQ(runs[n].load(), 1) << n;
  EXPECT_EQ(TaskHelper::queuedActionCount(), 0);
}

TEST_F(TaskHelperTest, ActionQueuedWhileDrainingRunsInTheSameDrain) {
  int frameOfSecond = -1;
  TaskHelper::NewTask([&] {
    std::thread([&] {
      TaskHelper::NewTask([&] { frameOfSecond = engine::Time::frameCount(); });
    }).join();
  });
  h.Frames(1);
  EXPECT_EQ(frameOfSecond, 1);

  // Queued after the drain (from a timed task of the same pass): the next frame.
  int frameOfLate = -1;
  TaskHelper::NewTask(0, [&] {
    std::thread([&] { TaskHelper::NewTask([&] { frameOfLate = engine::Time::frameCount(); }); }).join();
  });
  h.Frames(1);
  EXPECT_EQ(frameOfLate, -1);
  h.Frames(1);
  EXPECT_EQ(frameOfLate, 3);
}

TEST_F(TaskHelperTest, DelaysAtTheEdgesOfTheClock) {
  struct Case {
    float delay;
    bool runsAtOnce;
  } cases[] = {
      {std::numeric_limits<float>::max(), false},  // "never" must not wrap round to the past
      {std::numeric_limits<float>::infinity(), false},
      {std::numeric_limits<float>::quiet_NaN(), true},
      {-500, true},
      {0, true},
  };
  std::vector<int> runs(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) TaskHelper::NewTask(cases[i].delay, [&runs, i] { ++runs[i]; });
  auto round = TaskHelper::NewRoundTask(20, [](TaskHelper::GameTaskCell& c) { c.invokeGap = 1e30f; });
  h.Frames(5);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(runs[i], cases[i].runsAtOnce ? 1 : 0) << i;
  EXPECT_GT(round->lastInvokeMills, TaskHelper::NowMills() + (int64_t{1} << 40));  // ran once, then far away
  EXPECT_EQ(TaskHelper::liveTaskCount(), 3);
}

}  // namespace
