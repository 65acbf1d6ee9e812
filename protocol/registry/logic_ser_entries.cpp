#include "protocol/logic/logic_ser.h"
#include "protocol/registry/message_table.h"
#include "protocol/registry/registry.h"

namespace Protocol {

// The game server's messages, from the one table beside LogicSer::MsgId, and the records they
// nest (beyond the shared ones registered by RegisterLogicSerSharedRecords).
void RegisterLogicSerMessages(Registry& registry) {
  using namespace LogicSer;
  constexpr Connection c = Connection::Game;
  QUORIN_LOGIC_MESSAGES(QUORIN_REGISTER_MESSAGE)

  // Records nested in the messages, and the few classes that have no id.
  registry.Record<Mail>();
  registry.Record<ReqSendRedProfit>();  // no id
  registry.Record<ResSendRedProfit>();
  registry.Record<WorldBossSpawnNotify>();  // no id
  registry.Record<GameInstanceBigWorld>();  // used by no message
  registry.Record<BattleDataBean>();
  registry.Record<SpawnRole>();
  registry.Record<RoleBaseInfo>();
  registry.Record<BattleSkillDmg>();
  registry.Record<BattleDamage>();
  registry.Record<Buff>();
  registry.Record<BattleRoleDead>();
  registry.Record<BattleRoleRecover>();
  registry.Record<BattleDataCollection>();
  registry.Record<CombineData>();
  registry.Record<EquipCollection>();
  registry.Record<GuildBaseInfo>();
  registry.Record<GuildPerson>();
  registry.Record<ReqGuildBoss>();  // no id
  registry.Record<ResGuildBoss>();
  registry.Record<ResShopBuyItemFromShop>();  // the reply of 2076 is read with the request class
  registry.Record<ShopData>();
  registry.Record<SellBean>();
  registry.Record<DigMineData>();
  registry.Record<RankBean>();
  registry.Record<Achievement>();
  registry.Record<AchievementVal>();
  registry.Record<DailyTaskData>();
  registry.Record<LotteryData>();  // used by no message
}

}  // namespace Protocol
