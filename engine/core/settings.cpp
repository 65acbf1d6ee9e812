/*
 * Turns a JSON file and the command line into a Settings value and holds the one the process runs
 * with. Load reads at most a bounded number of bytes and hands them to Parse, which lays the
 * file's members over Defaults() and then checks the combined result. The table in Members()
 * drives both the parsing and the usage text, so names, ranges and descriptions have one source.
 * Current() and SetCurrent() share one instance behind a mutex, and a separate atomic counter lets
 * callers notice a replacement without taking that lock.
 */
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
// The mutex guards the instance in CurrentSettings(), which hands out a bare reference; hold it
// for as long as that reference is used.
std::mutex& CurrentMutex() {
  static std::mutex m;
  return m;
}
// Kept outside the mutex so that Generation() is a single atomic load.
std::atomic<uint64_t> currentGeneration{0};
Settings& CurrentSettings() {
  static Settings s = Settings::Defaults();
  return s;
}

// The error_code overloads keep a failed lookup from throwing; when the link can't be read, the
// working folder stands in for the program's.
std::filesystem::path ProgramFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

// Climbs from the program's folder: for /opt/quorin/bin it tries /opt/quorin/bin/builtin_assets,
// then /opt/quorin/builtin_assets, and so on up. The root folder is its own parent, hence the
// explicit break. When nothing is found the result is a path beside the program that doesn't exist
// as a folder.
std::string DefaultAssetFolder() {
  std::filesystem::path start = ProgramFolder();
  for (auto dir = start; !dir.empty(); dir = dir.parent_path()) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir / "builtin_assets", ec)) return (dir / "builtin_assets").string();
    if (dir == dir.parent_path()) break;
  }
  return (start / "builtin_assets").string();
}

// A variable that is set but empty counts as unset. With neither variable the folder is relative,
// so it depends on the working directory.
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
  // Nettle's des_set_key returns 0 for a weak key and reads 8 bytes from the pointer, so the key's
  // length must be checked before this is called.
  const bool weak = des_set_key(&ctx, reinterpret_cast<const uint8_t*>(key.data())) != 1;
  std::memset(&ctx, 0, sizeof ctx);
  return weak;
}

