#include "protocol/logic/logic_ser.h"
#include "protocol/registry/registry.h"

namespace Protocol {

// The game server's messages and the records they nest (beyond the shared ones registered by
// RegisterLogicSerSharedRecords). A request Req<Name> and its response Res<Name> share the id
// MsgId::<Name>; a push class bears its id's name.
void RegisterLogicSerMessages(Registry& registry) {
  using namespace LogicSer;
  constexpr Connection c = Connection::Game;
  auto id = [](MsgId m) { return static_cast<int32_t>(m); };
#define QUORIN_PAIR(name) registry.Message<Req##name, Res##name>(c, id(MsgId::name))
#define QUORIN_PUSH(name) registry.Push<name>(c, id(MsgId::name))

  // Mail.
  QUORIN_PAIR(MailList);
  QUORIN_PAIR(ReadMail);
  QUORIN_PAIR(DeleteMail);
  QUORIN_PAIR(TakeRewardMail);
  QUORIN_PUSH(NewMailNotify);
  registry.Record<Mail>();

  // Account and entry. ReChargeTake (2048) has no classes.
  QUORIN_PAIR(Login);
  QUORIN_PAIR(CreateNewRole);
  QUORIN_PAIR(EnterGame);
  QUORIN_PAIR(CdKeyReward);
  QUORIN_PAIR(SendGameLineNotice);
  QUORIN_PAIR(RoleReborn);
  QUORIN_PAIR(InputCheckLineString);
  QUORIN_PAIR(AlterName);
  QUORIN_PAIR(ChargeToken);
  QUORIN_PAIR(AutoGameOption);
  QUORIN_PAIR(OfflineReward);
  QUORIN_PAIR(WatchAd);
  QUORIN_PAIR(TakeRedProfit);
  QUORIN_PUSH(HongBaoNotify);
  QUORIN_PUSH(AttributeNotify);
  QUORIN_PUSH(ChargeNotify);
  QUORIN_PUSH(ZeroTimeInvokeNotify);
  QUORIN_PUSH(PkPointNotify);
  QUORIN_PUSH(GameLineNoticeNotify);
  QUORIN_PUSH(MapCheckAliveNotify);
  registry.Record<ReqSendRedProfit>();  // no id
  registry.Record<ResSendRedProfit>();

  // Movement, targeting, maps and battle actions. GameInstanceLeave (2065) has no classes.
  QUORIN_PAIR(MoveStick);
  QUORIN_PAIR(PlayerStopBattleLogic);
  QUORIN_PAIR(SelectTarget);
  QUORIN_PAIR(TransportSelfData);
  QUORIN_PAIR(InstanceBuyTime);
  QUORIN_PAIR(GameInstanceEnterMap);
  QUORIN_PAIR(BattleQuickDrug);
  QUORIN_PAIR(ReleaseBigSkill);
  QUORIN_PAIR(LevelUpYuanShenExpBall);
  QUORIN_PAIR(ReleaseYuShenExpBall);
  QUORIN_PAIR(StartPkBattle);
  QUORIN_PUSH(WorldBattlePointFlashNotify);
  QUORIN_PUSH(MapAutoKickNotify);
  QUORIN_PUSH(BattleRoleMovingNotify);
  QUORIN_PUSH(BattleMovingErrorNotify);
  QUORIN_PUSH(BattleFieldAutoChangeNotify);
  registry.Record<WorldBossSpawnNotify>();  // no id
  registry.Record<GameInstanceBigWorld>();  // used by no message

  // Battle pushes and battle records.
  QUORIN_PUSH(BeingAtkNotify);
  QUORIN_PUSH(BattleDataNotify);
  QUORIN_PUSH(RecoverNotify);
  QUORIN_PUSH(BeingKilledNotify);
  QUORIN_PUSH(KilledPersonNotify);
  QUORIN_PUSH(BattleRoleFlashKindInfoNotify);
  registry.Record<BattleDataBean>();
  registry.Record<SpawnRole>();
  registry.Record<RoleBaseInfo>();
  registry.Record<BattleSkillDmg>();
  registry.Record<BattleDamage>();
  registry.Record<Buff>();
  registry.Record<BattleRoleDead>();
  registry.Record<BattleRoleRecover>();
  registry.Record<BattleDataCollection>();

  // Items, storage and forging.
  QUORIN_PAIR(UsedItem);
  QUORIN_PAIR(EquipItem);
  QUORIN_PAIR(ChangeFashionWearing);
  QUORIN_PAIR(TakeItemFormStorage);
  QUORIN_PAIR(InsertItemToStorage);
  QUORIN_PAIR(GetStorageData);
  QUORIN_PAIR(StrengthEquipSlot);
  QUORIN_PAIR(EquipCombine);
  QUORIN_PAIR(EquipCombineAll);
  QUORIN_PAIR(SpecialCombine);
  QUORIN_PAIR(UnlockItemLooks);
  QUORIN_PAIR(EquipCollectionInfo);
  QUORIN_PAIR(PutEquipOn);
  QUORIN_PAIR(EquipRefine);
  QUORIN_PAIR(TakePartEquipRefine);
  QUORIN_PAIR(StrengthSpRing);
  QUORIN_PAIR(RandomDigEquipSlot);
  QUORIN_PUSH(EquipListFlashNotify);
  QUORIN_PUSH(ItemChangeNotify);
  registry.Record<CombineData>();
  registry.Record<EquipCollection>();

  // Skills and heroes.
  QUORIN_PAIR(OpenSkillPanel);
  QUORIN_PAIR(SetSkillOnPos);
  QUORIN_PAIR(SwitchSkillPosIndex);
  QUORIN_PAIR(LevelUpSkill);
  QUORIN_PAIR(HeroWearingEquip);
  QUORIN_PAIR(HeroLevelUp);
  QUORIN_PAIR(HeroRandomResetRate);
  QUORIN_PAIR(DelSkill);
  QUORIN_PAIR(SetOnHeroBigSkill);
  QUORIN_PAIR(PutOnHeroSkillRune);
  QUORIN_PAIR(SetOnWeaponSkill);
  QUORIN_PAIR(HeroRandomResetRateConfirm);

  // Guild.
  QUORIN_PAIR(AlterGuildBulletin);
  QUORIN_PAIR(GuildPage);
  QUORIN_PAIR(GuildReward);
  QUORIN_PAIR(GuildRequest);
  QUORIN_PAIR(GuildRequestOption);
  QUORIN_PAIR(GuildDelPerson);
  QUORIN_PAIR(GuildLevelUp);
  QUORIN_PAIR(GuildCreateGuild);
  QUORIN_PAIR(GuildSetOfficer);
  QUORIN_PAIR(GuildList);
  QUORIN_PAIR(GuildLeaveGuild);
  QUORIN_PAIR(GuildTouxiShaBaKe);
  QUORIN_PAIR(GuildSetEnterMinLevel);
  QUORIN_PAIR(GuildJoinGongCheng);
  QUORIN_PAIR(GuildLookGongCheng);
  QUORIN_PUSH(GuildEnterNotify);
  QUORIN_PUSH(GuildRequestNotify);
  QUORIN_PUSH(GuildBulletinNotify);
  QUORIN_PUSH(GuildTransportNotify);
  registry.Record<GuildBaseInfo>();
  registry.Record<GuildPerson>();
  registry.Record<ReqGuildBoss>();  // no id
  registry.Record<ResGuildBoss>();

  // Shops and trade market. The reply of ShopBuyItemFromShop is read with the request class.
  QUORIN_PAIR(ShopData);
  QUORIN_PAIR(BuyShopItem);
  QUORIN_PAIR(PerDayBuyList);
  QUORIN_PAIR(ShowShopItemList);
  QUORIN_PAIR(ShopPutItemToSell);
  registry.Message<ReqShopBuyItemFromShop, ReqShopBuyItemFromShop>(c, id(MsgId::ShopBuyItemFromShop));
  registry.Record<ResShopBuyItemFromShop>();
  QUORIN_PAIR(ShopGetBackItemInSell);
  QUORIN_PAIR(ShopShowSelfHistory);
  QUORIN_PAIR(ShowSelfSellItem);
  QUORIN_PAIR(ShopBuyTreadPointLevel);
  QUORIN_PAIR(ShopCheckPassword);
  registry.Record<ShopData>();
  registry.Record<SellBean>();

  // Mining.
  QUORIN_PAIR(DigMineList);
  QUORIN_PAIR(DigMineStart);
  QUORIN_PAIR(DigMinePk);
  QUORIN_PAIR(DigMineTakeReward);
  QUORIN_PAIR(DigMineAdDecTimeSec);
  QUORIN_PAIR(DigMineGetDigTool);
  QUORIN_PAIR(DigMineProtectMine);
  registry.Record<DigMineData>();

  // Activities and challenges. RankList travels as ReqRanKList/ResRanKList.
  registry.Message<ReqRanKList, ResRanKList>(c, id(MsgId::RankList));
  QUORIN_PAIR(LotteryPick);
  QUORIN_PAIR(EnterWorldBossBattle);
  QUORIN_PAIR(WorldBossRank);
  QUORIN_PAIR(TujianData);
  QUORIN_PAIR(TujianRewardTake);
  QUORIN_PAIR(AchievementData);
  QUORIN_PAIR(TakeAchievementReward);
  QUORIN_PAIR(StartZhenMoTa);
  QUORIN_PAIR(GuoQingRewardTake);
  QUORIN_PAIR(DailyTaskList);
  QUORIN_PAIR(TakeDailyTaskReward);
  QUORIN_PAIR(SignDay);
  QUORIN_PAIR(SevenDayRewardTake);
  QUORIN_PAIR(StartEndlessBattle);
  QUORIN_PAIR(FlashBoxList);
  registry.Record<RankBean>();
  registry.Record<Achievement>();
  registry.Record<AchievementVal>();
  registry.Record<DailyTaskData>();
  registry.Record<LotteryData>();  // used by no message

#undef QUORIN_PAIR
#undef QUORIN_PUSH
}

}  // namespace Protocol
