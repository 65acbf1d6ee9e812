// The roles of the game servers, one file per account and server under the data folder
// ("roles/<server uid>/<account id>.role"), so that a later run remembers them. A file holds one
// StoredRole in the protocol's own body format after a short header line. Loop thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "protocol/logic/logic_ser.h"
#include "protocol/serializer/record.h"

namespace devserver {

// Everything the game server keeps of one role besides the record the client sees.
struct StoredRole : Serializer::ISerializable {
  int64_t AccountId = 0;
  Serializer::NullableString ServerUid;
  std::shared_ptr<LogicSer::AccountInfo> Info;
  std::vector<std::shared_ptr<LogicSer::Mail>> Mails;
  std::vector<std::shared_ptr<LogicSer::Item>> Storage;
  int64_t NextItemSerial = 0;  // item uids are the role's UUID times 2^20 plus this serial
  int64_t NextMailSerial = 0;
  int64_t LastLogout = 0;  // seconds since 1970 when the role last left the game; 0: never
  QUORIN_RECORD(AccountId, ServerUid, Info, Mails, Storage, NextItemSerial, NextMailSerial, LastLogout)

  // A new uid for an item of this role.
  int64_t NextItemUid();
  // A new mail id of this role.
  std::string NextMailId();
};

class RoleStore {
 public:
  // folder: "<data>/roles"; servers: the uids of the game servers (digits only).
  RoleStore(std::filesystem::path folder, std::vector<std::string> servers);

  // Reads every role file of the known servers. A file that does not read as a role of its
  // account and server is logged and moved aside (to "<name>.bad") so that it is kept but not
  // overwritten. False only when the folder cannot be made.
  bool Load(std::string& error);

  StoredRole* Find(const std::string& server, int64_t accountId);
  const StoredRole* Find(const std::string& server, int64_t accountId) const;
  bool NameTaken(const std::string& server, const std::string& name) const;
  // Keeps a new role and writes it; null when the file cannot be written (the role is not kept).
  StoredRole* Add(std::unique_ptr<StoredRole> role);
  // Writes the role's file; false (logged) when it cannot.
  bool Save(const StoredRole& role);
  size_t size() const { return roles_.size(); }

  std::filesystem::path FileOf(const std::string& server, int64_t accountId) const;

 private:
  std::filesystem::path folder_;
  std::vector<std::string> servers_;
  std::map<std::pair<std::string, int64_t>, std::unique_ptr<StoredRole>> roles_;
};

}  // namespace devserver
