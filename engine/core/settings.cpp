#include "engine/core/settings.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nettle/des.h>
#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"

namespace engine {

namespace {
std::mutex& CurrentMutex() {
  static std::mutex m;
  return m;
}
std::atomic<uint64_t> currentGeneration{0};
Settings& CurrentSettings() {
  static Settings s = Settings::Defaults();
  return s;
}

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

std::string DefaultAssetFolder() {
  std::filesystem::path start = ProgramFolder();
  for (auto dir = start; !dir.empty(); dir = dir.parent_path()) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir / "builtin_assets", ec)) return (dir / "builtin_assets").string();
    if (dir == dir.parent_path()) break;
  }
  return (start / "builtin_assets").string();
}

std::string DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (std::filesystem::path(xdg) / "quorin").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (std::filesystem::path(home) / ".local/share/quorin").string();
  return "quorin-data";
}

// Line of the first place the member's name stands in the text (1 when not found).
long LineOfKey(const std::string& text, const std::string& key) {
  size_t at = text.find("\"" + key + "\"");
  if (at == std::string::npos) return 1;
  return 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
}

// One of the DES keys (weak and semi-weak, whatever their parity bits) that the cipher refuses.
bool IsWeakDesKey(const std::string& key) {
  des_ctx ctx;
  const bool weak = des_set_key(&ctx, reinterpret_cast<const uint8_t*>(key.data())) != 1;
  std::memset(&ctx, 0, sizeof ctx);
  return weak;
}

bool IsHex(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}
}  // namespace

Settings Settings::Defaults() {
  Settings s;
  s.dataFolder = DefaultDataFolder();
  s.assetFolder = DefaultAssetFolder();
  return s;
}

bool Settings::Parse(const std::string& name, const std::string& text, Settings& out, std::string& error) {
  nlohmann::json j;
  std::string why;
  if (!ParseJsonText(text, j, why)) {
    error = name + ":" + why.substr(5);  // "line N: ..." -> "<file>:N: ..."
    return false;
  }
  if (!j.is_object()) {
    error = name + ":1: the settings must be a JSON object";
    return false;
  }
  Settings s = Defaults();
  auto fail = [&](const std::string& key, const std::string& reason) {
    error = name + ":" + std::to_string(LineOfKey(text, key)) + ": " + key + " " + reason;
    return false;
  };
  auto text_member = [&](const char* key, std::string& field) {
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) return fail(key, "must be a text");
    field = j[key].get<std::string>();
    return true;
  };
  if (!text_member("loginHost", s.loginHost) || !text_member("updateServerBase", s.updateServerBase) ||
      !text_member("cipherKey", s.cipherKey) || !text_member("cipherIV", s.cipherIV) ||
      !text_member("moduleSigningKey", s.moduleSigningKey) || !text_member("dataFolder", s.dataFolder) ||
      !text_member("assetFolder", s.assetFolder) || !text_member("rewardAdAppId", s.rewardAdAppId) ||
      !text_member("rewardAdAppName", s.rewardAdAppName) || !text_member("rewardAdCodeId", s.rewardAdCodeId) ||
      !text_member("videoAdAppId", s.videoAdAppId))
    return false;
  if (j.contains("loginPort")) {
    const auto& p = j["loginPort"];
    if (!p.is_number_integer() || p.get<int64_t>() < 1 || p.get<int64_t>() > 65535)
      return fail("loginPort", "must be an integer from 1 to 65535");
    s.loginPort = p.get<int>();
  }
  // DES takes the texts' bytes (UTF-8) as its key and IV.
  if (s.cipherKey.size() != DES_KEY_SIZE) return fail("cipherKey", "must be 8 bytes");
  if (s.cipherIV.size() != DES_BLOCK_SIZE) return fail("cipherIV", "must be 8 bytes");
  if (IsWeakDesKey(s.cipherKey)) return fail("cipherKey", "is a weak DES key, which the cipher refuses");
  if (!s.moduleSigningKey.empty() && (s.moduleSigningKey.size() != 64 || !IsHex(s.moduleSigningKey)))
    return fail("moduleSigningKey", "must be 64 hex digits");
  if (s.loginHost.empty()) return fail("loginHost", "must not be empty");
  if (s.dataFolder.empty()) return fail("dataFolder", "must not be empty");
  if (s.assetFolder.empty()) return fail("assetFolder", "must not be empty");
  out = std::move(s);
  return true;
}

