#include "foundation/event_manager.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/harness/harness.h"

namespace {

struct Page {
  std::vector<std::string>* calls;
  std::string id;
  void Redraw() { calls->push_back(id); }
  void Other() { calls->push_back(id + ".other"); }
};

class EventManagerTest : public ::testing::Test {
 protected:
  // Each test works on names of its own, since the bus lives for the whole process.
  // Each run of a test gets names of its own (the bus keeps every event it ever saw).
  std::string Name(std::string_view suffix) {
    static int run = 0;
    if (runId == 0) runId = ++run;
    return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "." +
           std::to_string(runId) + "." + std::string(suffix);
  }
  int runId = 0;
  harness::Harness h;
  std::vector<std::string> calls;
};

TEST_F(EventManagerTest, SameOwnerAndOperationIsOneListener) {
  Page a{&calls, "a"}, b{&calls, "b"};
  const std::string ev = Name("ev");
  EventManager::Add(ev, {&a, &Page::Redraw});
  EventManager::Add(ev, {&a, &Page::Redraw});  // made separately, equal
  EventManager::Add(ev, {&a, &Page::Other});   // another operation
  EventManager::Add(ev, {&b, &Page::Redraw});  // another owner
  EventManager::Invoke(ev);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "a.other", "b"}));

  calls.clear();
  EventManager::Remove(ev, {&b, &Page::Other});  // not registered: nothing
  EventManager::Remove(ev, {&a, &Page::Redraw});  // fresh callback removes the first one
  EventManager::Add(ev, {&a, &Page::Redraw});     // and adding again puts it last
  EventManager::Invoke(ev);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.other", "b", "a"}));
}

int freeCalls = 0;
void FreeListener() { ++freeCalls; }
void OtherFreeListener() { freeCalls += 10; }

TEST_F(EventManagerTest, FreeFunctionsAreListenersByTheirFunction) {
  const std::string ev = Name("ev");
  freeCalls = 0;
  EventManager::Add(ev, FreeListener);
  EventManager::Add(ev, EventListener(&FreeListener));  // made separately, equal
  EventManager::Add(ev, OtherFreeListener);
  EventManager::Invoke(ev);
  EXPECT_EQ(freeCalls, 11);
  EventManager::Remove(ev, FreeListener);
  EventManager::Invoke(ev);
  EXPECT_EQ(freeCalls, 21);
}

TEST_F(EventManagerTest, FreeNamesMeetMemberNamesAndAreCaseSensitive) {
  Page a{&calls, "member"}, b{&calls, "lower"};
  EventManager::Add(EventManager::EType::LevelUp, {&a, &Page::Redraw});
  EventManager::Add("levelup", {&b, &Page::Redraw});
  EventManager::Invoke("LevelUp");
  EventManager::Invoke(EventManager::EType::LevelUp);
  EXPECT_EQ(calls, (std::vector<std::string>{"member", "member"}));
  EventManager::Clear(EventManager::EType::LevelUp);
  EventManager::Clear("levelup");
}

TEST_F(EventManagerTest, UnknownNamesBecomeEmptyEventsAndClearKeepsTheEvent) {
  const std::string ev = Name("never");
  EXPECT_EQ(EventManager::Singleton().Find(ev), nullptr);
  EventManager::Invoke(ev);
  ASSERT_NE(EventManager::Singleton().Find(ev), nullptr);
  EXPECT_EQ(EventManager::Singleton().Find(ev)->listenerCount(), 0);

  int n = 0;
  EventListener count(&n, "count", [&n] { ++n; });
  EventManager::Add(ev, count);
  EventManager::Add(ev, nullptr);  // an empty listener is skipped
  EventManager::Clear(ev);
  EventManager::Invoke(ev);
  EventManager::Add(ev, count);
  EventManager::Invoke(ev);
  EXPECT_EQ(n, 1);
  // A member value that is no member has no event.
  EXPECT_THROW(EventManager::Invoke(static_cast<EventManager::EType>(42)), std::out_of_range);
}

TEST_F(EventManagerTest, ListenerRaisedRightAfterSubscribing) {
  int refreshed = 0;
  EventListener refresh(&refreshed, "potions", [&] { ++refreshed; });
  EventManager::Add(EventManager::EType::DrugChange, refresh);
  EventManager::Invoke(EventManager::EType::DrugChange);
  EXPECT_EQ(refreshed, 1);
  EventManager::Remove(EventManager::EType::DrugChange, refresh);
}

TEST_F(EventManagerTest, FailingListenerIsLoggedAndTheRaiseGoesOn) {
  const std::string ev = Name("ev");
  EventManager::Add(ev, [] { throw std::runtime_error("boom"); });
  EventManager::Add(ev, {&calls, "after", [this] { calls.push_back("after"); }});
  EventManager::Invoke(ev);
  EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Exception, ev));
  EXPECT_TRUE(h.Logged("boom"));
}

TEST_F(EventManagerTest, ListenersChangingTheListDuringARaise) {
  const std::string ev = Name("ev");
  EventListener late(&calls, "late", [this] { calls.push_back("late"); });
  EventListener second(&calls, "second", [this] { calls.push_back("second"); });
  EventListener first(&calls, "first", [&, this] {
    calls.push_back("first");
    EventManager::Remove(ev, second);  // not called any more in this raise
    EventManager::Add(ev, late);       // waits for the next raise
    EventManager::Remove(ev, first);   // removing itself is safe
  });
  EventManager::Add(ev, first);
  EventManager::Add(ev, second);
  EventManager::Invoke(ev);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  EventManager::Invoke(ev);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));

  // A nested raise of the same event walks the list anew.
  calls.clear();
  const std::string nested = Name("nested");
  int depth = 0;
  EventManager::Add(nested, {&depth, "nest", [&] {
                               calls.push_back("n" + std::to_string(depth));
                               if (depth++ == 0) EventManager::Invoke(nested);
                             }});
  EventManager::Invoke(nested);
  EXPECT_EQ(calls, (std::vector<std::string>{"n0", "n1"}));
}

}  // namespace
