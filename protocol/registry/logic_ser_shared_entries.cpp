/*
 * Adds records that carry no message id of their own, so they can be looked up by full name but
 * have no entry for Find.
 */
#include "protocol/registry/registry.h"
#include "protocol/shared/account_info.h"
#include "protocol/shared/item.h"

namespace Protocol {

void RegisterLogicSerSharedRecords(Registry& registry) {
  using namespace LogicSer;
  registry.Record<AccountInfo>();
  registry.Record<Item>();
  registry.Record<Attribute>();
  registry.Record<Package>();
  registry.Record<SimpleItem>();
  // Kept apart from WorldBattle::Position by its full name.
  registry.Record<Position>();
  registry.Record<AdTime>();
  registry.Record<AutoSell>();
  registry.Record<FashionInfo>();
  registry.Record<SkillInfo>();
  registry.Record<PosSkill>();
  registry.Record<MineRoleData>();
  registry.Record<HeroData>();
  registry.Record<EquipSlotStrength>();
}

}  // namespace Protocol
