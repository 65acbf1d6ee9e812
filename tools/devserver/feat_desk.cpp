// The game server's feats: the achievement ladders (read from the role's counters), and the
// fights it computes whole and hands over as rounds for the replay panel: the demon tower, the
// endless trial and the world bosses (with their damage ranking of the day).
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>

#include "config/config_manager.h"
#include "config/rows/achieve.h"
#include "config/rows/monster.h"
#include "config/rows/pagoda.h"
#include "config/rows/world_boss.h"
#include "tables/endless/endless.h"
#include "table_store/cell_reader.h"
#include "tools/devserver/progress.h"
#include "tools/devserver/rivals.h"
#include "tools/devserver/round_fight.h"
#include "tools/devserver/server_core.h"

namespace devserver {
namespace {

using LogicSer::MsgId;

// Uid of the foe of a computed fight (far from roles and the live map's monsters).
constexpr int64_t kFoeUid = 9'000'000'000LL;
constexpr int kFloorRounds = 60;  // the client replays a floor for at most a minute
constexpr int kBossRounds = 20;
constexpr size_t kRankRows = 50;

// Progress of an achievement counter "kind" or "kind#qualifier".
int64_t AchieveProgress(const LogicSer::AccountInfo& info, const RoleExtra& extra, const std::string& type) {
  const PlanTable::CellReader cell(type);
  switch (cell.NumberOr0(0)) {
    case 1: return extra.Kills;
    case 2: {
      if (cell.size() < 2) return 0;
      const int64_t* n = extra.KillsByMonster.Find(cell.NumberOr0(1));
      return n ? *n : 0;
    }
    case 3: return info.Level;
    case 4: return extra.LoginDays;
    case 6: return extra.GoldGot;
    case 7: return extra.GuildJoins;
    case 8: return extra.MarketSold;
    case 9: return extra.MarketBought;
    case 10: return extra.TaskPoints;
    case 11: return extra.AdsWatched;
    case 12: return info.EndlessTowerLevel;
    default: return 0;  // 5: deaths in fights between players, which this server has none of
  }
}

const PlanTable::Monster* MonsterNamed(const std::string& name) {
  auto rows = PlanTable::ConfigManager::GetConfigList<PlanTable::Monster>();
  if (!rows) return nullptr;
  for (const PlanTable::Monster* m : *rows) {
    if (m->Name == name) return m;
  }
  return nullptr;
}

RoundFighter Foe(const std::string& name, int64_t hp, int32_t atkMin, int32_t atkMax, int32_t def, int32_t recover,
                 std::vector<int32_t> skills, int32_t monsterSkill) {
  RoundFighter f;
  f.uid = kFoeUid;
  f.name = name;
  if (const auto* look = MonsterNamed(name)) {
    f.monsterId = look->Id;
    f.monsterLevel = look->MonLevel;
  }
  f.hp = std::max<int64_t>(1, hp);
  f.atkMin = atkMin;
  f.atkMax = std::max(atkMin, atkMax);
  f.def = def;
  f.recover = recover;
  skills.erase(std::remove(skills.begin(), skills.end(), 0), skills.end());
  f.skills = skills.empty() ? std::vector<int32_t>{monsterSkill} : std::move(skills);
  return f;
}

// The canned damage of a rival on a boss today.
int64_t RivalDamage(const Rival& r, int32_t boss) { return static_cast<int64_t>(r.power) * (20 + 3 * boss); }

}  // namespace

// The feat desk: one method a request of the achievements, the demon tower, the endless trial
// and the world bosses. Wire gives every handler the one desk it registers.
class DevServer::Core::FeatDesk {
 public:
  explicit FeatDesk(Core& core) : core(core) {}
  static void Wire(Core& core);

 private:
  void AchievementData(const Call& call, const LogicSer::ReqAchievementData&);
  void TakeAchievementReward(const Call& call, const LogicSer::ReqTakeAchievementReward& req);
  void StartZhenMoTa(const Call& call, const LogicSer::ReqStartZhenMoTa&);
  void StartEndlessBattle(const Call& call, const LogicSer::ReqStartEndlessBattle&);
  void EnterWorldBossBattle(const Call& call, const LogicSer::ReqEnterWorldBossBattle& req);
  void WorldBossRank(const Call& call, const LogicSer::ReqWorldBossRank& req);

