// The game server's town shop and smithy (strengthening, refining, combining), the guild
// requests of a founder (founding, the bulletin and leaving) and the trade market.
#include <cstdio>

#include "config/config_manager.h"
#include "tables/items/equip_slot_strength.h"
#include "tables/items/synthesis.h"
#include "tests/devserver/role_edit_fixture.h"

namespace devserver_test {
namespace {

using LogicSer::ChangeType;
using LogicSer::MsgId;

using CraftRequestsTest = RoleEditTest;

// Puts one role through shop, smithy, guild and market requests, mostly in one pattern: ask while
// a condition is missing and compare the refusal, supply it with EditRole or Receive, then repeat
// the request. Order within a test matters, because each success changes what the next request
// meets. Goods gained or lost arrive in ItemChangeNotify pushes apart from the reply, so Gives
// searches one for an Add entry of the item id, whatever its count.
bool Gives(const LogicSer::ItemChangeNotify& push, int32_t itemId) {
  for (const auto& i : push.List)
    if (i->ItemId == itemId && i->ChangeType == ChangeType::Add) return true;
  return false;
}

TEST_F(CraftRequestsTest, TownShopSellsItsGoodsWithinTheDailyLimit) {
  LogicSer::ReqShopData ask;
  ask.TownId = 999;
  EXPECT_EQ(Refusal(Id(MsgId::ShopData), ask), "城镇不存在");
  ask.TownId = 1;
  auto goods = Call<LogicSer::ResShopData>(g(), Id(MsgId::ShopData), ask);
  ASSERT_TRUE(goods.reply);
  ASSERT_FALSE(goods.reply->List.empty());
  for (const auto& e : goods.reply->List) {
    int a, b, c, d;
    // sscanf returns how many numbers it converted, so 4 means the whole "a#b#c#d" form was read;
    // the values themselves are not checked.
    EXPECT_EQ(std::sscanf(e->ShopInfo.str().c_str(), "%d#%d#%d#%d", &a, &b, &c, &d), 4) << e->Id;
  }
  // Entry 16 of "新手村" (level 3): one "火球术" book a day for 5 000 gold.
  LogicSer::ReqBuyShopItem buy;
  buy.CnfId = 16;
  buy.Count = 1;
  // The role lacks both level and gold here, and the level is what gets reported.
  EXPECT_EQ(Refusal(Id(MsgId::BuyShopItem), buy), "等级不足");
  EditRole([](devserver::StoredRole& r) { r.Info->Level = 3; });
  EXPECT_EQ(Refusal(Id(MsgId::BuyShopItem), buy), "金币不足");
  // One purchase at 5 000 leaves 95 000, so the refusal of the second can come only from the daily
  // limit and not from the price.
  Receive({{1, 100000}});
  auto bought = Call<LogicSer::ResBuyShopItem>(g(), Id(MsgId::BuyShopItem), buy);
  ASSERT_TRUE(bought.reply);
  EXPECT_TRUE(bought.reply->Succeed);
  auto push = WaitPush<LogicSer::ItemChangeNotify>(g(), Id(MsgId::ItemChangeNotify), 3s);
  ASSERT_TRUE(push);
  EXPECT_TRUE(push->Show);
  EXPECT_TRUE(Gives(*push, 5));
  EXPECT_EQ(Refusal(Id(MsgId::BuyShopItem), buy), "今日购买次数已达上限");
}

TEST_F(CraftRequestsTest, StrengtheningRefiningAndCombiningPayFirst) {
  // Costs are read from the same tables as the game's configuration, so the amounts handed out
  // below follow a change of the tables.
  const auto* level1 = extendOfConfig::GetConfigById<PlanTable::EquipSlotStrength>(1);
  const auto* recipe = extendOfConfig::GetConfigById<PlanTable::Synthesis>(1);
  ASSERT_TRUE(level1 && recipe);
  int itemId = 0, count = 0;
  ASSERT_EQ(std::sscanf(level1->Item.c_str(), "%d#%d", &itemId, &count), 2);

  LogicSer::ReqStrengthEquipSlot strength;
  strength.Index = LogicSer::EquipIndex::Weapon;
  EXPECT_NE(Refusal(Id(MsgId::StrengthEquipSlot), strength), "(no refusal)") << "nothing to pay with";
  LogicSer::ReqEquipRefine refine;
  refine.Index = LogicSer::EquipIndex::Weapon;
  EXPECT_EQ(Refusal(Id(MsgId::EquipRefine), refine).find("不足") != std::string::npos, true);

  // The gold covers strengthening and combining together. The piece is listed three times with
  // count 1, rather than once with count 3, because combining names each piece by its own
  // ItemUUID.
  Receive({{1, level1->NeedGold + recipe->Money}, {itemId, count}, {55, 5}, {recipe->Deduct, 1},
           {recipe->Deduct, 1}, {recipe->Deduct, 1}});
  std::vector<int64_t> pieces;
  for (const auto& i : received)
    if (i->ItemId == recipe->Deduct) pieces.push_back(i->ItemUUID);
  ASSERT_EQ(pieces.size(), 3u);

  auto strengthened = Call<LogicSer::ResStrengthEquipSlot>(g(), Id(MsgId::StrengthEquipSlot), strength);
  ASSERT_TRUE(strengthened.reply);
  EXPECT_EQ(strengthened.reply->CurLevel, 1);
  EXPECT_EQ(strengthened.reply->Index, LogicSer::EquipIndex::Weapon);
  EXPECT_TRUE(WaitPush<LogicSer::AttributeNotify>(g(), Id(MsgId::AttributeNotify), 3s));

  auto refined = Call<LogicSer::ResEquipRefine>(g(), Id(MsgId::EquipRefine), refine);
  ASSERT_TRUE(refined.reply && refined.reply->StarAttribute);
  // The request does not set the level reached, so only its range of 1 to 5 can be checked.
  EXPECT_GE(refined.reply->CurLv, 1);
  EXPECT_LE(refined.reply->CurLv, 5);
  EXPECT_NE(Refusal(Id(MsgId::EquipRefine), refine), "(no refusal)") << "the stones were used";
  refine.Index = LogicSer::EquipIndex::Shoes;
  // The stones are gone by now as well, yet the empty slot is what gets reported, so the slot is
  // looked at before the cost.
  EXPECT_EQ(Refusal(Id(MsgId::EquipRefine), refine), "该位置没有装备");

  LogicSer::ReqEquipCombine two;
  two.CombineData = std::make_shared<LogicSer::CombineData>();
  two.CombineData->ItemUidMap.Set(pieces[0], true);
  two.CombineData->ItemUidMap.Set(pieces[1], true);
  EXPECT_EQ(Refusal(Id(MsgId::EquipCombine), two), "请放入三件相同的装备");
  // The map still holds the first two pieces, so this makes the required three.
  two.CombineData->ItemUidMap.Set(pieces[2], true);
  ASSERT_TRUE(Call<LogicSer::ResEquipCombine>(g(), Id(MsgId::EquipCombine), two).reply);
  // Earlier steps can cause item pushes under the same id; the match waits for the one that
  // carries the recipe's reward.
  auto made = WaitPush<LogicSer::ItemChangeNotify>(g(), Id(MsgId::ItemChangeNotify), 3s,
                                                   [&](const auto& p) { return Gives(p, recipe->Reward); });
  ASSERT_TRUE(made);
  // The push that brings the reward must also delete all three pieces. They share one ItemId, so
  // each is looked up by UUID.
  for (int64_t uid : pieces) {
    bool taken = false;
    for (const auto& i : made->List) taken = taken || (i->ItemUUID == uid && i->ChangeType == ChangeType::Del);
    EXPECT_TRUE(taken) << uid;
  }
}

TEST_F(CraftRequestsTest, FoundingABulletinAndLeavingAGuild) {
  LogicSer::ReqGuildCreateGuild found;
  found.GuildName = "新盟";
  EXPECT_EQ(Refusal(Id(MsgId::GuildCreateGuild), found), "你已经有工会了") << "the --guild guild";
  LogicSer::ReqAlterGuildBulletin bulletin;
  bulletin.Msg = "今晚攻城";
  // The role is still a plain member of the starting guild; the same request is accepted further
  // down, once it owns one.
  EXPECT_EQ(Refusal(Id(MsgId::AlterGuildBulletin), bulletin), "权限不足");
  auto left = Call<LogicSer::ResGuildLeaveGuild>(g(), Id(MsgId::GuildLeaveGuild), LogicSer::ReqGuildLeaveGuild{});
  ASSERT_TRUE(left.reply);
  EXPECT_TRUE(left.reply->Succeed);
  EXPECT_EQ(Refusal(Id(MsgId::GuildLeaveGuild), LogicSer::ReqGuildLeaveGuild{}), "你还没有工会");
  // Having left, the role passes the membership check, and the next condition, its level, shows
  // up.
  EXPECT_EQ(Refusal(Id(MsgId::GuildCreateGuild), found), "等级不足");

  EditRole([](devserver::StoredRole& r) { r.Info->Level = 40; });
  EXPECT_EQ(Refusal(Id(MsgId::GuildCreateGuild), found), "沃玛号角不足");
  Receive({{104, 1}, {1, 1'000'000}});
  found.GuildName = "逍遥阁";
  // A refused name must not use up the horn: only one was received, and the founding that follows
  // needs it.
  EXPECT_EQ(Refusal(Id(MsgId::GuildCreateGuild), found), "名字已被使用") << "a canned guild";
  found.GuildName = "新盟";
  auto founded = Call<LogicSer::ResGuildCreateGuild>(g(), Id(MsgId::GuildCreateGuild), found);
  ASSERT_TRUE(founded.reply);
  EXPECT_GE(founded.reply->GuildId, 1000);

  // Asks the server afresh on each call and returns the owner's name or a marker text. It uses
  // EXPECT_TRUE with an if because the ASSERT macros return without a value, which a lambda
  // returning a string does not allow.
  auto listed = [&] {
    auto list = Call<LogicSer::ResGuildList>(g(), Id(MsgId::GuildList), LogicSer::ReqGuildList{});
    EXPECT_TRUE(list.reply);
    if (list.reply)
      for (const auto& gi : list.reply->List)
        if (gi->GuildName.str() == "新盟") return gi->Owner.str();
    return std::string("(not listed)");
  };
  EXPECT_EQ(listed(), "勇士");

  ASSERT_TRUE(Call<LogicSer::ResAlterGuildBulletin>(g(), Id(MsgId::AlterGuildBulletin), bulletin).reply);
  // The founder receives the bulletin as a push, and the guild page read afterwards must show the
  // same text, so it is both announced and kept.
  auto pushed = WaitPush<LogicSer::GuildBulletinNotify>(g(), Id(MsgId::GuildBulletinNotify), 3s);
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->Bulletin.str(), "今晚攻城");
  auto page = Call<LogicSer::ResGuildPage>(g(), Id(MsgId::GuildPage), LogicSer::ReqGuildPage{});
  ASSERT_TRUE(page.reply);
  EXPECT_EQ(page.reply->Bulletin.str(), "今晚攻城");
  EXPECT_EQ(page.reply->Owner.str(), "勇士");