// True for an empty text too, so the caller checks the length itself. The cast matters because
// isxdigit is undefined for negative char values.
bool IsHex(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The cast makes UTF-8 bytes from 0x80 up compare as large values; as negative chars they would
// all count as control bytes.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// Why the text is no host name or address; empty when it may be one.
std::string HostProblem(std::string_view host) {
  if (std::any_of(host.begin(), host.end(), IsControl)) return "holds a control byte";
  if (host.find(' ') != std::string_view::npos) return "holds a space";
  return {};
}

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// Why the text is no address of an update server; empty when it is one: "http://" or
// "https://" (in any case) followed by a host, an optional port and a path, or the same without
// a scheme, which the update then reaches over http.
std::string AddressProblem(std::string_view address) {
  constexpr const char* kWhat = "must be an http:// or https:// address";
  if (std::string problem = HostProblem(address); !problem.empty()) return problem;
  // A scheme stands before the first "://" when no "/", "?" or "#" comes before it.
  const size_t scheme = address.find("://");
  const bool hasScheme =
      scheme != std::string_view::npos && address.substr(0, scheme).find_first_of("/?#") == std::string_view::npos;
  if (hasScheme && !StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://")) return kWhat;
  const std::string_view rest = hasScheme ? address.substr(scheme + 3) : address;
  // The host and port: up to the path, the query or the fragment; after a scheme, a user may
  // stand before an "@".
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // The last "@" ends the user part, so an earlier one stays within it. Without a scheme nothing
  // is removed.
  if (const size_t at = authority.rfind('@'); hasScheme && at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority, port;
  bool hasPort = false;
  // Brackets are handled first because an IPv6 address holds colons of its own. From "[::1]:6080"
  // the host becomes "[::1]", what follows is ":6080", and the port is "6080".
  if (authority.starts_with('[')) {  // an IPv6 address
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::string(kWhat) + " (its host has no closing ])";
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after[0] != ':') return kWhat;
    hasPort = !after.empty();
    if (hasPort) port = after.substr(1);
  } else if (const size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    hasPort = true;
    port = authority.substr(colon + 1);
  }
  // An unbracketed "::1" ends here: its first colon leaves an empty host.
  if (host.empty() || host == "[]") return std::string(kWhat) + " (it names no host)";
  // The length and digit tests come first, so stoi sees at most 99999 and can't throw. "host:" has
  // a port that is empty, which is refused.
  const bool portOk = port.size() >= 1 && port.size() <= 5 &&
                      std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                      std::stoi(std::string(port)) >= 1 && std::stoi(std::string(port)) <= 65535;
  if (hasPort && !portOk) return std::string(kWhat) + " (its port must be a number from 1 to 65535)";
  return {};
}
}  // namespace

// Each row sets exactly one of the text and number pointers, and the code that walks the table
// tells the two kinds apart by which one is not null. The array is static, so the returned span
// stays valid. A new setting needs a field in Settings and a row here to be read and listed.
std::span<const Settings::Member> Settings::Members() {
  static const Member members[] = {
      {"loginHost", &Settings::loginHost, nullptr, 0, 0, false, "the login server's address"},
      {"loginPort", nullptr, &Settings::loginPort, 1, 65535, false, "the login server's port (1 to 65535)"},
      {"updateServerBase", &Settings::updateServerBase, nullptr, 0, 0, false,
       "base address of the update server (http:// or https://; without a scheme, http://)"},
      {"cipherKey", &Settings::cipherKey, nullptr, 0, 0, true,
       "DES key of message bodies (8 characters; must match the servers)"},
      {"cipherIV", &Settings::cipherIV, nullptr, 0, 0, true,
       "DES IV of message bodies (8 characters; must match the servers)"},
      {"moduleSigningKey", &Settings::moduleSigningKey, nullptr, 0, 0, true,
       "Ed25519 public key (64 hex digits) the logic module is checked against"},
      {"dataFolder", &Settings::dataFolder, nullptr, 0, 0, false, "preferences, protected store, package cache"},
      {"assetFolder", &Settings::assetFolder, nullptr, 0, 0, false,
       "the built-in asset packages (default: the nearest builtin_assets folder)"},
      {"rewardAdAppId", &Settings::rewardAdAppId, nullptr, 0, 0, true, "the rewarded-video network's app id"},
      {"rewardAdAppName", &Settings::rewardAdAppName, nullptr, 0, 0, true,
       "the app name given to the rewarded-video network"},
      {"rewardAdCodeId", &Settings::rewardAdCodeId, nullptr, 0, 0, true, "the code id of the rewarded-video slot"},
      {"videoAdAppId", &Settings::videoAdAppId, nullptr, 0, 0, true,
       "the second ad network's app id (only initialised)"},
  };
  return members;
}

Settings Settings::Defaults() {
  Settings s;
  s.dataFolder = DefaultDataFolder();
  s.assetFolder = DefaultAssetFolder();
  return s;
}

// Works on a local copy and assigns out only after the last check, so a refused file leaves the
// caller's settings untouched.
bool Settings::Parse(const std::string& name, const std::string& text, Settings& out, std::string& error) {
  if (text.size() > kMaxFileBytes) {
    error = name + ":1: the settings file is larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
    return false;
  }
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
  // Walks the known members rather than the file's, so a name that isn't in the table is ignored
  // and an absent one keeps its default.
  for (const Member& m : Members()) {
    if (!j.contains(m.name)) continue;
    const auto& v = j[m.name];
    if (m.number) {
      // The kind is tested first because get<int64_t> would quietly cut a fraction: 6001.5 is
      // refused, not read as 6001. Comparing as 64-bit values before narrowing to int keeps a huge
      // number from wrapping into the range.
      if (!v.is_number_integer() || v.get<int64_t>() < m.least || v.get<int64_t>() > m.most)
        return fail(m.name, "must be an integer from " + std::to_string(m.least) + " to " + std::to_string(m.most));
      s.*m.number = v.get<int>();
      continue;
    }
    if (!v.is_string()) return fail(m.name, "must be a text");
    if (v.get_ref<const std::string&>().size() > kMaxTextBytes)
      return fail(m.name, "must be at most " + std::to_string(kMaxTextBytes) + " bytes");
    s.*m.text = v.get<std::string>();
  }
  // DES takes the texts' bytes (UTF-8) as its key and IV.
  if (s.cipherKey.size() != DES_KEY_SIZE) return fail("cipherKey", "must be 8 bytes");
  if (s.cipherIV.size() != DES_BLOCK_SIZE) return fail("cipherIV", "must be 8 bytes");
  if (IsWeakDesKey(s.cipherKey)) return fail("cipherKey", "is a weak DES key, which the cipher refuses");
  if (!s.moduleSigningKey.empty() && (s.moduleSigningKey.size() != 64 || !IsHex(s.moduleSigningKey)))
    return fail("moduleSigningKey", "must be 64 hex digits");
  // Runs after all members are applied, so it judges the final values, whether they came from the
  // file or from the defaults.
  for (const Member& m : Members())
    if (m.text && !m.mayBeEmpty && (s.*m.text).empty()) return fail(m.name, "must not be empty");
  if (std::string problem = HostProblem(s.loginHost); !problem.empty()) return fail("loginHost", problem);
  if (std::string problem = AddressProblem(s.updateServerBase); !problem.empty())
    return fail("updateServerBase", problem);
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
  // One byte more than a file may hold is enough to refuse it.
  std::string text(kMaxFileBytes + 1, '\0');
  // A file shorter than the buffer sets the end-of-file and fail flags, which is the normal case;
  // only the bad flag means a read error.
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) {
    error = file.string() + ":1: cannot be read";
    return false;
  }
  // gcount is the number of bytes really read. A file of 65536 bytes passes, while 65537 or more
  // leaves 65537 here and Parse refuses it by size.
  text.resize(static_cast<size_t>(in.gcount()));
  return Parse(file.string(), text, out, error);
}

