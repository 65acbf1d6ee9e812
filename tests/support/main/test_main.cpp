// The main of every test program: GoogleTest (and GoogleMock), with the client's process state
// put back before and after each test (ProcessState::Reset: every door and every changeable
// static, the event bus's listeners, the task runner's tasks), so that no test sees what another
// left behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/host/process_state.h"

namespace {

class ResetAroundEachTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { ProcessState::Reset(); }
  void OnTestEnd(const testing::TestInfo&) override { ProcessState::Reset(); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ResetAroundEachTest);
  return RUN_ALL_TESTS();
}
