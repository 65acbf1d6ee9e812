/*
 * Finds a hero's record in the role's own list and makes it there when absent, so a mere lookup
 * can change the player model.
 */
#include "state/hero_records.h"

#include "config/config_manager.h"
#include "config/rows/mery_number.h"
#include "net/player/server_data.h"

bool HeroRecords::Unlocked(int32_t uid) {
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  if (!role) return false;
  const PlanTable::MeryNumber* rank = extendOfConfig::GetConfigById<PlanTable::MeryNumber>(uid);
  return rank && role->RebornLevel >= rank->NeedRebirth;
}

std::shared_ptr<LogicSer::HeroData> HeroRecords::GetHeroData(int32_t uid) {
  // Past this check both the role and the rank row are known to exist, so neither is tested again
  // below.
  if (!Unlocked(uid)) return nullptr;
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  // A null entry counts as absent and gets a new record.
  if (std::shared_ptr<LogicSer::HeroData>* held = role->HeroList.Find(uid); held && *held) return *held;
  const PlanTable::MeryNumber* rank = extendOfConfig::GetConfigById<PlanTable::MeryNumber>(uid);
  auto hero = std::make_shared<LogicSer::HeroData>();
  hero->Uid = uid;
  // Keys 1 to 5 all start from the same rank value.
  for (int32_t key = 1; key <= 5; ++key) hero->RateMap.Set(key, rank->Attribute);
  role->HeroList.Set(uid, hero);
  return hero;
}
