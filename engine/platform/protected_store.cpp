#include "engine/platform/protected_store.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/engine_log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/folders.h"

namespace engine {

namespace {

constexpr std::string_view kMagic = "QPS1";
using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// A string whose bytes are wiped when it goes away.
struct SecretBytes {
  std::string bytes;
  SecretBytes() = default;
  explicit SecretBytes(size_t n) : bytes(n, '\0') {}
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  ~SecretBytes() { sodium_memzero(bytes.data(), bytes.size()); }
};

using Entries = std::map<std::string, std::string, std::less<>>;

void Wipe(Entries& entries) {
  for (auto& [k, v] : entries) sodium_memzero(v.data(), v.size());
  entries.clear();
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool GetU32(std::string_view& in, uint32_t* v) {
  if (in.size() < 4) return false;
  *v = 0;
  for (int i = 0; i < 4; ++i) *v |= static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  in.remove_prefix(4);
  return true;
}

bool GetBytes(std::string_view& in, std::string* out) {
  uint32_t n = 0;
  if (!GetU32(in, &n) || n > in.size()) return false;
  out->assign(in.data(), n);
  in.remove_prefix(n);
  return true;
}

void Encode(const Entries& entries, std::string& out) {
  PutU32(out, static_cast<uint32_t>(entries.size()));
  for (const auto& [k, v] : entries) {
    PutU32(out, static_cast<uint32_t>(k.size()));
    out += k;
    PutU32(out, static_cast<uint32_t>(v.size()));
    out += v;
  }
}

bool Decode(std::string_view in, Entries* entries) {
  uint32_t count = 0;
  if (!GetU32(in, &count)) return false;
  // Every entry takes at least its two length fields.
  if (count > in.size() / 8) return false;
  for (uint32_t i = 0; i < count; ++i) {
    std::string k, v;
    if (!GetBytes(in, &k) || !GetBytes(in, &v)) {
      sodium_memzero(v.data(), v.size());
      return false;
    }
    (*entries)[std::move(k)] = std::move(v);
  }
  return in.empty();
}

// How the store on disk was found.
enum class Found {
  Usable,     // read (or there is none yet)
  MovedAside, // damaged: kept under another name, the store starts empty
  Stuck,      // damaged and could not be moved aside: nothing may be written over it
};

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

struct Vault {
  std::mutex mutex;
  std::filesystem::path folder;  // explicit folder, or empty for the data folder

  std::filesystem::path Dir() const {
    return folder.empty() ? Folders::DataFolder() : folder;
  }

  // Reads the key file. Returns false when it is missing (quietly) or unusable (with a warning).
  bool ReadKey(Key* key, bool* exists) {
    const auto path = Dir() / ProtectedStore::kKeyFileName;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    *exists = fd >= 0 || errno != ENOENT;
    if (fd < 0) {
      if (*exists) EngineLog::LogWarning("protected store: cannot open key file " + path.string());
      return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    if (ok && (st.st_mode & 077) != 0) {
      // Someone widened the key's permissions: narrow them again before using it.
      EngineLog::LogWarning("protected store: key file " + path.string() +
                        " was readable by others; restricting it to the owner");
      ok = ::fchmod(fd, 0600) == 0;
    }
    ssize_t n = ok ? ::read(fd, key->data(), key->size()) : -1;
    char extra;
    ok = ok && n == static_cast<ssize_t>(key->size()) && ::read(fd, &extra, 1) == 0;
    ::close(fd);
    if (!ok) {
      sodium_memzero(key->data(), key->size());
      EngineLog::LogWarning("protected store: key file " + path.string() + " is unusable");
    }
    return ok;
  }

  bool MakeKey(Key* key) {
    crypto_secretbox_keygen(key->data());
    std::string error;
    const auto path = Dir() / ProtectedStore::kKeyFileName;
    bool ok = AtomicFile::Write(
        path, std::string_view(reinterpret_cast<const char*>(key->data()), key->size()), 0600,
        &error);
    if (!ok) EngineLog::LogError("protected store: cannot create key file: " + error);
    return ok;
  }

  // A store that cannot be read is never written over: it moves aside under a name that says
  // so, with its key file when that is unusable too (a missing key leaves only the store), so
  // that nothing of it is lost; the store then starts empty.
  Found MoveAside(const std::string& why, bool withKey) {
    const auto storePath = Dir() / ProtectedStore::kStoreFileName;
    const auto keyPath = Dir() / ProtectedStore::kKeyFileName;
    const int64_t stamp = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    std::error_code ec;
    const auto storeAside = AtomicFile::AsideName(storePath, stamp);
    std::filesystem::rename(storePath, storeAside, ec);
    if (ec) {
      EngineLog::LogError("protected store: " + storePath.string() + " " + why + " and cannot be moved aside (" +
                          ec.message() + "); it reads as empty and is not written over");
      return Found::Stuck;
    }
    std::string moved = storeAside.string();
    if (withKey && Exists(keyPath)) {
      const auto keyAside = AtomicFile::AsideName(keyPath, stamp);
      std::filesystem::rename(keyPath, keyAside, ec);
      if (ec) {
        // The store is safe aside; its key must not be replaced by a new one either.
        EngineLog::LogError("protected store: " + storePath.string() + " " + why + "; moved to " + moved +
                            ", but the key file cannot be moved aside (" + ec.message() + ")");
        return Found::Stuck;
      }
      moved += " (its key file to " + keyAside.string() + ")";
    }
    EngineLog::LogWarning("protected store: " + storePath.string() + " " + why + "; moved to " + moved +
                          ", the store starts empty");
    return Found::MovedAside;
  }

  // Loads every entry. A store that cannot be read is moved aside and reads as empty.
  Found Load(Entries* entries) {
    const auto storePath = Dir() / ProtectedStore::kStoreFileName;
    if (!Exists(storePath)) return Found::Usable;  // nothing stored yet
    auto sealed = AtomicFile::Read(storePath);
    if (!sealed) return MoveAside("cannot be read", false);
    Key key{};
    bool keyExists = false;
    if (!ReadKey(&key, &keyExists))
      return keyExists ? MoveAside("has an unusable key file", true)
                       : MoveAside("has lost its key (key file missing)", false);
    const size_t header = kMagic.size() + crypto_secretbox_NONCEBYTES;
    bool ok = sealed->size() >= header + crypto_secretbox_MACBYTES &&
              std::string_view(*sealed).substr(0, kMagic.size()) == kMagic;
    if (ok) {
      const auto* nonce = reinterpret_cast<const unsigned char*>(sealed->data()) + kMagic.size();
      const auto* box = nonce + crypto_secretbox_NONCEBYTES;
      const size_t boxSize = sealed->size() - header;
      SecretBytes plain(boxSize - crypto_secretbox_MACBYTES);
      ok = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.bytes.data()), box,
                                      boxSize, nonce, key.data()) == 0 &&
           Decode(plain.bytes, entries);
    }
    sodium_memzero(key.data(), key.size());
    if (ok) return Found::Usable;
    Wipe(*entries);
    return MoveAside("is damaged", false);
  }

  bool Save(const Entries& entries) {
    Key key{};
    bool keyExists = false;
    if (!ReadKey(&key, &keyExists) && !MakeKey(&key)) return false;
    SecretBytes plain;
    Encode(entries, plain.bytes);
    std::string sealed(kMagic);
    sealed.resize(kMagic.size() + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                  plain.bytes.size());
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data()) + kMagic.size();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.bytes.data()),
                          plain.bytes.size(), nonce, key.data());
    sodium_memzero(key.data(), key.size());
    std::string error;
    bool ok = AtomicFile::Write(Dir() / ProtectedStore::kStoreFileName, sealed, 0600, &error);
    if (!ok) EngineLog::LogError("protected store: cannot write: " + error);
    return ok;
  }
};

