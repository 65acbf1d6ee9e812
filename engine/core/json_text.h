// Reading JSON text from outside (files, packages, stored values) with errors that say where
// and why reading stopped, and never what was read: the text may hold a key, a password or an
// identity number. Nothing here throws for bad text, whatever it holds (a number out of range,
// a nesting too deep, a broken escape).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Where and why a text did not read as JSON.
struct JsonTextError {
  size_t offset = 0;  // bytes read before the reader stopped
  long line = 1;      // 1-based line of that place
  long column = 1;    // 1-based byte column of that place within its line
  std::string reason;  // e.g. "syntax error while parsing object - unexpected end of input"
};

// Arrays and objects nested deeper than this are refused: walking a tree (copies, writes, the
// template builder) recurses once per level.
inline constexpr size_t kMaxJsonDepth = 512;

// Parses text into out. On failure false, out null, and the place and reason in error.
bool ParseJsonText(std::string_view text, nlohmann::json& out, JsonTextError& error);
bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, JsonTextError& error);
// The same with "line N: <reason>" in error.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error);
bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, std::string& error);

}  // namespace engine