bool Settings::Load(const std::filesystem::path& file, Settings& out, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    out = Defaults();
    return true;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ":1: cannot be read";
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  return Parse(file.string(), buffer.str(), out, error);
}

std::optional<std::filesystem::path> Settings::PathFromCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--settings" && i + 1 < argc) return std::filesystem::path(argv[i + 1]);
    if (arg.starts_with("--settings=")) return std::filesystem::path(std::string(arg.substr(11)));
  }
  if (const char* env = std::getenv("QUORIN_SETTINGS"); env && *env) return std::filesystem::path(env);
  return std::nullopt;
}

Settings::CommandLine Settings::ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--settings") {
      if (i + 1 >= argc) {
        line.error = "--settings needs a file";
        return line;
      }
      line.settingsFile = std::filesystem::path(argv[++i]);
    } else if (arg.starts_with("--settings=") && arg.size() > 11) {
      line.settingsFile = std::filesystem::path(std::string(arg.substr(11)));
    } else if (arg.starts_with("--settings=")) {
      line.error = "--settings needs a file";
      return line;
    } else if (arg == "--commands") {
      if (i + 1 >= argc) {
        line.error = "--commands needs a file";
        return line;
      }
      line.commandsFile = std::filesystem::path(argv[++i]);
    } else if (arg.starts_with("--commands=") && arg.size() > 11) {
      line.commandsFile = std::filesystem::path(std::string(arg.substr(11)));
    } else if (arg.starts_with("--commands=")) {
      line.error = "--commands needs a file";
      return line;
    } else if (arg.starts_with("-")) {
      line.error = "unknown option " + std::string(arg);
      return line;
    } else {
      line.error = "unexpected argument " + std::string(arg);
      return line;
    }
  }
  if (!line.settingsFile)
    if (const char* env = std::getenv("QUORIN_SETTINGS"); env && *env) line.settingsFile = std::filesystem::path(env);
  return line;
}

std::string Settings::Usage() {
  Settings d = Defaults();
  std::ostringstream out;
  out << "usage: quorin [--settings FILE] [--commands FILE] [--help]\n"
         "\n"
         "Runs the client on the console; it reads commands from standard input (help lists them:\n"
         "tree [path], click PATH, type PATH TEXT, wait PATH, quit, ...) and ends at the end of\n"
         "input, once every command read has run.\n"
         "\n"
         "  --settings FILE  the settings file (also --settings=FILE, or the environment variable\n"
         "                   QUORIN_SETTINGS); a missing file means the built-in defaults\n"
         "  --commands FILE  console commands run first, each echoed, before standard input's\n"
         "                   (also --commands=FILE)\n"
         "  --help, -h       prints this text\n"
         "\n"
         "Settings: one JSON object; every member is optional. Members and their defaults:\n";
  auto row = [&](const char* name, const std::string& value, const char* what) {
    out << "  " << name << std::string(18 - std::string_view(name).size(), ' ') << value << "\n"
        << std::string(20, ' ') << what << "\n";
  };
  row("loginHost", d.loginHost, "the login server's address");
  row("loginPort", std::to_string(d.loginPort), "the login server's port (1 to 65535)");
  row("updateServerBase", d.updateServerBase, "base address of the update server");
  row("cipherKey", d.cipherKey, "DES key of message bodies (8 characters; must match the servers)");
  row("cipherIV", d.cipherIV, "DES IV of message bodies (8 characters; must match the servers)");
  row("moduleSigningKey", "(none)", "Ed25519 public key (64 hex digits) the logic module is checked against");
  row("dataFolder", d.dataFolder, "preferences, protected store, package cache");
  row("assetFolder", d.assetFolder, "the built-in asset packages (default: the nearest builtin_assets folder)");
  row("rewardAdAppId", d.rewardAdAppId, "the rewarded-video network's app id");
  row("rewardAdAppName", d.rewardAdAppName, "the app name given to the rewarded-video network");
  row("rewardAdCodeId", d.rewardAdCodeId, "the code id of the rewarded-video slot");
  row("videoAdAppId", d.videoAdAppId, "the second ad network's app id (only initialised)");
  return out.str();
}

Settings Settings::Current() {
  std::lock_guard lock(CurrentMutex());
  return CurrentSettings();
}

void Settings::SetCurrent(Settings settings) {
  std::lock_guard lock(CurrentMutex());
  CurrentSettings() = std::move(settings);
  ++currentGeneration;
}

uint64_t Settings::Generation() { return currentGeneration.load(); }

}  // namespace engine
