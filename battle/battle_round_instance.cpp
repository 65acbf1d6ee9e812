#include "battle/battle_round_instance.h"

void BattleRoundInstance::StartRoundBattle(std::vector<std::shared_ptr<LogicSer::BattleDataCollection>>,
                                           std::function<void()>, int32_t, int32_t) {
  // filled in by the page's own work
}

engine::Transform* BattleRoundInstance::SelfTransform() {
  // filled in by the page's own work
  return nullptr;
}

const PlanTable::Instance* BattleRoundInstance::CurMap() {
  // filled in by the page's own work
  return nullptr;
}

void BattleRoundInstance::SetSelectRole(Game::Role*) {
  // filled in by the page's own work
}

void BattleRoundInstance::PutInRolePool(Game::Role*) {
  // filled in by the page's own work
}

void BattleRoundInstance::SkillHitEffect(const PlanTable::Magic*, engine::Vector3) {
  // filled in by the page's own work
}

void BattleRoundInstance::SkillHitEffect(const std::string&, engine::Vector3) {
  // filled in by the page's own work
}

void BattleRoundInstance::SkillCastEffect(const PlanTable::Magic*, engine::Vector3, engine::Vector3,
                                          std::function<void()>) {
  // filled in by the page's own work
}

void BattleRoundInstance::SkillBuffEffect(const PlanTable::Buff*, int32_t, Game::Role*) {
  // filled in by the page's own work
}

void BattleRoundInstance::SkillCastRangeEffect(const PlanTable::Magic*, engine::Vector3) {
  // filled in by the page's own work
}

void BattleRoundInstance::SkillFlyEffect(const PlanTable::Magic*, engine::Vector3, engine::Vector3,
                                         std::function<void()>) {
  // filled in by the page's own work
}

void BattleRoundInstance::RemoveBattleByUid(int64_t) {
  // filled in by the page's own work
}

Game::Role* BattleRoundInstance::FindRoleInMap(int64_t) {
  // filled in by the page's own work
  return nullptr;
}

engine::Vector3 BattleRoundInstance::GetPostionByXY(int32_t, int32_t) {
  // filled in by the page's own work
  return engine::Vector3::zero();
}

bool BattleRoundInstance::Mute() {
  // filled in by the page's own work
  return false;
}
