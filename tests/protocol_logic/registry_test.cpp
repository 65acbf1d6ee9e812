// The game server's message ids and the classes registered for them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "protocol/logic/logic_ser.h"
#include "protocol/registry/registry.h"

namespace {

using LogicSer::MsgId;
using Protocol::Connection;
using Protocol::Registry;

// The ids and names as the server's protocol lists them, by subject.
const std::map<int32_t, std::string>& ServerIds() {
  // Built once, on the first call, by a lambda that runs when the static is initialised; later
  // calls get the same map, so the returned reference stays valid between tests.
  static const std::map<int32_t, std::string> ids = [] {
    // An id repeated in this list would be dropped without notice, since a map keeps one entry per
    // key; the size check in the first test catches that.
    std::map<int32_t, std::string> m = {
        {0, "All"},
        // account and entry
        {2000, "Login"}, {2001, "CreateNewRole"}, {2002, "EnterGame"}, {2013, "CdKeyReward"},
        {2021, "SendGameLineNotice"}, {2030, "RoleReborn"}, {2048, "ReChargeTake"}, {2052, "InputCheckLineString"},
        {2057, "AlterName"}, {2058, "ChargeToken"}, {2059, "AutoGameOption"}, {2060, "OfflineReward"},
        {2073, "WatchAd"}, {2090, "TakeRedProfit"}, {3006, "HongBaoNotify"}, {3007, "AttributeNotify"},
        {3010, "ChargeNotify"}, {3013, "ZeroTimeInvokeNotify"}, {3017, "PkPointNotify"},
        {3019, "GameLineNoticeNotify"}, {3022, "MapCheckAliveNotify"},
        // mail
        {600, "MailList"}, {601, "ReadMail"}, {602, "DeleteMail"}, {603, "TakeRewardMail"}, {1699, "NewMailNotify"},
        // movement, targeting, maps and battle actions
        {2003, "MoveStick"}, {2024, "PlayerStopBattleLogic"}, {2050, "SelectTarget"}, {2051, "TransportSelfData"},
        {2063, "InstanceBuyTime"}, {2065, "GameInstanceLeave"}, {2066, "GameInstanceEnterMap"},
        {2082, "BattleQuickDrug"}, {2095, "ReleaseBigSkill"}, {2096, "LevelUpYuanShenExpBall"},
        {2097, "ReleaseYuShenExpBall"}, {2099, "StartPkBattle"},
        // battle pushes
        {3001, "BeingAtkNotify"}, {3011, "BattleDataNotify"}, {3012, "RecoverNotify"}, {3014, "BeingKilledNotify"},
        {3015, "KilledPersonNotify"}, {3020, "BattleRoleFlashKindInfoNotify"}, {3021, "WorldBattlePointFlashNotify"},
        {3023, "MapAutoKickNotify"}, {3024, "BattleRoleMovingNotify"}, {3025, "BattleMovingErrorNotify"},
        {3026, "BattleFieldAutoChangeNotify"},
        // items, storage and forging
        {2004, "UsedItem"}, {2005, "EquipItem"}, {2008, "ChangeFashionWearing"}, {2014, "TakeItemFormStorage"},
        {2015, "InsertItemToStorage"}, {2016, "GetStorageData"}, {2017, "StrengthEquipSlot"}, {2045, "EquipCombine"},
        {2046, "EquipCombineAll"}, {2049, "SpecialCombine"}, {2064, "UnlockItemLooks"},
        {2069, "EquipCollectionInfo"}, {2070, "PutEquipOn"}, {2071, "EquipRefine"}, {2072, "TakePartEquipRefine"},
        {2098, "StrengthSpRing"}, {2103, "RandomDigEquipSlot"}, {3002, "EquipListFlashNotify"},
        {3003, "ItemChangeNotify"},
        // skills and heroes
        {2009, "OpenSkillPanel"}, {2010, "SetSkillOnPos"}, {2011, "SwitchSkillPosIndex"}, {2019, "LevelUpSkill"},
        {2054, "HeroWearingEquip"}, {2055, "HeroLevelUp"}, {2056, "HeroRandomResetRate"}, {2091, "DelSkill"},
        {2092, "SetOnHeroBigSkill"}, {2093, "PutOnHeroSkillRune"}, {2094, "SetOnWeaponSkill"},
        {2102, "HeroRandomResetRateConfirm"},
        // guild
        {2020, "AlterGuildBulletin"}, {2031, "GuildPage"}, {2032, "GuildReward"}, {2033, "GuildRequest"},
        {2034, "GuildRequestOption"}, {2035, "GuildDelPerson"}, {2036, "GuildLevelUp"}, {2037, "GuildCreateGuild"},
        {2038, "GuildSetOfficer"}, {2039, "GuildList"}, {2040, "GuildLeaveGuild"}, {2041, "GuildTouxiShaBaKe"},
        {2042, "GuildSetEnterMinLevel"}, {2043, "GuildJoinGongCheng"}, {2044, "GuildLookGongCheng"},
        {3008, "GuildEnterNotify"}, {3009, "GuildRequestNotify"}, {3016, "GuildBulletinNotify"},
        {3018, "GuildTransportNotify"},
        // shops and trade market
        {2006, "ShopData"}, {2007, "BuyShopItem"}, {2047, "PerDayBuyList"}, {2074, "ShowShopItemList"},
        {2075, "ShopPutItemToSell"}, {2076, "ShopBuyItemFromShop"}, {2077, "ShopGetBackItemInSell"},
        {2078, "ShopShowSelfHistory"}, {2079, "ShowSelfSellItem"}, {2080, "ShopBuyTreadPointLevel"},
        {2081, "ShopCheckPassword"},
        // mining
        {2083, "DigMineList"}, {2084, "DigMineStart"}, {2085, "DigMinePk"}, {2086, "DigMineTakeReward"},
        {2087, "DigMineAdDecTimeSec"}, {2088, "DigMineGetDigTool"}, {2089, "DigMineProtectMine"},
        // activities and challenges
        {2012, "RankList"}, {2018, "LotteryPick"}, {2022, "EnterWorldBossBattle"}, {2023, "WorldBossRank"},
        {2025, "TujianData"}, {2026, "TujianRewardTake"}, {2027, "AchievementData"},
        {2028, "TakeAchievementReward"}, {2029, "StartZhenMoTa"}, {2053, "GuoQingRewardTake"},
        {2061, "DailyTaskList"}, {2062, "TakeDailyTaskReward"}, {2067, "SignDay"}, {2068, "SevenDayRewardTake"},
        {2100, "StartEndlessBattle"}, {2101, "FlashBoxList"},
    };
    return m;
  }();
  return ids;
}

// New mail, 1699, is a push numbered far below the others, so it is named apart. The class test
// holds this rule against the entry's push flag, so a push listed at another number below 3001 has
// to be added here.
bool IsPush(int32_t id) { return id == 1699 || id > 3000; }

// The enumeration and the table above are compared as whole maps, so an id missing on either side
// or a name spelled differently fails. Adding an id means changing both lists and both counts.
TEST(LogicSerIds, EnumerationHoldsTheServersIdsAndNames) {
  EXPECT_EQ(ServerIds().size(), 134u);
  ASSERT_EQ(LogicSer::kMsgIdNames.size(), 134u);
  std::map<int32_t, std::string> enumerated;
  for (const auto& entry : LogicSer::kMsgIdNames)
    EXPECT_TRUE(enumerated.emplace(static_cast<int32_t>(entry.id), std::string(entry.name)).second)
        << "value twice: " << entry.name;
  EXPECT_EQ(enumerated, ServerIds());
  EXPECT_EQ(LogicSer::NameOf(MsgId::RankList), "RankList");
  // 3004 lies in the gap between 3003 and 3006: a value outside the enumeration gives an empty
  // name.
  EXPECT_EQ(LogicSer::NameOf(static_cast<MsgId>(3004)), "");
}

TEST(LogicSerIds, RegistryHoldsEveryGameServerClass) {
  // 14 records shared by many messages and 265 messages and records of the subjects.
  EXPECT_EQ(Registry::Instance().CountInNamespace("LogicSer"), 279u);
}

// Goes from the ids to the registry: an id must be registered with the class names that its kind
// calls for, unless it is listed as an exception. A failing ASSERT ends the whole test and leaves
// the later ids unchecked, while a failing EXPECT lets the loop go on.
TEST(LogicSerIds, EveryIdCarriesItsClassesButTheKnownExceptions) {
  const Registry& registry = Registry::Instance();
  // Request and reply class names of the ids whose classes are not named after the id.
  const std::map<int32_t, std::pair<std::string, std::string>> renamed = {
      {2012, {"ReqRanKList", "ResRanKList"}},
      {2076, {"ReqShopBuyItemFromShop", "ReqShopBuyItemFromShop"}},  // reply read with the request class
  };
  // All, ReChargeTake and GameInstanceLeave have an id but no entry. The loop expects null for
  // them, so registering one of them means taking it out of this set.
  const std::set<int32_t> withoutClasses = {0, 2048, 2065};
  for (const auto& [id, name] : ServerIds()) {
    SCOPED_TRACE(std::to_string(id) + " " + name);
    const Protocol::MessageEntry* entry = registry.Find(Connection::Game, id);
    if (withoutClasses.count(id)) {
      EXPECT_EQ(entry, nullptr);
      continue;
    }
    ASSERT_NE(entry, nullptr);
    // Checked ahead of the push branch because both kinds need it: a push keeps its class in reply
    // too, and is told apart by its flag and by having no request.
    ASSERT_NE(entry->reply, nullptr);
    if (IsPush(id)) {
      EXPECT_TRUE(entry->push);
      EXPECT_EQ(entry->request, nullptr);
      // A push class carries the bare name: 3001 must be LogicSer::BeingAtkNotify, with neither
      // Req nor Res before it.
      EXPECT_EQ(std::string(entry->reply->name), "LogicSer::" + name);
      continue;
    }
    EXPECT_FALSE(entry->push);
    ASSERT_NE(entry->request, nullptr);
    auto it = renamed.find(id);
    // Id 2003 gives ReqMoveStick and, on the next line, ResMoveStick. For 2012 the exception table
    // wins, as its classes are spelled with a capital K in the middle, and for 2076 both names are
    // the request class.
    std::string req = it != renamed.end() ? it->second.first : "Req" + name;
    std::string res = it != renamed.end() ? it->second.second : "Res" + name;
    EXPECT_EQ(std::string(entry->request->name), "LogicSer::" + req);
    EXPECT_EQ(std::string(entry->reply->name), "LogicSer::" + res);
  }
  // Classes that exist without an id, and the response class that no id reads.
  for (const char* name : {"ReqSendRedProfit", "ResSendRedProfit", "ReqGuildBoss", "ResGuildBoss",
                           "WorldBossSpawnNotify", "GameInstanceBigWorld", "ResShopBuyItemFromShop", "LotteryData"})
    EXPECT_NE(registry.FindRecord(std::string("LogicSer::") + name), nullptr) << name;
}

// The other direction: an entry registered for the game connection must have its id in the table.
// 100, 101 and 1001 are not in it and are passed over, and so are the entries of other
// connections, which the table does not describe.
TEST(LogicSerIds, NoGameMessageOutsideTheEnumeration) {
  for (const Protocol::MessageEntry& entry : Registry::Instance().Messages()) {
    if (entry.connection != Connection::Game || entry.id == 100 || entry.id == 101 || entry.id == 1001) continue;
    EXPECT_EQ(ServerIds().count(entry.id), 1u) << entry.id;
  }
}

}  // namespace
