// The preference store's file and the texts stored in it. Any file found as the preference file
// opens (a file that is not a usable store is moved aside and a fresh one started), every typed
// read gives a value, and the store then keeps what is set. Any stored text reads back as some
// value of each type, and a text that is not a value is logged without any part of it (it may be
// a password or an identity number).
//
// Input: a mode byte (0: the bytes are the preference file; 1: they are a text stored under a
// key; 2: the same under the key of the protected store), then the bytes.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <set>
#include <vector>

#include "engine/platform/preference_store.h"
#include "engine/platform/protected_store.h"
#include "net/host/player_cache.h"
#include "tests/fuzz/driver/fuzz_target.h"

namespace {

using engine::PreferenceStore;
using OptText = std::optional<std::string>;

const char* const kKeys[] = {"userAccount", "serverId", "gameVolume", "DrugSetting0", "物品掉落", "list", "bulletin"};

// Every typed read of the key.
void ReadAll(std::string_view key) {
  PlayerCache::RestoreInDevice<bool>(key);
  PlayerCache::RestoreInDevice<int32_t>(key);
  PlayerCache::RestoreInDevice<int64_t>(key);
  PlayerCache::RestoreInDevice<uint8_t>(key);
  PlayerCache::RestoreInDevice<float>(key);
  PlayerCache::RestoreInDevice<double>(key);
  PlayerCache::RestoreInDevice<std::string>(key);
  PlayerCache::RestoreInDevice<OptText>(key);
  PlayerCache::RestoreInDevice<std::optional<std::vector<double>>>(key);
  PlayerCache::RestoreInDevice<std::optional<std::vector<int64_t>>>(key);
  PlayerCache::RestoreInDevice<std::optional<std::vector<int32_t>>>(key);
  PlayerCache::RestoreInDevice<std::optional<std::vector<float>>>(key);
  PlayerCache::RestoreInDevice<std::optional<std::vector<uint8_t>>>(key);
}

// Every line the reads log is the store's own, naming the key, the place and a reason made of
// the JSON reader's fixed phrases: nothing of the text.
void CheckLogHoldsNothingOf(std::string_view key) {
  const std::string head = "PlayerCache: stored value of " + std::string(key) + " is not a JSON envelope: ";
  static const std::set<std::string_view> kinds = {"null", "object", "array", "string", "boolean", "number", "binary"};
  for (const auto& [type, line] : Fuzz::CapturedLog()) {
    std::string_view rest(line);
    Fuzz::Check(rest.starts_with(head), "a log line of another form: " + line);
    rest.remove_prefix(head.size());
    if (rest.starts_with("it holds a ")) {
      Fuzz::Check(kinds.count(rest.substr(11)) == 1, "a log line of another form: " + line);
      continue;
    }
    Fuzz::Check(rest.starts_with("at byte "), "a log line of another form: " + line);
    const size_t colon = rest.find(": ");
    Fuzz::Check(colon != std::string_view::npos, "a log line of another form: " + line);
    const std::string_view place = rest.substr(8, colon - 8);  // "N of M"
    for (char c : place) Fuzz::Check((c >= '0' && c <= '9') || c == ' ' || c == 'o' || c == 'f', "a log line of another form: " + line);
    Fuzz::Check(Fuzz::IsJsonReason(rest.substr(colon + 2)), "a reason that is not the reader's own: " + line);
  }
}

// Whatever a text reads as, written back it reads the same.
void CheckRoundTrips(std::string_view key) {
  const auto text = PlayerCache::RestoreInDevice<OptText>(key);
  PlayerCache::StoreInDevice("again", text);
  Fuzz::Check(PlayerCache::RestoreInDevice<OptText>("again") == text, "a text changed across a round trip");
  const auto number = PlayerCache::RestoreInDevice<int64_t>(key);
  PlayerCache::StoreInDevice("again", number);
  Fuzz::Check(PlayerCache::RestoreInDevice<int64_t>("again") == number, "a number changed across a round trip");
  const auto flag = PlayerCache::RestoreInDevice<bool>(key);
  PlayerCache::StoreInDevice("again", flag);
  Fuzz::Check(PlayerCache::RestoreInDevice<bool>("again") == flag, "a flag changed across a round trip");
}

void OneFile(std::string_view bytes) {
  const auto file = Fuzz::Scratch() / "file" / PreferenceStore::kFileName;
  std::error_code ec;
  std::filesystem::remove_all(file.parent_path(), ec);
  std::filesystem::create_directories(file.parent_path(), ec);
  Fuzz::WriteFile(file, bytes);
  PreferenceStore::Open(file);
  for (const char* key : {"userAccount", "gameVolume", "list"}) ReadAll(key);
  Fuzz::Check(PreferenceStore::SetString("fuzzKey", "kept"), "the store refuses to keep a value");
  Fuzz::Check(PreferenceStore::TryGetString("fuzzKey") == std::optional<std::string>("kept"), "the store lost a value");
  PreferenceStore::Close();
}

void OneText(std::string_view text, bool protectedKey) {
  const std::string key = protectedKey ? std::string(PlayerCache::kProtectedKey) : "fuzzKey";
  // A store of the target's own, whatever file the last input left.
  const auto texts = Fuzz::Scratch() / "texts" / PreferenceStore::kFileName;
  if (PreferenceStore::FilePath() != texts) PreferenceStore::Open(texts);
  if (protectedKey) engine::ProtectedStore::Set(key, text);
  else PreferenceStore::SetString(key, text);
  Fuzz::ClearCapturedLog();
  ReadAll(key);
  CheckLogHoldsNothingOf(key);
  if (!protectedKey) CheckRoundTrips(key);
}

void One(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const std::string_view rest = Fuzz::Text(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: OneFile(rest); break;
    case 1: OneText(rest, false); break;
    default: OneText(rest, true); break;
  }
}

void Init() {
  Fuzz::CaptureLog(true);
  std::filesystem::create_directories(Fuzz::Scratch() / "texts");
  engine::ProtectedStore::Open(Fuzz::Scratch() / "protected");
  std::filesystem::create_directories(Fuzz::Scratch() / "protected");
}

// A preference file as the client writes it (every kind of value), and the texts it holds.
std::vector<Fuzz::Input> Seeds() {
  const auto file = Fuzz::Scratch() / "seed" / PreferenceStore::kFileName;
  std::filesystem::create_directories(file.parent_path());
  PreferenceStore::Open(file);
  PlayerCache::StoreInDevice("userAccount", "玩家\"1\"");
  PlayerCache::StoreInDevice("物品掉落", true);
  PlayerCache::StoreInDevice("DrugSetting0", 20011);
  PlayerCache::StoreInDevice("gameVolume", 0.75);
  PlayerCache::StoreInDevice("serverId", int64_t(5000000000));
  PlayerCache::StoreInDevice("bulletin", nullptr);
  PlayerCache::StoreInDevice("list", "[1,2,3]");
  std::vector<Fuzz::Input> seeds;
  std::vector<std::string> texts;
  for (const char* key : kKeys) texts.push_back(PreferenceStore::GetString(key));
  PreferenceStore::Close();
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  seeds.push_back(Fuzz::Bytes(std::string(1, '\0') + bytes));
  for (const std::string& t : texts) {
    Fuzz::Input one = {1};
    one.insert(one.end(), t.begin(), t.end());
    seeds.push_back(one);
    one[0] = 2;
    seeds.push_back(one);
  }
  return seeds;
}

std::vector<std::string> Tokens() {
  return {"{\"Data\":", "}", "\"", "[", "]", ",", "1e400", "110101199001011234", "nan", "inf", "-0", "0x10",
          "18446744073709551616", "\\u0000", "true", "null", "\"Data\"", "\"data\"", "\"DATA\"", "CREATE TABLE",
          "prefs", "value", "key", "BLOB", "TEXT"};
}

}  // namespace

const Fuzz::Target& Fuzz::TheTarget() {
  static const Target target{"prefs", 1, Init, One, Seeds, Tokens};
  return target;
}
