// The game server's hero requests: wearing and taking off the heroes' equipment, feeding them
// experience items, the conversion-rate reroll with its keep-or-discard answer, choosing the
// big skill, socketing gems, and the censer that pours the hero-spirit ball into a hero. A hero
// is open once the role's rebirth level reaches its rank row; the record of every open hero is
// made at login and at a rebirth (UnlockHeroes).
#include <algorithm>

#include "config/config_manager.h"
#include "config/rows/furnace.h"
#include "config/rows/mercenary.h"
#include "config/rows/mery_number.h"
#include "config/rows/xiyongbing.h"
#include "protocol/serializer/proto.h"
#include "tables/items/item.h"
#include "tools/devserver/progress.h"
#include "tools/devserver/server_core.h"

namespace devserver {
namespace {

using LogicSer::MsgId;

// Gems go into the big skill's sockets; experience items have this sub-kind.
constexpr int32_t kGemStdMode = 65;
constexpr int32_t kHeroExpShape = 8;
constexpr int32_t kSockets = 4;
constexpr int32_t kRateKeys = 5;

// The experience one item gives a hero whose next level needs `need`: the item's fixed amount
// (DurMax) plus its percentage (Dc) of the need.
int64_t FeedExp(const PlanTable::Item& row, int64_t need) {
  return std::max<int64_t>(0, row.DurMax) + std::max<int64_t>(0, need) / 100 * std::max(0, row.Dc);
}

// Experience into a hero, level after level while it covers the next level's need; none is
// kept at the highest level.
void AddHeroExp(LogicSer::HeroData& hero, int64_t exp) {
  hero.Exp += std::max<int64_t>(0, exp);
  while (const auto* up = extendOfConfig::GetConfigById<PlanTable::Mercenary>(hero.Level + 1)) {
    if (hero.Exp < up->upNeed) break;
    hero.Exp -= up->upNeed;
    hero.Level += 1;
  }
  if (!extendOfConfig::GetConfigById<PlanTable::Mercenary>(hero.Level + 1)) hero.Exp = 0;
}

}  // namespace

void UnlockHeroes(LogicSer::AccountInfo& info) {
  auto ranks = PlanTable::ConfigManager::GetConfigList<PlanTable::MeryNumber>();
  if (!ranks) return;
  for (const PlanTable::MeryNumber* rank : *ranks) {
    auto* held = info.HeroList.Find(rank->Id);
    if (!held || !*held) {
      if (info.RebornLevel < rank->NeedRebirth) continue;
      auto hero = std::make_shared<LogicSer::HeroData>();
      hero->Uid = rank->Id;
      hero->Level = 1;
      info.HeroList.Set(rank->Id, hero);
      held = info.HeroList.Find(rank->Id);
    }
    LogicSer::HeroData& hero = **held;
    if (hero.Level < 1) hero.Level = 1;
    for (int32_t key = 1; key <= kRateKeys; ++key) {
      if (!hero.RateMap.Contains(key)) hero.RateMap.Set(key, rank->Attribute);
    }
  }
}

// The hero desk: one method a request of the heroes' equipment, levels, conversion rates, big
// skill, gems and the censer; it holds nothing of its own. Wire gives every handler the one desk
// it registers.
class DevServer::Core::HeroDesk {
 public:
  static void Wire(Core& core);

 private:
  // The record of an open hero; null (with the refusal sent) when the hero is locked or unknown.
  static LogicSer::HeroData* OpenHero(const Call& call, int32_t uid);

