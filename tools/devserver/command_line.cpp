/*
 * Turns the program's arguments into a CommandLine, and a new-role JSON file into the starting
 * level, currencies and items of new roles. ParseCommandLine walks the arguments once from left to
 * right, checks each value as it meets it and hands the file named by --new-role to ReadNewRole.
 * The first problem ends the walk with false and a reason in error, while fields set before it
 * keep their new values. Nothing is printed here and the design tables are not consulted; the
 * caller acts on the help flag and the error text.
 */
#include "tools/devserver/command_line.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace devserver {

const char* const kUsage =
    "usage: quorin_devserver --data DIR --assets DIR [--host 127.0.0.1] [--login-port N] [--game-port N]\n"
    "                        [--chat-port N] [--http-port N] [--key 12345678 --iv 87654321]\n"
    "                        [--settings-out FILE] [--client-data DIR] [--seed N] [--step-ms N]\n"
    "                        [--chat-every-ms N] [--guild NAME] [--new-role FILE] [--fail-manifest N]\n"
    "                        [--stop-on-eof]\n"
    "Ports 0 pick free ports. With --settings-out the client settings are written there before\n"
    "\"ready\" is printed. Stops on SIGINT or SIGTERM, and at the end of standard input with\n"
    "--stop-on-eof. --new-role FILE: the level, currencies and items of new roles, as JSON\n"
    "{\"level\": 60, \"gold\": 50000000, \"ingots\": 100000, \"items\": [{\"id\": 923, \"count\": 10}, ...]}\n"
    "(an equipment item may give \"star\", its quality from 0 to 5).\n";

namespace {

// Accepts the text only if the whole of it is a number within lo and hi: "", "80x", " 80" and
// "+80" fail, and so does 70000 for a uint16_t. out is written on success alone, so a default
// survives a refused value.
template <class T>
bool Number(const std::string& text, T lo, T hi, T& out) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) return false;
  out = value;
  return true;
}

// The new-role file: an object of level, gold, ingots and items (each member optional).
bool ReadNewRole(const std::string& file, NewRoleStart& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "--new-role: " + file + " cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // Exceptions are turned off here, so malformed or empty text gives a discarded value, which the
  // is_object check then reports.
  const auto json = nlohmann::json::parse(text.str(), nullptr, false);
  // Always returns false, so a caller can set the error and leave in one statement.
  auto wrong = [&](const std::string& what) {
    error = "--new-role: " + file + ": " + what;
    return false;
  };
  if (!json.is_object()) return wrong("not a JSON object");
  // A missing member counts as success and leaves value alone, which is how the defaults stay in
  // force. 1.0 is refused because it is not stored as an integer. The contains check must stay
  // first, since operator[] on a const object requires the key to exist.
  auto whole = [](const nlohmann::json& o, const char* key, int64_t lo, int64_t hi, int64_t& value) {
    if (!o.contains(key)) return true;
    const auto& v = o[key];
    if (!v.is_number_integer() || v.get<int64_t>() < lo || v.get<int64_t>() > hi) return false;
    value = v.get<int64_t>();
    return true;
  };
  // Refusing unknown members turns a misspelt "levels" into an error instead of a silently kept
  // default.
  for (const auto& [key, _] : json.items()) {
    if (key != "level" && key != "gold" && key != "ingots" && key != "items") return wrong("unknown member " + key);
  }
  // whole writes an int64_t, so the level passes through a local; the limit of 1000 makes the
  // narrowing cast lossless.
  int64_t level = out.level;
  if (!whole(json, "level", 1, 1000, level)) return wrong("level must be a whole number from 1");
  out.level = static_cast<int32_t>(level);
  if (!whole(json, "gold", 0, INT64_MAX, out.gold)) return wrong("gold must be a whole number from 0");
  if (!whole(json, "ingots", 0, INT64_MAX, out.ingots)) return wrong("ingots must be a whole number from 0");
  if (json.contains("items")) {
    if (!json["items"].is_array()) return wrong("items must be a list");
    for (const auto& entry : json["items"]) {
      NewRoleStart::Item item;
      // A star of -1 means the canned quality and remains when the entry has no "star". Writing -1
      // in the file is refused, as the accepted range starts at 0.
      int64_t id = 0, star = -1;
      // The order matters: the object check protects the lookups after it, and id needs its own
      // contains test because whole accepts a missing member.
      if (!entry.is_object() || !entry.contains("id") || !whole(entry, "id", 1, INT32_MAX, id) ||
          !whole(entry, "count", 1, INT64_MAX, item.count) || !whole(entry, "star", 0, 5, star))
        return wrong("each item is {\"id\": N, \"count\": N, \"star\": 0 to 5}, id needed");
      item.id = static_cast<int32_t>(id);
      item.star = static_cast<int32_t>(star);
      // Items are appended, so a second --new-role adds to the items of the first, while its
      // level, gold and ingots replace the earlier ones.
      out.items.push_back(item);
    }
  }
  return true;
}

}  // namespace

