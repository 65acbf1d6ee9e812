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
// One list makes both the enumeration and the table of names, so the two cannot drift apart.
#define QUORIN_LOGIC_MSG_IDS(X)                                                                  \
  X(All, 0)                                                                                      \
  /* mail */                                                                                     \
  X(MailList, 600) X(ReadMail, 601) X(DeleteMail, 602) X(TakeRewardMail, 603)                    \
  X(NewMailNotify, 1699)                                                                         \
  /* requests and their responses */                                                             \
  X(Login, 2000) X(CreateNewRole, 2001) X(EnterGame, 2002) X(MoveStick, 2003) X(UsedItem, 2004)  \
  X(EquipItem, 2005) X(ShopData, 2006) X(BuyShopItem, 2007) X(ChangeFashionWearing, 2008)        \
  X(OpenSkillPanel, 2009) X(SetSkillOnPos, 2010) X(SwitchSkillPosIndex, 2011) X(RankList, 2012)  \
  X(CdKeyReward, 2013) X(TakeItemFormStorage, 2014) X(InsertItemToStorage, 2015)                 \
  X(GetStorageData, 2016) X(StrengthEquipSlot, 2017) X(LotteryPick, 2018) X(LevelUpSkill, 2019)  \
  X(AlterGuildBulletin, 2020) X(SendGameLineNotice, 2021) X(EnterWorldBossBattle, 2022)          \
  X(WorldBossRank, 2023) X(PlayerStopBattleLogic, 2024) X(TujianData, 2025)                      \
  X(TujianRewardTake, 2026) X(AchievementData, 2027) X(TakeAchievementReward, 2028)              \
  X(StartZhenMoTa, 2029) X(RoleReborn, 2030) X(GuildPage, 2031) X(GuildReward, 2032)             \
  X(GuildRequest, 2033) X(GuildRequestOption, 2034) X(GuildDelPerson, 2035) X(GuildLevelUp, 2036) \
  X(GuildCreateGuild, 2037) X(GuildSetOfficer, 2038) X(GuildList, 2039) X(GuildLeaveGuild, 2040) \
  X(GuildTouxiShaBaKe, 2041) X(GuildSetEnterMinLevel, 2042) X(GuildJoinGongCheng, 2043)          \
  X(GuildLookGongCheng, 2044) X(EquipCombine, 2045) X(EquipCombineAll, 2046)                     \
  X(PerDayBuyList, 2047) X(ReChargeTake, 2048) X(SpecialCombine, 2049) X(SelectTarget, 2050)     \
  X(TransportSelfData, 2051) X(InputCheckLineString, 2052) X(GuoQingRewardTake, 2053)            \
  X(HeroWearingEquip, 2054) X(HeroLevelUp, 2055) X(HeroRandomResetRate, 2056) X(AlterName, 2057) \
  X(ChargeToken, 2058) X(AutoGameOption, 2059) X(OfflineReward, 2060) X(DailyTaskList, 2061)     \
  X(TakeDailyTaskReward, 2062) X(InstanceBuyTime, 2063) X(UnlockItemLooks, 2064)                 \
  X(GameInstanceLeave, 2065) X(GameInstanceEnterMap, 2066) X(SignDay, 2067)                      \
  X(SevenDayRewardTake, 2068) X(EquipCollectionInfo, 2069) X(PutEquipOn, 2070)                   \
  X(EquipRefine, 2071) X(TakePartEquipRefine, 2072) X(WatchAd, 2073) X(ShowShopItemList, 2074)   \
  X(ShopPutItemToSell, 2075) X(ShopBuyItemFromShop, 2076) X(ShopGetBackItemInSell, 2077)         \
  X(ShopShowSelfHistory, 2078) X(ShowSelfSellItem, 2079) X(ShopBuyTreadPointLevel, 2080)         \
  X(ShopCheckPassword, 2081) X(BattleQuickDrug, 2082) X(DigMineList, 2083) X(DigMineStart, 2084) \
  X(DigMinePk, 2085) X(DigMineTakeReward, 2086) X(DigMineAdDecTimeSec, 2087)                     \
  X(DigMineGetDigTool, 2088) X(DigMineProtectMine, 2089) X(TakeRedProfit, 2090) X(DelSkill, 2091) \
  X(SetOnHeroBigSkill, 2092) X(PutOnHeroSkillRune, 2093) X(SetOnWeaponSkill, 2094)               \
  X(ReleaseBigSkill, 2095) X(LevelUpYuanShenExpBall, 2096) X(ReleaseYuShenExpBall, 2097)         \
  X(StrengthSpRing, 2098) X(StartPkBattle, 2099) X(StartEndlessBattle, 2100)                     \
  X(FlashBoxList, 2101) X(HeroRandomResetRateConfirm, 2102) X(RandomDigEquipSlot, 2103)          \
  /* pushes */                                                                                   \
  X(BeingAtkNotify, 3001) X(EquipListFlashNotify, 3002) X(ItemChangeNotify, 3003)                \
  X(HongBaoNotify, 3006) X(AttributeNotify, 3007) X(GuildEnterNotify, 3008)                      \
  X(GuildRequestNotify, 3009) X(ChargeNotify, 3010) X(BattleDataNotify, 3011)                    \
  X(RecoverNotify, 3012) X(ZeroTimeInvokeNotify, 3013) X(BeingKilledNotify, 3014)                \
  X(KilledPersonNotify, 3015) X(GuildBulletinNotify, 3016) X(PkPointNotify, 3017)                \
  X(GuildTransportNotify, 3018) X(GameLineNoticeNotify, 3019)                                    \
  X(BattleRoleFlashKindInfoNotify, 3020) X(WorldBattlePointFlashNotify, 3021)                    \
  X(MapCheckAliveNotify, 3022) X(MapAutoKickNotify, 3023) X(BattleRoleMovingNotify, 3024)        \
  X(BattleMovingErrorNotify, 3025) X(BattleFieldAutoChangeNotify, 3026)

namespace LogicSer {

enum class MsgId : int32_t {
#define QUORIN_LOGIC_MSG_ID_MEMBER(name, value) name = value,
  QUORIN_LOGIC_MSG_IDS(QUORIN_LOGIC_MSG_ID_MEMBER)
#undef QUORIN_LOGIC_MSG_ID_MEMBER
};

// One value of MsgId with its name, for logs and for walking the whole enumeration.
struct MsgIdName {
  MsgId id;
  std::string_view name;
};

// Every value of MsgId with its name, in ascending order.
inline constexpr std::array kMsgIdNames = {
#define QUORIN_LOGIC_MSG_ID_NAME(name, value) MsgIdName{MsgId::name, #name},
    QUORIN_LOGIC_MSG_IDS(QUORIN_LOGIC_MSG_ID_NAME)
#undef QUORIN_LOGIC_MSG_ID_NAME
};

// The name of an id; empty for a number that is no value of MsgId.
constexpr std::string_view NameOf(MsgId id) {
  for (const MsgIdName& entry : kMsgIdNames)
    if (entry.id == id) return entry.name;
  return {};
}

}  // namespace LogicSer
