// The game server's mining: the list of running digs (the canned rivals' and the server's
// roles'), starting an hour's dig (three a day; a high dig yields twice), shortening it after an
// ad, protecting it, collecting it (less for every plunder) and plundering another's dig in a
// fight the server computes whole.
#include <algorithm>

#include "config/config_manager.h"
#include "config/rows/global.h"
#include "tools/devserver/rivals.h"
#include "tools/devserver/round_fight.h"
#include "tools/devserver/server_core.h"

namespace devserver {
namespace {

using LogicSer::MsgId;

constexpr int64_t kDigSeconds = 3600;
constexpr int64_t kAdSeconds = 1800;
constexpr int64_t kDigGold = 20000;      // a normal dig; a high one twice
constexpr int32_t kDigOre = 431;         // "黑铁矿"
constexpr int64_t kDigOreCount = 3;
constexpr int64_t kPlunderGold = 5000;   // a plunder of a normal dig; a high one twice
constexpr int kPlunderRounds = 30;

}  // namespace

// The mine desk: the list of running digs it shares and one method a request of the digs and
// the plunder. Wire gives every handler the one desk it registers.
class DevServer::Core::MineDesk {
 public:
  explicit MineDesk(Core& core) : core(core) {}
  static void Wire(Core& core);

 private:
  // The running digs of the canned rivals and of the server's roles.
  std::vector<std::shared_ptr<LogicSer::DigMineData>> Digs(const std::string& server) const;

  void DigMineList(const Call& call, const LogicSer::ReqDigMineList&);
  void DigMineStart(const Call& call, const LogicSer::ReqDigMineStart& req);
  void DigMineAdDecTimeSec(const Call& call, const LogicSer::ReqDigMineAdDecTimeSec&);
  void DigMineGetDigTool(const Call& call, const LogicSer::ReqDigMineGetDigTool&);
  void DigMineProtectMine(const Call& call, const LogicSer::ReqDigMineProtectMine&);
  void DigMineTakeReward(const Call& call, const LogicSer::ReqDigMineTakeReward&);
  void DigMinePk(const Call& call, const LogicSer::ReqDigMinePk& req);

