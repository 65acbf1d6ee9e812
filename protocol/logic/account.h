#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/serializer/record.h"
#include "protocol/shared/account_info.h"
#include "protocol/shared/item.h"
#include "protocol/shared/shared_enums.h"

// Game-server messages of the account and of entering the game: the login with the login
// server's token, role creation, entry, offline reward, renaming, rebirth, gift codes, reward
// ads, auto-sell options, the world broadcast line, the anti-idle question, payments, red
// envelopes, and the account pushes.
namespace LogicSer {

// 2000: the game-server login with the token of the login server's server choice.
struct ReqLogin : Serializer::ISerializable {
  NullableString Token;
  QUORIN_RECORD(Token)
};
struct ResLogin : Serializer::ISerializable {
  bool IsNewHuman = false;  // the account has no role on this server yet
  std::shared_ptr<AccountInfo> Info;
  QUORIN_RECORD(IsNewHuman, Info)
};

// 2001
struct ReqCreateNewRole : Serializer::ISerializable {
  NullableString Name;
  QUORIN_RECORD(Name)
};
struct ResCreateNewRole : Serializer::ISerializable {
  bool Succeed = false;
  std::shared_ptr<AccountInfo> Info;
  QUORIN_RECORD(Succeed, Info)
};

// 2002
struct ReqEnterGame : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResEnterGame : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2060: rewards for the time offline, as an item-change list; Long is that time in seconds.
struct ReqOfflineReward : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResOfflineReward : Serializer::ISerializable {
  std::vector<std::shared_ptr<Item>> List;
  int32_t Long = 0;
  QUORIN_RECORD(List, Long)
};

// 2057
struct ReqAlterName : Serializer::ISerializable {
  NullableString Name;
  QUORIN_RECORD(Name)
};
struct ResAlterName : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2030
struct ReqRoleReborn : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResRoleReborn : Serializer::ISerializable {
  int32_t NowLevel = 0;
  int32_t NowRebornLevel = 0;
  QUORIN_RECORD(NowLevel, NowRebornLevel)
};

// 2013: a gift code and its rewards (an item-change list).
struct ReqCdKeyReward : Serializer::ISerializable {
  NullableString Key;
  QUORIN_RECORD(Key)
};
struct ResCdKeyReward : Serializer::ISerializable {
  std::vector<std::shared_ptr<Item>> List;
  QUORIN_RECORD(List)
};

// 2073: a reward ad watched to the end.
struct ReqWatchAd : Serializer::ISerializable {
  NullableString DeviceId;
  QUORIN_RECORD(DeviceId)
};
struct ResWatchAd : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2059: the auto-sell settings (Lv = MinLevel, ContainMedal = Medal, Zero..Three = White, Green,
// Blue, Red).
struct ReqAutoGameOption : Serializer::ISerializable {
  int32_t Lv = 0;
  bool ContainMedal = false;
  bool Zero = false;
  bool One = false;
  bool Two = false;
  bool Three = false;
  QUORIN_RECORD(Lv, ContainMedal, Zero, One, Two, Three)
};
struct ResAutoGameOption : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2021: a world broadcast line.
struct ReqSendGameLineNotice : Serializer::ISerializable {
  NullableString Line;
  QUORIN_RECORD(Line)
};
struct ResSendGameLineNotice : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2052: the answer to the anti-idle question (the name of the chosen picture).
struct ReqInputCheckLineString : Serializer::ISerializable {
  NullableString Line;
  QUORIN_RECORD(Line)
};
struct ResInputCheckLineString : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2058: payment token.
struct ReqChargeToken : Serializer::ISerializable {
  GameBuyType BuyType = GameBuyType::GoldDiamond;
  int32_t CnfId = 0;
  QUORIN_RECORD(BuyType, CnfId)
};
struct ResChargeToken : Serializer::ISerializable {
  NullableString ExInfo;
  QUORIN_RECORD(ExInfo)
};

// 2090: open a red envelope.
struct ReqTakeRedProfit : Serializer::ISerializable {
  int64_t Uid = 0;
  QUORIN_RECORD(Uid)
};
struct ResTakeRedProfit : Serializer::ISerializable {
  std::vector<std::shared_ptr<Item>> List;
  QUORIN_RECORD(List)
};

// Send a red envelope (no message id).
struct ReqSendRedProfit : Serializer::ISerializable {
  NullableString Msg;
  int32_t Cnt = 0;
  QUORIN_RECORD(Msg, Cnt)
};
struct ResSendRedProfit : Serializer::ISerializable {
  bool Succeed = false;
  QUORIN_RECORD(Succeed)
};

// 3007: the role's summed statistics.
struct AttributeNotify : Serializer::ISerializable {
  std::shared_ptr<Attribute> Sum;
  std::shared_ptr<Attribute> ZhenMotaAttribute;
  QUORIN_RECORD(Sum, ZhenMotaAttribute)
};

// 3017
struct PkPointNotify : Serializer::ISerializable {
  int32_t Point = 0;
  QUORIN_RECORD(Point)
};

// 3013: the daily reset.
struct ZeroTimeInvokeNotify : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 3019: a world broadcast line.
struct GameLineNoticeNotify : Serializer::ISerializable {
  NullableString Msg;
  QUORIN_RECORD(Msg)
};

// 3022: the anti-idle question; Img names pictures of the set "common_p/code".
struct MapCheckAliveNotify : Serializer::ISerializable {
  NullableString Question;
  std::vector<NullableString> Img;
  QUORIN_RECORD(Question, Img)
};

// 3010: a payment arrived; Item is an item-change list.
struct ChargeNotify : Serializer::ISerializable {
  int32_t Count = 0;
  std::vector<std::shared_ptr<LogicSer::Item>> Item;
  GameBuyType BuyType = GameBuyType::GoldDiamond;
  int32_t CnfId = 0;
  QUORIN_RECORD(Count, Item, BuyType, CnfId)
};

// 3006: a red envelope was sent.
struct HongBaoNotify : Serializer::ISerializable {
  int64_t Uid = 0;
  NullableString SendRoleName;
  NullableString Msg;
  int32_t Count = 0;
  QUORIN_RECORD(Uid, SendRoleName, Msg, Count)
};

}  // namespace LogicSer
