#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Message ids of the game server (frame ids of the game connection). A request class is named
// Req + the id's name and its response Res + the same name, both on that id; a push class bears
// the id's name. Exceptions: RankList travels as ReqRanKList/ResRanKList; ReChargeTake and
// GameInstanceLeave have no classes; the reply of ShopBuyItemFromShop is read with the request
// class. The common ids (100, 101, 1001) are valid on this connection too.
//
// One table makes the enumeration, the table of names and the message registry's entries of this
// connection, so they cannot drift apart. Each entry is X(kind, name, value, classes...); the
// kinds are listed in protocol/registry/message_table.h.
#define QUORIN_LOGIC_MESSAGES(X)                                                                  \
  X(NONE, All, 0)                                                                                 \
  /* mail */                                                                                      \
  X(PAIR, MailList, 600) X(PAIR, ReadMail, 601) X(PAIR, DeleteMail, 602)                          \
  X(PAIR, TakeRewardMail, 603) X(PUSH, NewMailNotify, 1699)                                       \
  /* requests and their responses */                                                              \
  X(PAIR, Login, 2000) X(PAIR, CreateNewRole, 2001) X(PAIR, EnterGame, 2002)                      \
  X(PAIR, MoveStick, 2003) X(PAIR, UsedItem, 2004) X(PAIR, EquipItem, 2005)                       \
  X(PAIR, ShopData, 2006) X(PAIR, BuyShopItem, 2007) X(PAIR, ChangeFashionWearing, 2008)          \
  X(PAIR, OpenSkillPanel, 2009) X(PAIR, SetSkillOnPos, 2010) X(PAIR, SwitchSkillPosIndex, 2011)   \
  X(PAIR_AS, RankList, 2012, ReqRanKList, ResRanKList) X(PAIR, CdKeyReward, 2013)                 \
  X(PAIR, TakeItemFormStorage, 2014) X(PAIR, InsertItemToStorage, 2015)                           \
  X(PAIR, GetStorageData, 2016) X(PAIR, StrengthEquipSlot, 2017) X(PAIR, LotteryPick, 2018)       \
  X(PAIR, LevelUpSkill, 2019) X(PAIR, AlterGuildBulletin, 2020) X(PAIR, SendGameLineNotice, 2021) \
  X(PAIR, EnterWorldBossBattle, 2022) X(PAIR, WorldBossRank, 2023)                                \
  X(PAIR, PlayerStopBattleLogic, 2024) X(PAIR, TujianData, 2025) X(PAIR, TujianRewardTake, 2026)  \
  X(PAIR, AchievementData, 2027) X(PAIR, TakeAchievementReward, 2028)                             \
  X(PAIR, StartZhenMoTa, 2029) X(PAIR, RoleReborn, 2030) X(PAIR, GuildPage, 2031)                 \
  X(PAIR, GuildReward, 2032) X(PAIR, GuildRequest, 2033) X(PAIR, GuildRequestOption, 2034)        \
  X(PAIR, GuildDelPerson, 2035) X(PAIR, GuildLevelUp, 2036) X(PAIR, GuildCreateGuild, 2037)       \
  X(PAIR, GuildSetOfficer, 2038) X(PAIR, GuildList, 2039) X(PAIR, GuildLeaveGuild, 2040)          \
  X(PAIR, GuildTouxiShaBaKe, 2041) X(PAIR, GuildSetEnterMinLevel, 2042)                           \
  X(PAIR, GuildJoinGongCheng, 2043) X(PAIR, GuildLookGongCheng, 2044) X(PAIR, EquipCombine, 2045) \
  X(PAIR, EquipCombineAll, 2046) X(PAIR, PerDayBuyList, 2047) X(NONE, ReChargeTake, 2048)         \
  X(PAIR, SpecialCombine, 2049) X(PAIR, SelectTarget, 2050) X(PAIR, TransportSelfData, 2051)      \
  X(PAIR, InputCheckLineString, 2052) X(PAIR, GuoQingRewardTake, 2053)                            \
  X(PAIR, HeroWearingEquip, 2054) X(PAIR, HeroLevelUp, 2055) X(PAIR, HeroRandomResetRate, 2056)   \
  X(PAIR, AlterName, 2057) X(PAIR, ChargeToken, 2058) X(PAIR, AutoGameOption, 2059)               \
  X(PAIR, OfflineReward, 2060) X(PAIR, DailyTaskList, 2061) X(PAIR, TakeDailyTaskReward, 2062)    \
  X(PAIR, InstanceBuyTime, 2063) X(PAIR, UnlockItemLooks, 2064) X(NONE, GameInstanceLeave, 2065)  \
  X(PAIR, GameInstanceEnterMap, 2066) X(PAIR, SignDay, 2067) X(PAIR, SevenDayRewardTake, 2068)    \
  X(PAIR, EquipCollectionInfo, 2069) X(PAIR, PutEquipOn, 2070) X(PAIR, EquipRefine, 2071)         \
  X(PAIR, TakePartEquipRefine, 2072) X(PAIR, WatchAd, 2073) X(PAIR, ShowShopItemList, 2074)       \
  X(PAIR, ShopPutItemToSell, 2075)                                                                \
  X(PAIR_AS, ShopBuyItemFromShop, 2076, ReqShopBuyItemFromShop, ReqShopBuyItemFromShop)           \
  X(PAIR, ShopGetBackItemInSell, 2077) X(PAIR, ShopShowSelfHistory, 2078)                         \
  X(PAIR, ShowSelfSellItem, 2079) X(PAIR, ShopBuyTreadPointLevel, 2080)                           \
  X(PAIR, ShopCheckPassword, 2081) X(PAIR, BattleQuickDrug, 2082) X(PAIR, DigMineList, 2083)      \
  X(PAIR, DigMineStart, 2084) X(PAIR, DigMinePk, 2085) X(PAIR, DigMineTakeReward, 2086)           \
  X(PAIR, DigMineAdDecTimeSec, 2087) X(PAIR, DigMineGetDigTool, 2088)                             \
  X(PAIR, DigMineProtectMine, 2089) X(PAIR, TakeRedProfit, 2090) X(PAIR, DelSkill, 2091)          \
  X(PAIR, SetOnHeroBigSkill, 2092) X(PAIR, PutOnHeroSkillRune, 2093)                              \
  X(PAIR, SetOnWeaponSkill, 2094) X(PAIR, ReleaseBigSkill, 2095)                                  \
  X(PAIR, LevelUpYuanShenExpBall, 2096) X(PAIR, ReleaseYuShenExpBall, 2097)                       \
  X(PAIR, StrengthSpRing, 2098) X(PAIR, StartPkBattle, 2099) X(PAIR, StartEndlessBattle, 2100)    \
  X(PAIR, FlashBoxList, 2101) X(PAIR, HeroRandomResetRateConfirm, 2102)                           \
  X(PAIR, RandomDigEquipSlot, 2103)                                                               \
  /* pushes */                                                                                    \
  X(PUSH, BeingAtkNotify, 3001) X(PUSH, EquipListFlashNotify, 3002)                               \
  X(PUSH, ItemChangeNotify, 3003) X(PUSH, HongBaoNotify, 3006) X(PUSH, AttributeNotify, 3007)     \
  X(PUSH, GuildEnterNotify, 3008) X(PUSH, GuildRequestNotify, 3009) X(PUSH, ChargeNotify, 3010)   \
  X(PUSH, BattleDataNotify, 3011) X(PUSH, RecoverNotify, 3012)                                    \
  X(PUSH, ZeroTimeInvokeNotify, 3013) X(PUSH, BeingKilledNotify, 3014)                            \
  X(PUSH, KilledPersonNotify, 3015) X(PUSH, GuildBulletinNotify, 3016)                            \
  X(PUSH, PkPointNotify, 3017) X(PUSH, GuildTransportNotify, 3018)                                \
  X(PUSH, GameLineNoticeNotify, 3019) X(PUSH, BattleRoleFlashKindInfoNotify, 3020)                \
  X(PUSH, WorldBattlePointFlashNotify, 3021) X(PUSH, MapCheckAliveNotify, 3022)                   \
  X(PUSH, MapAutoKickNotify, 3023) X(PUSH, BattleRoleMovingNotify, 3024)                          \
  X(PUSH, BattleMovingErrorNotify, 3025) X(PUSH, BattleFieldAutoChangeNotify, 3026)

namespace LogicSer {

enum class MsgId : int32_t {
#define QUORIN_LOGIC_MSG_ID_MEMBER(kind, name, value, ...) name = value,
  QUORIN_LOGIC_MESSAGES(QUORIN_LOGIC_MSG_ID_MEMBER)
#undef QUORIN_LOGIC_MSG_ID_MEMBER
};

// One value of MsgId with its name, for logs and for walking the whole enumeration.
struct MsgIdName {
  MsgId id;
  std::string_view name;
};

// Every value of MsgId with its name, in ascending order.
inline constexpr std::array kMsgIdNames = {
#define QUORIN_LOGIC_MSG_ID_NAME(kind, name, value, ...) MsgIdName{MsgId::name, #name},
    QUORIN_LOGIC_MESSAGES(QUORIN_LOGIC_MSG_ID_NAME)
#undef QUORIN_LOGIC_MSG_ID_NAME
};

// The name of an id; empty for a number that is no value of MsgId.
constexpr std::string_view NameOf(MsgId id) {
  for (const MsgIdName& entry : kMsgIdNames)
    if (entry.id == id) return entry.name;
  return {};
}

}  // namespace LogicSer
