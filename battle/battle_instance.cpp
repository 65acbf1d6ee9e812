#include "battle/battle_instance.h"

void BattleInstance::OnWake() {
  instance = engine::Ref<BattleInstance>(this);
  // filled in by the page's own work
}

void BattleInstance::OnTeardown() {
  if (instance.get() == this) instance = engine::Ref<BattleInstance>();
}

// ---- world view core ----

const PlanTable::Instance* BattleInstance::curMapCnf() const {
  // filled in by the page's own work
  return nullptr;
}

void BattleInstance::StartBattle() {
  // filled in by the page's own work
}

void BattleInstance::ChangeMap(const PlanTable::Instance*) {
  // filled in by the page's own work
}

void BattleInstance::ClearAllMon(bool) {
  // filled in by the page's own work
}

void BattleInstance::AllRoles(std::function<void(Game::Role*)>) {
  // filled in by the page's own work
}

Game::Role* BattleInstance::GetFromRolePool() {
  // filled in by the page's own work
  return nullptr;
}

engine::Transform* BattleInstance::getEffectImg() {
  // filled in by the page's own work
  return nullptr;
}

void BattleInstance::putInEffectPool(engine::Transform*) {
  // filled in by the page's own work
}

engine::Transform* BattleInstance::getFlyImg() {
  // filled in by the page's own work
  return nullptr;
}

void BattleInstance::putInFlyPool(engine::Transform*) {
  // filled in by the page's own work
}

void BattleInstance::SelfRoleDead() {
  // filled in by the page's own work
}

engine::Transform* BattleInstance::SelfTransform() {
  // filled in by the page's own work
  return nullptr;
}

const PlanTable::Instance* BattleInstance::CurMap() {
  // filled in by the page's own work
  return nullptr;
}

void BattleInstance::SetSelectRole(Game::Role*) {
  // filled in by the page's own work
}

void BattleInstance::PutInRolePool(Game::Role*) {
  // filled in by the page's own work
}

void BattleInstance::RemoveBattleByUid(int64_t) {
  // filled in by the page's own work
}

Game::Role* BattleInstance::FindRoleInMap(int64_t) {
  // filled in by the page's own work
  return nullptr;
}

bool BattleInstance::Mute() {
  // filled in by the page's own work
  return false;
}

// ---- battle step playback ----

void BattleInstance::ReadBattleDataNotify(std::shared_ptr<LogicSer::BattleDataBean>) {
  // filled in by the page's own work
}

void BattleInstance::ReadRecoverNotify(const LogicSer::RecoverNotify&) {
  // filled in by the page's own work
}

void BattleInstance::BattleRoleDead(const std::vector<std::shared_ptr<LogicSer::BattleRoleDead>>&) {
  // filled in by the page's own work
}

void BattleInstance::SkillHitEffect(const PlanTable::Magic*, engine::Vector3) {
  // filled in by the page's own work
}

void BattleInstance::SkillHitEffect(const std::string&, engine::Vector3) {
  // filled in by the page's own work
}

void BattleInstance::SkillCastEffect(const PlanTable::Magic*, engine::Vector3, engine::Vector3,
                                     std::function<void()>) {
  // filled in by the page's own work
}

void BattleInstance::SkillBuffEffect(const PlanTable::Buff*, int32_t, Game::Role*) {
  // filled in by the page's own work
}

void BattleInstance::SkillCastRangeEffect(const PlanTable::Magic*, engine::Vector3) {
  // filled in by the page's own work
}

void BattleInstance::SkillFlyEffect(const PlanTable::Magic*, engine::Vector3, engine::Vector3,
                                    std::function<void()>) {
  // filled in by the page's own work
}

// ---- tile movement ----

void BattleInstance::BindTileMove() {
  // filled in by the page's own work
}

engine::Vector3 BattleInstance::GetPostionByXY(int32_t, int32_t) {
  // filled in by the page's own work
  return engine::Vector3::zero();
}
