// One fuzz target: a reader of outside bytes driven by arbitrary inputs. Each target's file
// defines TheTarget(); the same file builds into the libFuzzer program (clang, -DQUORIN_FUZZ=ON)
// and into the standalone driver (any compiler), whose short run over the seeds is a CI test.
//
// A target returns normally when the readers took an input or refused it cleanly (a logged
// error, an empty result), and calls Fuzz::Fail when they did anything else: an answer that
// breaks what the reader promises, or a round trip that changes a value. Crashes, sanitizer
// reports, runaway memory and hangs are findings of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_log.h"

namespace Fuzz {

using Input = std::vector<uint8_t>;

struct Target {
  const char* name;
  // Leading bytes that choose a mode; the standalone driver's mutations mostly keep them.
  size_t selectorBytes = 0;
  // Runs once per process before the first input (folders, registries, an engine).
  void (*init)() = nullptr;
  void (*one)(const uint8_t* data, size_t size) = nullptr;
  // Inputs to start from, made by round-tripping real examples through the writers.
  std::vector<Input> (*seeds)() = nullptr;
  // Tokens worth inserting (numbers at the edges, brackets, escapes); may be null.
  std::vector<std::string> (*dictionary)() = nullptr;
};

// The target of this program.
const Target& TheTarget();

// Reports a finding (the input is kept by the driver) and aborts.
[[noreturn]] void Fail(const std::string& what);
inline void Check(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

// Common set-up of both drivers: the engine log is swallowed (the readers log every refusal)
// unless captured, then the target's init.
void Initialize();

// Log capture for targets that check what reaches the log.
void CaptureLog(bool on);
const std::vector<std::pair<engine::LogLevel, std::string>>& CapturedLog();
void ClearCapturedLog();

// Whether the text is one of the reasons engine::ParseJsonText gives for a text that is not
// JSON (made of the JSON reader's fixed phrases only: it holds nothing of the text).
bool IsJsonReason(std::string_view reason);

// A folder of this process's own for files the readers need (on tmpfs when there is one, as
// the stores write with fsync), removed at exit or by RemoveScratch.
const std::filesystem::path& Scratch();
void RemoveScratch();
// Writes bytes as the whole content of a file.
void WriteFile(const std::filesystem::path& file, std::string_view bytes);

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
inline Input Bytes(std::string_view text) { return Input(text.begin(), text.end()); }

}  // namespace Fuzz