  Core& core;
};

void DevServer::Core::FeatDesk::Wire(Core& core) {
  auto desk = std::make_shared<FeatDesk>(core);
  core.OnRole(MsgId::AchievementData, desk, &FeatDesk::AchievementData);
  core.OnRole(MsgId::TakeAchievementReward, desk, &FeatDesk::TakeAchievementReward);
  core.OnRole(MsgId::StartZhenMoTa, desk, &FeatDesk::StartZhenMoTa);
  core.OnRole(MsgId::StartEndlessBattle, desk, &FeatDesk::StartEndlessBattle);
  core.OnRole(MsgId::EnterWorldBossBattle, desk, &FeatDesk::EnterWorldBossBattle);
  core.OnRole(MsgId::WorldBossRank, desk, &FeatDesk::WorldBossRank);
}

void DevServer::Core::WireFeats() { FeatDesk::Wire(*this); }

// Every counter an achievement row reads, and the steps taken.
void DevServer::Core::FeatDesk::AchievementData(const Call& call, const LogicSer::ReqAchievementData&) {
  auto data = std::make_shared<LogicSer::Achievement>();
  std::set<std::string> seen;
  if (auto rows = PlanTable::ConfigManager::GetConfigList<PlanTable::Achieve>()) {
    for (const PlanTable::Achieve* row : *rows) {
      if (!seen.insert(row->Type).second) continue;
      auto v = std::make_shared<LogicSer::AchievementVal>();
      // The kind, and the qualifier as written (all after the first "#").
      const PlanTable::CellReader cell(row->Type);
      v->Type = cell.NumberOr0(0);
      if (cell.size() > 1) v->Val = std::string(cell.text().substr(cell.Part(0).size() + 1));
      v->Count = AchieveProgress(call.info(), call.extra(), row->Type);
      data->List.push_back(v);
    }
  }
  data->TakedList = call.extra().AchievementsTaken;
  LogicSer::ResAchievementData res;
  res.Data = data;
  call.Reply(res);
}

// The first untaken step of a ladder, once its counter and the role's level reach it: its
// items as a shown push, its statistics from then on.
void DevServer::Core::FeatDesk::TakeAchievementReward(const Call& call,
                                                      const LogicSer::ReqTakeAchievementReward& req) {
  RoleExtra& extra = call.extra();
  const PlanTable::Achieve* step = nullptr;
  bool ladder = false;
  if (auto rows = PlanTable::ConfigManager::GetConfigList<PlanTable::Achieve>()) {
    for (const PlanTable::Achieve* row : *rows) {
      if (row->Group != req.GId) continue;
      ladder = true;
      const bool taken = std::find(extra.AchievementsTaken.begin(), extra.AchievementsTaken.end(), row->Id) !=
                         extra.AchievementsTaken.end();
      if (!taken && (!step || row->Id < step->Id)) step = row;
    }
  }
  if (!step) return call.Refuse(ladder ? "奖励已领取" : "成就不存在");
  if (AchieveProgress(call.info(), extra, step->Type) < step->Count) return call.Refuse("成就未达成");
  if (call.info().Level < step->NeedLevel) return call.Refuse("等级不足");
  Ledger ledger = call.NewLedger();
  ledger.GiveCells(step->RewardItem);
  extra.AchievementsTaken.push_back(step->Id);
  call.Settle(ledger, Delivery::Show);
  call.Restat();
  call.Save();
  LogicSer::ResTakeAchievementReward res;
  res.Succeed = true;
  call.Reply(res);
}

// The next floor's guardian; a won floor adds the floor (and its statistics) and its items,
// which travel in the reply.
void DevServer::Core::FeatDesk::StartZhenMoTa(const Call& call, const LogicSer::ReqStartZhenMoTa&) {
  auto& info = call.info();
  const auto* floor = extendOfConfig::GetConfigById<PlanTable::Pagoda>(info.ZhenmoTaLevel + 1);
  if (!floor) return call.Refuse("已通关全部层数");
  const RoundFighter foe = Foe(floor->MonName, floor->MonHp, floor->Attack1, floor->Attack1, floor->Defense,
                               floor->MonRecovery, {}, CannedWorld::kMonsterSkill);
  const auto fight = RoundFight(RoleFighter(info, core.world.BattleSkills(info)), foe,
                                [&call](int64_t lo, int64_t hi) { return call.Roll(lo, hi); }, kFloorRounds);
  LogicSer::ResStartZhenMoTa res;
  res.List = fight.rounds;
  res.Succeed = fight.won;
  if (fight.won) {
    Ledger ledger = call.NewLedger();
    ledger.GiveCells(floor->Dropped1);
    info.ZhenmoTaLevel += 1;
    res.Reward = call.Settle(ledger, Delivery::InReply);
    call.Restat();
  }
  call.Save();
  call.Reply(res);
}

// The next trial floor, three tries a day (a lost try counts too).
void DevServer::Core::FeatDesk::StartEndlessBattle(const Call& call, const LogicSer::ReqStartEndlessBattle&) {
  auto& info = call.info();
  const auto* floor = extendOfConfig::GetConfigById<PlanTable::Endless>(info.EndlessTowerLevel + 1);
  if (!floor) return call.Refuse("已通关全部层数");
  if (info.EndlessLeftTimes <= 0) return call.Refuse("今日挑战次数已用完");
  info.EndlessLeftTimes -= 1;
  const RoundFighter foe = Foe(floor->MonName, floor->Hp, floor->MonAtak, floor->MonAtak, floor->MonDef, 0,
                               floor->MonSkill, CannedWorld::kMonsterSkill);
  const auto fight = RoundFight(RoleFighter(info, core.world.BattleSkills(info)), foe,
                                [&call](int64_t lo, int64_t hi) { return call.Roll(lo, hi); }, kFloorRounds);
  LogicSer::ResStartEndlessBattle res;
  res.List = fight.rounds;
  res.Succeed = fight.won;
  if (fight.won) {
    Ledger ledger = call.NewLedger();
    ledger.GiveCells(floor->RewardItem);
    info.EndlessTowerLevel += 1;
    res.Reward = call.Settle(ledger, Delivery::InReply);
  }
  call.Save();
  call.Reply(res);
}

// A world boss: its level, its entries a day and its entry items; the fight lasts its rounds
// (the boss does not fall), and the damage dealt pays one gold a point (at least 1 000).
void DevServer::Core::FeatDesk::EnterWorldBossBattle(const Call& call, const LogicSer::ReqEnterWorldBossBattle& req) {
  auto& info = call.info();
  const auto* boss = extendOfConfig::GetConfigById<PlanTable::WorldBoss>(req.CnfId);
  if (!boss) return call.Refuse("BOSS不存在");
  if (info.Level < boss->EnterMinLv) return call.Refuse("等级不足");
  const int32_t* used = info.WorldBossTimes.Find(boss->Id);
  if ((used ? *used : 0) >= boss->Frequency) return call.Refuse("今日挑战次数已用完");
  Ledger ledger = call.NewLedger();
  if (!ledger.PayCells(boss->EnterNeed)) return call.Refuse(ledger.refusal());
  const auto* mon = extendOfConfig::GetConfigById<PlanTable::Monster>(boss->MonGroup);
  RoundFighter foe = Foe(boss->Name, mon ? int64_t{mon->Hp} * 100 : 1'000'000, mon ? mon->Dc : 10,
                         mon ? mon->DcMax : 20, mon ? mon->AC : 0, 0, {},
                         mon ? core.world.MonsterSkill(*mon) : CannedWorld::kMonsterSkill);
  if (mon) {
    foe.monsterId = mon->Id;
    foe.monsterLevel = mon->MonLevel;
  }
  const auto fight = RoundFight(RoleFighter(info, core.world.BattleSkills(info)), foe,
                                [&call](int64_t lo, int64_t hi) { return call.Roll(lo, hi); }, kBossRounds);
  ledger.Give(CannedWorld::kGold, std::max<int64_t>(1000, fight.damage));
  info.WorldBossTimes.Set(boss->Id, (used ? *used : 0) + 1);
  int64_t total = fight.damage;
  if (const int64_t* before = call.extra().BossDamageToday.Find(boss->Id)) total += *before;
  call.extra().BossDamageToday.Set(boss->Id, total);
  LogicSer::ResEnterWorldBossBattle res;
  res.List = fight.rounds;
  res.Dmg = static_cast<int32_t>(std::min<int64_t>(fight.damage, INT32_MAX));
  res.Total = total;
  res.Reward = call.Settle(ledger, Delivery::InReply);
  call.Save();
  call.Reply(res);
}

// Today's damage on a boss: the canned rivals and the server's roles, best first.
void DevServer::Core::FeatDesk::WorldBossRank(const Call& call, const LogicSer::ReqWorldBossRank& req) {
  if (!extendOfConfig::GetConfigById<PlanTable::WorldBoss>(req.CnfId)) return call.Refuse("BOSS不存在");
  std::vector<std::shared_ptr<LogicSer::RankBean>> all;
  auto bean = [](int64_t uid, const std::string& name, int64_t val) {
    auto b = std::make_shared<LogicSer::RankBean>();
    b->RoleId = uid;
    b->Name = name;
    b->Val = val;
    return b;
  };
  for (const Rival& r : Rivals()) all.push_back(bean(r.uid, r.name, RivalDamage(r, req.CnfId)));
  LogicSer::ResWorldBossRank res;
  for (StoredRole* role : core.roles->RolesOf(call.session.server)) {
    if (!role->Extra) continue;
    const int64_t* dmg = role->Extra->BossDamageToday.Find(req.CnfId);
    if (!dmg || *dmg <= 0) continue;
    all.push_back(bean(role->Info->UUID, role->Info->Name.str(), *dmg));
  }
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->Val > b->Val; });
  for (const auto& b : all) {
    if (b->RoleId == call.info().UUID) res.Self = b;
  }
  if (all.size() > kRankRows) all.resize(kRankRows);
  res.RankList = all;
  if (!res.Self) res.Self = bean(call.info().UUID, call.info().Name.str(), 0);
  call.Reply(res);
}

}  // namespace devserver