  Core& core;
};

void DevServer::Core::MineDesk::Wire(Core& core) {
  auto desk = std::make_shared<MineDesk>(core);
  core.OnRole(MsgId::DigMineList, desk, &MineDesk::DigMineList);
  core.OnRole(MsgId::DigMineStart, desk, &MineDesk::DigMineStart);
  core.OnRole(MsgId::DigMineAdDecTimeSec, desk, &MineDesk::DigMineAdDecTimeSec);
  core.OnRole(MsgId::DigMineGetDigTool, desk, &MineDesk::DigMineGetDigTool);
  core.OnRole(MsgId::DigMineProtectMine, desk, &MineDesk::DigMineProtectMine);
  core.OnRole(MsgId::DigMineTakeReward, desk, &MineDesk::DigMineTakeReward);
  core.OnRole(MsgId::DigMinePk, desk, &MineDesk::DigMinePk);
}

void DevServer::Core::WireMining() { MineDesk::Wire(*this); }

std::vector<std::shared_ptr<LogicSer::DigMineData>> DevServer::Core::MineDesk::Digs(
    const std::string& server) const {
  std::vector<std::shared_ptr<LogicSer::DigMineData>> out;
  for (const Rival& r : Rivals()) {
    if (r.mineLevel < 0) continue;
    auto d = std::make_shared<LogicSer::DigMineData>();
    d->BelongRole = r.uid;
    d->Name = r.name;
    d->Level = r.mineLevel;
    d->BattleCnt = r.power;
    out.push_back(d);
  }
  for (StoredRole* role : core.roles->RolesOf(server)) {
    const auto& mine = role->Info->MineData;
    if (!mine || !mine->DigMineStart) continue;
    auto d = std::make_shared<LogicSer::DigMineData>();
    d->BelongRole = role->Info->UUID;
    d->Name = role->Info->Name;
    d->Level = mine->DigMineLevel;
    if (const auto& a = role->Info->RoleAttribute) d->BattleCnt = a->Hpmax + 5 * (a->Atkmin + a->Atkmax + a->Defmin + a->Defmax);
    out.push_back(d);
  }
  return out;
}

void DevServer::Core::MineDesk::DigMineList(const Call& call, const LogicSer::ReqDigMineList&) {
  LogicSer::ResDigMineList res;
  res.Datas = Digs(call.session.server);
  call.Reply(res);
}

void DevServer::Core::MineDesk::DigMineStart(const Call& call, const LogicSer::ReqDigMineStart& req) {
  auto& mine = *call.info().MineData;
  if (req.Level != 0 && req.Level != 1) return call.Refuse("请求无法解析");
  if (mine.DigMineStart) return call.Refuse("正在挖矿中");
  if (mine.DigMineTimes <= 0) return call.Refuse("今日挖矿次数已用完");
  mine.DigMineTimes -= 1;
  mine.DigMineStart = true;
  mine.DigMineEndSec = core.Now() + kDigSeconds;
  mine.DigMineLevel = req.Level;
  mine.Protect = false;
  call.extra().MinePlundered = 0;
  call.Save();
  LogicSer::ResDigMineStart res;
  res.EndTimeSec = mine.DigMineEndSec;
  call.Reply(res);
}

// Half an hour off the running dig after a reward ad.
void DevServer::Core::MineDesk::DigMineAdDecTimeSec(const Call& call, const LogicSer::ReqDigMineAdDecTimeSec&) {
  auto& info = call.info();
  if (!info.MineData->DigMineStart) return call.Refuse("没有在挖矿");
  if (info.AdTimes->LeftDigMineDecTimes <= 0) return call.Refuse("次数不足");
  info.AdTimes->LeftDigMineDecTimes -= 1;
  info.MineData->DigMineEndSec -= kAdSeconds;
  call.extra().AdsWatched += 1;
  call.Save();
  call.Reply(LogicSer::ResDigMineAdDecTimeSec{});
}

// The high pick an ad earns; a high dig asks nothing more here.
void DevServer::Core::MineDesk::DigMineGetDigTool(const Call& call, const LogicSer::ReqDigMineGetDigTool&) {
  auto& ads = *call.info().AdTimes;
  if (ads.LeftSuperDigTimes <= 0) return call.Refuse("次数不足");
  ads.LeftSuperDigTimes -= 1;
  call.extra().AdsWatched += 1;
  call.Save();
  call.Reply(LogicSer::ResDigMineGetDigTool{});
}

void DevServer::Core::MineDesk::DigMineProtectMine(const Call& call, const LogicSer::ReqDigMineProtectMine&) {
  auto& mine = *call.info().MineData;
  if (!mine.DigMineStart) return call.Refuse("没有在挖矿");
  if (mine.Protect) return call.Refuse("已经保护了");
  Ledger ledger = call.NewLedger();
  const auto* global = extendOfConfig::GetConfigById<PlanTable::Global>(1);
  if (global && !ledger.PayCell(global->Protect)) return call.Refuse(ledger.refusal());
  call.Settle(ledger, Delivery::Push);
  mine.Protect = true;
  call.Save();
  call.Reply(LogicSer::ResDigMineProtectMine{});
}

// A finished dig: gold and ore (twice for a high dig), a tenth less per plunder (at most half
// less); the items travel in the reply.
void DevServer::Core::MineDesk::DigMineTakeReward(const Call& call, const LogicSer::ReqDigMineTakeReward&) {
  auto& mine = *call.info().MineData;
  if (!mine.DigMineStart) return call.Refuse("没有在挖矿");
  if (core.Now() < mine.DigMineEndSec) return call.Refuse("挖矿尚未完成");
  const int64_t times = mine.DigMineLevel == 1 ? 2 : 1;
  const int32_t plundered = call.extra().MinePlundered;
  const int64_t keep = 10 - std::min(5, plundered);
  Ledger ledger = call.NewLedger();
  ledger.Give(CannedWorld::kGold, kDigGold * times * keep / 10);
  ledger.Give(kDigOre, kDigOreCount * times);
  mine.DigMineStart = false;
  mine.DigMineLevel = 0;
  mine.Protect = false;
  call.extra().MinePlundered = 0;
  LogicSer::ResDigMineTakeReward res;
  res.Reward = call.Settle(ledger, Delivery::InReply);
  res.PkTimes = plundered;
  call.Save();
  call.Reply(res);
}

// A fight with the dig's owner (a rival stands in with statistics from its combat power); a
// win takes gold (twice from a high dig) and counts against the owner's collection.
void DevServer::Core::MineDesk::DigMinePk(const Call& call, const LogicSer::ReqDigMinePk& req) {
  auto& info = call.info();
  if (req.RoleId == info.UUID) return call.Refuse("不能掠夺自己");
  if (info.MineData->DigMinePkTimes <= 0) return call.Refuse("今日掠夺次数已用完");
  RoundFighter foe;
  int32_t level = 0;
  StoredRole* owner = nullptr;
  if (const Rival* r = FindRival(req.RoleId); r && r->mineLevel >= 0) {
    foe.uid = r->uid;
    foe.name = r->name;
    foe.hp = r->power;
    foe.atkMin = r->power / 200;
    foe.atkMax = r->power / 100;
    foe.def = r->power / 400;
    foe.skills = {CannedWorld::kMonsterSkill};
    level = r->mineLevel;
  } else {
    owner = core.RoleByUid(call.session.server, req.RoleId);
    if (!owner || !owner->Info->MineData || !owner->Info->MineData->DigMineStart) return call.Refuse("矿点不存在");
    if (owner->Info->MineData->Protect) return call.Refuse("该矿点受到保护");
    foe = RoleFighter(*owner->Info, core.world.BattleSkills(*owner->Info));
    level = owner->Info->MineData->DigMineLevel;
  }
  foe.person = true;
  info.MineData->DigMinePkTimes -= 1;
  const auto fight = RoundFight(RoleFighter(info, core.world.BattleSkills(info)), foe,
                                [&call](int64_t lo, int64_t hi) { return call.Roll(lo, hi); }, kPlunderRounds);
  LogicSer::ResDigMinePk res;
  res.List = fight.rounds;
  res.Succeed = fight.won;
  if (fight.won) {
    Ledger ledger = call.NewLedger();
    ledger.Give(CannedWorld::kGold, kPlunderGold * (level == 1 ? 2 : 1));
    res.Reward = call.Settle(ledger, Delivery::InReply);
    if (owner && owner->Extra) {
      owner->Extra->MinePlundered += 1;
      core.SaveRole(*owner);
    }
  }
  call.Save();
  res.Datas = Digs(call.session.server);
  call.Reply(res);
}

}  // namespace devserver
