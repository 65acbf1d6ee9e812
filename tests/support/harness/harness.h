// A headless engine for tests: manual clock and wall clock, a temporary data folder that is
// removed afterwards, captured log lines, and lookups of objects by path.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/core/engine.h"
#include "engine/core/notices.h"
#include "engine/core/settings.h"

namespace harness {

struct LogLine {
  engine::LogLevel type;
  std::string text;
};

struct HarnessOptions {
  int64_t frameLengthMs = 20;
  int64_t unixMillis = 1700000000000;
  // Where the data folder is made; empty: the system's temporary folder. A program that ends
  // without running destructors (the fuzz drivers) puts it in a folder it removes itself.
  std::filesystem::path dataParent{};
};

// A loopback TCP port that nothing listens on (bound and closed again), for refused connections;
// 0 when none could be had.
int ClosedLoopbackPort();

class Harness {
 public:
  explicit Harness(HarnessOptions options = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  engine::Engine& engine() { return *engine_; }
  engine::ManualClock& clock() { return *engine_->manualClock(); }
  engine::ManualWallClock& wallClock() { return *engine_->manualWallClock(); }

  // Advances virtual time by ms, running every frame that fits.
  void Step(int64_t ms) { engine_->Step(ms); }
  void Frames(int n) { engine_->StepFrames(n); }

  // A fresh folder under the system's temporary folder (or the options' parent), removed with
  // the harness. The current
  // settings name it as the data folder while the harness lives.
  const std::filesystem::path& dataFolder() const { return dataFolder_; }

  // Captured log lines, oldest first.
  std::vector<LogLine> Logs() const;
  std::vector<std::string> LogTexts(engine::LogLevel type) const;
  // True when a line of the type (any type when omitted) contains the text.
  bool Logged(std::string_view text) const;
  bool Logged(engine::LogLevel type, std::string_view text) const;
  int ErrorCount() const;  // errors and exceptions
  void ClearLogs();

  // Notices posted since the harness began (or since ClearNotices), oldest first.
  std::vector<engine::Notice> Notices() const;
  bool Noticed(std::string_view kind, std::string_view text) const;
  void ClearNotices();

  // Injected input: a tap on the active object at path, typing into a text field (then
  // submitting), the back key (down at the next frame).
  bool Click(std::string_view path);
  bool Type(std::string_view path, std::string_view text, bool submit = true);
  void Back();

  // Object by path from a root object ("ROOT/panel/button"), active or not; null on a miss.
  engine::SceneObject* Find(std::string_view path) const;
  // The same, only when the object is active in the hierarchy.
  engine::SceneObject* FindActive(std::string_view path) const;

 private:
  std::unique_ptr<engine::Engine> engine_;
  std::filesystem::path dataFolder_;
  engine::Settings savedSettings_;
  int sinkId_ = 0;
  int noticeId_ = 0;
  std::vector<engine::Notice> notices_;
  mutable std::mutex logMutex_;
  std::vector<LogLine> logs_;
};

}  // namespace harness
