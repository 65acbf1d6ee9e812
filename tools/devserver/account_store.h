// The accounts of the login server, kept in one JSON file of the data folder ("accounts.json",
// owner-only permissions), written through at every change so that a later run remembers them.
//
// A password is kept only as a salted, memory-hard hash (libsodium's crypto_pwhash_str, Argon2id
// at the interactive limits), never in clear; the identity check keeps only whether it passed,
// not the name or the number. Nothing here logs a password or an identity number.
// Loop thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace devserver {

struct Account {
  int64_t id = 0;
  std::string name;
  std::string passwordHash;  // crypto_pwhash_str text
  bool idChecked = false;
  std::string lastServer;  // uid of the game server chosen last; empty before the first choice
};

class AccountStore {
 public:
  enum class Result { Ok, NoSuchAccount, WrongPassword, NameTaken, StoreFailed };

  explicit AccountStore(std::filesystem::path file);

  // Reads the file; a missing file is an empty store. False with the reason for a file that is
  // not a well-formed store: the store then refuses to run rather than overwrite it.
  bool Load(std::string& error);

  Result Register(std::string_view name, std::string_view password, int64_t* id = nullptr);
  // The account when the password matches.
  Result Login(std::string_view name, std::string_view password, const Account** account);
  Result ChangePassword(std::string_view name, std::string_view oldPassword, std::string_view newPassword);
  bool SetIdChecked(int64_t id);
  bool SetLastServer(int64_t id, const std::string& serverUid);

  const Account* Find(int64_t id) const;
  const Account* FindByName(std::string_view name) const;
  size_t size() const { return accounts_.size(); }
  const std::filesystem::path& file() const { return file_; }
  // Why the last write failed, for the log.
  const std::string& lastError() const { return lastError_; }

 private:
  bool Save();
  static bool Hash(std::string_view password, std::string& out);
  static bool Verify(const std::string& hash, std::string_view password);

  std::filesystem::path file_;
  std::map<int64_t, Account> accounts_;
  int64_t nextId_ = 1;
  std::string lastError_;
};

}  // namespace devserver
