#pragma once
// Key-value preferences: one text per text key, kept in an SQLite file in the data folder.
//
// Every SetString is committed before it returns (synchronous, journalled write), so a value
// that was set survives a crash or a kill of the process, and a crash during a write leaves the
// old value. There is no separate save step. A preference file that is not a database, holds
// another schema than this store's, or turns out damaged when it is read or written, is moved
// aside (kept, with a logged error) and a fresh one is started.
//
// What the file answered once, and every committed write, is kept in memory, so that reading a
// setting again costs no query (the file is the client's own: nothing else writes it while the
// store is open).
//
// Main thread in the game; the calls are serialised internally, so tools may use them from any
// thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
 public:
  static constexpr const char* kFileName = "prefs.sqlite";

  static bool HasKey(std::string_view key);
  // The stored text, or `defaultValue` when the key is missing.
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  // The stored text, or nothing when the key is missing.
  static std::optional<std::string> TryGetString(std::string_view key);
  // Stores `value` under `key`, replacing what was there; true once it is on disk. A failure is
  // logged and returns false; the earlier value then stays.
  static bool SetString(std::string_view key, std::string_view value);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes are durable at once; kept for callers that expect an explicit save.
  static void Save() {}

  // Opens the store at `file` (closing any open one). Without an explicit file the store opens
  // by itself at Folders::DataFolder()/kFileName on first use, and again there when the
  // data folder changes.
  static bool Open(const std::filesystem::path& file);
  // Closes the store; the next use opens it again (a test reopens the store this way).
  static void Close();
  // The file of the open store, or of the store that the next use will open.
  static std::filesystem::path FilePath();
};

}  // namespace engine