  ASSERT_TRUE(Call<LogicSer::ResGuildLeaveGuild>(g(), Id(MsgId::GuildLeaveGuild), LogicSer::ReqGuildLeaveGuild{}).reply);
  EXPECT_EQ(listed(), "(not listed)") << "the guild ends with its only member";
}

TEST_F(CraftRequestsTest, TradeMarketOffersBuyingAndTakingBack) {
  auto bag = Receive({{5, 2}, {2, 100000}});  // two "火球术" books and ingots
  ASSERT_TRUE(bag.count(5));
  LogicSer::ReqShopPutItemToSell put;
  // An offer names one stack in the bag by its UUID, not the kind of item; one of the two books is
  // put up.
  put.ItemUid = bag[5]->ItemUUID;
  put.Count = 1;
  put.NeedDiamond = 50;
  EXPECT_EQ(Refusal(Id(MsgId::ShopPutItemToSell), put), "元宝低于100");
  put.NeedDiamond = 200;
  ASSERT_TRUE(Call<LogicSer::ResShopPutItemToSell>(g(), Id(MsgId::ShopPutItemToSell), put).reply);
  auto own = Call<LogicSer::ResShowSelfSellItem>(g(), Id(MsgId::ShowSelfSellItem), LogicSer::ReqShowSelfSellItem{});
  ASSERT_TRUE(own.reply);
  ASSERT_EQ(own.reply->List.size(), 1u);
  const auto offer = own.reply->List[0];
  EXPECT_EQ(offer->Good->ItemId, 5);
  EXPECT_EQ(offer->Good->Count, 1);
  EXPECT_EQ(offer->Price->Count, 200);

  LogicSer::ReqShowShopItemList kind;
  // The selling request carried no type; the server assigned it, so it is taken from the offer to
  // ask for the right market page.
  kind.Tp = offer->SellType;
  auto market = Call<LogicSer::ResShowShopItemList>(g(), Id(MsgId::ShowShopItemList), kind);
  ASSERT_TRUE(market.reply);
  std::shared_ptr<LogicSer::SellBean> cannedOffer;
  bool listed = false;
  for (const auto& o : market.reply->List) {
    EXPECT_EQ(o->SellType, kind.Tp);
    listed = listed || o->Id.str() == offer->Id.str();
    // Belong holds the seller's UUID. The first offer of another seller is kept, because the role
    // may not buy its own.
    if (o->Belong != role->UUID && !cannedOffer) cannedOffer = o;
  }
  EXPECT_TRUE(listed);
  ASSERT_TRUE(cannedOffer) << "the rivals' stock";

  LogicSer::ReqShopBuyItemFromShop buy;
  buy.SellUid = offer->Id;
  EXPECT_EQ(Refusal(Id(MsgId::ShopBuyItemFromShop), buy), "不能购买自己的商品");
  buy.SellUid = "o-nothing";
  EXPECT_EQ(Refusal(Id(MsgId::ShopBuyItemFromShop), buy), "商品已下架");
  buy.SellUid = cannedOffer->Id;
  ASSERT_TRUE(Call<LogicSer::ResShopBuyItemFromShop>(g(), Id(MsgId::ShopBuyItemFromShop), buy).reply);
  EXPECT_TRUE(WaitPush<LogicSer::ItemChangeNotify>(g(), Id(MsgId::ItemChangeNotify), 3s,
                                                   [&](const auto& p) { return Gives(p, cannedOffer->Good->ItemId); }));
  auto history = Call<LogicSer::ResShopShowSelfHistory>(g(), Id(MsgId::ShopShowSelfHistory), LogicSer::ReqShopShowSelfHistory{});
  ASSERT_TRUE(history.reply);
  // Only the completed purchase counts: neither the two refused attempts nor the role's own unsold
  // offer enters the history.
  ASSERT_EQ(history.reply->List.size(), 1u);
  EXPECT_EQ(history.reply->List[0]->Id.str(), cannedOffer->Id.str());

  LogicSer::ReqShopGetBackItemInSell back;
  back.Uid.push_back(offer->Id);
  ASSERT_TRUE(Call<LogicSer::ResShopGetBackItemInSell>(g(), Id(MsgId::ShopGetBackItemInSell), back).reply);
  EXPECT_TRUE(WaitPush<LogicSer::ItemChangeNotify>(g(), Id(MsgId::ItemChangeNotify), 3s,
                                                   [](const auto& p) { return Gives(p, 5); }));
  // The offer ended when the book came back, so repeating the request cannot hand out a second
  // one.
  EXPECT_EQ(Refusal(Id(MsgId::ShopGetBackItemInSell), back), "商品已下架");
}

}  // namespace
}  // namespace devserver_test
