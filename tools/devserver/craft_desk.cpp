// The game server's town shop and smithy: the goods of a town (the town-shop table) and buying
// them, strengthening a worn slot, refining a worn piece (a new quality and rolled extras),
// dismantling red and gold pieces into refining stones, and combining three pieces into the
// next one of their recipe.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>

#include "config/config_manager.h"
#include "config/rows/game_town.h"
#include "config/rows/global.h"
#include "tables/items/equip_slot_strength.h"
#include "tables/items/grocery_store.h"
#include "tables/items/item.h"
#include "tables/items/synthesis.h"
#include "tools/devserver/server_core.h"

namespace devserver {
namespace {

using LogicSer::MsgId;

constexpr int32_t kTopStar = 5;
constexpr int32_t kMaxLots = 9999;

// "goodsId#count#priceId#price" of a town-shop row.
struct Goods {
  int32_t id = 0;
  int64_t count = 0;
  int32_t priceId = 0;
  int64_t price = 0;
};
std::optional<Goods> ParseGoods(const std::string& info) {
  Goods g;
  char tail = 0;
  long long count = 0, price = 0;
  if (std::sscanf(info.c_str(), "%d#%lld#%d#%lld%c", &g.id, &count, &g.priceId, &price, &tail) != 4) return std::nullopt;
  if (g.id <= 0 || count <= 0 || g.priceId <= 0 || price <= 0) return std::nullopt;
  g.count = count;
  g.price = price;
  return g;
}

// A refined quality: 1 to 3 mostly, 4 (red) one time in ten, 5 (gold) one in fifty.
template <class Call>
int32_t RollStar(const Call& call) {
  const int64_t r = call.Roll(1, 100);
  if (r <= 2) return 5;
  if (r <= 12) return 4;
  return static_cast<int32_t>(call.Roll(1, 3));
}

// The rolled extras of a piece of this quality: attack on weapons, rings and necklaces, defence
// elsewhere, and hit points, growing with the quality and the piece's level.
template <class Call>
std::shared_ptr<LogicSer::Attribute> StarExtras(const Call& call, LogicSer::EquipIndex slot,
                                                int32_t star, int32_t level) {
  auto a = std::make_shared<LogicSer::Attribute>();
  const int32_t unit = star * (1 + level / 10);
  const int32_t roll = static_cast<int32_t>(call.Roll(0, unit));
  using LogicSer::EquipIndex;
  const bool attack = slot == EquipIndex::Weapon || slot == EquipIndex::RingOne || slot == EquipIndex::RingTwo ||
                      slot == EquipIndex::NeckLace;
  (attack ? a->Atkmin : a->Defmin) = unit;
  (attack ? a->Atkmax : a->Defmax) = unit + roll;
  a->Hpmax = star * 10 * (1 + level / 10);
  return a;
}

}  // namespace

// The craft desk: one method a request of the town shop, strengthening, refining, dismantling
// and combining; it holds nothing of its own. Wire gives every handler the one desk it
// registers.
class DevServer::Core::CraftDesk {
 public:
  static void Wire(Core& core);

 private:
  // Three bag pieces of one recipe's item (below gold) and its gold make one piece of the
  // recipe's result, of the best quality among the three: into the ledger; false with the
  // refusal sent when the three cannot.
  static bool Combine(const Call& call, Ledger& ledger, const LogicSer::CombineData* data);

