// The game server's tabs of the combine furnace besides combining: opening holes in a ring
// (the chance and material of each hole from the global row; a failed first hole destroys the
// ring), strengthening a special ring into the next ring of its chain (the strengthening row's
// cost; the table gives no chance, so it always succeeds) and inscribing a weapon (an
// inscription stone is used up and a weapon rune of the stone's group is drawn by weight).
#include <algorithm>
#include <optional>
#include <vector>

#include "config/config_manager.h"
#include "config/rows/global.h"
#include "protocol/serializer/proto.h"
#include "table_store/cell_reader.h"
#include "tables/items/item.h"
#include "tables/items/ring_strength.h"
#include "tables/skills/weapon_rune.h"
#include "tools/devserver/server_core.h"

namespace devserver {
namespace {

using LogicSer::EquipType;
using LogicSer::MsgId;

constexpr size_t kRingHoles = 3;

// The "<hole>#..." entry of hole n of a global list, split at "#"; nothing when none reads.
std::optional<std::vector<int64_t>> HoleEntry(const std::vector<std::string>& cells, size_t hole, size_t parts) {
  std::optional<std::vector<int64_t>> found;
  for (const auto& cell : cells) {
    std::vector<int64_t> v;
    const PlanTable::CellReader reader(cell);
    for (size_t i = 0; i < reader.size(); ++i) {
      const std::optional<int64_t> n = reader.Whole(i);
      if (!n) break;
      v.push_back(*n);
    }
    if (v.size() == parts && v[0] == static_cast<int64_t>(hole)) found = v;  // a later entry wins
  }
  return found;
}

}  // namespace

// The furnace desk: one method a request of the ring holes, the special-ring strengthening and
// the weapon runes; it holds nothing of its own. Wire gives every handler the one desk it
// registers.
class DevServer::Core::FurnaceDesk {
 public:
  static void Wire(Core& core);

 private:
  void RandomDigEquipSlot(const Call& call, const LogicSer::ReqRandomDigEquipSlot& req);
  void StrengthSpRing(const Call& call, const LogicSer::ReqStrengthSpRing& req);
  void SetOnWeaponSkill(const Call& call, const LogicSer::ReqSetOnWeaponSkill& req);
};

void DevServer::Core::FurnaceDesk::Wire(Core& core) {
  auto desk = std::make_shared<FurnaceDesk>();
  core.OnRole(MsgId::RandomDigEquipSlot, desk, &FurnaceDesk::RandomDigEquipSlot);
  core.OnRole(MsgId::StrengthSpRing, desk, &FurnaceDesk::StrengthSpRing);
  core.OnRole(MsgId::SetOnWeaponSkill, desk, &FurnaceDesk::SetOnWeaponSkill);
}

void DevServer::Core::WireFurnace() { FurnaceDesk::Wire(*this); }

void DevServer::Core::FurnaceDesk::RandomDigEquipSlot(const Call& call, const LogicSer::ReqRandomDigEquipSlot& req) {
  Ledger ledger = call.NewLedger();
  auto ring = ledger.Entry(req.ItemUid);
  if (!ring) return call.Refuse("物品不存在");
  if (ring->ItemType != EquipType::ItemTypeRING) return call.Refuse("该物品无法开孔");
  const size_t holes = ring->SlotIdArray.size();
  if (holes >= kRingHoles) return call.Refuse("当前戒指已满孔");
  const auto* global = PlanTable::ConfigManager::GetGlobalData();
  const auto rate = global ? HoleEntry(global->Probability, holes + 1, 2) : std::nullopt;
  const auto need = global ? HoleEntry(global->Quantity, holes + 1, 3) : std::nullopt;
  if (!rate || !need) return call.Refuse("功能暂未开放");
  if (!ledger.Pay(static_cast<int32_t>((*need)[1]), (*need)[2])) return call.Refuse(ledger.refusal());
  LogicSer::ResRandomDigEquipSlot res;
  res.Succeed = call.Roll(1, 100) <= (*rate)[1];
  if (res.Succeed) {
    ring->SlotIdArray.push_back(static_cast<int32_t>(holes + 1));
  } else if (holes == 0) {
    ledger.Take(ring->ItemUUID, 1);  // as the page warns: a ring without holes is lost
  }
  call.Settle(ledger, Delivery::Push);
  if (res.Succeed || holes > 0) res.SlotIdArray = ring->SlotIdArray;
  call.Save();
  call.Reply(res);
}

void DevServer::Core::FurnaceDesk::StrengthSpRing(const Call& call, const LogicSer::ReqStrengthSpRing& req) {
  Ledger ledger = call.NewLedger();
  auto ring = ledger.Entry(req.RingUid);
  if (!ring) return call.Refuse("物品不存在");
  const auto& rows = PlanTable::ConfigManager::ringStrengthMap();
  auto row = rows.find(ring->ItemId);
  const auto* next = extendOfConfig::GetConfigById<PlanTable::Item>(ring->ItemId + 1);
  if (row == rows.end() || !row->second || !next) return call.Refuse("该戒指无法强化");
  if (!ledger.PayCell(row->second->StrengthNeed)) return call.Refuse(ledger.refusal());
  // The next ring of the chain, keeping the piece's quality, extras and holes.
  auto stronger = Serializer::Proto::CloneObject(*ring);
  stronger->ItemId = next->Id;
  stronger->ItemUUID = call.role.NextItemUid();
  if (!ledger.Take(ring->ItemUUID, 1)) return call.Refuse(ledger.refusal());
  ledger.GiveEntry(stronger);
  call.Settle(ledger, Delivery::Push);
  call.Save();
  LogicSer::ResStrengthSpRing res;
  res.Succeed = true;
  call.Reply(res);
}

void DevServer::Core::FurnaceDesk::SetOnWeaponSkill(const Call& call, const LogicSer::ReqSetOnWeaponSkill& req) {
  Ledger ledger = call.NewLedger();
  auto weapon = ledger.Entry(req.ItemUid);
  auto stone = ledger.Entry(req.SelectMaterial);
  if (!weapon || !stone) return call.Refuse("物品不存在");
  if (weapon->ItemType != EquipType::ItemTypeWEAPON) return call.Refuse("该物品无法铭文");
  int64_t group = 0;
  if (const auto* global = PlanTable::ConfigManager::GetGlobalData()) {
    for (const auto& cell : global->Inscription) {
      if (auto parsed = ItemCell(cell); parsed && parsed->first == stone->ItemId) group = parsed->second;
    }
  }
  if (group == 0) return call.Refuse("请放入铭文石");
  std::vector<const PlanTable::WeaponRune*> pool;
  int64_t total = 0;
  if (auto runes = PlanTable::ConfigManager::GetConfigList<PlanTable::WeaponRune>()) {
    for (const auto* rune : *runes) {
      if (rune && rune->Group == group && rune->Weight > 0) {
        pool.push_back(rune);
        total += rune->Weight;
      }
    }
  }
  if (pool.empty()) return call.Refuse("功能暂未开放");
  if (!ledger.Take(stone->ItemUUID, 1)) return call.Refuse(ledger.refusal());
  int64_t draw = call.Roll(1, total);
  const PlanTable::WeaponRune* won = pool.back();
  for (const auto* rune : pool) {
    if ((draw -= rune->Weight) <= 0) {
      won = rune;
      break;
    }
  }
  call.Settle(ledger, Delivery::Push);
  weapon->RuneId = won->Id;
  call.Save();
  LogicSer::ResSetOnWeaponSkill res;
  res.Rid = won->Id;
  call.Reply(res);
}

}  // namespace devserver
