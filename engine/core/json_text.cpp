#include "engine/core/json_text.h"

#include <algorithm>

namespace engine {

namespace {
template <class Json>
bool Parse(std::string_view text, Json& out, std::string& error) {
  try {
    out = Json::parse(text.begin(), text.end());
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte is the 1-based offset where reading stopped.
    size_t end = std::min<size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
    long line = 1 + std::count(text.begin(), text.begin() + end, '\n');
    std::string what = e.what();
    // Drop the library's "[json.exception.parse_error.101] parse error at line 1, column 2: " prefix.
    size_t colon = what.find(": ", what.find("parse error"));
    std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
    // The library quotes the text it read last; it may be a secret (a key in the settings).
    if (size_t last = reason.find("; last read:"); last != std::string::npos) reason.erase(last);
    error = "line " + std::to_string(line) + ": " + reason;
    return false;
  }
}
}  // namespace

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error) { return Parse(text, out, error); }

bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, std::string& error) {
  return Parse(text, out, error);
}

}  // namespace engine
