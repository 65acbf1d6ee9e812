/*
 * Checks doors, which run the function they were given or else a fallback, and the reset that
 * unsets them and restores registered statics. Doors and statics are static members shared by the
 * tests, so their state can carry over from one test to the next. Logged errors are counted to
 * tell one report from several.
 */
#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include "foundation/host/door.h"
#include "foundation/host/process_state.h"
#include "tests/support/harness/harness.h"

namespace {

// Doors and statics live for the whole process, as the client's do: ProcessState keeps them.
struct TestDoors {
  static int Doubled(int x) { return 2 * x; }
  static inline Door<std::string(int)> plain{"TestDoors.plain"};
  static inline Door<int(int)> withFallback{"TestDoors.withFallback", &Doubled};
};

struct TestStatics {
  static inline int count = 3;
  static inline std::atomic<int> ticks{5};
  static inline std::string name = "start";
  // Stands after the three statics it lists: they are initialised in this order, and their
  // starting values are the ones that Reset puts back.
  static inline const ProcessState::Kept kept_{count, ticks, name};
};

int NotWiredLines(const harness::Harness& h, const std::string& door) {
  int n = 0;
  // The comparison adds 1 or 0, so n counts the lines that equal the whole message.
  for (const std::string& line : h.LogTexts(engine::LogLevel::Error)) n += line == door + " is not wired";
  return n;
}

TEST(DoorTest, AnUnsetDoorLogsItsNameOnceAndGivesItsFallbackOrNothing) {
  harness::Harness h;
  EXPECT_EQ(TestDoors::plain(1), "");
  EXPECT_EQ(TestDoors::plain(2), "");
  EXPECT_EQ(TestDoors::withFallback(4), 8);
  EXPECT_EQ(TestDoors::withFallback(5), 10);
  EXPECT_EQ(NotWiredLines(h, "TestDoors.plain"), 1);
  EXPECT_EQ(NotWiredLines(h, "TestDoors.withFallback"), 1);

  // Wired, it runs what it was given without a word; unset again, the next use logs again.
  TestDoors::plain.Set([](int x) { return std::to_string(x); });
  EXPECT_EQ(TestDoors::plain(7), "7");
  EXPECT_EQ(NotWiredLines(h, "TestDoors.plain"), 1);
  TestDoors::plain.Unset();
  EXPECT_EQ(TestDoors::plain(7), "");
  EXPECT_EQ(NotWiredLines(h, "TestDoors.plain"), 2);
}

TEST(DoorTest, TheResetUnsetsEveryDoorAndPutsEveryKeptStaticBack) {
  harness::Harness h;
  TestDoors::withFallback.Set([](int x) { return x + 1; });
  TestStatics::count = 40;
  TestStatics::ticks = 41;
  TestStatics::name = "changed";
  ProcessState::Reset();
  EXPECT_FALSE(TestDoors::withFallback.IsSet());
  // Back on the fallback: 2 * 3 = 6, where the function set above would give 4.
  EXPECT_EQ(TestDoors::withFallback(3), 6);
  EXPECT_EQ(NotWiredLines(h, "TestDoors.withFallback"), 1);
  EXPECT_EQ(TestStatics::count, 3);
  EXPECT_EQ(TestStatics::ticks.load(), 5);
  EXPECT_EQ(TestStatics::name, "start");
}

}  // namespace
