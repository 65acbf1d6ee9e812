#include "engine/platform/preference_store.h"

#include <chrono>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/engine_log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/folders.h"

namespace engine {

namespace {

// The one table of the store, and its schema as SQLite keeps it.
constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;";
constexpr const char* kTableSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID";

// Looks keys up by their text, whatever string type holds it.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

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
  uint64_t openGeneration = 0;  // Folders::DataFolderGeneration() when openFile was last checked
  // What the open file holds for every key read or written since it was opened: the value, or
  // nothing for a key it does not hold. A key enters only once the file has answered or a write
  // is committed, and leaves when a write of it fails, so this never holds what the file does not.
  std::unordered_map<std::string, std::optional<std::string>, KeyHash, std::equal_to<>> known;
  std::string lastFailure;  // the open's failure logged last

  ~Store() { CloseLocked(); }

  void CloseLocked() {
    sqlite3_finalize(get);
    sqlite3_finalize(set);
    sqlite3_finalize(del);
    get = set = del = nullptr;
    if (db) sqlite3_close(db);
    db = nullptr;
    openFile.clear();
    known.clear();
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
    return rc == SQLITE_OK || Recover(rc);
  }

  // Whether the file holds nothing but the preferences table as this store makes it: a file
  // with another schema (other columns, triggers, views) is not a preference store.
  bool SchemaIsOurs() {
    sqlite3_stmt* stmt = nullptr;
    if (Prepare("SELECT type, name, sql FROM sqlite_master", &stmt) != SQLITE_OK) return false;
    bool ours = true;
    int rows = 0, rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      ++rows;
      auto text = [&](int column) {
        const unsigned char* t = sqlite3_column_text(stmt, column);
        return t ? std::string_view(reinterpret_cast<const char*>(t)) : std::string_view();
      };
      ours = ours && text(0) == "table" && text(1) == "prefs" && text(2) == kTableSql;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE && rows == 1 && ours;
  }

  // SQLite's structural check of the whole file (quick: the file is small).
  int QuickCheck() {
    sqlite3_stmt* stmt = nullptr;
    int rc = Prepare("PRAGMA quick_check(1)", &stmt);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    const unsigned char* text = rc == SQLITE_ROW ? sqlite3_column_text(stmt, 0) : nullptr;
    const bool ok = text && std::string_view(reinterpret_cast<const char*>(text)) == "ok";
    sqlite3_finalize(stmt);
    if (ok) return SQLITE_OK;
    return rc == SQLITE_ROW ? SQLITE_CORRUPT : rc;
  }

  // Opens `target` and prepares the schema; false leaves the store closed, with the SQLite
  // code in *code (SQLITE_NOTADB as well for a database that is not a preference store).
  bool TryOpen(const std::filesystem::path& target, int* code) {
    openFile = target;
    *code = sqlite3_open_v2(target.c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                            nullptr);
    if (*code == SQLITE_OK) {
      // The owner's alone, like the rest of the data folder (SQLite gives its journal the
      // file's mode).
      ::chmod(target.c_str(), 0600);
      sqlite3_busy_timeout(db, 2000);
      // The schema of a file found on disk is not trusted to run functions of its own.
      sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
      sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
      *code = sqlite3_exec(db,
                           "PRAGMA journal_mode=DELETE;"
                           "PRAGMA synchronous=FULL;",
                           nullptr, nullptr, nullptr);
    }
    // A damaged file is found now, before anything is written into it.
    if (*code == SQLITE_OK) *code = QuickCheck();
    if (*code == SQLITE_OK) *code = sqlite3_exec(db, kCreateSql, nullptr, nullptr, nullptr);
    if (*code == SQLITE_OK && !SchemaIsOurs()) {
      EngineLog::LogError("preferences: " + target.string() + " is not a preference store");
      CloseLocked();
      *code = SQLITE_NOTADB;
      return false;
    }
    if (*code == SQLITE_OK) *code = Prepare("SELECT value FROM prefs WHERE key=?1", &get);
    if (*code == SQLITE_OK)
      *code = Prepare("INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", &set);
    if (*code == SQLITE_OK) *code = Prepare("DELETE FROM prefs WHERE key=?1", &del);
    if (*code != SQLITE_OK) {
      // Every use tries again; the same failure is logged once.
      const std::string failure = std::string("preferences: cannot open ") + target.string() + ": " +
                                  (db ? sqlite3_errmsg(db) : sqlite3_errstr(*code));
      if (failure != lastFailure) EngineLog::LogError(failure);
      lastFailure = failure;
      CloseLocked();
      return false;
    }
    lastFailure.clear();
    return true;
  }

