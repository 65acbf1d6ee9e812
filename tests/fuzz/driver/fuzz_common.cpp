/*
 * Holds the process-wide state that the drivers and targets share: the log capture, the scratch
 * folder and the one-time set-up. A driver calls Initialize first, which hooks the engine log and
 * then runs the target's init; from then on log lines are kept only while capture is on. The
 * scratch folder is made on the first call of Scratch, so a target that needs no files leaves
 * nothing on disk. Fail ends the process by SIGABRT, which the standalone driver catches to save
 * the input.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <system_error>

#include "tests/fuzz/driver/fuzz_target.h"

namespace Fuzz {

namespace {
bool& Capturing() {
  static bool on = false;
  return on;
}
std::vector<std::pair<engine::LogLevel, std::string>>& Captured() {
  static std::vector<std::pair<engine::LogLevel, std::string>> lines;
  return lines;
}

std::filesystem::path MakeScratch() {
  std::error_code ec;
  std::filesystem::path base = "/dev/shm";
  if (!std::filesystem::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0)
    base = std::filesystem::temp_directory_path(ec);
  // The process id keeps parallel runs of one target apart, as in quorin-fuzz-device_id-4242.
  std::filesystem::path dir =
      base / ("quorin-fuzz-" + std::string(TheTarget().name) + "-" + std::to_string(::getpid()));
  // Process ids are reused, and an aborted run leaves its folder behind, so old content under the
  // same name is cleared first.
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

// Switching capture on or off keeps the lines already held; a target that wants only new ones
// calls ClearCapturedLog first.
void CaptureLog(bool on) { Capturing() = on; }
const std::vector<std::pair<engine::LogLevel, std::string>>& CapturedLog() { return Captured(); }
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
  // Without this check, the call of Scratch below would create the folder just to delete it.
  if (!ScratchMade()) return;
  std::error_code ec;
  std::filesystem::remove_all(Scratch(), ec);
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + file.string());
}

bool IsJsonReason(std::string_view reason) {
  static const std::set<std::string_view> whole = {"number out of range", "unreadable JSON",
                                                   "nested deeper than 512 levels"};
  if (whole.count(reason)) return true;
  static const std::string_view contexts[] = {"value", "object key", "object separator", "object", "array"};
  static const std::string_view tokens[] = {"<uninitialized>", "true literal", "false literal", "null literal",
                                            "string literal", "number literal", "'['", "'{'", "']'", "'}'", "':'",
                                            "','", "<parse error>", "end of input", "'[', '{', or a literal",
                                            "unknown token"};
  static const std::set<std::string_view> lexer = {
      "invalid BOM; must be 0xEF 0xBB 0xBF if given",
      "invalid comment; expecting '/' or '*' after '/'",
      "invalid comment; missing closing '*/'",
      "invalid literal",
      "invalid number; expected digit after '-'",
      "invalid number; expected digit after '.'",
      "invalid number; expected digit after exponent sign",
      "invalid number; expected '+', '-', or digit after exponent",
      "invalid string: '\\u' must be followed by 4 hex digits",
      "invalid string: control character must be escaped",
      "invalid string: forbidden character after backslash",
      "invalid string: ill-formed UTF-8 byte",
      "invalid string: missing closing quote",
      "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF",
      "invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF"};
  constexpr std::string_view kSyntax = "syntax error while parsing ";
  if (!reason.starts_with(kSyntax)) return false;
  reason.remove_prefix(kSyntax.size());
  bool context = false;
  // The " - " is part of the match, so "object" cannot match the start of "object key - " and the
  // order of the list does not matter.
  for (std::string_view c : contexts) {
    if (reason.starts_with(std::string(c) + " - ")) {
      reason.remove_prefix(c.size() + 3);
      context = true;
      break;
    }
  }
  if (!context) return false;
  // Cuts an optional "; expected ..." ending, but only when what is left can itself be a reason:
  // "unexpected end of input; expected string literal" becomes "unexpected end of input", whose
  // tail is then looked up among the tokens.
  for (std::string_view t : tokens) {
    const std::string suffix = "; expected " + std::string(t);
    if (reason.size() > suffix.size() && reason.ends_with(suffix)) {
      std::string_view before = reason.substr(0, reason.size() - suffix.size());
      if (lexer.count(before) || before.starts_with("unexpected ")) {
        reason = before;
        break;
      }
    }
  }
  if (lexer.count(reason)) return true;
  if (!reason.starts_with("unexpected ")) return false;
  // 11 is the length of "unexpected " with its space.
  reason.remove_prefix(11);
  for (std::string_view t : tokens)
    if (reason == t) return true;
  return false;
}

void Initialize() {
  static std::once_flag once;
  std::call_once(once, [] {
    // QUORIN_FUZZ_LOG=1 shows the log lines, to look into a finding.
    static const bool show = std::getenv("QUORIN_FUZZ_LOG") != nullptr;
    // The sink is added before the target's init, so lines logged during init reach it too.
    engine::EngineLog::AddSink([](engine::LogLevel type, std::string_view line) {
      if (show) std::fprintf(stderr, "[%s] %.*s\n", engine::LogLevelName(type), static_cast<int>(line.size()), line.data());
      if (Capturing()) Captured().emplace_back(type, std::string(line));
    });
    if (TheTarget().init) TheTarget().init();
  });
}

}  // namespace Fuzz
