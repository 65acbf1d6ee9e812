#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/serializer/record.h"

// Messages every server connection carries besides its own protocol.
namespace CommonProtocol {

using Serializer::NullableString;

// One table makes the enumeration and the message registry's entries on every connection
// (X(kind, name, value, classes...), kinds in protocol/registry/message_table.h):
// 100 ErrorCode, a push from any server; 101 GMControl (never sent by the client); 1001
// ResGMControl, the answer to 101 on an id of its own.
#define QUORIN_COMMON_MESSAGES(X)                          \
  X(NONE, MsgIdAll, 0)                                     \
  X(PUSH_AS, MsgIdErrorInfo, 100, ErrorCode)               \
  X(REQUEST_AS, MsgIdReqGMControl, 101, GMControl)         \
  X(RESPONSE_AS, MsgIdResGMControl, 1001, ResGMControl)

enum class MsgIdCommonProtocol : int32_t {
#define QUORIN_COMMON_MSG_ID_MEMBER(kind, name, value, ...) name = value,
  QUORIN_COMMON_MESSAGES(QUORIN_COMMON_MSG_ID_MEMBER)
#undef QUORIN_COMMON_MSG_ID_MEMBER
};

// Sent instead of a reply when a request fails, or to tell the player something.
struct ErrorCode : Serializer::ISerializable {
  int32_t RpcCode = 0;  // message id of the request that failed
  int32_t Code = 0;
  NullableString Info;  // text for the player
  int32_t Level = 0;    // 1 tip, 2 box, 3 connection closed, 4 fatal
  QUORIN_RECORD(RpcCode, Code, Info, Level)
};

// One argument of a game-master command.
struct Object : Serializer::ISerializable {
  int32_t Id = 0;
  int32_t Count = 0;
  NullableString Value;
  QUORIN_RECORD(Id, Count, Value)
};

struct GMControl : Serializer::ISerializable {
  int32_t GmCommand = 0;
  std::vector<std::shared_ptr<Object>> Value;
  QUORIN_RECORD(GmCommand, Value)
};

struct ResGMControl : Serializer::ISerializable {
  int32_t GmCommand = 0;
  bool Succeed = false;
  NullableString Msg;
  std::vector<uint8_t> Data;
  QUORIN_RECORD(GmCommand, Succeed, Msg, Data)
};

}  // namespace CommonProtocol
