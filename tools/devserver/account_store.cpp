/*
 * Holds the login accounts in a map ordered by id and mirrors that map to a JSON file. Load comes
 * first: it initialises libsodium, which the password hashing relies on, and fills the map and the
 * next free id. Lookups by name scan the map, and passwords pass through Hash and Verify. A change
 * is made in memory first, then Save writes the whole map; when that write fails the change is
 * taken back, so that memory does not run ahead of the file.
 */
#include "tools/devserver/account_store.h"

#include <sodium.h>

#include <nlohmann/json.hpp>

#include "tools/devserver/data_files.h"

namespace devserver {

AccountStore::AccountStore(std::filesystem::path file) : file_(std::move(file)) {}

bool AccountStore::Load(std::string& error) {
  // sodium_init returns 1 when the library is already initialised, so a second Load passes; a
  // negative result is a failure.
  if (sodium_init() < 0) {
    error = "libsodium cannot be initialised";
    return false;
  }
  accounts_.clear();
  nextId_ = 1;
  bool missing = false;
  auto text = ReadWholeFile(file_, &error, &missing);
  // Success here means just the missing file, with the store left empty. Another read failure
  // returns false.
  if (!text) return missing;
  // Parsing without exceptions turns malformed text into a discarded value, which the is_object
  // test below rejects.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  // Empties the map again, so that a list that fails halfway leaves no accounts behind.
  auto bad = [&](const std::string& why) {
    error = file_.string() + ": " + why;
    accounts_.clear();
    return false;
  };
  if (!j.is_object() || !j.contains("accounts") || !j["accounts"].is_array()) {
    return bad("not an accounts file (an object with the list \"accounts\")");
  }
  int64_t highest = 0;
  // value() gives the default for an absent member but throws for one of the wrong type, hence the
  // catch.
  try {
    for (const auto& a : j["accounts"]) {
      if (!a.is_object() || !a.contains("id") || !a["id"].is_number_integer() || !a.contains("name") ||
          !a["name"].is_string() || !a.contains("passwordHash") || !a["passwordHash"].is_string()) {
        return bad("an account needs an integer \"id\" and the texts \"name\" and \"passwordHash\"");
      }
      Account account;
      account.id = a["id"].get<int64_t>();
      account.name = a["name"].get<std::string>();
      account.passwordHash = a["passwordHash"].get<std::string>();
      account.idChecked = a.value("idChecked", false);
      account.lastServer = a.value("lastServer", std::string());
      if (account.id <= 0 || account.name.empty() || account.passwordHash.empty()) {
        return bad("account ids are positive and names and hashes not empty");
      }
      if (accounts_.count(account.id) || FindByName(account.name)) {
        return bad("account \"" + account.name + "\" is listed twice");
      }
      highest = std::max(highest, account.id);
      accounts_[account.id] = std::move(account);
    }
    // The counter must lie above every id in use: a stored 3 with highest id 7 gives 8. A stored
    // 12 stays 12, so ids once given out are not used again.
    nextId_ = std::max<int64_t>(j.value("nextAccountId", int64_t{1}), highest + 1);
  } catch (const nlohmann::json::exception& e) {
    return bad(std::string("a member of the wrong kind: ") + e.what());
  }
  return true;
}

bool AccountStore::Save() {
  nlohmann::ordered_json j;
  j["nextAccountId"] = nextId_;
  j["accounts"] = nlohmann::ordered_json::array();
  for (const auto& [id, a] : accounts_) {
    j["accounts"].push_back({{"id", a.id},
                             {"name", a.name},
                             {"passwordHash", a.passwordHash},
                             {"idChecked", a.idChecked},
                             {"lastServer", a.lastServer}});
  }
  return WriteFileAtomic(file_, j.dump(2) + "\n", &lastError_);
}

bool AccountStore::Hash(std::string_view password, std::string& out) {
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    return false;  // out of memory
  }
  // The hash is zero-terminated text, so the assignment stops at its end and leaves the rest of
  // the buffer out.
  out = hash;
  sodium_memzero(hash, sizeof hash);
  return true;
}

// The hash text carries its own salt and cost limits, so nothing else has to be stored to check a
// password.
bool AccountStore::Verify(const std::string& hash, std::string_view password) {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

AccountStore::Result AccountStore::Register(std::string_view name, std::string_view password, int64_t* id) {
  if (FindByName(name)) return Result::NameTaken;
  Account account;
  account.id = nextId_;
  account.name = std::string(name);
  if (!Hash(password, account.passwordHash)) return Result::StoreFailed;
  // Account and counter are both changed before Save, because Save writes both. With next id 5 the
  // file gets account 5 and nextAccountId 6; a failed write puts the counter back to 5.
  accounts_[account.id] = account;
  ++nextId_;
  if (!Save()) {
    accounts_.erase(account.id);
    --nextId_;
    return Result::StoreFailed;
  }
  if (id) *id = account.id;
  return Result::Ok;
}

AccountStore::Result AccountStore::Login(std::string_view name, std::string_view password,
                                         const Account** account) {
  const Account* found = FindByName(name);
  if (!found) return Result::NoSuchAccount;
  if (!Verify(found->passwordHash, password)) return Result::WrongPassword;
  // Points into the map, so it lasts until the accounts are loaded anew. The failure returns leave
  // the caller's pointer untouched.
  if (account) *account = found;
  return Result::Ok;
}

AccountStore::Result AccountStore::ChangePassword(std::string_view name, std::string_view oldPassword,
                                                  std::string_view newPassword) {
  const Account* found = FindByName(name);
  if (!found) return Result::NoSuchAccount;
  if (!Verify(found->passwordHash, oldPassword)) return Result::WrongPassword;
  // Hashed into a local first, so a failed hash leaves the old password in force.
  std::string hash;
  if (!Hash(newPassword, hash)) return Result::StoreFailed;
  Account& a = accounts_[found->id];
  std::string before = a.passwordHash;
  a.passwordHash = hash;
  if (!Save()) {
    a.passwordHash = before;
    return Result::StoreFailed;
  }
  return Result::Ok;
}

bool AccountStore::SetIdChecked(int64_t id) {
  auto it = accounts_.find(id);
  if (it == accounts_.end()) return false;
  // An unchanged flag counts as success without a write.
  if (it->second.idChecked) return true;
  it->second.idChecked = true;
  if (Save()) return true;
  it->second.idChecked = false;
  return false;
}

bool AccountStore::SetLastServer(int64_t id, const std::string& serverUid) {
  auto it = accounts_.find(id);
  if (it == accounts_.end()) return false;
  if (it->second.lastServer == serverUid) return true;
  std::string before = it->second.lastServer;
  it->second.lastServer = serverUid;
  if (Save()) return true;
  it->second.lastServer = before;
  return false;
}

const Account* AccountStore::Find(int64_t id) const {
  auto it = accounts_.find(id);
  return it == accounts_.end() ? nullptr : &it->second;
}

// Exact, case-sensitive match. Register and Load both refuse a second account of the same name, so
// the first hit is the one hit.
const Account* AccountStore::FindByName(std::string_view name) const {
  for (const auto& [id, a] : accounts_) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

}  // namespace devserver
