#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/serializer/record.h"
#include "protocol/shared/item.h"
#include "protocol/shared/shared_enums.h"

// Game-server messages of the guilds: the guild list and applications, creating and leaving, the
// member page, ranks, expulsions, the guild reward, the castle siege sign-up (GongCheng), the
// castle raid, and the guild pushes.
namespace LogicSer {

// One guild of the list.
struct GuildBaseInfo : Serializer::ISerializable {
  NullableString GuildName;
  int32_t NumOfPerson = 0;
  NullableString Owner;  // the leader's name
  int32_t LevelEnter = 0;  // the lowest role level that may join
  QUORIN_RECORD(GuildName, NumOfPerson, Owner, LevelEnter)
};

// One member or applicant. LastOnlineTime: seconds since the role was last online.
struct GuildPerson : Serializer::ISerializable {
  NullableString Name;
  int64_t RoleId = 0;
  int32_t Level = 0;
  bool Online = false;
  NullableString HeadImg;
  int64_t LastOnlineTime = 0;
  GuildPersonType TypeOfPerson = GuildPersonType::Member;
  QUORIN_RECORD(Name, RoleId, Level, Online, HeadImg, LastOnlineTime, TypeOfPerson)
};

// 2039: the guilds the player may apply to, and a guild's member limit.
struct ReqGuildList : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResGuildList : Serializer::ISerializable {
  std::vector<std::shared_ptr<GuildBaseInfo>> List;
  int32_t Max = 0;
  QUORIN_RECORD(List, Max)
};

// 2033: apply to join a guild.
struct ReqGuildRequest : Serializer::ISerializable {
  NullableString GuildName;
  QUORIN_RECORD(GuildName)
};
struct ResGuildRequest : Serializer::ISerializable {
  bool Succeed = false;
  QUORIN_RECORD(Succeed)
};

// 2037: create a guild.
struct ReqGuildCreateGuild : Serializer::ISerializable {
  NullableString GuildName;
  QUORIN_RECORD(GuildName)
};
struct ResGuildCreateGuild : Serializer::ISerializable {
  int32_t GuildId = 0;
  QUORIN_RECORD(GuildId)
};

// 2031: the own guild's member page.
struct ReqGuildPage : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResGuildPage : Serializer::ISerializable {
  NullableString GuildName;
  std::vector<std::shared_ptr<GuildPerson>> PersonList;
  NullableString Owner;
  int64_t OwnerUserId = 0;
  std::vector<std::shared_ptr<GuildPerson>> RequestList;  // the open applications
  NullableString Bulletin;
  int32_t GuildId = 0;
  QUORIN_RECORD(GuildName, PersonList, Owner, OwnerUserId, RequestList, Bulletin, GuildId)
};

// 2020: change the bulletin.
struct ReqAlterGuildBulletin : Serializer::ISerializable {
  NullableString Msg;
  QUORIN_RECORD(Msg)
};
struct ResAlterGuildBulletin : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2042: the lowest role level that may join.
struct ReqGuildSetEnterMinLevel : Serializer::ISerializable {
  int32_t Level = 0;
  QUORIN_RECORD(Level)
};
struct ResGuildSetEnterMinLevel : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2032: the guild reward.
struct ReqGuildReward : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResGuildReward : Serializer::ISerializable {
  bool Succeed = false;
  QUORIN_RECORD(Succeed)
};

// 2034: accept or (Reject) reject applicants.
struct ReqGuildRequestOption : Serializer::ISerializable {
  std::vector<int64_t> UserId;
  bool Reject = false;
  QUORIN_RECORD(UserId, Reject)
};
struct ResGuildRequestOption : Serializer::ISerializable {
  std::vector<std::shared_ptr<GuildPerson>> NewList;
  QUORIN_RECORD(NewList)
};

// 2035: expel a member.
struct ReqGuildDelPerson : Serializer::ISerializable {
  int64_t PersonUid = 0;
  QUORIN_RECORD(PersonUid)
};
struct ResGuildDelPerson : Serializer::ISerializable {
  bool Succeed = false;
  QUORIN_RECORD(Succeed)
};

// 2038: give a member a rank (GuilderPlus hands the leadership over).
struct ReqGuildSetOfficer : Serializer::ISerializable {
  int64_t PersonUid = 0;
  GuildPersonType Tp = GuildPersonType::Member;
  QUORIN_RECORD(PersonUid, Tp)
};
struct ResGuildSetOfficer : Serializer::ISerializable {
  bool Succeed = false;
  QUORIN_RECORD(Succeed)
};

// 2040: leave the guild.
struct ReqGuildLeaveGuild : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResGuildLeaveGuild : Serializer::ISerializable {
  bool Succeed = false;
  QUORIN_RECORD(Succeed)
};

// 2043: sign the guild up for the castle siege.
struct ReqGuildJoinGongCheng : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResGuildJoinGongCheng : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2044: the guilds signed up for the siege, name -> the number of people each brings.
struct ReqGuildLookGongCheng : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResGuildLookGongCheng : Serializer::ISerializable {
  OrderedMap<std::string, int32_t> GuildList;
  QUORIN_RECORD(GuildList)
};

// 2041: launch the castle raid.
struct ReqGuildTouxiShaBaKe : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResGuildTouxiShaBaKe : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2036
struct ReqGuildLevelUp : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResGuildLevelUp : Serializer::ISerializable {
  QUORIN_RECORD()
};

// No message id.
struct ReqGuildBoss : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResGuildBoss : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 3008: the player's guild changed; an empty name means the player was expelled.
struct GuildEnterNotify : Serializer::ISerializable {
  NullableString GuildName;
  int32_t GuildId = 0;
  QUORIN_RECORD(GuildName, GuildId)
};

// 3009: someone applied to the player's guild.
struct GuildRequestNotify : Serializer::ISerializable {
  std::shared_ptr<GuildPerson> Person;
  QUORIN_RECORD(Person)
};

// 3016: the bulletin changed.
struct GuildBulletinNotify : Serializer::ISerializable {
  NullableString Bulletin;
  QUORIN_RECORD(Bulletin)
};

// 3018
struct GuildTransportNotify : Serializer::ISerializable {
  QUORIN_RECORD()
};

}  // namespace LogicSer
