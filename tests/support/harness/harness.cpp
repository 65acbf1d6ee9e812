/*
 * Sets up an engine on manual clocks with its own temporary data folder, and records log lines and
 * notices while it lives. The constructor hooks up the recording first, then creates the engine,
 * then points the current settings at the new folder; the destructor undoes this starting with the
 * engine. The recording callbacks and the readers share one mutex, and the search methods work on
 * copies taken through Logs and Notices. Input and lookups are passed straight to the engine's
 * static functions.
 */
#include "tests/support/harness/harness.h"

#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <system_error>

#include "engine/core/event_router.h"

namespace harness {

int ClosedLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  // The zeroed address leaves the port at 0, which asks the system to choose a free one;
  // getsockname then reads back which one it was.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
  // The socket was bound but never put into listening, and closing it releases the port.
  close(fd);
  return bound ? ntohs(addr.sin_port) : 0;
}

Harness::Harness(HarnessOptions options) {
  // The text arrives as a view, so it is copied into the stored line. The callback holds this,
  // which is why the destructor must remove the sink.
  sinkId_ = engine::EngineLog::AddSink([this](engine::LogLevel type, std::string_view text) {
    std::lock_guard lock(logMutex_);
    logs_.push_back({type, std::string(text)});
  });
  noticeId_ = engine::Notices::Subscribe([this](const engine::Notice& n) {
    std::lock_guard lock(logMutex_);
    notices_.push_back(n);
  });
  engine::EngineOptions eo;
  eo.frameLengthMicros = options.frameLengthMs * 1000;
  eo.wallClock = std::make_shared<engine::ManualWallClock>(options.unixMillis);
  engine_ = std::make_unique<engine::Engine>(std::move(eo));
  const std::filesystem::path parent =
      options.dataParent.empty() ? std::filesystem::temp_directory_path() : options.dataParent;
  // mkdtemp replaces the six X in place, so it needs a writable string. If it fails, dataFolder_
  // stays empty and the settings keep their previous data folder.
  std::string pattern = (parent / "quorin-test-XXXXXX").string();
  if (mkdtemp(pattern.data())) dataFolder_ = pattern;
  savedSettings_ = engine::Settings::Current();
  engine::Settings settings = savedSettings_;
  if (!dataFolder_.empty()) settings.dataFolder = dataFolder_.string();
  engine::Settings::SetCurrent(settings);
}

Harness::~Harness() {
  // The engine goes first, while the folder, the settings and the recording are still in place for
  // whatever it does on shutdown.
  engine_.reset();
  engine::Settings::SetCurrent(savedSettings_);
  engine::EngineLog::RemoveSink(sinkId_);
  engine::Notices::Unsubscribe(noticeId_);
  if (!dataFolder_.empty()) {
    std::error_code ec;
    // The error_code form reports a failed removal through ec instead of throwing out of a
    // destructor.
    std::filesystem::remove_all(dataFolder_, ec);
  }
}

std::vector<LogLine> Harness::Logs() const {
  // The mutex is not recursive, so the methods that call Logs must not already hold it.
  std::lock_guard lock(logMutex_);
  return logs_;
}

std::vector<std::string> Harness::LogTexts(engine::LogLevel type) const {
  std::vector<std::string> out;
  for (auto& l : Logs())
    if (l.type == type) out.push_back(l.text);
  return out;
}

bool Harness::Logged(std::string_view text) const {
  // An empty text is found in every line, so this then tells only whether anything was logged.
  for (auto& l : Logs())
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

bool Harness::Logged(engine::LogLevel type, std::string_view text) const {
  for (auto& l : Logs())
    if (l.type == type && l.text.find(text) != std::string::npos) return true;
  return false;
}

int Harness::ErrorCount() const {
  int n = 0;
  for (auto& l : Logs())
    if (l.type == engine::LogLevel::Error || l.type == engine::LogLevel::Exception) ++n;
  return n;
}

void Harness::ClearLogs() {
  std::lock_guard lock(logMutex_);
  logs_.clear();
}

std::vector<engine::Notice> Harness::Notices() const {
  std::lock_guard lock(logMutex_);
  return notices_;
}

bool Harness::Noticed(std::string_view kind, std::string_view text) const {
  for (auto& n : Notices())
    if (n.kind == kind && n.text.find(text) != std::string::npos) return true;
  return false;
}

void Harness::ClearNotices() {
  std::lock_guard lock(logMutex_);
  notices_.clear();
}

bool Harness::Click(std::string_view path) { return engine::EventRouter::Click(path); }

bool Harness::Type(std::string_view path, std::string_view text, bool submit) {
  return engine::EventRouter::Type(path, text, submit);
}

void Harness::Back() { engine::Input::PressKey(engine::InputKey::Escape); }

engine::SceneObject* Harness::Find(std::string_view path) const {
  // The flag true lets inactive objects be found too; FindActive passes false.
  return engine::SceneObject::FindByPath(path, true);
}

engine::SceneObject* Harness::FindActive(std::string_view path) const {
  return engine::SceneObject::FindByPath(path, false);
}

}  // namespace harness