// Looks only for the settings option and passes over other arguments without complaint. The first
// match wins, and the environment is consulted only after the whole line.
std::optional<std::filesystem::path> Settings::PathFromCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--settings" && i + 1 < argc) return std::filesystem::path(argv[i + 1]);
    if (arg.starts_with("--settings=")) return std::filesystem::path(std::string(arg.substr(11)));
  }
  if (const char* env = std::getenv("QUORIN_SETTINGS"); env && *env) return std::filesystem::path(env);
  return std::nullopt;
}

// Stops at the first error, whereas --help lets the loop go on, so help and error can both be set.
// When an option is repeated, the last one wins.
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
      // The increment consumes the next argument as the value whatever it looks like, so
      // "--settings --help" names a file called "--help".
      line.settingsFile = std::filesystem::path(argv[++i]);
    } else if (arg.starts_with("--settings=") && arg.size() > 11) {
      // 11 is the length of "--settings=" and also of "--commands=" below; a longer argument has a
      // value after the sign.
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
  // Done after the loop so that a file named in the arguments wins over the environment.
  if (!line.settingsFile)
    if (const char* env = std::getenv("QUORIN_SETTINGS"); env && *env) line.settingsFile = std::filesystem::path(env);
  return line;
}

std::string Settings::Usage() {
  // Lists the built-in defaults, not the values in use.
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
  for (const Member& m : Members()) {
    std::string value = m.number ? std::to_string(d.*m.number) : d.*m.text;
    if (value.empty()) value = "(none)";
    // Pads to column 20, where the description line starts too: "loginHost" has 9 letters, so 9
    // spaces follow. A name longer than 18 would make the unsigned subtraction wrap to a huge
    // count; the longest now has 16.
    out << "  " << m.name << std::string(18 - std::string_view(m.name).size(), ' ') << value << "\n"
        << std::string(20, ' ') << m.what << "\n";
  }
  return out.str();
}

// The copy is made under the lock, so a later SetCurrent doesn't change what the caller holds.
Settings Settings::Current() {
  std::lock_guard lock(CurrentMutex());
  return CurrentSettings();
}

void Settings::SetCurrent(Settings settings) {
  std::lock_guard lock(CurrentMutex());
  CurrentSettings() = std::move(settings);
  // Raised after the new settings are in place. A caller that caches should read Generation()
  // before Current(): the reverse order could pair old settings with the new count.
  ++currentGeneration;
}

uint64_t Settings::Generation() { return currentGeneration.load(); }

}  // namespace engine
