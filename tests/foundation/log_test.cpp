/*
 * Checks that Log writes errors to the engine log unless its show switch is off, and that
 * LoggerHelper stays silent by default.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "foundation/log.h"
#include "tests/support/harness/harness.h"

namespace {

TEST(LogTest, SwitchesDecideWhatReachesTheEngineLog) {
  harness::Harness h;
  Log::Error("聊天服登录成功");
  // Each argument becomes a line of its own, the number as text.
  Log::Errors("item is null", 42);
  EXPECT_EQ(h.LogTexts(engine::LogLevel::Error), (std::vector<std::string>{"聊天服登录成功", "item is null", "42"}));

  h.ClearLogs();
  LoggerHelper::Error("e");
  LoggerHelper::Debug("d");
  LoggerHelper::Warning("w");
  LoggerHelper::Except(std::runtime_error("x"), "p");
  EXPECT_TRUE(h.Logs().empty());  // off from the start

  Log::show = false;
  Log::Error("hidden");
  // The switch is static, so it is put back for later tests.
  Log::show = true;
  EXPECT_TRUE(h.Logs().empty());
}

}  // namespace
