/*
 * Checks coroutines that a behaviour runs across frames: when they start and resume, how nesting
 * and errors work, and what ends them. The routines write notes stamped with the frame number, so
 * one list shows both order and timing. A routine runs at once up to its first real wait, and
 * later steps happen as the harness advances frames. The fixture supplies an active object with a
 * fresh log for each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/engine.h"
#include "tests/support/harness/harness.h"

using engine::FrameRoutine;
using engine::SceneObject;

namespace {

struct Runner : engine::BehaviourComponent {
  std::vector<std::string> log;

  // Adds the current frame, so "tick@1" means the note was written in frame 1. Comparisons have to
  // include that suffix.
  void Note(const std::string& s) { log.push_back(s + "@" + std::to_string(engine::Time::frameCount())); }

  // Gives n ticks, the first at once, and "done" on the nth resume; with n = 0 it would finish
  // without waiting.
  FrameRoutine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Note("tick");
      co_await engine::NextFrame{};
    }
    Note("done");
  }
  FrameRoutine Seconds(float s) {
    Note("wait");
    co_await engine::WaitForSeconds{s};
    Note("waited");
  }
  // Only the pointer is kept, so the flag must outlive the routine.
  FrameRoutine Until(const bool* flag) {
    co_await engine::WaitForCondition{[flag] { return *flag; }};
    Note("until");
  }
  FrameRoutine OnSignal(engine::Signal s) {
    co_await s;
    Note("signal");
  }
  // Awaits one routine that succeeds and one that throws after a wait, so the catch shows that an
  // inner error reaches the awaiting routine as an ordinary exception.
  FrameRoutine Outer() {
    Note("outer");
    co_await Frames(2);
    Note("outer-after");
    try {
      co_await Failing();
    } catch (const std::exception& e) {
      Note(std::string("caught ") + e.what());
    }
  }
  // With nested set, the throwing wait belongs to the inner routine, and its error passes through
  // the outer one before that reaches its own wait.
  FrameRoutine BrokenWait(bool nested) {
    if (nested) co_await BrokenWait(false);
    co_await engine::WaitForCondition{[]() -> bool { throw std::runtime_error("predicate broke"); }};
    Note("never");
  }
  FrameRoutine Instant() {
    Note("instant");
    co_return;
  }
  FrameRoutine Middle() {
    co_await Instant();
    Note("middle");
    co_await engine::NextFrame{};
    Note("middle-after");
  }
  FrameRoutine Deep(bool waitFirst) {
    if (waitFirst) co_await engine::NextFrame{};
    co_await Middle();
    Note("deep");
  }
  // Ends without ever suspending.
  FrameRoutine Immediate() {
    Note("immediate");
    co_return;
  }
  // Nest(3) goes down to Nest(0), which awaits a routine that never suspends. The notes come after
  // the awaits, so they are written on the way back up, from nest 0 to nest 3.
  FrameRoutine Nest(int depth) {
    if (depth == 0) {
      co_await Immediate();
    } else {
      co_await Nest(depth - 1);
    }
    Note("nest " + std::to_string(depth));
  }
  FrameRoutine ThenNest(int depth) {
    co_await engine::NextFrame{};
    co_await Nest(depth);
    Note("then");
    co_await engine::NextFrame{};
    Note("end");
  }
  // Waits first, so the error is raised during a later frame and not inside StartRoutine.
  FrameRoutine Failing() {
    co_await engine::NextFrame{};
    throw std::runtime_error("inner failed");
  }
};

// The harness is declared first because the object and its component need a running engine.
struct Fixture : testing::Test {
  harness::Harness h;
  SceneObject* go = SceneObject::Create("runner");
  Runner* r = go->AddComponent<Runner>();
};

using Routines = Fixture;

TEST_F(Routines, NextFrameResumesOncePerFrameAfterStartingAtOnce) {
  auto handle = r->StartRoutine(r->Frames(3));
  EXPECT_EQ(r->log, (std::vector<std::string>{"tick@0"})) << "runs up to the first co_await at once";
  h.Frames(3);
  EXPECT_EQ(r->log, (std::vector<std::string>{"tick@0", "tick@1", "tick@2", "done@3"}));
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(r->runningRoutines(), 0);
}

TEST_F(Routines, WaitForSecondsWaitsOnTheManualClock) {
  h.Frames(1);
  r->StartRoutine(r->Seconds(0.1f));
  // Started in frame 1, the wait is still open after frame 5 and ends in frame 6.
  h.Frames(4);
  EXPECT_EQ(r->log.size(), 1u);
  h.Frames(1);
  EXPECT_EQ(r->log, (std::vector<std::string>{"wait@1", "waited@6"}));
}

TEST_F(Routines, WaitUntilAndSignalWaitForCallbacks) {
  bool flag = false;
  engine::Signal signal;
  r->StartRoutine(r->Until(&flag));
  r->StartRoutine(r->OnSignal(signal));
  h.Frames(5);
  EXPECT_TRUE(r->log.empty());
  flag = true;
  auto fromCallback = signal;  // a callback holds a copy
  // Setting the copy wakes a routine that waits on another one, so copies share one state. The
  // call comes after frame 5 but the note says 6: the routine resumes in the next frame, not
  // inside Set.
  fromCallback.Set();
  h.Frames(1);
  EXPECT_EQ(r->log, (std::vector<std::string>{"until@6", "signal@6"}));
}

TEST_F(Routines, NestedRoutinesRunInsideAndPassTheirErrorsOut) {
  r->StartRoutine(r->Outer());
  h.Frames(4);
  // Returning from a nested routine costs no frame: "done" and "outer-after" share frame 2, where
  // Failing also starts. It throws in frame 3, and since Outer catches the error, nothing is
  // logged.
  EXPECT_EQ(r->log, (std::vector<std::string>{"outer@0", "tick@0", "tick@1", "done@2", "outer-after@2",
                                              "caught inner failed@3"}));
  EXPECT_EQ(h.ErrorCount(), 0);
}

// A routine two levels down that ends without suspending hands control back to its parent at
// once, both when the chain starts and when it is resumed after a wait.
TEST_F(Routines, NestedRoutineEndingAtOnceDeepDownGoesOnInItsParent) {
  for (bool waitFirst : {false, true}) {
    SCOPED_TRACE(waitFirst);
    r->log.clear();
    // The frame in which Middle begins: the current one, or the next if Deep waits first. Reading
    // the counter each round matters because the first round has already advanced it.
    const int f = engine::Time::frameCount() + (waitFirst ? 1 : 0);
    auto handle = r->StartRoutine(r->Deep(waitFirst));
    h.Frames(3);
    const auto at = [](const char* s, int frame) { return std::string(s) + "@" + std::to_string(frame); };
    EXPECT_EQ(r->log, (std::vector<std::string>{at("instant", f), at("middle", f), at("middle-after", f + 1),
                                                at("deep", f + 1)}));
    EXPECT_FALSE(handle.IsRunning());
  }
}

// A routine that ends without suspending, deep inside routines resumed after a wait, hands
// control back up the whole chain at once (it is never resumed again once ended).
TEST_F(Routines, NestedRoutinesEndingAtOnceReturnUpTheWholeChain) {
  auto handle = r->StartRoutine(r->ThenNest(3));
  h.Frames(1);
  // The whole climb from the innermost routine to "then" takes place in one frame, without a frame
  // per level.
  EXPECT_EQ(r->log, (std::vector<std::string>{"immediate@1", "nest 0@1", "nest 1@1", "nest 2@1", "nest 3@1", "then@1"}));
  h.Frames(2);
  EXPECT_EQ(r->log.back(), "end@2");
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(Routines, UncaughtErrorIsLoggedWithObjectAndComponent) {
  r->StartRoutine(r->Failing());
  h.Frames(2);
  // The entry names the component type, the exception type and its text, and the object's name is
  // logged as well.
  EXPECT_TRUE(h.Logged(engine::LogLevel::Exception, "Runner.routine: std::runtime_error: inner failed"));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Exception, "runner: "));
  EXPECT_EQ(r->runningRoutines(), 0);
}

TEST_F(Routines, StoppedByHandleAllOrDeactivationButNotByDisabling) {
  auto a = r->StartRoutine(r->Frames(100));
  auto b = r->StartRoutine(r->Frames(100));
  r->StopRoutine(a);
  EXPECT_FALSE(a.IsRunning());
  EXPECT_TRUE(b.IsRunning());
  // Disabling the component leaves its routines running, whereas hiding the object ends them.
  r->SetEnabled(false);
  h.Frames(1);
  EXPECT_TRUE(b.IsRunning()) << "disabling keeps routines";
  go->SetShown(false);
  EXPECT_FALSE(b.IsRunning());
  EXPECT_EQ(r->runningRoutines(), 0);
  // On an inactive object the start is refused: the handle is not running and an error names the
  // object.
  auto refused = r->StartRoutine(r->Frames(1));
  EXPECT_FALSE(refused.IsRunning());
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "a routine cannot start: the object 'runner' is inactive"));
  go->SetShown(true);
  r->StartRoutine(r->Frames(100));
  r->StopAllRoutines();
  EXPECT_EQ(r->runningRoutines(), 0);
}

TEST_F(Routines, DestroyingTheObjectEndsItsRoutines) {
  auto handle = r->StartRoutine(r->Frames(100));
  engine::Destroy(go);
  h.Frames(1);
  EXPECT_FALSE(handle.IsRunning());
  // Further frames after the object is gone must not resume the ended routine.
  h.Frames(2);
}

// A wait condition that throws ends its routine with a logged error; the frame goes on and the
// next frames run as usual.
TEST_F(Routines, AWaitConditionThatThrowsEndsOnlyItsRoutine) {
  for (bool nested : {false, true}) {
    SCOPED_TRACE(nested);
    // Without this the second round could pass on the error logged by the first.
    h.ClearLogs();
    auto handle = r->StartRoutine(r->BrokenWait(nested));
    // Runs beside the broken routine and must still finish, which takes two of the three frames.
    auto other = r->StartRoutine(r->Frames(2));
    h.Frames(3);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(h.Logged(engine::LogLevel::Exception, "predicate broke"));
    EXPECT_FALSE(other.IsRunning());
    EXPECT_EQ(r->runningRoutines(), 0);
    EXPECT_FALSE(h.engine().inFrame());
  }
  EXPECT_EQ(std::count(r->log.begin(), r->log.end(), std::string("never")), 0);
}

}  // namespace
