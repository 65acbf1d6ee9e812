/*
 * Keeps all roles in memory, keyed by server and account, with one file for each under the
 * server's folder. Load fills the map at the start; afterwards lookups are answered from memory
 * and files are only written. The map owns the roles and callers get plain pointers, which end
 * when Load clears the map or Add replaces the same key. SaveNow reports whether the write worked,
 * while Save hands the content to the writer's queue.
 */
#include "tools/devserver/role_store.h"

#include <cstdlib>

#include "engine/core/engine_log.h"
#include "protocol/serializer/proto.h"
#include "tools/devserver/data_files.h"

QUORIN_RECORD_IMPL(devserver::RoleExtra)
QUORIN_RECORD_IMPL(devserver::StoredRole)

namespace devserver {
namespace {

// Load compares these bytes exactly, line break included, and the serialized role starts right
// after them.
constexpr std::string_view kHeader = "quorin-devserver-role 1\n";

bool AllDigits(const std::string& s) {
  // At most 17 digits, which fit an int64_t, so the atoll in Load cannot overflow.
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos && s.size() < 18;
}

}  // namespace

int64_t StoredRole::NextItemUid() {
  const int64_t uuid = Info ? Info->UUID : 0;
  // The low 20 bits are for the serial, giving each role its own range up to serial 1048575. The
  // first item of role 10000001 gets 10000001 * 1048576 + 1 = 10485761048577.
  return (uuid << 20) + (++NextItemSerial);
}

std::string StoredRole::NextMailId() {
  const int64_t uuid = Info ? Info->UUID : 0;
  return std::to_string(uuid) + "-" + std::to_string(++NextMailSerial);
}

RoleStore::RoleStore(std::filesystem::path folder, std::vector<std::string> servers, FileWriter::Write write)
    : folder_(std::move(folder)), servers_(std::move(servers)), writer_(std::move(write)) {}

std::filesystem::path RoleStore::FileOf(const std::string& server, int64_t accountId) const {
  return folder_ / server / (std::to_string(accountId) + ".role");
}

bool RoleStore::Load(std::string& error) {
  roles_.clear();
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) {
    error = folder_.string() + ": cannot be made: " + ec.message();
    return false;
  }
  for (const std::string& server : servers_) {
    const auto dir = folder_ / server;
    // A server without a folder simply has no roles yet, which is no error.
    if (!std::filesystem::is_directory(dir, ec)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      const auto& path = entry.path();
      if (path.extension() != ".role" || !entry.is_regular_file(ec)) continue;
      const std::string stem = path.stem().string();
      std::string why;
      auto text = ReadWholeFile(path, &why);
      std::shared_ptr<StoredRole> role;
      if (text && AllDigits(stem) && text->compare(0, kHeader.size(), kHeader) == 0) {
        const auto* body = reinterpret_cast<const uint8_t*>(text->data()) + kHeader.size();
        if (!Serializer::Proto::TryUnmarshal(std::span<const uint8_t>(body, text->size() - kHeader.size()),
                                             role, &why)) {
          role.reset();
        } else if (!role || !role->Info || role->AccountId != std::atoll(stem.c_str()) ||
                   role->ServerUid.str() != server) {
          why = "not the role of its account and server";
          role.reset();
        }
      } else if (text) {
        why = "not a role file";
      }
      if (!role) {
        engine::EngineLog::LogError("devserver: " + path.string() + ": " + why + "; moved aside");
        // The name then ends in ".bad", so the extension test passes it over on the next run while
        // the content is kept. One unreadable role does not stop the others from loading.
        std::filesystem::rename(path, path.string() + ".bad", ec);
        continue;
      }
      // Held by unique_ptr, so a role's address stays the same while the map grows.
      auto owned = std::make_unique<StoredRole>(std::move(*role));
      roles_[{server, owned->AccountId}] = std::move(owned);
    }
  }
  return true;
}

StoredRole* RoleStore::Find(const std::string& server, int64_t accountId) {
  auto it = roles_.find({server, accountId});
  return it == roles_.end() ? nullptr : it->second.get();
}

const StoredRole* RoleStore::Find(const std::string& server, int64_t accountId) const {
  auto it = roles_.find({server, accountId});
  return it == roles_.end() ? nullptr : it->second.get();
}

bool RoleStore::NameTaken(const std::string& server, const std::string& name) const {
  for (const auto& [key, role] : roles_) {
    if (key.first == server && role->Info && role->Info->Name == name) return true;
  }
  return false;
}

std::vector<StoredRole*> RoleStore::RolesOf(const std::string& server) {
  std::vector<StoredRole*> out;
  for (auto& [key, role] : roles_) {
    // Roles without Info are left out, so callers such as the mine desk can read role->Info
    // untested.
    if (key.first == server && role->Info) out.push_back(role.get());
  }
  return out;
}

namespace {

std::string FileContent(const StoredRole& role) {
  // Serialized at the moment of the call, so a queued save holds the role as it was then, and
  // later changes need another Save.
  const auto body = Serializer::Proto::Marshal(role);
  std::string content(kHeader);
  content.append(reinterpret_cast<const char*>(body.data()), body.size());
  return content;
}

}  // namespace

StoredRole* RoleStore::Add(std::unique_ptr<StoredRole> role) {
  // Written to disk before it enters the map: if the write fails, the caller gets null and the
  // role is not in play.
  if (!role || !role->Info || !SaveNow(*role)) return nullptr;
  // The key must be built before the move below, which leaves role empty.
  auto key = std::make_pair(role->ServerUid.str(), role->AccountId);
  StoredRole* raw = role.get();
  roles_[key] = std::move(role);
  return raw;
}

bool RoleStore::SaveNow(const StoredRole& role) {
  std::string error;
  if (!writer_.WriteNow(FileOf(role.ServerUid.str(), role.AccountId), FileContent(role), &error)) {
    engine::EngineLog::LogError("devserver: " + error);
    return false;
  }
  return true;
}

void RoleStore::Save(const StoredRole& role) {
  writer_.Queue(FileOf(role.ServerUid.str(), role.AccountId), FileContent(role));
}

}  // namespace devserver