  void ShopData(const Call& call, const LogicSer::ReqShopData& req);
  void BuyShopItem(const Call& call, const LogicSer::ReqBuyShopItem& req);
  void StrengthEquipSlot(const Call& call, const LogicSer::ReqStrengthEquipSlot& req);
  void EquipRefine(const Call& call, const LogicSer::ReqEquipRefine& req);
  void TakePartEquipRefine(const Call& call, const LogicSer::ReqTakePartEquipRefine& req);
  void EquipCombine(const Call& call, const LogicSer::ReqEquipCombine& req);
  void EquipCombineAll(const Call& call, const LogicSer::ReqEquipCombineAll& req);
};

void DevServer::Core::CraftDesk::Wire(Core& core) {
  auto desk = std::make_shared<CraftDesk>();
  core.OnRole(MsgId::ShopData, desk, &CraftDesk::ShopData);
  core.OnRole(MsgId::BuyShopItem, desk, &CraftDesk::BuyShopItem);
  core.OnRole(MsgId::StrengthEquipSlot, desk, &CraftDesk::StrengthEquipSlot);
  core.OnRole(MsgId::EquipRefine, desk, &CraftDesk::EquipRefine);
  core.OnRole(MsgId::TakePartEquipRefine, desk, &CraftDesk::TakePartEquipRefine);
  core.OnRole(MsgId::EquipCombine, desk, &CraftDesk::EquipCombine);
  core.OnRole(MsgId::EquipCombineAll, desk, &CraftDesk::EquipCombineAll);
}

void DevServer::Core::WireCrafts() { CraftDesk::Wire(*this); }

bool DevServer::Core::CraftDesk::Combine(const Call& call, Ledger& ledger, const LogicSer::CombineData* data) {
  if (!data || data->ItemUidMap.size() != 3) return call.Refuse("请放入三件相同的装备"), false;
  int32_t itemId = 0, star = 1;
  for (const auto& [uid, unused] : data->ItemUidMap) {
    auto entry = ledger.Entry(uid);
    if (!entry) return call.Refuse("物品不存在"), false;
    if (itemId != 0 && entry->ItemId != itemId) return call.Refuse("请放入三件相同的装备"), false;
    if (entry->Star >= kTopStar) return call.Refuse("该装备无法合成"), false;
    itemId = entry->ItemId;
    star = std::max(star, entry->Star);
  }
  const auto* recipe = PlanTable::ConfigManager::GetInstance()->GetCombineCnf(itemId);
  if (!recipe) return call.Refuse("该装备无法合成"), false;
  for (const auto& [uid, unused] : data->ItemUidMap) {
    if (!ledger.Take(uid, 1)) return call.Refuse(ledger.refusal()), false;
  }
  if (!ledger.Pay(CannedWorld::kGold, recipe->Money)) return call.Refuse(ledger.refusal()), false;
  ledger.Give(recipe->Reward, 1, star);
  return true;
}

void DevServer::Core::CraftDesk::ShopData(const Call& call, const LogicSer::ReqShopData& req) {
  const auto* town = extendOfConfig::GetConfigById<PlanTable::GameTown>(req.TownId);
  if (!town) return call.Refuse("城镇不存在");
  LogicSer::ResShopData res;
  if (auto rows = PlanTable::ConfigManager::GetConfigList<PlanTable::GroceryStore>()) {
    for (const PlanTable::GroceryStore* row : *rows) {
      if (row->City != req.TownId || !ParseGoods(row->GoodsInfo)) continue;
      auto entry = std::make_shared<LogicSer::ShopData>();
      entry->Id = row->Id;
      entry->ShopInfo = row->GoodsInfo;
      res.List.push_back(entry);
    }
  }
  call.Reply(res);
}

// Count lots of a town-shop entry: the town's level, the entry's daily limit (Max, -1 for
// none) and the price are checked first; the goods come as a shown push.
void DevServer::Core::CraftDesk::BuyShopItem(const Call& call, const LogicSer::ReqBuyShopItem& req) {
  const auto* row = extendOfConfig::GetConfigById<PlanTable::GroceryStore>(req.CnfId);
  const auto goods = row ? ParseGoods(row->GoodsInfo) : std::nullopt;
  if (!goods) return call.Refuse("商品不存在");
  if (req.Count < 1 || req.Count > kMaxLots) return call.Refuse("数量不足");
  const auto* town = extendOfConfig::GetConfigById<PlanTable::GameTown>(row->City);
  if (town && call.info().Level < town->level) return call.Refuse("等级不足");
  RoleExtra& extra = call.extra();
  const int32_t* bought = extra.ShopBoughtToday.Find(row->Id);
  const int32_t before = bought ? *bought : 0;
  if (row->Max >= 0 && before + req.Count > row->Max) return call.Refuse("今日购买次数已达上限");
  Ledger ledger = call.NewLedger();
  if (!ledger.Pay(goods->priceId, goods->price * req.Count)) return call.Refuse(ledger.refusal());
  ledger.Give(goods->id, goods->count * req.Count);
  extra.ShopBoughtToday.Set(row->Id, before + req.Count);
  call.Settle(ledger, Delivery::Show);
  call.Save();
  LogicSer::ResBuyShopItem res;
  res.Succeed = true;
  call.Reply(res);
}

// One level more on a worn slot (empty or not), for the next level row's gold and item.
void DevServer::Core::CraftDesk::StrengthEquipSlot(const Call& call, const LogicSer::ReqStrengthEquipSlot& req) {
  std::shared_ptr<LogicSer::EquipSlotStrength> entry;
  for (const auto& e : call.info().SlotList) {
    if (e && e->Index == req.Index) entry = e;
  }
  if (!entry) return call.Refuse("位置不存在");
  const auto* next = extendOfConfig::GetConfigById<PlanTable::EquipSlotStrength>(entry->StrengthLevel + 1);
  if (!next) return call.Refuse("已达到最高等级");
  Ledger ledger = call.NewLedger();
  if (!ledger.Pay(CannedWorld::kGold, next->NeedGold) || !ledger.PayCell(next->Item)) {
    return call.Refuse(ledger.refusal());
  }
  call.Settle(ledger, Delivery::Push);
  entry->StrengthLevel += 1;
  call.Restat();
  call.Save();
  LogicSer::ResStrengthEquipSlot res;
  res.CurLevel = entry->StrengthLevel;
  res.Index = req.Index;
  call.Reply(res);
}

// A new quality and new extras for the piece worn in the slot, for the refining cost.
void DevServer::Core::CraftDesk::EquipRefine(const Call& call, const LogicSer::ReqEquipRefine& req) {
  const auto* worn = call.info().Equip.Find(static_cast<int32_t>(req.Index));
  if (!worn || !*worn) return call.Refuse("该位置没有装备");
  const auto* global = extendOfConfig::GetConfigById<PlanTable::Global>(1);
  Ledger ledger = call.NewLedger();
  if (global && !ledger.PayCell(global->RefineNeed)) return call.Refuse(ledger.refusal());
  call.Settle(ledger, Delivery::Push);
  LogicSer::Item& piece = **worn;
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(piece.ItemId);
  piece.Star = RollStar(call);
  piece.AttributeSuper = StarExtras(call, req.Index, piece.Star, row ? row->NeedLevel : 1);
  call.Restat();
  call.Save();
  LogicSer::ResEquipRefine res;
  res.CurLv = piece.Star;
  res.StarAttribute = piece.AttributeSuper;
  call.Reply(res);
}

// Red and gold bag pieces into refining stones (the quality's number of them) and one
// dismantling stone each (two for gold); the changes travel in the reply.
void DevServer::Core::CraftDesk::TakePartEquipRefine(const Call& call, const LogicSer::ReqTakePartEquipRefine& req) {
  if (req.ItemUid.empty()) return call.Refuse("物品不存在");
  const auto* global = extendOfConfig::GetConfigById<PlanTable::Global>(1);
  Ledger ledger = call.NewLedger();
  std::set<int64_t> seen;
  for (int64_t uid : req.ItemUid) {
    if (!seen.insert(uid).second) continue;
    auto entry = ledger.Entry(uid);
    if (!entry) return call.Refuse("物品不存在");
    if (CannedWorld::SlotsFor(entry->ItemType).empty() || entry->Star < 4) return call.Refuse("该物品无法分解");
    if (!ledger.Take(uid, 1)) return call.Refuse(ledger.refusal());
    if (global) {
      ledger.Give(global->Decompose, entry->Star);
      ledger.Give(global->Decomstone, entry->Star == kTopStar ? 2 : 1);
    }
  }
  LogicSer::ResTakePartEquipRefine res;
  res.List = call.Settle(ledger, Delivery::InReply);
  res.Succeed = true;
  call.Save();
  call.Reply(res);
}

void DevServer::Core::CraftDesk::EquipCombine(const Call& call, const LogicSer::ReqEquipCombine& req) {
  Ledger ledger = call.NewLedger();
  if (!Combine(call, ledger, req.CombineData.get())) return;
  call.Settle(ledger, Delivery::Show);
  call.Save();
  call.Reply(LogicSer::ResEquipCombine{});
}

void DevServer::Core::CraftDesk::EquipCombineAll(const Call& call, const LogicSer::ReqEquipCombineAll& req) {
  if (req.CombineMapList.empty()) return call.Refuse("请放入三件相同的装备");
  Ledger ledger = call.NewLedger();
  for (const auto& triple : req.CombineMapList) {
    if (!Combine(call, ledger, triple.get())) return;
  }
  call.Settle(ledger, Delivery::Show);
  call.Save();
  call.Reply(LogicSer::ResEquipCombineAll{});
}

}  // namespace devserver
