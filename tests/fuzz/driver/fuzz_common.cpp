#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <system_error>

#include "tests/fuzz/driver/fuzz_target.h"

namespace Fuzz {

namespace {
bool& Capturing() {
  static bool on = false;
  return on;
}
std::vector<std::pair<engine::LogType, std::string>>& Captured() {
  static std::vector<std::pair<engine::LogType, std::string>> lines;
  return lines;
}

std::filesystem::path MakeScratch() {
  std::error_code ec;
  std::filesystem::path base = "/dev/shm";
  if (!std::filesystem::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0)
    base = std::filesystem::temp_directory_path(ec);
  std::filesystem::path dir =
      base / ("quorin-fuzz-" + std::string(TheTarget().name) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  return dir;
}
}  // namespace

void Fail(const std::string& what) {
  std::fprintf(stderr, "%s fuzz: %s\n", TheTarget().name, what.c_str());
  std::fflush(stderr);
  std::abort();
}

void CaptureLog(bool on) { Capturing() = on; }
const std::vector<std::pair<engine::LogType, std::string>>& CapturedLog() { return Captured(); }
void ClearCapturedLog() { Captured().clear(); }

bool& ScratchMade() {
  static bool made = false;
  return made;
}

const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = [] {
    auto d = MakeScratch();
    ScratchMade() = true;
    std::atexit(RemoveScratch);
    return d;
  }();
  return dir;
}

void RemoveScratch() {
  if (!ScratchMade()) return;
  std::error_code ec;
  std::filesystem::remove_all(Scratch(), ec);
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + file.string());
}

void Initialize() {
  static std::once_flag once;
  std::call_once(once, [] {
    // QUORIN_FUZZ_LOG=1 shows the log lines, to look into a finding.
    static const bool show = std::getenv("QUORIN_FUZZ_LOG") != nullptr;
    engine::Debug::AddSink([](engine::LogType type, std::string_view line) {
      if (show) std::fprintf(stderr, "[%s] %.*s\n", engine::LogTypeName(type), static_cast<int>(line.size()), line.data());
      if (Capturing()) Captured().emplace_back(type, std::string(line));
    });
    if (TheTarget().init) TheTarget().init();
  });
}

}  // namespace Fuzz
