// The settings file: any text given as the settings is either taken, giving settings that keep
// every rule the reader states and that read back the same when written out again, or refused
// with "<file>:<line>: <reason>" made of the reader's own phrases (none of the text's values).
// The members, their rules and the phrases about them come from the settings' own table.
#include <nettle/des.h>

#include <cctype>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/settings.h"
#include "tests/fuzz/driver/fuzz_target.h"

namespace {

using engine::Settings;

// Every member of the settings' own table, so that a member added there is written out too.
nlohmann::json ToJson(const Settings& s) {
  nlohmann::json j = nlohmann::json::object();
  for (const Settings::Member& m : Settings::Members()) {
    // A member points at a number or at a text field of Settings; the text pointer is followed
    // only when the number pointer is null.
    if (m.number) j[m.name] = s.*m.number;
    else j[m.name] = s.*m.text;
  }
  return j;
}

// Compares through the table, so a field of Settings that has no entry there would not be noticed.
bool Same(const Settings& a, const Settings& b) { return ToJson(a) == ToJson(b); }

void CheckRules(const Settings& s) {
  Fuzz::Check(s.loginPort >= 1 && s.loginPort <= 65535, "a port outside 1-65535 was taken");
  Fuzz::Check(s.cipherKey.size() == 8 && s.cipherIV.size() == 8, "a key or IV of another size was taken");
  des_ctx ctx;
  // des_set_key reads eight bytes, hence the size check before it. It returns 0 for a weak key,
  // such as eight bytes of 0x01, and 1 for a usable one.
  Fuzz::Check(des_set_key(&ctx, reinterpret_cast<const uint8_t*>(s.cipherKey.data())) == 1, "a weak DES key was taken");
  Fuzz::Check(s.moduleSigningKey.empty() || s.moduleSigningKey.size() == 64, "a signing key of another size was taken");
  for (char c : s.moduleSigningKey) Fuzz::Check(std::isxdigit(static_cast<unsigned char>(c)), "a signing key not in hex was taken");
  for (const std::string* host : {&s.loginHost, &s.updateServerBase})
    for (char c : *host)
      Fuzz::Check(static_cast<unsigned char>(c) > 0x20 && c != 0x7f, "a host with a control byte or a space was taken");
  const std::string& base = s.updateServerBase;
  const size_t scheme = base.find("://");
  if (scheme != std::string::npos && base.find_first_of("/?#") > scheme) {
    std::string lower = base.substr(0, scheme);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Fuzz::Check(lower == "http" || lower == "https", "an update server address of another scheme was taken");
  }
  // Both bounds are inclusive, and the length limit counts bytes, not characters.
  for (const Settings::Member& m : Settings::Members()) {
    if (m.number) {
      Fuzz::Check(s.*m.number >= m.least && s.*m.number <= m.most, std::string(m.name) + " out of its range was taken");
      continue;
    }
    Fuzz::Check(m.mayBeEmpty || !(s.*m.text).empty(), std::string("an empty ") + m.name + " was taken");
    Fuzz::Check((s.*m.text).size() <= Settings::kMaxTextBytes, std::string("a too long ") + m.name + " was taken");
  }
}

// The reasons the settings give of themselves: member names and fixed phrases, never a value.
bool IsSettingsReason(std::string_view reason) {
  static const std::set<std::string_view> reasons = {
      "the settings must be a JSON object", "the settings file is larger than 64 KiB", "cipherKey must be 8 bytes",
      "cipherIV must be 8 bytes", "cipherKey is a weak DES key, which the cipher refuses",
      "moduleSigningKey must be 64 hex digits", "loginHost holds a control byte", "loginHost holds a space",
      "updateServerBase holds a control byte", "updateServerBase holds a space",
      "updateServerBase must be an http:// or https:// address",
      "updateServerBase must be an http:// or https:// address (it names no host)",
      "updateServerBase must be an http:// or https:// address (its host has no closing ])",
      "updateServerBase must be an http:// or https:// address (its port must be a number from 1 to 65535)"};
  // The whole reason has to match, so a known phrase with a value added to it does not pass.
  if (reasons.count(reason)) return true;
  const std::string longest = " must be at most " + std::to_string(Settings::kMaxTextBytes) + " bytes";
  for (const Settings::Member& m : Settings::Members()) {
    const std::string name = m.name;
    // The bounds are taken from the table, so a member ranging from 1 to 5 may only be refused
    // with those two numbers in the phrase.
    if (m.number && reason == name + " must be an integer from " + std::to_string(m.least) + " to " + std::to_string(m.most))
      return true;
    // The phrase about an empty text passes only for members that must be filled; giving it for
    // one that may be empty fails the target.
    if (m.text && (reason == name + " must be a text" || reason == name + longest ||
                   (!m.mayBeEmpty && reason == name + " must not be empty")))
      return true;
  }
  return Fuzz::IsJsonReason(reason);
}

void One(const uint8_t* data, size_t size) {
  const std::string text(Fuzz::Text(data, size));
  Settings s;
  std::string error;
  // Both outcomes are checked: settings that were taken against the rules, a refusal by its
  // message alone. What a refused parse left in s is not looked at.
  if (Settings::Parse("s.json", text, s, error)) {
    CheckRules(s);
    // Written out and read again, the same settings.
    Settings again;
    Fuzz::Check(Settings::Parse("s.json", ToJson(s).dump(), again, error), "written-out settings were refused: " + error);
    Fuzz::Check(Same(s, again), "settings changed across a round trip");
    return;
  }
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  Fuzz::Check(error.rfind("s.json:", 0) == 0, "an error without the file: " + error);
  // Seven is the length of "s.json:". For "s.json:12: reason" the loop stops at 9, the colon and
  // space are found there, and the reason starts at 11. With no digit it stays at 7 and the next
  // check fails.
  size_t digits = 7;
  while (digits < error.size() && std::isdigit(static_cast<unsigned char>(error[digits]))) ++digits;
  Fuzz::Check(digits > 7 && error.compare(digits, 2, ": ") == 0, "an error without the line: " + error);
  // Nothing but the settings' own phrases: no value (a key, a path) is ever repeated.
  Fuzz::Check(IsSettingsReason(std::string_view(error).substr(digits + 2)), "an error of another form: " + error);
}

std::vector<Fuzz::Input> Seeds() {
  std::vector<Fuzz::Input> seeds;
  Settings defaults = Settings::Defaults();
  // Indented over several lines, where the next seed is the compact form on one line.
  seeds.push_back(Fuzz::Bytes(ToJson(defaults).dump(2)));
  Settings other = defaults;
  other.loginHost = "10.0.0.2";
  other.loginPort = 7100;
  other.cipherKey = "abcdefgh";
  other.moduleSigningKey = std::string(64, 'a');
  other.dataFolder = "/tmp/q";
  other.rewardAdAppId = "";
  seeds.push_back(Fuzz::Bytes(ToJson(other).dump()));
  seeds.push_back(Fuzz::Bytes("{}"));
  // The escapes decode to eight bytes of 0x01, so the key has the right length and is refused for
  // being weak.
  seeds.push_back(Fuzz::Bytes(R"({"loginPort": 6001, "cipherKey": "\u0001\u0001\u0001\u0001\u0001\u0001\u0001\u0001"})"));
  // The value is missing on the third line, so the reported line number has to come from more than
  // the first line.
  seeds.push_back(Fuzz::Bytes("{\n  \"loginHost\": \"a\",\n  \"loginPort\": ,\n}"));
  // This address has no "://", so the scheme rule does not apply to it, and the host carries an
  // escaped zero byte.
  seeds.push_back(Fuzz::Bytes(R"({"updateServerBase": "host:8080/download/quorin", "loginHost": "h\u0000"})"));
  // One address with a user part, a bracketed IPv6 host, a port, a path, a query and a fragment.
  seeds.push_back(Fuzz::Bytes(R"({"updateServerBase": "https://user@[::1]:6080/d?x#y"})"));
  return seeds;
}

std::vector<std::string> Tokens() {
  // Values at the edges: numbers too large for a double, both sides of the highest port, 2 to the
  // power 64, a lone surrogate, a byte that is not valid UTF-8, and a scheme in capitals.
  std::vector<std::string> tokens = {"1e400", "-1e99999", "65535", "65536", "0", "-1", "18446744073709551616",
                                     "\"", "\\u0000", "\\u0001", "\\ud800", "{", "}", "[", "]", ",", ":", "\n",
                                     "\"\"", "null", "true", "\xc3\xa9", "\xff", "http://", "HTTPS://", "ftp://",
                                     "[::1]", "@", "/", "?#"};
  // Quoted as JSON keys and taken from the table, so a new member gets its token without a change
  // here.
  for (const Settings::Member& m : Settings::Members()) tokens.push_back("\"" + std::string(m.name) + "\"");
  return tokens;
}

}  // namespace

const Fuzz::Target& Fuzz::TheTarget() {
  // No start-up function is given: parsing works on the input text alone, with no scene or folder
  // to prepare.
  static const Target target{"settings", 0, nullptr, One, Seeds, Tokens};
  return target;
}