  void HeroWearingEquip(const Call& call, const LogicSer::ReqHeroWearingEquip& req);
  void HeroLevelUp(const Call& call, const LogicSer::ReqHeroLevelUp& req);
  void HeroRandomResetRate(const Call& call, const LogicSer::ReqHeroRandomResetRate& req);
  void HeroRandomResetRateConfirm(const Call& call, const LogicSer::ReqHeroRandomResetRateConfirm& req);
  void SetOnHeroBigSkill(const Call& call, const LogicSer::ReqSetOnHeroBigSkill& req);
  void PutOnHeroSkillRune(const Call& call, const LogicSer::ReqPutOnHeroSkillRune& req);
  void ReleaseYuShenExpBall(const Call& call, const LogicSer::ReqReleaseYuShenExpBall& req);
  void LevelUpYuanShenExpBall(const Call& call, const LogicSer::ReqLevelUpYuanShenExpBall&);
};

void DevServer::Core::HeroDesk::Wire(Core& core) {
  auto desk = std::make_shared<HeroDesk>();
  core.OnRole(MsgId::HeroWearingEquip, desk, &HeroDesk::HeroWearingEquip);
  core.OnRole(MsgId::HeroLevelUp, desk, &HeroDesk::HeroLevelUp);
  core.OnRole(MsgId::HeroRandomResetRate, desk, &HeroDesk::HeroRandomResetRate);
  core.OnRole(MsgId::HeroRandomResetRateConfirm, desk, &HeroDesk::HeroRandomResetRateConfirm);
  core.OnRole(MsgId::SetOnHeroBigSkill, desk, &HeroDesk::SetOnHeroBigSkill);
  core.OnRole(MsgId::PutOnHeroSkillRune, desk, &HeroDesk::PutOnHeroSkillRune);
  core.OnRole(MsgId::ReleaseYuShenExpBall, desk, &HeroDesk::ReleaseYuShenExpBall);
  core.OnRole(MsgId::LevelUpYuanShenExpBall, desk, &HeroDesk::LevelUpYuanShenExpBall);
}

void DevServer::Core::WireHeroes() { HeroDesk::Wire(*this); }

LogicSer::HeroData* DevServer::Core::HeroDesk::OpenHero(const Call& call, int32_t uid) {
  const auto* rank = extendOfConfig::GetConfigById<PlanTable::MeryNumber>(uid);
  auto& info = call.info();
  if (!rank || info.RebornLevel < rank->NeedRebirth) {
    call.Refuse("元神未解锁");
    return nullptr;
  }
  UnlockHeroes(info);
  auto* held = info.HeroList.Find(uid);
  return held && *held ? held->get() : nullptr;
}

// Wearing puts a bag piece into a slot its kind allows (the piece worn there goes back to the
// bag); taking off moves the slot's piece to the bag.
void DevServer::Core::HeroDesk::HeroWearingEquip(const Call& call, const LogicSer::ReqHeroWearingEquip& req) {
  LogicSer::HeroData* hero = OpenHero(call, req.HeroNum);
  if (!hero) return;
  Ledger ledger = call.NewLedger();
  const int32_t slot = static_cast<int32_t>(req.Index);
  LogicSer::ResHeroWearingEquip res;
  res.HeroNum = req.HeroNum;
  res.Index = req.Index;
  res.Wearing = req.Wearing;
  if (!req.Wearing) {
    const auto* worn = hero->EquipMap.Find(slot);
    if (!worn || !*worn) return call.Refuse("该位置没有装备");
    ledger.GiveEntry(*worn);
    hero->EquipMap.Erase(slot);
  } else {
    auto entry = ledger.Entry(req.ItemUid);
    if (!entry) return call.Refuse("物品不存在");
    const auto slots = CannedWorld::SlotsFor(entry->ItemType);
    if (std::find(slots.begin(), slots.end(), req.Index) == slots.end()) return call.Refuse("该位置无法穿戴");
    const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(entry->ItemId);
    if (row && hero->Level < row->NeedLevel) return call.Refuse("等级不足");
    if (!ledger.Take(entry->ItemUUID, 1)) return call.Refuse(ledger.refusal());
    if (const auto* worn = hero->EquipMap.Find(slot); worn && *worn) ledger.GiveEntry(*worn);
    hero->EquipMap.Set(slot, entry);
    res.WearingNow = entry;
  }
  call.Settle(ledger, Delivery::Push);
  call.Save();
  call.Reply(res);
}

// Count experience items, one after the other (each gives its share of the need of the level
// it is fed at); none past the highest level.
void DevServer::Core::HeroDesk::HeroLevelUp(const Call& call, const LogicSer::ReqHeroLevelUp& req) {
  LogicSer::HeroData* hero = OpenHero(call, req.HeroNum);
  if (!hero) return;
  Ledger ledger = call.NewLedger();
  auto entry = ledger.Entry(req.ItemUid);
  if (!entry) return call.Refuse("物品不存在");
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(entry->ItemId);
  if (!row || row->Shape != kHeroExpShape || CannedWorld::SlotsFor(entry->ItemType).size() > 0) {
    return call.Refuse("该物品无法使用");
  }
  if (req.Count < 1) return call.Refuse("数量不足");
  if (!extendOfConfig::GetConfigById<PlanTable::Mercenary>(hero->Level + 1)) return call.Refuse("已达到最高等级");
  int32_t used = 0;
  for (; used < req.Count; ++used) {
    const auto* next = extendOfConfig::GetConfigById<PlanTable::Mercenary>(hero->Level + 1);
    if (!next) break;
    AddHeroExp(*hero, FeedExp(*row, next->upNeed));
  }
  if (!ledger.Take(entry->ItemUUID, used)) return call.Refuse(ledger.refusal());
  call.Settle(ledger, Delivery::Push);
  call.Save();
  LogicSer::ResHeroLevelUp res;
  res.HeroId = hero->Uid;
  res.ExpNum = hero->Exp;
  res.Level = hero->Level;
  call.Reply(res);
}

// A reroll of the five conversion rates, kept aside until the answer: each rate falls
// between half the rank's default rate and the default plus a quarter per grade of the wash
// item (the better the item, the higher the top).
void DevServer::Core::HeroDesk::HeroRandomResetRate(const Call& call, const LogicSer::ReqHeroRandomResetRate& req) {
  LogicSer::HeroData* hero = OpenHero(call, req.HeroNum);
  if (!hero) return;
  Ledger ledger = call.NewLedger();
  auto entry = ledger.Entry(req.ItemUid);
  if (!entry) return call.Refuse("物品不存在");
  const auto& washes = PlanTable::ConfigManager::xiLianMap();
  auto wash = washes.find(entry->ItemId);
  if (wash == washes.end()) return call.Refuse("该物品无法使用");
  if (!ledger.Take(entry->ItemUUID, 1)) return call.Refuse(ledger.refusal());
  const auto* rank = extendOfConfig::GetConfigById<PlanTable::MeryNumber>(req.HeroNum);
  const int64_t base = std::max(1, rank ? rank->Attribute : 1);
  const int64_t grade = std::max(1, wash->second->Id);
  RoleExtra& extra = call.extra();
  extra.OfferHero = req.HeroNum;
  extra.OfferRates = {};
  for (int32_t key = 1; key <= kRateKeys; ++key) {
    const int64_t rate = call.Roll(std::max<int64_t>(1, base / 2), base + base * grade / 4);
    extra.OfferRates.Set(key, static_cast<int32_t>(rate));
  }
  call.Settle(ledger, Delivery::Push);
  call.Save();
  LogicSer::ResHeroRandomResetRate res;
  res.HeroNum = req.HeroNum;
  res.RateMap = extra.OfferRates;
  call.Reply(res);
}

// Keeps (Yes) or discards the rolled rates; the reply names the hero and its rates now.
void DevServer::Core::HeroDesk::HeroRandomResetRateConfirm(const Call& call,
                                                           const LogicSer::ReqHeroRandomResetRateConfirm& req) {
  RoleExtra& extra = call.extra();
  if (extra.OfferHero == 0) return call.Refuse("没有待确认的洗练");
  LogicSer::HeroData* hero = OpenHero(call, extra.OfferHero);
  if (!hero) return;
  if (req.Yes) hero->RateMap = extra.OfferRates;
  LogicSer::ResHeroRandomResetRateConfirm res;
  res.HeroNum = extra.OfferHero;
  res.RateMap = hero->RateMap;
  extra.OfferHero = 0;
  extra.OfferRates = {};
  call.Save();
  call.Reply(res);
}

void DevServer::Core::HeroDesk::SetOnHeroBigSkill(const Call& call, const LogicSer::ReqSetOnHeroBigSkill& req) {
  if (!OpenHero(call, req.HeroId)) return;
  const auto* rank = extendOfConfig::GetConfigById<PlanTable::MeryNumber>(req.HeroId);
  call.info().HeroBigSkillId = rank->SpiritSkill;
  call.Save();
  LogicSer::ResSetOnHeroBigSkill res;
  res.SkillId = rank->SpiritSkill;
  call.Reply(res);
}

// One gem of the bag into a socket of the hero's big skill; a gem already there is replaced
// (and lost), a gem of a family socketed elsewhere on the hero is refused.
void DevServer::Core::HeroDesk::PutOnHeroSkillRune(const Call& call, const LogicSer::ReqPutOnHeroSkillRune& req) {
  LogicSer::HeroData* hero = OpenHero(call, req.HeroId);
  if (!hero) return;
  if (req.RuneIndex < 1 || req.RuneIndex > kSockets) return call.Refuse("位置不存在");
  Ledger ledger = call.NewLedger();
  auto entry = ledger.Entry(req.RuneUid);
  if (!entry) return call.Refuse("物品不存在");
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(entry->ItemId);
  if (!row || row->StdMode != kGemStdMode) return call.Refuse("该物品无法使用");
  for (const auto& [socket, gem] : hero->SkillRune) {
    if (socket == req.RuneIndex || !gem) continue;
    const auto* other = extendOfConfig::GetConfigById<PlanTable::Item>(gem->ItemId);
    if (other && other->Ac == row->Ac) return call.Refuse("已镶嵌同类宝石");
  }
  if (!ledger.Take(entry->ItemUUID, 1)) return call.Refuse(ledger.refusal());
  auto gem = Serializer::Proto::CloneObject(*entry);
  gem->Count = 1;
  gem->ChangeType = LogicSer::ChangeType::Add;
  hero->SkillRune.Set(req.RuneIndex, gem);
  call.Settle(ledger, Delivery::Push);
  call.Save();
  call.Reply(LogicSer::ResPutOnHeroSkillRune{});
}

// The censer: a full hero-spirit ball poured into an open hero.
void DevServer::Core::HeroDesk::ReleaseYuShenExpBall(const Call& call, const LogicSer::ReqReleaseYuShenExpBall& req) {
  LogicSer::HeroData* hero = OpenHero(call, req.HeroId);
  if (!hero) return;
  auto& info = call.info();
  if (info.HeroExpBallMax <= 0 || info.HeroExpBall < info.HeroExpBallMax) {
    return call.Refuse("元神经验需要集满后方可释放");
  }
  AddHeroExp(*hero, info.HeroExpBall);
  info.HeroExpBall = 0;
  call.Save();
  LogicSer::ResReleaseYuShenExpBall res;
  res.HeroId = req.HeroId;
  res.ExpNum = hero->Exp;
  res.Level = hero->Level;
  call.Reply(res);
}

// A censer level up pays its level's row; the ball takes the next level's size.
void DevServer::Core::HeroDesk::LevelUpYuanShenExpBall(const Call& call, const LogicSer::ReqLevelUpYuanShenExpBall&) {
  auto& info = call.info();
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Furnace>(info.HeroExpBallLevel);
  const auto* next = extendOfConfig::GetConfigById<PlanTable::Furnace>(info.HeroExpBallLevel + 1);
  if (!row || !next) return call.Refuse("已达到最高等级");
  Ledger ledger = call.NewLedger();
  if (!ledger.PayCells(row->Needitem)) return call.Refuse(ledger.refusal());
  call.Settle(ledger, Delivery::Push);
  info.HeroExpBallLevel += 1;
  info.HeroExpBallMax = next->Limit;
  call.Save();
  LogicSer::ResLevelUpYuanShenExpBall res;
  res.Max = next->Limit;
  call.Reply(res);
}

}  // namespace devserver
