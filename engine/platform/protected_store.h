#pragma once
// Protected credential storage: a small map of text keys to secret texts, kept only in
// encrypted form (libsodium secretbox, XSalsa20-Poly1305) in the data folder. The 32-byte key
// lives in its own file of mode 0600 beside the store, created on the first write. Nothing is
// ever written in plain text, and values are never logged.
//
// Store file layout: "QPS1" magic, 24-byte nonce, then the secretbox of the entries
// (u32 count, then per entry u32 key length, key bytes, u32 value length, value bytes; all
// little-endian). Every write re-encrypts the whole map with a fresh nonce and replaces the
// file atomically.
//
// A store that cannot be read (missing or unusable key, wrong magic, cut short, failed
// authentication, malformed entries) is never written over: it is moved aside as
// "protected.bin.damaged-<unix seconds>" (with an unusable key file as
// "protected.key.damaged-<unix seconds>"; "-2", "-3", ... when the name is taken), with a logged
// warning naming both files, and the store reads as empty; the next write starts it afresh. A
// damaged store that cannot be moved aside reads as empty and refuses writes.
//
// Calls are serialised internally; the game uses them from the main thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ProtectedStore {
 public:
  static constexpr const char* kStoreFileName = "protected.bin";
  static constexpr const char* kKeyFileName = "protected.key";

  static bool HasKey(std::string_view key);
  static std::optional<std::string> Get(std::string_view key);
  // Stores `value` under `key`; true once the encrypted store is on disk.
  static bool Set(std::string_view key, std::string_view value);
  static bool Delete(std::string_view key);

  // Uses `folder` for the key and store files. Without it the data folder is used.
  static void Open(const std::filesystem::path& folder);
  static void Close();
  static std::filesystem::path Folder();
};

}  // namespace engine
