#include "tools/devserver/round_fight.h"

#include <algorithm>

namespace devserver {
namespace {

constexpr int32_t kBasicSkill = 1;
constexpr int32_t kMonsterSkill = 385;

// xorshift64*, as the live battle draws.
struct Draw {
  uint64_t state;
  explicit Draw(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL) {
    if (state == 0) state = 1;
  }
  int64_t Range(int64_t lo, int64_t hi) {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    const uint64_t r = state * 0x2545F4914F6CDD1DULL;
    return hi <= lo ? lo : lo + static_cast<int64_t>(r % static_cast<uint64_t>(hi - lo + 1));
  }
};

int32_t Shown(int64_t hp) { return static_cast<int32_t>(std::clamp<int64_t>(hp, 0, INT32_MAX)); }

std::shared_ptr<LogicSer::SpawnRole> Spawn(const Fighter& f, int32_t x, int32_t y, int64_t hp) {
  auto s = std::make_shared<LogicSer::SpawnRole>();
  s->Uid = f.uid;
  s->Hp = Shown(hp);
  s->MaxHp = Shown(f.hp);
  s->Location = std::make_shared<LogicSer::Position>();
  s->Location->X = x;
  s->Location->Y = y;
  s->BattleKind = std::make_shared<LogicSer::RoleBaseInfo>();
  if (f.monsterId > 0) {
    s->BattleKind->RoleKind = LogicSer::RoleKind::RoleTypeMonster;
    s->BattleKind->MonId = f.monsterId;
    s->CampType = LogicSer::CampType::Enemy;
  }
  if (!f.name.empty()) s->BattleKind->RoleName = f.name;
  return s;
}

// One hit of attacker on target; the target's hit points go down in place.
std::shared_ptr<LogicSer::BattleSkillDmg> Hit(const Fighter& attacker, int32_t skill, const Fighter& target,
                                              int64_t& targetHp, Draw& draw, int64_t& dealt) {
  auto hit = std::make_shared<LogicSer::BattleDamage>();
  hit->Uid = target.uid;
  int64_t dmg = draw.Range(attacker.atkMin, std::max(attacker.atkMin, attacker.atkMax));
  if (skill != kBasicSkill && skill != kMonsterSkill) dmg = dmg * 13 / 10;
  if (draw.Range(1, 100) <= 10) {
    dmg = dmg * 3 / 2;
    hit->Critical = true;
  }
  dmg = std::max<int64_t>(1, dmg - target.def);
  dmg = std::min(dmg, targetHp);
  targetHp -= dmg;
  dealt += dmg;
  hit->Dmg = Shown(dmg);
  hit->HpCur = Shown(targetHp);
  if (targetHp <= 0) {
    auto dead = std::make_shared<LogicSer::BattleRoleDead>();
    dead->RoleUid = target.uid;
    dead->RemoveDead = true;
    hit->DeadRole.push_back(dead);
  }
  auto use = std::make_shared<LogicSer::BattleSkillDmg>();
  use->Attacker = attacker.uid;
  use->MaxHp = Shown(attacker.hp);
  use->UseSkill = skill;
  use->TargetDmg.push_back(hit);
  return use;
}

}  // namespace

FightResult RoundFight(const Fighter& self, const Fighter& foe, uint64_t seed, int maxRounds) {
  FightResult out;
  Draw draw(seed);
  int64_t selfHp = std::max<int64_t>(1, self.hp), foeHp = std::max<int64_t>(1, foe.hp);
  auto first = std::make_shared<LogicSer::BattleDataCollection>();
  first->Data = std::make_shared<LogicSer::BattleDataBean>();
  first->Data->RoleList.push_back(Spawn(self, 2, 3, selfHp));
  first->Data->RoleList.push_back(Spawn(foe, 5, 3, foeHp));
  out.rounds.push_back(first);
  const std::vector<int32_t> selfSkills = self.skills.empty() ? std::vector<int32_t>{kBasicSkill} : self.skills;
  const std::vector<int32_t> foeSkills = foe.skills.empty() ? std::vector<int32_t>{kMonsterSkill} : foe.skills;
  int64_t foeDealt = 0;
  for (int round = 0; round < maxRounds; ++round) {
    auto r = std::make_shared<LogicSer::BattleDataCollection>();
    r->Data = std::make_shared<LogicSer::BattleDataBean>();
    const auto idx = static_cast<size_t>(round);
    r->Data->ListOfDmg.push_back(Hit(self, selfSkills[idx % selfSkills.size()], foe, foeHp, draw, out.damage));
    if (foeHp > 0) {
      r->Data->ListOfDmg.push_back(Hit(foe, foeSkills[idx % foeSkills.size()], self, selfHp, draw, foeDealt));
    }
    out.rounds.push_back(r);
    if (foeHp <= 0 || selfHp <= 0) break;
  }
  out.won = foeHp <= 0;
  return out;
}

Fighter RoleFighter(const LogicSer::AccountInfo& role, const std::vector<int32_t>& skills) {
  Fighter f;
  f.uid = role.UUID;
  f.name = role.Name.str();
  if (const auto& a = role.RoleAttribute) {
    f.hp = std::max(1, a->Hpmax);
    f.atkMin = a->Atkmin;
    f.atkMax = std::max(a->Atkmin, a->Atkmax);
    f.def = (a->Defmin + a->Defmax) / 2;
  }
  f.skills = skills;
  return f;
}

}  // namespace devserver
