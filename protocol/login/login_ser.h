/*
 * Declares the bodies exchanged with the login server and the table that gives them their message
 * ids. The table is expanded here into MsgId members and in RegisterLoginSerMessages into registry
 * entries, where PAIR pastes Req and Res onto the entry's name, so those classes must keep
 * matching names. Each body lists its fields again in QUORIN_RECORD, and a field absent from the
 * wire reads as zero, false, null or empty.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/serializer/record.h"

// Messages of the login (account) server.
namespace LoginSer {

using Serializer::NullableString;

// Request and response share the id. One table makes the enumeration and the message
// registry's entries (X(kind, name, value, classes...), kinds in protocol/registry/message_table.h).
#define QUORIN_LOGIN_MESSAGES(X) \
  X(NONE, EMsgAll, 0)            \
  X(PAIR, SDKLogin, 1999)        \
  X(PAIR, LoginToSer, 2000)      \
  X(PAIR, ChooseGameSer, 2001)   \
  X(PAIR, RegisterNewUser, 2002) \
  X(PAIR, ChangePwd, 2003)       \
  X(PAIR, Bulletin, 2004)        \
  X(PAIR, IdCardCheck, 2005)     \
  X(PUSH, NewClientNotify, 12000)

enum class MsgId : int32_t {
// Only name and value are used, so the kind makes no difference here: X(PAIR, SDKLogin, 1999)
// becomes SDKLogin = 1999, a single member for both directions.
#define QUORIN_LOGIN_MSG_ID_MEMBER(kind, name, value, ...) name = value,
  QUORIN_LOGIN_MESSAGES(QUORIN_LOGIN_MSG_ID_MEMBER)
#undef QUORIN_LOGIN_MSG_ID_MEMBER
};

// One game server of the list.
struct ServerInfo : Serializer::ISerializable {
  NullableString Uid;
  NullableString Name;
  int32_t State = 0;  // 0 normal, 1 full, 2 maintenance, 3 crowded
  int32_t OnlineCnt = 0;
  int32_t Index = 0;  // shown by Index descending
  bool Recommend = false;
  bool Last = false;  // the server the account played last
  NullableString RoleName;
  int32_t Level = 0;
  // The mask has one bit per field in this order, so a header of 11 gives mask 5 (11 >> 1), bits 0
  // and 2: Uid and State are read and the rest keep their defaults.
  QUORIN_RECORD(Uid, Name, State, OnlineCnt, Index, Recommend, Last, RoleName, Level)
};

struct ReqSDKLogin : Serializer::ISerializable {
  NullableString UserId;
  NullableString Sign;
  NullableString TimeStamp;
  NullableString Channel;
  NullableString DeviceId;
  NullableString Platform;
  int32_t Version = 0;
  QUORIN_RECORD(UserId, Sign, TimeStamp, Channel, DeviceId, Platform, Version)
};

struct ResSDKLogin : Serializer::ISerializable {
  // An absent list reads as empty, and an element whose header is 0 reads as a null pointer, so
  // test each entry before use.
  std::vector<std::shared_ptr<ServerInfo>> ServerList;
  NullableString Account;
  NullableString Pwd;
  QUORIN_RECORD(ServerList, Account, Pwd)
};

struct ReqLoginToSer : Serializer::ISerializable {
  NullableString Account;
  NullableString Pwd;
  int32_t Version = 0;  // the digits of the version text read as one number
  QUORIN_RECORD(Account, Pwd, Version)
};

struct ResLoginToSer : Serializer::ISerializable {
  std::vector<std::shared_ptr<ServerInfo>> ServerList;
  bool IdChecked = false;
  QUORIN_RECORD(ServerList, IdChecked)
};

struct ReqChooseGameSer : Serializer::ISerializable {
  NullableString ChooseUid;
  QUORIN_RECORD(ChooseUid)
};

struct ResChooseGameSer : Serializer::ISerializable {
  NullableString Addr;
  int32_t Port = 0;
  NullableString Token;  // one-time token for the game-server login
  NullableString ChatAddr;
  int32_t ChatPort = 0;
  QUORIN_RECORD(Addr, Port, Token, ChatAddr, ChatPort)
};

struct ReqRegisterNewUser : Serializer::ISerializable {
  NullableString Account;
  NullableString Pwd;
  NullableString DeviceId;
  NullableString Email;
  NullableString Platform;
  QUORIN_RECORD(Account, Pwd, DeviceId, Email, Platform)
};

struct ResRegisterNewUser : Serializer::ISerializable {
  // An absent field also reads as false, so only an explicit true reports success.
  bool Succeed = false;
  QUORIN_RECORD(Succeed)
};

struct ReqChangePwd : Serializer::ISerializable {
  NullableString Account;
  NullableString OldPwd;
  NullableString NewPwd;
  QUORIN_RECORD(Account, OldPwd, NewPwd)
};

struct ResChangePwd : Serializer::ISerializable {
  bool Succeed = false;
  QUORIN_RECORD(Succeed)
};

struct ReqBulletin : Serializer::ISerializable {
  // No fields means no mask bits, yet a header of 0 would read as a null record; a header of 1
  // gives an empty one.
  QUORIN_RECORD()
};

struct ResBulletin : Serializer::ISerializable {
  NullableString Line;
  QUORIN_RECORD(Line)
};

struct ReqIdCardCheck : Serializer::ISerializable {
  NullableString Name;
  NullableString IdCard;
  QUORIN_RECORD(Name, IdCard)
};

struct ResIdCardCheck : Serializer::ISerializable {
  QUORIN_RECORD()
};

struct NewClientNotify : Serializer::ISerializable {
  NullableString Url;
  QUORIN_RECORD(Url)
};

}  // namespace LoginSer
