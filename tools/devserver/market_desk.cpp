// The game server's trade market: the offers of one item kind (the server's roles' own offers
// and a canned stock of the canned rivals, which never runs out), putting bag items on sale
// for ingots, buying (the ingots go to the seller, in play or not), taking offers back, and the
// own offers and trade history.
#include <algorithm>
#include <cstdlib>

#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "protocol/serializer/proto.h"
#include "tables/items/item.h"
#include "tools/devserver/progress.h"
#include "tools/devserver/rivals.h"
#include "tools/devserver/server_core.h"

namespace devserver {
namespace {

using LogicSer::MsgId;

// The floor for roles' offers and for canned prices alike; the refusal text in ShopPutItemToSell
// spells out the same number.
constexpr int32_t kLowestPrice = 100;  // ingots
constexpr size_t kCannedPerKind = 6;
constexpr size_t kHistoryMax = 50;
// Tells canned offers from roles' offers, whose ids start with "o-". ShopBuyItemFromShop skips
// exactly two characters to reach the item id, so a change of length must be made there too.
constexpr const char* kCannedPrefix = "c-";

std::shared_ptr<LogicSer::SimpleItem> Ingots(int64_t count) {
  auto p = std::make_shared<LogicSer::SimpleItem>();
  p->ItemId = CannedWorld::kIngots;
  p->Count = count;
  return p;
}

// Puts the newest trade first, so the resize drops the oldest. The entry is a clone, which keeps
// the history independent of the offer object.
void Remember(std::vector<std::shared_ptr<LogicSer::SellBean>>& history, const LogicSer::SellBean& offer) {
  history.insert(history.begin(), Serializer::Proto::CloneObject(offer));
  if (history.size() > kHistoryMax) history.resize(kHistoryMax);
}

}  // namespace

// The market desk: the canned stock it shares and one method a request of the offers, the sales
// and the history. Wire gives every handler the one desk it registers.
class DevServer::Core::MarketDesk {
 public:
  explicit MarketDesk(Core& core) : core(core) {}
  static void Wire(Core& core);

 private:
  // The canned stock of one kind: the first tradable item rows of the kind, sold by the rivals;
  // the k-th piece of equipment (from 0) has k stars, so that every star is on offer.
  std::vector<std::shared_ptr<LogicSer::SellBean>> Canned(LogicSer::EquipType kind) const;

  void ShowShopItemList(const Call& call, const LogicSer::ReqShowShopItemList& req);
  void ShopPutItemToSell(const Call& call, const LogicSer::ReqShopPutItemToSell& req);
  void ShopBuyItemFromShop(const Call& call, const LogicSer::ReqShopBuyItemFromShop& req);
  void ShopGetBackItemInSell(const Call& call, const LogicSer::ReqShopGetBackItemInSell& req);
  void ShowSelfSellItem(const Call& call, const LogicSer::ReqShowSelfSellItem&);
  void ShopShowSelfHistory(const Call& call, const LogicSer::ReqShopShowSelfHistory&);

