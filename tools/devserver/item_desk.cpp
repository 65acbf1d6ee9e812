// The game server's bag requests: using and selling, wearing and taking off equipment, the
// equipment collection, the appearances, the warehouse moves, the skills (loadouts, level-up,
// delete), and the leaderboards (the server's own roles among the canned rivals). Bag changes
// reach the client as quiet item-change pushes; the replies carry what the protocol says.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "config/config_manager.h"
#include "tables/items/equip_show.h"
#include "tables/items/exterior.h"
#include "tables/items/item.h"
#include "tables/skills/magic.h"
#include "tools/devserver/rivals.h"
#include "tools/devserver/server_core.h"

namespace devserver {
namespace {

using LogicSer::EquipIndex;
using LogicSer::MsgId;
using LogicSer::RankType;

constexpr size_t kRankRows = 50;
// A skill can be deleted from this level on; it gives back half of what its levels cost.
constexpr int32_t kDeleteFromLevel = 4;
// Items of this sub-kind are appearance vouchers ("<appearance id>#<days>").
constexpr int32_t kVoucherShape = 6;
constexpr int64_t kDaySeconds = 86400;

// The learnt record of a skill, or null.
std::shared_ptr<LogicSer::SkillInfo> Learnt(const LogicSer::AccountInfo& info, int32_t skillId) {
  for (const auto& s : info.SkillList) {
    if (s && s->SkillId == skillId) return s;
  }
  return nullptr;
}

// The items paid for the levels below this skill row: the level-up costs of the rows of its
// chain that lead to it (by LvMagic), summed by item id.
std::map<int32_t, int64_t> PaidForLevels(int32_t skillId) {
  std::map<int32_t, const PlanTable::Magic*> before;  // row id -> the row whose next level it is
  if (auto rows = PlanTable::ConfigManager::GetConfigList<PlanTable::Magic>()) {
    for (const PlanTable::Magic* row : *rows) {
      if (row && row->LvMagic > 0) before[row->LvMagic] = row;
    }
  }
  std::map<int32_t, int64_t> paid;
  int32_t id = skillId;
  for (size_t guard = 0; guard < before.size(); ++guard) {  // a looped chain stops here
    auto it = before.find(id);
    if (it == before.end()) break;
    for (const auto& cell : it->second->LvItem) {
      if (auto parsed = ItemCell(cell)) paid[parsed->first] += parsed->second;
    }
    id = it->second->Id;
  }
  return paid;
}


// The canned combat power of a role: its statistics, weighted.
int64_t PowerOf(const LogicSer::Attribute& a) {
  return static_cast<int64_t>(a.Hpmax) + a.Mpmax / 2 +
         5LL * (static_cast<int64_t>(a.Atkmin) + a.Atkmax + a.Defmin + a.Defmax);
}

}  // namespace

// The item desk: one method a request of the bag, the equipment, the collection, the appearances,
// the warehouse, the skills and the leaderboards. Wire gives every handler the one desk it
// registers.
class DevServer::Core::ItemDesk {
 public:
  explicit ItemDesk(Core& core) : core(core) {}
  static void Wire(Core& core);

 private:
  void EquipItem(const Call& call, const LogicSer::ReqEquipItem& req);
  void UsedItem(const Call& call, const LogicSer::ReqUsedItem& req);
  void PutEquipOn(const Call& call, const LogicSer::ReqPutEquipOn& req);
  void ChangeFashionWearing(const Call& call, const LogicSer::ReqChangeFashionWearing& req);
  void InsertItemToStorage(const Call& call, const LogicSer::ReqInsertItemToStorage& req);
  void TakeItemFormStorage(const Call& call, const LogicSer::ReqTakeItemFormStorage& req);
  void OpenSkillPanel(const Call& call, const LogicSer::ReqOpenSkillPanel&);
  void SetSkillOnPos(const Call& call, const LogicSer::ReqSetSkillOnPos& req);
  void LevelUpSkill(const Call& call, const LogicSer::ReqLevelUpSkill& req);
  void DelSkill(const Call& call, const LogicSer::ReqDelSkill& req);
  void SwitchSkillPosIndex(const Call& call, const LogicSer::ReqSwitchSkillPosIndex& req);
  void RankList(const Call& call, const LogicSer::ReqRanKList& req);