// When an option is repeated, the last value wins, apart from the items of --new-role.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  DevServerOptions& o = out.options;
  bool haveData = false, haveAssets = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool inlineValue = false;
    // Splits at the first '=', so "--guild=a=b" gives the value "a=b". Arguments that do not start
    // with "--" are left whole.
    if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    // Parsing goes on after help, so a bad option later on the line still fails; help only lifts
    // the need for --data and --assets at the end.
    if (name == "--help" || name == "-h") {
      out.help = true;
      continue;
    }
    if (name == "--stop-on-eof") {
      out.stopOnEof = true;
      continue;
    }
    // A new option with a value needs both an entry here and a branch below: without the entry it
    // is rejected as unknown, without the branch its value is dropped silently.
    static const char* const kValued[] = {"--data",      "--assets",        "--host",        "--login-port",
                                          "--game-port", "--chat-port",     "--http-port",   "--key",
                                          "--iv",        "--settings-out",  "--client-data", "--seed",
                                          "--step-ms",   "--chat-every-ms", "--guild",
                                          "--new-role",  "--fail-manifest"};
    bool known = false;
    for (const char* k : kValued) known = known || name == k;
    if (!known) {
      error = "unknown option " + name;
      return false;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
      }
      // Takes the next argument whatever it looks like, so "--host --seed" sets the host to
      // "--seed". Advancing i keeps the value from being read as an option.
      value = args[++i];
    }
    auto port = [&](uint16_t& field) {
      if (Number<uint16_t>(value, 0, 65535, field)) return true;
      error = name + " must be a port number from 0 to 65535";
      return false;
    };
    if (name == "--data") {
      o.dataFolder = value;
      // Follows the latest value, so a later "--data=" makes the folder count as not given.
      haveData = !value.empty();
    } else if (name == "--assets") {
      o.assetFolder = value;
      haveAssets = !value.empty();
    } else if (name == "--host") {
      o.host = value;
    } else if (name == "--login-port") {
      if (!port(o.loginPort)) return false;
    } else if (name == "--game-port") {
      if (!port(o.gamePort)) return false;
    } else if (name == "--chat-port") {
      if (!port(o.chatPort)) return false;
    } else if (name == "--http-port") {
      if (!port(o.httpPort)) return false;
    } else if (name == "--key" || name == "--iv") {
      // The length is counted in bytes, so a character outside ASCII takes up more than one of the
      // eight.
      if (value.size() != 8) {
        error = name + " must be 8 characters";
        return false;
      }
      (name == "--key" ? o.key : o.iv) = value;
    } else if (name == "--settings-out") {
      out.settingsOut = value;
    } else if (name == "--client-data") {
      o.clientDataFolder = value;
    } else if (name == "--seed") {
      if (!Number<uint64_t>(value, 0, UINT64_MAX, o.seed)) {
        error = "--seed must be a whole number";
        return false;
      }
    } else if (name == "--step-ms") {
      if (!Number<int>(value, kMinStepMs, 600000, o.stepMs)) {
        error = "--step-ms must be from " + std::to_string(kMinStepMs) + " to 600000";
        return false;
      }
    } else if (name == "--chat-every-ms") {
      if (!Number<int>(value, 100, 86400000, o.chatLineMs)) {
        error = "--chat-every-ms must be from 100 to 86400000";
        return false;
      }
    } else if (name == "--fail-manifest") {
      if (!Number<int>(value, 0, 1000, o.failManifest)) {
        error = "--fail-manifest must be from 0 to 1000";
        return false;
      }
    } else if (name == "--guild") {
      o.guildName = value;
    } else if (name == "--new-role") {
      // The file is read during parsing, and the error already names the option and the file, so
      // it is passed on unchanged.
      if (!ReadNewRole(value, o.newRole, error)) return false;
    }
  }
  if (out.help) return true;
  if (!haveData || !haveAssets) {
    error = "--data and --assets are needed";
    return false;
  }
  return true;
}

}  // namespace devserver