Vault& TheVault() {
  static Vault vault;
  static const bool ready = sodium_init() >= 0;
  if (!ready) EngineLog::LogError("protected store: libsodium failed to start");
  return vault;
}

}  // namespace

bool ProtectedStore::HasKey(std::string_view key) {
  auto& v = TheVault();
  std::lock_guard lock(v.mutex);
  Entries entries;
  v.Load(&entries);
  bool found = entries.find(key) != entries.end();
  Wipe(entries);
  return found;
}

std::optional<std::string> ProtectedStore::Get(std::string_view key) {
  auto& v = TheVault();
  std::lock_guard lock(v.mutex);
  Entries entries;
  v.Load(&entries);
  std::optional<std::string> out;
  if (auto it = entries.find(key); it != entries.end()) out = it->second;
  Wipe(entries);
  return out;
}

bool ProtectedStore::Set(std::string_view key, std::string_view value) {
  auto& v = TheVault();
  std::lock_guard lock(v.mutex);
  Entries entries;
  // A damaged store has been moved aside and starts afresh; one that could not be moved is
  // never written over.
  if (v.Load(&entries) == Found::Stuck) return false;
  entries[std::string(key)] = std::string(value);
  bool ok = v.Save(entries);
  Wipe(entries);
  return ok;
}

bool ProtectedStore::Delete(std::string_view key) {
  auto& v = TheVault();
  std::lock_guard lock(v.mutex);
  Entries entries;
  if (v.Load(&entries) != Found::Usable) return false;
  auto it = entries.find(key);
  bool ok = true;
  if (it != entries.end()) {
    entries.erase(it);
    ok = v.Save(entries);
  }
  Wipe(entries);
  return ok;
}

void ProtectedStore::Open(const std::filesystem::path& folder) {
  auto& v = TheVault();
  std::lock_guard lock(v.mutex);
  v.folder = folder;
}

void ProtectedStore::Close() { Open({}); }

std::filesystem::path ProtectedStore::Folder() {
  auto& v = TheVault();
  std::lock_guard lock(v.mutex);
  return v.Dir();
}

}  // namespace engine