  Core& core;
};

void DevServer::Core::ItemDesk::Wire(Core& core) {
  auto desk = std::make_shared<ItemDesk>(core);
  core.OnRole(MsgId::EquipItem, desk, &ItemDesk::EquipItem);
  core.OnRole(MsgId::UsedItem, desk, &ItemDesk::UsedItem);
  core.OnRole(MsgId::PutEquipOn, desk, &ItemDesk::PutEquipOn);
  core.OnRole(MsgId::ChangeFashionWearing, desk, &ItemDesk::ChangeFashionWearing);
  core.OnRole(MsgId::InsertItemToStorage, desk, &ItemDesk::InsertItemToStorage);
  core.OnRole(MsgId::TakeItemFormStorage, desk, &ItemDesk::TakeItemFormStorage);
  core.OnRole(MsgId::OpenSkillPanel, desk, &ItemDesk::OpenSkillPanel);
  core.OnRole(MsgId::SetSkillOnPos, desk, &ItemDesk::SetSkillOnPos);
  core.OnRole(MsgId::LevelUpSkill, desk, &ItemDesk::LevelUpSkill);
  core.OnRole(MsgId::DelSkill, desk, &ItemDesk::DelSkill);
  core.OnRole(MsgId::SwitchSkillPosIndex, desk, &ItemDesk::SwitchSkillPosIndex);
  core.OnRole(MsgId::RankList, desk, &ItemDesk::RankList);
}

void DevServer::Core::WireItems() { ItemDesk::Wire(*this); }

// Type 1 wears a bag piece into a slot its kind allows (what was worn there goes back to the
// bag); Type 2 takes off the slot named in ItemUid.
void DevServer::Core::ItemDesk::EquipItem(const Call& call, const LogicSer::ReqEquipItem& req) {
  auto& info = call.info();
  Ledger ledger = call.NewLedger();
  LogicSer::ResEquipItem res;
  if (req.Type == 2) {
    if (req.ItemUid <= 0 || req.ItemUid > static_cast<int64_t>(EquipIndex::FashionWeapon)) {
      return call.Refuse("该位置没有装备");
    }
    const int32_t slot = static_cast<int32_t>(req.ItemUid);
    const std::shared_ptr<LogicSer::Item>* worn = info.Equip.Find(slot);
    if (!worn || !*worn) return call.Refuse("该位置没有装备");
    ledger.GiveEntry(*worn);
    info.Equip.Erase(slot);
    res.TakeOff = true;
    res.Index = static_cast<EquipIndex>(slot);
  } else if (req.Type == 1) {
    auto entry = ledger.Entry(req.ItemUid);
    if (!entry) return call.Refuse("物品不存在");
    const auto slots = CannedWorld::SlotsFor(entry->ItemType);
    if (std::find(slots.begin(), slots.end(), req.Index) == slots.end()) return call.Refuse("该位置无法穿戴");
    const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(entry->ItemId);
    if (row && info.Level < row->NeedLevel) return call.Refuse("等级不足");
    if (!ledger.Take(entry->ItemUUID, 1)) return call.Refuse(ledger.refusal());
    const int32_t slot = static_cast<int32_t>(req.Index);
    if (const auto* worn = info.Equip.Find(slot); worn && *worn) ledger.GiveEntry(*worn);
    info.Equip.Set(slot, entry);
    res.CurWearing = entry;
    res.Index = req.Index;
  } else {
    return call.Refuse("请求无法解析");
  }
  call.Settle(ledger, Delivery::Push);
  call.Restat();
  call.Save();
  call.Reply(res);
}

// UseType 1 uses (potions: their hit points and mana at once; appearance vouchers: the
// appearance for the voucher's days, or that much longer), 2 sells for the item row's price in
// gold a piece; all entries or none.
void DevServer::Core::ItemDesk::UsedItem(const Call& call, const LogicSer::ReqUsedItem& req) {
  if (req.UseType != 1 && req.UseType != 2) return call.Refuse("请求无法解析");
  if (req.List.empty()) return call.Refuse("物品不存在");
  Ledger ledger = call.NewLedger();
  int64_t gold = 0, hp = 0, mp = 0;
  std::vector<std::pair<int32_t, int64_t>> looks;  // appearance, seconds
  for (const auto& named : req.List) {
    auto entry = named ? ledger.Entry(named->ItemUUID) : nullptr;
    if (!entry) return call.Refuse("物品不存在");
    const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(entry->ItemId);
    const bool stackable = static_cast<int32_t>(entry->ItemType) > 17;
    const int64_t count = stackable ? named->Count : 1;
    const auto look = row && row->Shape == kVoucherShape && entry->ItemType == LogicSer::EquipType::ItemTypeSCROLL
                          ? ItemCell(row->Appearance)
                          : std::nullopt;
    if (req.UseType == 1 && look) {
      if (!extendOfConfig::GetConfigById<PlanTable::Exterior>(look->first)) return call.Refuse("该物品无法使用");
      looks.emplace_back(look->first, look->second * kDaySeconds * count);
    } else if (req.UseType == 1 && entry->ItemType != LogicSer::EquipType::ItemTypeDRUG) {
      return call.Refuse("该物品无法使用");
    }
    if (!ledger.Take(entry->ItemUUID, count)) return call.Refuse(ledger.refusal());
    if (row) {
      gold += static_cast<int64_t>(std::max(0, row->Price)) * count;
      hp += static_cast<int64_t>(std::max(0, row->Ac)) * count;
      mp += static_cast<int64_t>(std::max(0, row->Ac2)) * count;
    }
  }
  if (req.UseType == 2) ledger.Give(CannedWorld::kGold, gold);
  call.Settle(ledger, Delivery::Push);
  const int64_t now = core.Now();
  for (const auto& [look, seconds] : looks) {
    auto& owned = call.info().FashionList;
    auto it = std::find_if(owned.begin(), owned.end(), [id = look](const auto& f) { return f && f->FId == id; });
    if (it != owned.end()) {
      (*it)->EndTime = std::max((*it)->EndTime, now) + seconds;
    } else {
      auto fresh = std::make_shared<LogicSer::FashionInfo>();
      fresh->FId = look;
      fresh->EndTime = now + seconds;
      owned.push_back(fresh);
    }
  }
  if (!looks.empty()) call.Save();
  call.Reply(LogicSer::ResUsedItem{});
  if (req.UseType == 1 && call.session.field) {
    auto clampInt = [](int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)); };
    if (auto recover = call.session.field->Drink(clampInt(hp), clampInt(mp))) {
      core.Send(core.game, call.connection, static_cast<int32_t>(MsgId::RecoverNotify), *recover);
    }
  }
}