  Core& core;
};

void DevServer::Core::MarketDesk::Wire(Core& core) {
  auto desk = std::make_shared<MarketDesk>(core);
  core.OnRole(MsgId::ShowShopItemList, desk, &MarketDesk::ShowShopItemList);
  core.OnRole(MsgId::ShopPutItemToSell, desk, &MarketDesk::ShopPutItemToSell);
  core.OnRole(MsgId::ShopBuyItemFromShop, desk, &MarketDesk::ShopBuyItemFromShop);
  core.OnRole(MsgId::ShopGetBackItemInSell, desk, &MarketDesk::ShopGetBackItemInSell);
  core.OnRole(MsgId::ShowSelfSellItem, desk, &MarketDesk::ShowSelfSellItem);
  core.OnRole(MsgId::ShopShowSelfHistory, desk, &MarketDesk::ShopShowSelfHistory);
}

void DevServer::Core::WireMarket() { MarketDesk::Wire(*this); }

// Built afresh from the item table on every call and never stored, so a purchase takes nothing
// from it. The ids depend only on the rows, which lets a later buy request find the same offer
// again. Without a table or rivals the stock is empty.
std::vector<std::shared_ptr<LogicSer::SellBean>> DevServer::Core::MarketDesk::Canned(
    LogicSer::EquipType kind) const {
  std::vector<std::shared_ptr<LogicSer::SellBean>> out;
  auto rows = PlanTable::ConfigManager::GetConfigList<PlanTable::Item>();
  const auto rivals = Rivals();
  if (!rows || rivals.empty()) return out;
  for (const PlanTable::Item* row : *rows) {
    if (out.size() >= kCannedPerKind) break;
    // Rows with ids up to that of experience are passed over even when marked tradable, which
    // keeps gold (1) and experience (3) off the market.
    if (!row->Shop || row->Id <= CannedWorld::kExperience) continue;
    auto good = core.world.MakeItem(row->Id, 1, 0);
    if (!good || good->ItemType != kind) continue;
    // out.size() is the index this offer is about to get: the first piece has 0 stars, the sixth
    // 5. A list request with MinStar 4 is thus left with two canned pieces at most.
    if (Extend::IsEquip(*good)) good->Star = static_cast<int32_t>(out.size());
    // Sellers are taken in table order, and the remainder starts again at the first if there are
    // fewer rivals than offers.
    const Rival& seller = rivals[out.size() % rivals.size()];
    auto offer = std::make_shared<LogicSer::SellBean>();
    offer->Id = kCannedPrefix + std::to_string(row->Id);
    offer->SellType = kind;
    offer->Good = good;
    // A Sellmin of 40 is raised to 100 ingots, while 250 stays 250.
    offer->Price = Ingots(std::max(kLowestPrice, row->Sellmin));
    offer->Belong = seller.uid;
    offer->BelongName = seller.name;
    out.push_back(offer);
  }
  return out;
}

// Roles' offers come before the canned ones, and both pass the same kind and star filter. The
// reply shares the stored offer objects instead of cloning them.
void DevServer::Core::MarketDesk::ShowShopItemList(const Call& call, const LogicSer::ReqShowShopItemList& req) {
  LogicSer::ResShowShopItemList res;
  for (StoredRole* r : core.roles->RolesOf(call.session.server)) {
    if (!r->Extra) continue;
    for (const auto& offer : r->Extra->Offers) {
      if (offer && offer->Good && offer->SellType == req.Tp && offer->Good->Star >= req.MinStar) res.List.push_back(offer);
    }
  }
  for (const auto& offer : Canned(req.Tp)) {
    if (offer->Good->Star >= req.MinStar) res.List.push_back(offer);
  }
  call.Reply(res);
}

// Count pieces of a bag entry whose item may be traded, for at least 100 ingots.
void DevServer::Core::MarketDesk::ShopPutItemToSell(const Call& call, const LogicSer::ReqShopPutItemToSell& req) {
  Ledger ledger = call.NewLedger();
  auto entry = ledger.Entry(req.ItemUid);
  if (!entry) return call.Refuse("物品不存在");
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(entry->ItemId);
  if (!row || !row->Shop) return call.Refuse("该物品无法交易");
  if (req.NeedDiamond < kLowestPrice) return call.Refuse("元宝低于100");
  // An item that fits some equipment slot is sold as one piece whatever Count the request names;
  // only other items use the requested count, which must then be at least 1.
  const bool whole = !CannedWorld::SlotsFor(entry->ItemType).empty();
  const int64_t count = whole ? 1 : req.Count;
  if (count < 1) return call.Refuse("数量不足");
  if (!ledger.Take(entry->ItemUUID, count)) return call.Refuse(ledger.refusal());
  RoleExtra& extra = call.extra();
  auto offer = std::make_shared<LogicSer::SellBean>();
  // The serial is raised before use and kept in the role's extra record, so ids do not repeat for
  // a role, and the UUID separates roles. The third offer of role 10000001 is "o-10000001-3".
  offer->Id = "o-" + std::to_string(call.info().UUID) + "-" + std::to_string(++extra.NextOfferSerial);
  offer->PutOnTimeSec = core.Now();
  offer->SellType = entry->ItemType;
  offer->Good = Serializer::Proto::CloneObject(*entry);
  // The clone carries the count of the bag entry, so it is set to the number of pieces on sale: 5
  // out of a stack of 20 must be offered as 5.
  offer->Good->Count = count;
  offer->Price = Ingots(req.NeedDiamond);
  offer->Belong = call.info().UUID;
  offer->BelongName = call.info().Name;
  call.Settle(ledger, Delivery::Push);
  extra.Offers.push_back(offer);
  NoteCount(extra, kTaskOffers, 1);
  call.Save();
  call.Reply(LogicSer::ResShopPutItemToSell{});
}

// Finds the offer by its id, takes the buyer's ingots, delivers a copy of the goods, and then
// settles with the seller if that is a role. All refusals come before the first Settle, so a
// refused purchase leaves the offer and the seller untouched.
void DevServer::Core::MarketDesk::ShopBuyItemFromShop(const Call& call, const LogicSer::ReqShopBuyItemFromShop& req) {
  const std::string id = req.SellUid.str();
  StoredRole* seller = nullptr;
  std::shared_ptr<LogicSer::SellBean> offer;
  // rfind with start position 0 can match only at the beginning, so this is a prefix test.
  if (id.rfind(kCannedPrefix, 0) == 0) {
    const int32_t itemId = std::atoi(id.c_str() + 2);
    // This item serves only to learn the kind, for which the canned stock is rebuilt. The id must
    // then match an offer there: for "c-431" atoi gives 431, and if that row is not among the
    // kind's first six, nothing is found.
    auto good = core.world.MakeItem(itemId, 1, 0);
    if (good) {
      for (const auto& o : Canned(good->ItemType)) {
        if (o->Id.str() == id) offer = o;
      }
    }
  } else {
    for (StoredRole* r : core.roles->RolesOf(call.session.server)) {
      if (!r->Extra) continue;
      for (const auto& o : r->Extra->Offers) {
        if (o && o->Id.str() == id) {
          offer = o;
          seller = r;
        }
      }
    }
  }
  if (!offer || !offer->Good || !offer->Price) return call.Refuse("商品已下架");
  // seller is null for a canned offer, so this can refuse only a role's own offer.
  if (seller == &call.role) return call.Refuse("不能购买自己的商品");
  Ledger ledger = call.NewLedger();
  if (!ledger.Pay(CannedWorld::kIngots, offer->Price->Count)) return call.Refuse(ledger.refusal());
  auto good = Serializer::Proto::CloneObject(*offer->Good);
  // The copy gets a uid from the buyer's own counter, so buying the same canned offer twice gives
  // two entries with different uids.
  good->ItemUUID = call.role.NextItemUid();
  ledger.GiveEntry(good);
  call.Settle(ledger, Delivery::Show);
  RoleExtra& extra = call.extra();
  extra.MarketBought += 1;
  NoteCount(extra, kTaskBuys, 1);
  Remember(extra.History, *offer);
  // Skipped for canned offers: their ingots go to nobody.
  if (seller && seller->Extra) {
    auto& offers = seller->Extra->Offers;
    // Removes by pointer, not by id. The local offer still holds the object, so its price and
    // goods can be used below after it has left the seller's list.
    offers.erase(std::remove(offers.begin(), offers.end(), offer), offers.end());
    seller->Extra->MarketSold += 1;
    Remember(seller->Extra->History, *offer);
    // The seller needs a ledger of its own, since the one above works on the buyer's role.
    Ledger paid(core.world, *seller);
    paid.Give(CannedWorld::kIngots, offer->Price->Count);
    auto changes = paid.Commit();
    // Only connections now playing the seller are told of the ingots; a seller not in play has
    // them in the saved role.
    for (auto& [connection, s] : core.gameSessions) {
      if (s.role == seller) core.PushItems(connection, changes, true);
    }
    core.SaveRole(*seller);
  }
  call.Save();
  call.Reply(LogicSer::ResShopBuyItemFromShop{});
}

// Own offers back into the bag, whole.
void DevServer::Core::MarketDesk::ShopGetBackItemInSell(const Call& call,
                                                        const LogicSer::ReqShopGetBackItemInSell& req) {
  auto& offers = call.extra().Offers;
  Ledger ledger = call.NewLedger();
  // The first pass only checks that every uid is on offer, so one unknown uid refuses the whole
  // request before anything has moved.
  for (const auto& uid : req.Uid) {
    auto it = std::find_if(offers.begin(), offers.end(), [&](const auto& o) { return o && o->Id.str() == uid.str(); });
    if (it == offers.end()) return call.Refuse("商品已下架");
  }
  for (const auto& uid : req.Uid) {
    // Searched again for each uid because erase invalidates iterators into the vector. A uid named
    // twice passes the check above but is gone by its second turn.
    auto it = std::find_if(offers.begin(), offers.end(), [&](const auto& o) { return o && o->Id.str() == uid.str(); });
    if (it == offers.end()) continue;  // named twice
    if ((*it)->Good) ledger.GiveEntry((*it)->Good);
    offers.erase(it);
  }
  call.Settle(ledger, Delivery::Push);
  call.Save();
  call.Reply(LogicSer::ResShopGetBackItemInSell{});
}

void DevServer::Core::MarketDesk::ShowSelfSellItem(const Call& call, const LogicSer::ReqShowSelfSellItem&) {
  LogicSer::ResShowSelfSellItem res;
  res.List = call.extra().Offers;
  call.Reply(res);
}

void DevServer::Core::MarketDesk::ShopShowSelfHistory(const Call& call, const LogicSer::ReqShopShowSelfHistory&) {
  LogicSer::ResShopShowSelfHistory res;
  res.List = call.extra().History;
  call.Reply(res);
}

}  // namespace devserver
