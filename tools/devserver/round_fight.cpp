/*
 * Computes a whole fight in one call and records it as data for replay. Two fighter descriptions
 * come in; each gets a running state of hit points and next skill, and blows alternate until one
 * side falls or the round limit is reached. Each blow changes that state and returns the entry the
 * round stores. Chance enters through the caller's roll, so adding, dropping or reordering draws
 * changes the outcome of a given sequence.
 */
#include "tools/devserver/round_fight.h"

#include <algorithm>
#include <climits>

namespace devserver {
namespace {

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

std::shared_ptr<LogicSer::SpawnRole> Spawn(const RoundFighter& f, int32_t x, LogicSer::CampType camp) {
  auto s = std::make_shared<LogicSer::SpawnRole>();
  s->Uid = f.uid;
  s->Hp = s->MaxHp = Clamp32(f.hp);
  s->Mp = s->MaxMp = Clamp32(f.mp);
  s->CampType = camp;
  s->Location = std::make_shared<LogicSer::Position>();
  s->Location->X = x;
  s->Location->Y = 3;
  s->BattleKind = std::make_shared<LogicSer::RoleBaseInfo>();
  s->BattleKind->RoleKind = f.person ? LogicSer::RoleKind::RoleTypePerson : LogicSer::RoleKind::RoleTypeMonster;
  s->BattleKind->RoleName = f.name;
  s->BattleKind->MonId = f.monsterId;
  s->BattleKind->MonLevel = f.monsterLevel;
  return s;
}

// Refers to the fighter instead of copying it, so the fighter must outlive the fight.
struct Side {
  const RoundFighter& f;
  int64_t hp;
  size_t nextSkill = 0;
};

// One blow of a on b: the damage entry, with b's death when it falls.
std::shared_ptr<LogicSer::BattleSkillDmg> Blow(Side& a, Side& b, const std::function<int64_t(int64_t, int64_t)>& roll,
                                               int64_t& dealt) {
  // Raises a negative minimum to 0 and a maximum below the minimum to it, so roll never gets a
  // reversed range.
  const int32_t lo = std::max(0, a.f.atkMin);
  const int32_t hi = std::max(lo, a.f.atkMax);
  const bool critical = roll(1, 10) == 1;
  // At least 1 gets through any defence. A draw of 25 against defence 10 gives 15, and a critical
  // makes it 22; capping at b's remaining hit points then keeps them from going below 0 and keeps
  // overkill out of dealt.
  int64_t dmg = std::max<int64_t>(1, roll(lo, hi) - std::max(0, b.f.def));
  if (critical) dmg = dmg * 3 / 2;
  dmg = std::min(dmg, b.hp);
  b.hp -= dmg;
  dealt += dmg;
  auto use = std::make_shared<LogicSer::BattleSkillDmg>();
  use->Attacker = a.f.uid;
  use->MaxHp = Clamp32(a.f.hp);
  use->AttackerMp = Clamp32(a.f.mp);
  use->UseSkill = a.f.skills.empty() ? 0 : a.f.skills[a.nextSkill++ % a.f.skills.size()];
  auto hit = std::make_shared<LogicSer::BattleDamage>();
  hit->Uid = b.f.uid;
  hit->Dmg = Clamp32(dmg);
  hit->Critical = critical;
  hit->HpCur = Clamp32(b.hp);
  if (b.hp <= 0) {
    auto dead = std::make_shared<LogicSer::BattleRoleDead>();
    dead->RoleUid = b.f.uid;
    dead->RemoveDead = true;
    hit->DeadRole.push_back(dead);
  }
  use->TargetDmg.push_back(hit);
  return use;
}

}  // namespace

RoundFightResult RoundFight(const RoundFighter& role, const RoundFighter& foe,
                            const std::function<int64_t(int64_t, int64_t)>& roll, int maxRounds) {
  RoundFightResult out;
  Side me{role, std::max<int64_t>(1, role.hp)};
  Side it{foe, std::max<int64_t>(1, foe.hp)};
  auto first = std::make_shared<LogicSer::BattleDataCollection>();
  first->Data = std::make_shared<LogicSer::BattleDataBean>();
  first->Data->RoleList = {Spawn(role, 2, LogicSer::CampType::Friend), Spawn(foe, 5, LogicSer::CampType::Enemy)};
  out.rounds.push_back(first);
  int64_t taken = 0;
  for (int r = 0; r < maxRounds && me.hp > 0 && it.hp > 0; ++r) {
    auto round = std::make_shared<LogicSer::BattleDataCollection>();
    round->Data = std::make_shared<LogicSer::BattleDataBean>();
    round->Data->ListOfDmg.push_back(Blow(me, it, roll, out.damage));
    if (it.hp > 0) round->Data->ListOfDmg.push_back(Blow(it, me, roll, taken));
    // Only the foe recovers, and never past its full hit points: at 95 of 100 with recover 20 it
    // gains 5.
    if (it.hp > 0 && me.hp > 0 && foe.recover > 0 && it.hp < foe.hp) {
      auto back = std::make_shared<LogicSer::BattleRoleRecover>();
      const int64_t gain = std::min<int64_t>(foe.recover, foe.hp - it.hp);
      it.hp += gain;
      back->Uid = foe.uid;
      back->Hp = Clamp32(gain);
      back->CurHp = Clamp32(it.hp);
      round->Recover.push_back(back);
    }
    out.rounds.push_back(round);
  }
  // Both stay false when the rounds run out with both standing.
  out.won = it.hp <= 0;
  out.lost = me.hp <= 0;
  return out;
}

RoundFighter RoleFighter(const LogicSer::AccountInfo& info, std::vector<int32_t> skills) {
  RoundFighter f;
  f.uid = info.UUID;
  f.name = info.Name.str();
  f.person = true;
  // Without attributes the fighter keeps its defaults, such as 1 hit point.
  if (const auto& a = info.RoleAttribute) {
    f.hp = std::max(1, a->Hpmax);
    f.mp = std::max(0, a->Mpmax);
    f.atkMin = a->Atkmin;
    f.atkMax = a->Atkmax;
    f.def = (a->Defmin + a->Defmax) / 2;
  }
  f.skills = std::move(skills);
  return f;
}

}  // namespace devserver