  int Prepare(const char* sql, sqlite3_stmt** stmt) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
  }

  // Codes that tell of the file's content rather than of the moment (busy, I/O, full disk,
  // permissions): a database SQLite cannot read, a damaged one, or one it refuses to use
  // ("unsupported file format" and the like).
  static bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ||
           primary == SQLITE_FORMAT || primary == SQLITE_SCHEMA;
  }

  // Keeps the damaged file for inspection (with any journal beside it) and starts an empty
  // store; false when that cannot be done.
  bool StartAfresh(const std::filesystem::path& target) {
    CloseLocked();
    std::error_code ec;
    const auto aside = AtomicFile::AsideName(
        target, std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                    .count());
    std::filesystem::rename(target, aside, ec);
    if (ec) return false;
    auto journal = target;
    journal += "-journal";
    auto asideJournal = aside;
    asideJournal += "-journal";
    std::filesystem::rename(journal, asideJournal, ec);
    EngineLog::LogError("preferences: " + target.string() + " is damaged; moved to " +
                    aside.string() + ", starting empty");
    int code = SQLITE_OK;
    return TryOpen(target, &code);
  }

  bool EnsureOpen() {
    // The data folder has not moved since the last check: no path is built.
    const uint64_t generation = Folders::DataFolderGeneration();
    if (db && (!file.empty() || generation == openGeneration)) return true;
    openGeneration = generation;
    const auto target = TargetFile();
    if (db && target == openFile) return true;
    // The data folder changed (new settings): the store follows it.
    CloseLocked();
    if (file.empty()) Folders::SecureDataFolder();
    else if (target.has_parent_path()) AtomicFile::CreateFolders(target.parent_path());
    int code = SQLITE_OK;
    if (TryOpen(target, &code)) return true;
    // Not a database, or not ours: start afresh.
    return IsDamage(code) && StartAfresh(target);
  }

  // After a statement found the open file damaged (a page that does not read): the store
  // starts afresh. True when it did, and the statement may run again.
  bool Recover(int code) {
    if (!IsDamage(code) || !db) return false;
    const auto target = openFile;
    return StartAfresh(target);
  }

  static void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }

  std::optional<std::string> Get(std::string_view key) {
    if (!EnsureOpen()) return std::nullopt;
    if (auto it = known.find(key); it != known.end()) return it->second;
    for (int attempt = 0;; ++attempt) {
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
      if (rc == SQLITE_ROW || rc == SQLITE_DONE) known.insert_or_assign(std::string(key), out);
      if (rc == SQLITE_ROW || rc == SQLITE_DONE || attempt > 0 || !Recover(rc)) return out;
    }
  }

  // After a write of the key: its committed value, or, when the write failed, nothing known of it
  // (the file is asked again).
  void Remember(std::string_view key, bool committed, std::optional<std::string> value) {
    if (committed) known.insert_or_assign(std::string(key), std::move(value));
    else if (auto it = known.find(key); it != known.end()) known.erase(it);
  }

  // Binds the statement that `pick` chooses with `bind`, then runs it; a file found damaged
  // on the way starts afresh and the statement runs once more.
  template <class Pick, class Bind>
  bool Run(Pick pick, Bind bind, const char* what) {
    for (int attempt = 0;; ++attempt) {
      sqlite3_stmt* stmt = pick();
      bind(stmt);
      int rc = sqlite3_step(stmt);
      if (rc != SQLITE_DONE)
        EngineLog::LogError(std::string("preferences: ") + what + " failed: " + sqlite3_errmsg(db));
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
      if (rc == SQLITE_DONE) return true;
      if (attempt > 0 || !Recover(rc)) return false;
    }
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
  const bool written = s.Run([&] { return s.set; },
                             [&](sqlite3_stmt* stmt) {
                               Store::BindText(stmt, 1, key);
                               sqlite3_bind_blob(stmt, 2, value.data(), static_cast<int>(value.size()),
                                                 SQLITE_TRANSIENT);
                             },
                             "write");
  s.Remember(key, written, std::string(value));
  return written;
}

void PreferenceStore::DeleteKey(std::string_view key) {
  auto& s = TheStore();
  std::lock_guard lock(s.mutex);
  if (!s.EnsureOpen()) return;
  const bool deleted =
      s.Run([&] { return s.del; }, [&](sqlite3_stmt* stmt) { Store::BindText(stmt, 1, key); }, "delete");
  s.Remember(key, deleted, std::nullopt);
}

void PreferenceStore::DeleteAll() {
  auto& s = TheStore();
  std::lock_guard lock(s.mutex);
  if (s.EnsureOpen()) s.Exec("DELETE FROM prefs;");
  s.known.clear();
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