// A bag piece goes into a member place of a collection set (a better piece replaces a worse
// one; the piece is used up); complete sets add their bonus to the statistics.
void DevServer::Core::ItemDesk::PutEquipOn(const Call& call, const LogicSer::ReqPutEquipOn& req) {
  const auto* set = extendOfConfig::GetConfigById<PlanTable::EquipShow>(req.CnfId);
  if (!set) return call.Refuse("套装不存在");
  if (call.info().Level < set->LevelNeed) return call.Refuse("等级不足");
  Ledger ledger = call.NewLedger();
  auto entry = ledger.Entry(req.ItemUid);
  if (!entry) return call.Refuse("物品不存在");
  const bool member = std::any_of(set->EquipNeeds.begin(), set->EquipNeeds.end(),
                                  [&](const std::string& m) { return std::atoi(m.c_str()) == entry->ItemId; });
  if (!member) return call.Refuse("该装备不属于此套装");
  auto& collection = call.extra().Collection;
  std::shared_ptr<LogicSer::EquipCollection>* state = collection.Find(req.CnfId);
  if (!state || !*state) {
    auto fresh = std::make_shared<LogicSer::EquipCollection>();
    fresh->CnfId = req.CnfId;
    state = &collection.Set(req.CnfId, fresh);
  }
  if (const auto* held = (*state)->ItemEquipCollection.Find(entry->ItemId); held && *held && (*held)->Star >= entry->Star) {
    return call.Refuse("已收集同等或更高品质");
  }
  if (!ledger.Take(entry->ItemUUID, 1)) return call.Refuse(ledger.refusal());
  auto kept = Serializer::Proto::CloneObject(*entry);
  kept->ChangeType = LogicSer::ChangeType::Add;
  (*state)->ItemEquipCollection.Set(entry->ItemId, kept);
  call.Settle(ledger, Delivery::Push);
  call.Restat();
  call.Save();
  LogicSer::ResPutEquipOn res;
  res.NewCnf = *state;
  res.TotalAttribute = core.world.CollectionBonus(call.extra());
  call.Reply(res);
}

// Wearing an owned appearance that has not expired (the one of its kind worn before comes off)
// or taking the worn one off; worn appearances add their bonus.
void DevServer::Core::ItemDesk::ChangeFashionWearing(const Call& call, const LogicSer::ReqChangeFashionWearing& req) {
  auto& owned = call.info().FashionList;
  auto it = std::find_if(owned.begin(), owned.end(), [&](const auto& f) { return f && f->FId == req.Cnf; });
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Exterior>(req.Cnf);
  if (it == owned.end() || !row) return call.Refuse("装扮不存在");
  LogicSer::FashionInfo& look = **it;
  if (look.Used) {
    look.Used = false;
  } else {
    if (look.EndTime - core.Now() <= 0) return call.Refuse("装扮已到期");
    for (auto& other : owned) {
      const auto* kind = other ? extendOfConfig::GetConfigById<PlanTable::Exterior>(other->FId) : nullptr;
      if (kind && kind->Type1 == row->Type1) other->Used = false;
    }
    look.Used = true;
  }
  call.Restat();
  call.Save();
  call.Reply(LogicSer::ResChangeFashionWearing{});
}

