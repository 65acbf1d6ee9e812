#include "battle/role.h"

namespace Game {

void Role::InitHUD(std::shared_ptr<LogicSer::SpawnRole>, Battle::BattleInterface*) {
  // filled in by the page's own work
}

void Role::FlashRoleKind(std::shared_ptr<LogicSer::RoleBaseInfo>) {
  // filled in by the page's own work
}

void Role::SetAnimationNoe(bool) {
  // filled in by the page's own work
}

void Role::FlashRoleStateBar() {
  // filled in by the page's own work
}

void Role::FlashMaxHp(int32_t) {
  // filled in by the page's own work
}

void Role::CostMp(int32_t, int32_t) {
  // filled in by the page's own work
}

void Role::TakeDmg(int32_t, int32_t, int32_t) {
  // filled in by the page's own work
}

void Role::TakeCure(int32_t, int32_t) {
  // filled in by the page's own work
}

void Role::AddMp(int32_t, int32_t) {
  // filled in by the page's own work
}

void Role::BuffEffect(const LogicSer::BattleDamage&) {
  // filled in by the page's own work
}

void Role::BuffEffectPlay(const LogicSer::BattleDamage&) {
  // filled in by the page's own work
}

void Role::BuffSelfEffect(const LogicSer::BattleDamage&) {
  // filled in by the page's own work
}

void Role::MakeMoving(std::shared_ptr<LogicSer::Position>, std::function<void()>, float) {
  // filled in by the page's own work
}

void Role::MoveToTarget(Role*, std::function<void()>) {
  // filled in by the page's own work
}

void Role::PlaySkillSound(int32_t) {
  // filled in by the page's own work
}

void Role::PlaySound(engine::AudioClipPtr) {
  // filled in by the page's own work
}

void Role::SetSelect(bool) {
  // filled in by the page's own work
}

void Role::Dead(bool) {
  // filled in by the page's own work
}

int64_t Role::RoleUid() const {
  // filled in by the page's own work
  return 0;
}

int32_t Role::RoleGuild() const {
  // filled in by the page's own work
  return 0;
}

void Role::SetRoleName(const std::string&) {
  // filled in by the page's own work
}

void Role::SetAplah(float) {
  // filled in by the page's own work
}

void Role::FlashRoleState(int32_t, int32_t) {
  // filled in by the page's own work
}

}  // namespace Game
