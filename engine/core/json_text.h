// Reading JSON text with errors that name the line.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Parses text into out. On failure false, with "line N: <reason>" in error.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error);
// Same, keeping the order of object members.
bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, std::string& error);

}  // namespace engine