// The whole bag entry moves to the warehouse, and back.
void DevServer::Core::ItemDesk::InsertItemToStorage(const Call& call, const LogicSer::ReqInsertItemToStorage& req) {
  Ledger ledger = call.NewLedger();
  auto entry = ledger.Entry(req.ItemUid);
  if (!entry) return call.Refuse("物品不存在");
  auto kept = Serializer::Proto::CloneObject(*entry);
  if (!ledger.Take(entry->ItemUUID, std::max<int64_t>(1, entry->Count))) return call.Refuse(ledger.refusal());
  call.Settle(ledger, Delivery::Push);
  kept->ChangeType = LogicSer::ChangeType::Add;
  // Kept as its own entry, as the client lists it.
  call.role.Storage.push_back(kept);
  call.Save();
  LogicSer::ResInsertItemToStorage res;
  res.Succeed = true;
  call.Reply(res);
}

void DevServer::Core::ItemDesk::TakeItemFormStorage(const Call& call, const LogicSer::ReqTakeItemFormStorage& req) {
  auto& storage = call.role.Storage;
  auto it = std::find_if(storage.begin(), storage.end(),
                         [&](const auto& s) { return s && s->ItemUUID == req.ItemUid; });
  if (it == storage.end()) return call.Refuse("物品不存在");
  Ledger ledger = call.NewLedger();
  ledger.GiveEntry(*it);
  storage.erase(it);
  call.Settle(ledger, Delivery::Push);
  call.Save();
  LogicSer::ResTakeItemFormStorage res;
  res.Succeed = true;
  call.Reply(res);
}

void DevServer::Core::ItemDesk::OpenSkillPanel(const Call& call, const LogicSer::ReqOpenSkillPanel&) {
  LogicSer::ResOpenSkillPanel res;
  res.Info = call.info().SkillList;
  call.Reply(res);
}

// A learnt skill onto a position (0 to 4) of a loadout; a skill already elsewhere on that
// loadout moves; skill 0 clears the position.
void DevServer::Core::ItemDesk::SetSkillOnPos(const Call& call, const LogicSer::ReqSetSkillOnPos& req) {
  auto& info = call.info();
  const int32_t tp = static_cast<int32_t>(req.Tp);
  if (req.Index < 0 || req.Index > 4 || tp < 0 || tp > 2) return call.Refuse("位置不存在");
  const bool learnt = std::any_of(info.SkillList.begin(), info.SkillList.end(),
                                  [&](const auto& s) { return s && s->SkillId == req.SkillId; });
  if (req.SkillId != 0 && !learnt) return call.Refuse("未学习该技能");
  while (static_cast<int32_t>(info.OnPosSkill.size()) <= tp) {
    auto loadout = std::make_shared<LogicSer::PosSkill>();
    loadout->PosIndexNumber = static_cast<LogicSer::SkillOnPosIndex>(info.OnPosSkill.size());
    info.OnPosSkill.push_back(loadout);
  }
  auto& loadout = info.OnPosSkill[static_cast<size_t>(tp)];
  if (!loadout) loadout = std::make_shared<LogicSer::PosSkill>();
  std::vector<int32_t> holding;
  for (const auto& [pos, skill] : loadout->OnPosSkill) {
    if (skill == req.SkillId && req.SkillId != 0) holding.push_back(pos);
  }
  for (int32_t pos : holding) loadout->OnPosSkill.Erase(pos);
  if (req.SkillId == 0) {
    loadout->OnPosSkill.Erase(req.Index);
  } else {
    loadout->OnPosSkill.Set(req.Index, req.SkillId);
  }
  call.Save();
  call.Reply(LogicSer::ResSetSkillOnPos{});
}

