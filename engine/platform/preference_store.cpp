#include "engine/platform/preference_store.h"

#include <chrono>
#include <mutex>
#include <sqlite3.h>
#include <string>

#include "engine/core/engine_log.h"
#include "engine/platform/folders.h"

namespace engine {

namespace {

// The open database and its prepared statements. Statements are prepared once; every call
// resets them after use.
struct Store {
  std::mutex mutex;
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* del = nullptr;
  std::filesystem::path file;  // explicit file, or empty for the data folder's
  std::filesystem::path openFile;

  ~Store() { CloseLocked(); }

  void CloseLocked() {
    sqlite3_finalize(get);
    sqlite3_finalize(set);
    sqlite3_finalize(del);
    get = set = del = nullptr;
    if (db) sqlite3_close(db);
    db = nullptr;
    openFile.clear();
  }

  std::filesystem::path TargetFile() const {
    return file.empty() ? Folders::DataFolder() / PreferenceStore::kFileName : file;
  }

  bool Exec(const char* sql) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
      EngineLog::LogError(std::string("preferences: ") + (msg ? msg : sqlite3_errstr(rc)) +
                      " in " + openFile.string());
    }
    sqlite3_free(msg);
    return rc == SQLITE_OK;
  }

  // Opens `target` and prepares the schema; false leaves the store closed.
  bool TryOpen(const std::filesystem::path& target, int* code) {
    openFile = target;
    *code = sqlite3_open_v2(target.c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                            nullptr);
    if (*code == SQLITE_OK) {
      sqlite3_busy_timeout(db, 2000);
      *code = sqlite3_exec(db,
                           "PRAGMA journal_mode=DELETE;"
                           "PRAGMA synchronous=FULL;"
                           "CREATE TABLE IF NOT EXISTS prefs("
                           "key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;",
                           nullptr, nullptr, nullptr);
    }
    if (*code == SQLITE_OK) *code = Prepare("SELECT value FROM prefs WHERE key=?1", &get);
    if (*code == SQLITE_OK)
      *code = Prepare("INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", &set);
    if (*code == SQLITE_OK) *code = Prepare("DELETE FROM prefs WHERE key=?1", &del);
    if (*code != SQLITE_OK) {
      EngineLog::LogError(std::string("preferences: cannot open ") + target.string() + ": " +
                      (db ? sqlite3_errmsg(db) : sqlite3_errstr(*code)));
      CloseLocked();
      return false;
    }
    return true;
  }

  int Prepare(const char* sql, sqlite3_stmt** stmt) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
  }

  bool EnsureOpen() {
    const auto target = TargetFile();
    if (db && target == openFile) return true;
    // The data folder changed (new settings): the store follows it.
    CloseLocked();
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    int code = SQLITE_OK;
    if (TryOpen(target, &code)) return true;
    if (code != SQLITE_NOTADB && code != SQLITE_CORRUPT) return false;
    // Not a database: keep the damaged file for inspection and start an empty store.
    auto aside = target;
    aside += ".damaged-" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count());
    std::filesystem::rename(target, aside, ec);
    if (ec) return false;
    EngineLog::LogError("preferences: " + target.string() + " is damaged; moved to " +
                    aside.string() + ", starting empty");
    return TryOpen(target, &code);
  }

  static void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }

  std::optional<std::string> Get(std::string_view key) {
    if (!EnsureOpen()) return std::nullopt;
    BindText(get, 1, key);
    std::optional<std::string> out;
    int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW) {
      const void* data = sqlite3_column_blob(get, 0);
      int size = sqlite3_column_bytes(get, 0);
      out.emplace(data ? static_cast<const char*>(data) : "", static_cast<size_t>(size));
    } else if (rc != SQLITE_DONE) {
      EngineLog::LogError(std::string("preferences: read failed: ") + sqlite3_errmsg(db));
    }
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
    return out;
  }

  bool Run(sqlite3_stmt* stmt, const char* what) {
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE)
      EngineLog::LogError(std::string("preferences: ") + what + " failed: " + sqlite3_errmsg(db));
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
  }
};

Store& TheStore() {
  static Store store;
  return store;
}

}  // namespace

bool PreferenceStore::HasKey(std::string_view key) { return TryGetString(key).has_value(); }

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
  auto value = TryGetString(key);
  return value ? std::move(*value) : std::string(defaultValue);
}

std::optional<std::string> PreferenceStore::TryGetString(std::string_view key) {
  auto& s = TheStore();
  std::lock_guard lock(s.mutex);
  return s.Get(key);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
  auto& s = TheStore();
  std::lock_guard lock(s.mutex);
  if (!s.EnsureOpen()) return false;
  Store::BindText(s.set, 1, key);
  sqlite3_bind_blob(s.set, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return s.Run(s.set, "write");
}

void PreferenceStore::DeleteKey(std::string_view key) {
  auto& s = TheStore();
  std::lock_guard lock(s.mutex);
  if (!s.EnsureOpen()) return;
  Store::BindText(s.del, 1, key);
  s.Run(s.del, "delete");
}

void PreferenceStore::DeleteAll() {
  auto& s = TheStore();
  std::lock_guard lock(s.mutex);
  if (s.EnsureOpen()) s.Exec("DELETE FROM prefs;");
}

bool PreferenceStore::Open(const std::filesystem::path& file) {
  auto& s = TheStore();
  std::lock_guard lock(s.mutex);
  s.CloseLocked();
  s.file = file;
  return s.EnsureOpen();
}

void PreferenceStore::Close() {
  auto& s = TheStore();
  std::lock_guard lock(s.mutex);
  s.CloseLocked();
}

std::filesystem::path PreferenceStore::FilePath() {
  auto& s = TheStore();
  std::lock_guard lock(s.mutex);
  return s.db ? s.openFile : s.TargetFile();
}

}  // namespace engine
