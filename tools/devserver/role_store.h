// The roles of the game servers, one file per account and server under the data folder
// ("roles/<server uid>/<account id>.role"), so that a later run remembers them. A file holds one
// StoredRole in the protocol's own body format after a short header line. The roles live in
// memory; their files are only read at Load and written by a FileWriter, a new role's at once,
// every later change in the background (so that no reply waits for the disk). Loop thread only.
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
#include "tools/devserver/data_files.h"

namespace devserver {

using Serializer::OrderedMap;

// What the game server keeps of a role besides its record and mailbox: the counters behind the
// tasks, achievements and codex, what was taken of them, the trade-market offers, the guild
// settings of a guild the role leads, and the state of the multi-step requests. Days count
// whole days since 1970 (UTC); weeks are seven such days from a Thursday.
struct RoleExtra : Serializer::ISerializable {
  int32_t CreatedDay = 0;
  int32_t Day = 0;   // the day of the last daily reset
  int32_t Week = 0;  // the week of the last weekly reset
  int32_t LoginDays = 0;  // consecutive days with a login, today included
  int32_t LastLoginDay = 0;
  // Lifetime counters.
  int64_t Kills = 0;
  OrderedMap<int32_t, int64_t> KillsByMonster;  // monster table id -> kills
  int64_t GoldGot = 0;
  int64_t MarketSold = 0;
  int64_t MarketBought = 0;
  int64_t TaskPoints = 0;
  int64_t AdsWatched = 0;
  int64_t GuildJoins = 0;
  // Task counters of today and of this week, by task requirement (1 kills, 2 minutes online,
  // 3 gold, 4 experience, 5 market offers, 6 market purchases); seconds online are kept apart.
  OrderedMap<int32_t, int64_t> DayCounts;
  OrderedMap<int32_t, int64_t> WeekCounts;
  int64_t DayOnlineSec = 0;
  int64_t WeekOnlineSec = 0;
  std::vector<int32_t> DayTasksTaken;
  std::vector<int32_t> WeekTasksTaken;
  std::vector<int32_t> AchievementsTaken;
  OrderedMap<std::string, int32_t> CodexTaken;  // codex monster text -> kills of the tier taken
  int32_t LastSignDay = 0;
  OrderedMap<int32_t, int32_t> ShopBoughtToday;  // shop entry -> purchases today
  OrderedMap<int32_t, int64_t> BossDamageToday;  // world boss -> damage today
  // Equipment collection: set id -> its state.
  OrderedMap<int32_t, std::shared_ptr<LogicSer::EquipCollection>> Collection;
  // Trade market.
  std::vector<std::shared_ptr<LogicSer::SellBean>> Offers;
  std::vector<std::shared_ptr<LogicSer::SellBean>> History;
  int64_t NextOfferSerial = 0;
  // Guild: the own rank, and the settings of a guild this role founded.
  int32_t GuildRank = 0;
  Serializer::NullableString GuildBulletin;
  int32_t GuildMinLevel = 0;
  Serializer::NullableString GuildAppliedTo;
  int32_t GuildRewardDay = 0;
  bool GuildSiege = false;
  int64_t LeftGuildAt = 0;
  // A rolled offer of hero conversion rates, until it is kept or discarded.
  int32_t OfferHero = 0;
  OrderedMap<int32_t, int32_t> OfferRates;
  // Mining: times the running dig was plundered.
  int32_t MinePlundered = 0;
  // Serial of the role's own random draws (refines, sockets, lottery, rates).
  int64_t Draws = 0;
  std::vector<Serializer::NullableString> CdKeysUsed;
  QUORIN_RECORD(CreatedDay, Day, Week, LoginDays, LastLoginDay, Kills, KillsByMonster, GoldGot, MarketSold,
                MarketBought, TaskPoints, AdsWatched, GuildJoins, DayCounts, WeekCounts, DayOnlineSec,
                WeekOnlineSec, DayTasksTaken, WeekTasksTaken, AchievementsTaken, CodexTaken, LastSignDay,
                ShopBoughtToday, BossDamageToday, Collection, Offers, History, NextOfferSerial, GuildRank,
                GuildBulletin, GuildMinLevel, GuildAppliedTo, GuildRewardDay, GuildSiege, LeftGuildAt,
                OfferHero, OfferRates, MinePlundered, Draws, CdKeysUsed)
};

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
  std::shared_ptr<RoleExtra> Extra;  // made at login when a file of an older run has none
  QUORIN_RECORD(AccountId, ServerUid, Info, Mails, Storage, NextItemSerial, NextMailSerial, LastLogout, Extra)

  // A new uid for an item of this role.
  int64_t NextItemUid();
  // A new mail id of this role.
  std::string NextMailId();
};

class RoleStore {
 public:
  // folder: "<data>/roles"; servers: the uids of the game servers (digits only); write: how a
  // role file is written (FileWriter's default when not given).
  RoleStore(std::filesystem::path folder, std::vector<std::string> servers, FileWriter::Write write = nullptr);

  // Reads every role file of the known servers. A file that does not read as a role of its
  // account and server is logged and moved aside (to "<name>.bad") so that it is kept but not
  // overwritten. False only when the folder cannot be made.
  bool Load(std::string& error);

  StoredRole* Find(const std::string& server, int64_t accountId);
  const StoredRole* Find(const std::string& server, int64_t accountId) const;
  bool NameTaken(const std::string& server, const std::string& name) const;
  // Every role of the server, in account order.
  std::vector<StoredRole*> RolesOf(const std::string& server);
  // Keeps a new role and writes it at once; null when the file cannot be written (the role is
  // not kept).
  StoredRole* Add(std::unique_ptr<StoredRole> role);
  // Queues the role as it stands now for its file; a write that fails is logged.
  void Save(const StoredRole& role);
  // Writes the role's file now; false (logged) when it cannot.
  bool SaveNow(const StoredRole& role);
  // Returns once every role saved before is on disk.
  void Flush() { writer_.Flush(); }
  size_t size() const { return roles_.size(); }

  std::filesystem::path FileOf(const std::string& server, int64_t accountId) const;

 private:
  std::filesystem::path folder_;
  std::vector<std::string> servers_;
  std::map<std::pair<std::string, int64_t>, std::unique_ptr<StoredRole>> roles_;
  FileWriter writer_;  // last: it writes what is queued before the roles go
};

}  // namespace devserver