// A learnt skill to its next level: the row's level-up items are paid; the skill keeps its
// places on every loadout (the first place holding it takes the new level).
void DevServer::Core::ItemDesk::LevelUpSkill(const Call& call, const LogicSer::ReqLevelUpSkill& req) {
  auto& info = call.info();
  auto skill = Learnt(info, req.SkillId);
  if (req.Hero || !skill) return call.Refuse("未学习该技能");
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Magic>(req.SkillId);
  const auto* next = row && row->LvMagic > 0 ? extendOfConfig::GetConfigById<PlanTable::Magic>(row->LvMagic) : nullptr;
  if (!next) return call.Refuse("技能无法继续升级");
  Ledger ledger = call.NewLedger();
  if (!ledger.PayCells(row->LvItem)) return call.Refuse(ledger.refusal());
  call.Settle(ledger, Delivery::Push);
  skill->SkillId = next->Id;
  skill->CurExp = 0;
  for (auto& loadout : info.OnPosSkill) {
    if (!loadout) continue;
    for (auto& [pos, id] : loadout->OnPosSkill) {
      if (id == req.SkillId) {
        id = next->Id;
        break;
      }
    }
  }
  call.Restat();
  call.Save();
  LogicSer::ResLevelUpSkill res;
  res.Succeed = true;
  call.Reply(res);
}

// Deleting a skill of level 4 or more: it leaves the skill list and every loadout, and half of
// the items its levels cost (rounded down) come back.
void DevServer::Core::ItemDesk::DelSkill(const Call& call, const LogicSer::ReqDelSkill& req) {
  auto& info = call.info();
  if (!Learnt(info, req.SkillId)) return call.Refuse("未学习该技能");
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Magic>(req.SkillId);
  if (!row || row->MagLevel < kDeleteFromLevel) return call.Refuse("技能等级太低，无法删除重置");
  Ledger ledger = call.NewLedger();
  for (const auto& [itemId, count] : PaidForLevels(req.SkillId)) ledger.Give(itemId, count / 2);
  call.Settle(ledger, Delivery::Show);
  auto& list = info.SkillList;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& s) { return !s || s->SkillId == req.SkillId; }),
             list.end());
  for (auto& loadout : info.OnPosSkill) {
    if (!loadout) continue;
    std::vector<int32_t> holding;
    for (const auto& [pos, id] : loadout->OnPosSkill) {
      if (id == req.SkillId) holding.push_back(pos);
    }
    for (int32_t pos : holding) loadout->OnPosSkill.Erase(pos);
  }
  call.Restat();
  call.Save();
  call.Reply(LogicSer::ResDelSkill{});
}

void DevServer::Core::ItemDesk::SwitchSkillPosIndex(const Call& call, const LogicSer::ReqSwitchSkillPosIndex& req) {
  const int32_t tp = static_cast<int32_t>(req.TpIndex);
  if (tp < 0 || tp > 2) return call.Refuse("位置不存在");
  call.info().PosIndexNumber = req.TpIndex;
  call.Save();
  call.Reply(LogicSer::ResSwitchSkillPosIndex{});
}

// A board of the server's roles and the canned rivals, best first.
void DevServer::Core::ItemDesk::RankList(const Call& call, const LogicSer::ReqRanKList& req) {
  auto value = [&](const LogicSer::AccountInfo& role, const RoleExtra* extra) -> int64_t {
    switch (req.RankType) {
      case RankType::Level: return static_cast<int64_t>(role.Level) * 100;
      case RankType::BattlePower: return role.RoleAttribute ? PowerOf(*role.RoleAttribute) : 0;
      case RankType::Kill: return extra ? extra->Kills : 0;
      case RankType::EndlessTower: return role.EndlessTowerLevel;
    }
    return 0;
  };
  std::vector<std::shared_ptr<LogicSer::RankBean>> rows;
  for (const Rival& r : Rivals()) {
    auto bean = std::make_shared<LogicSer::RankBean>();
    bean->RoleId = r.uid;
    bean->Name = r.name;
    switch (req.RankType) {
      case RankType::Level: bean->Val = static_cast<int64_t>(r.level) * 100; break;
      case RankType::BattlePower: bean->Val = r.power; break;
      case RankType::Kill: bean->Val = r.kills; break;
      case RankType::EndlessTower: bean->Val = r.endless; break;
    }
    rows.push_back(bean);
  }
  std::shared_ptr<LogicSer::RankBean> self;
  for (StoredRole* role : core.roles->RolesOf(call.session.server)) {
    auto bean = std::make_shared<LogicSer::RankBean>();
    bean->RoleId = role->Info->UUID;
    bean->Name = role->Info->Name;
    bean->Val = value(*role->Info, role->Extra.get());
    if (role == &call.role) self = bean;
    rows.push_back(bean);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->Val > b->Val; });
  if (rows.size() > kRankRows) rows.resize(kRankRows);
  LogicSer::ResRanKList res;
  res.RankList = std::move(rows);
  res.Self = self;
  call.Reply(res);
}


}  // namespace devserver
