#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/serializer/record.h"

// Messages of the chat server. Channels (Kind of a line): 1 world, 2 guild.
namespace Chat {

using Serializer::NullableString;
using Serializer::OrderedMap;

// Request and response share the id; 520 also carries every chat line the server delivers. One
// table makes the enumeration and the message registry's entries (X(kind, name, value,
// classes...), kinds in protocol/registry/message_table.h).
#define QUORIN_CHAT_MESSAGES(X)     \
  X(NONE, _, 0)                     \
  X(PAIR, AssignToServer, 500)      \
  X(PAIR, ChangeTroop, 501)         \
  X(PAIR, Chat, 520)                \
  X(PAIR, PlayerOnlineState, 604)   \
  X(PUSH, PlayerOnlineStateNotify, 1700)

enum class MsgId : int32_t {
#define QUORIN_CHAT_MSG_ID_MEMBER(kind, name, value, ...) name = value,
  QUORIN_CHAT_MESSAGES(QUORIN_CHAT_MSG_ID_MEMBER)
#undef QUORIN_CHAT_MSG_ID_MEMBER
};

// One chat line.
struct ResChat : Serializer::ISerializable {
  NullableString Msg;
  int32_t Kind = 0;  // 2 guild, any other value world
  NullableString Way;  // for a guild line the guild's name
  NullableString SelfUid;
  NullableString SelfName;
  int32_t Level = 0;
  int64_t Time = 0;  // seconds since 1970
  NullableString ServerName;
  QUORIN_RECORD(Msg, Kind, Way, SelfUid, SelfName, Level, Time, ServerName)
};

struct ReqAssignToServer : Serializer::ISerializable {
  NullableString UserId;  // the role's uid as decimal text
  QUORIN_RECORD(UserId)
};

struct ResAssignToServer : Serializer::ISerializable {
  bool Succeed = false;
  int64_t ServerTime = 0;
  std::vector<std::shared_ptr<ResChat>> HistoryChat;
  QUORIN_RECORD(Succeed, ServerTime, HistoryChat)
};

struct ReqChangeTroop : Serializer::ISerializable {
  NullableString TroopId;  // the guild name
  QUORIN_RECORD(TroopId)
};

struct ResChangeTroop : Serializer::ISerializable {
  bool Succeed = false;
  std::vector<std::shared_ptr<ResChat>> HistoryChat;
  QUORIN_RECORD(Succeed, HistoryChat)
};

struct ReqChat : Serializer::ISerializable {
  NullableString Msg;
  int32_t Kind = 0;
  NullableString ToWho;
  NullableString Way;
  int32_t Level = 0;
  QUORIN_RECORD(Msg, Kind, ToWho, Way, Level)
};

struct ReqPlayerOnlineState : Serializer::ISerializable {
  std::vector<NullableString> PersonList;
  QUORIN_RECORD(PersonList)
};

struct ResPlayerOnlineState : Serializer::ISerializable {
  OrderedMap<std::string, int64_t> PersonState;
  QUORIN_RECORD(PersonState)
};

struct PlayerOnlineStateNotify : Serializer::ISerializable {
  NullableString Uid;
  bool Online = false;
  QUORIN_RECORD(Uid, Online)
};

}  // namespace Chat
