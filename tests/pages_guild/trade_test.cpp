// The trade market: what the put-on listing takes, four cells to a row, the asking price, the
// put-on and buy requests, the market tab asking the server only when the kind changes, and its
// star filter.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "config/item_kind.h"
#include "engine/ui/dropdown.h"
#include "net/player/server_data.h"
#include "pages/social/trade.h"
#include "protocol/logic/shop.h"
#include "tables/items/item.h"
#include "tests/pages_guild/guild_fixture.h"

namespace {

using LogicSer::MsgId;

// The first item row (by id) that holds the condition, or 0.
int32_t FindItem(const std::function<bool(const PlanTable::Item&, bool equip)>& pred) {
  for (int32_t id = 1; id < 3000; ++id) {
    const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(id);
    if (!row) continue;
    LogicSer::Item probe;
    probe.ItemType = ItemKindLookup::GetItemType(id);
    if (pred(*row, Extend::IsEquip(probe))) return id;
  }
  return 0;
}

// The defaults, one piece with five stars, describe equipment that the put-on listing accepts;
// tests change a single value to get a piece it leaves out.
std::shared_ptr<LogicSer::Item> Item(int64_t uid, int32_t itemId, int64_t count = 1, int32_t star = 5) {
  auto it = std::make_shared<LogicSer::Item>();
  it->ItemUUID = uid;
  it->ItemId = itemId;
  it->Count = count;
  it->Star = star;
  it->ItemType = ItemKindLookup::GetItemType(itemId);
  return it;
}

class TradeTest : public guildtest::SubPageTest {
 protected:
  void SetUp() override {
    SubPageTest::SetUp();
    // The chosen kind is static, so it is set to weapons before each test and again afterwards;
    // one test switches it to another kind.
    Trade::tradeType = LogicSer::EquipType::ItemTypeWEAPON;
    // The lowest price of at least 100 gives the price checks a real floor to return to.
    equipId = FindItem([](const PlanTable::Item& r, bool equip) { return r.Shop && equip && r.Sellmin >= 100; });
    // A lot size above 1 is needed so that a lot one short of it still holds at least one item.
    stackId = FindItem([](const PlanTable::Item& r, bool equip) { return r.Shop && !equip && r.ShopSell > 1; });
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on both ids
    // being real rows.
    ASSERT_NE(equipId, 0);
    ASSERT_NE(stackId, 0);
    if (!h.Role().Package) h.Role().Package = std::make_shared<LogicSer::Package>();
  }
  void TearDown() override {
    Trade::tradeType = LogicSer::EquipType::ItemTypeWEAPON;
    SubPageTest::TearDown();
  }
  // Replaces the whole bag without raising a change event, so call it before Open.
  void Bag(std::vector<std::shared_ptr<LogicSer::Item>> items) { h.Role().Package->Items = std::move(items); }
  void Open() { MakePage("gamePlay/content/transaction", "transaction"); }
  const PlanTable::Item* Row(int32_t id) const { return extendOfConfig::GetConfigById<PlanTable::Item>(id); }

  // The list rows on screen, by the data index they show.
  engine::Transform* ListRow(int r) const {
    engine::SceneObject* go = h.Find(P("ScrollView/Viewport/Content/item_" + std::to_string(r)));
    return go && go->ownShown() ? go->transform() : nullptr;
  }
  int ShownCells() const {
    int n = 0;
    engine::SceneObject* content = h.Find(P("ScrollView/Viewport/Content"));
    for (engine::Transform* row : content->transform()->children()) {
      // A cell keeps its own shown flag when its row is hidden, so hidden rows have to be left out
      // before cells are counted.
      if (!row->sceneObject()->ownShown()) continue;
      for (engine::Transform* cell : row->children()) n += cell->sceneObject()->ownShown() ? 1 : 0;
    }
    return n;
  }
  // Clicks a child of cell k in row r, by default its button, and returns false when the row is
  // not on screen.
  bool TapCell(int r, int k, const char* child = "btn") {
    engine::Transform* row = ListRow(r);
    if (!row) return false;
    const bool ok = engine::EventRouter::Click(row->NthChild(k)->Find(child)->sceneObject());
    h.Step(100);
    return ok;
  }
  // Needs a row that is on screen; unlike TapCell it does not check for a missing one.
  std::string CellText(int r, int k, const char* path) const {
    return ListRow(r)->NthChild(k)->Find(path)->sceneObject()->GetComponent<engine::Text>()->text;
  }
  // Goes through a whole edit, because the typed price is corrected when the edit ends and not
  // while the text changes.
  void EndPriceEdit(const std::string& text) {
    auto* input = At(P("sellPage/page/price"))->GetComponent<engine::TextInput>();
    input->BeginEdit();
    input->SetText(text);
    input->EndEdit();
  }

  int32_t equipId = 0, stackId = 0;
};

// Each piece of equipment in the bag differs from the accepted one in a single point, so a wrong
// count points to one rule. The stack has 0 stars and is listed all the same: the star rule holds
// for equipment only.
TEST_F(TradeTest, PutOnListingTakesOnlyWhatMayBeSold) {
  auto super = Item(3, equipId);
  super->AttributeSuper = std::make_shared<LogicSer::Attribute>();
  auto sold = Item(5, equipId);
  sold->ShopTimes = 1;
  Bag({Item(1, equipId), Item(2, equipId, 1, 4), super, Item(4, stackId, 10, 0), sold});
  Open();
  // The five-star piece without extra attributes and the stack are listed; the four-star piece,
  // the piece with extra attributes and the one already traded are not.
  EXPECT_EQ(ShownCells(), 2);
  EXPECT_EQ(CellText(0, 0, "btn/Text"), "上架");
  // The price line belongs to offers on the market and stays hidden while own items are listed.
  EXPECT_FALSE(ListRow(0)->NthChild(0)->Find("price")->sceneObject()->ownShown());
  // The name filter.
  Type("idSearch", Row(stackId)->Name);
  EXPECT_EQ(ShownCells(), 1);
}

// With four cells to a row, 7 entries fill one row and three cells of the next; the eighth cell
// must be hidden. A filter without a match then has to hide the rows themselves, not just their
// cells.
TEST_F(TradeTest, SevenEntriesMakeTwoRowsAndNoneHidesTheOldRows) {
  std::vector<std::shared_ptr<LogicSer::Item>> bag;
  for (int i = 0; i < 7; ++i) bag.push_back(Item(10 + i, equipId));
  Bag(bag);
  Open();
  ASSERT_NE(ListRow(0), nullptr);
  ASSERT_NE(ListRow(1), nullptr);
  EXPECT_EQ(ListRow(2), nullptr);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(ListRow(0)->NthChild(k)->sceneObject()->ownShown()) << k;
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(ListRow(1)->NthChild(k)->sceneObject()->ownShown()) << k;
  EXPECT_FALSE(ListRow(1)->NthChild(3)->sceneObject()->ownShown());
  EXPECT_EQ(Trade::RowCount(7), 2);
  Type("idSearch", "没有这种东西");
  EXPECT_EQ(ShownCells(), 0);
  EXPECT_EQ(ShownChildren("ScrollView/Viewport/Content"), 0);
}

TEST_F(TradeTest, AskingPriceIsCutToHundredsAndRaisedToTheLowest) {
  struct Case {
    const char* typed;
    int32_t sellMin, price;
  } cases[] = {{"1299", 100, 1200}, {"50", 300, 300}, {"99", 0, 0}, {"", 300, 300}, {"一千", 200, 200}};
  for (const Case& c : cases) EXPECT_EQ(Trade::AskingPrice(c.typed, c.sellMin), c.price) << c.typed;

  Bag({Item(1, equipId)});
  Open();
  const PlanTable::Item* row = Row(equipId);
  ASSERT_TRUE(TapCell(0, 0));
  ASSERT_TRUE(On("sellPage"));
  EXPECT_EQ(TextOf("sellPage/page/Name"), row->Name);
  EXPECT_EQ(TextOf("sellPage/page/count/count"), std::to_string(row->ShopSell));
  // Cutting to hundreds takes off at most 99, so this price stays above the lowest one whatever
  // the row says: with a lowest price of 100, 1399 becomes 1300.
  const int32_t typed = row->Sellmin + 1299;
  EndPriceEdit(std::to_string(typed));
  EXPECT_EQ(At(P("sellPage/page/price"))->GetComponent<engine::TextInput>()->text(), std::to_string(typed / 100 * 100));
  ASSERT_TRUE(Tap("sellPage/page/btn"));
  // The page closes on the tap, before the server has answered.
  EXPECT_FALSE(On("sellPage"));
  auto req = h.Sent<LogicSer::ReqShopPutItemToSell>(MsgId::ShopPutItemToSell);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(req->ItemUid, 1);
  // The amount sent is the lot size from the item's row, the same number the sell page showed.
  EXPECT_EQ(req->Count, row->ShopSell);
  EXPECT_EQ(req->NeedDiamond, typed / 100 * 100);
  EXPECT_TRUE(h.LastRequest().needWait);
  h.Reply(MsgId::ShopPutItemToSell, LogicSer::ResShopPutItemToSell());
  h.Step(20);
  EXPECT_EQ(LastToast(), "上架成功");

  // A cleared field after a valid price puts the item on sale for the lowest price.
  h.ClearRequests();
  ASSERT_TRUE(TapCell(0, 0));
  EndPriceEdit("5000");
  // The second edit must replace the 5000 of the first; a page that kept the last valid price
  // would send 5000 here.
  EndPriceEdit("");
  EXPECT_EQ(At(P("sellPage/page/price"))->GetComponent<engine::TextInput>()->text(), std::to_string(row->Sellmin));
  ASSERT_TRUE(Tap("sellPage/page/btn"));
  req = h.Sent<LogicSer::ReqShopPutItemToSell>(MsgId::ShopPutItemToSell);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(req->NeedDiamond, row->Sellmin);
}

// One item short of the lot size is refused at the tap, before the sell page opens.
TEST_F(TradeTest, TooSmallALotIsRefused) {
  const PlanTable::Item* row = Row(stackId);
  Bag({Item(1, stackId, row->ShopSell - 1, 0)});
  Open();
  ASSERT_TRUE(TapCell(0, 0));
  EXPECT_EQ(LastToast(), "数量不得低于 " + std::to_string(row->ShopSell) + "，无法上架");
  EXPECT_FALSE(On("sellPage"));
}

TEST_F(TradeTest, MarketAsksOnKindChangesAndFiltersNamesLocally) {
  Bag({});
  Open();
  ASSERT_TRUE(Tap("Btns/allSellListTag"));
  auto req = h.Sent<LogicSer::ReqShowShopItemList>(MsgId::ShowShopItemList);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(req->Tp, LogicSer::EquipType::ItemTypeWEAPON);
  EXPECT_EQ(req->MinStar, 0);
  EXPECT_TRUE(h.LastRequest().needWait);

  auto offer = [&](const char* id, int32_t itemId, const char* seller) {
    auto o = std::make_shared<LogicSer::SellBean>();
    o->Id = id;
    o->Good = Item(0, itemId);
    // The kind is set by hand because the piece found in SetUp may be any equipment, while the
    // market shows only offers of the chosen kind.
    o->Good->ItemType = LogicSer::EquipType::ItemTypeWEAPON;
    o->Price = std::make_shared<LogicSer::SimpleItem>();
    o->Price->Count = 300;
    o->BelongName = seller;
    return o;
  };
  LogicSer::ResShowShopItemList res;
  // The first offer names a seller and the second does not: the button shows the seller's name if
  // there is one, and otherwise the word for buying.
  res.List = {offer("a", equipId, "卖家"), offer("b", equipId, ""), offer("c", equipId, "")};
  res.List[2]->Good->ItemType = LogicSer::EquipType::ItemTypeRING;  // another kind: not shown
  h.Reply(MsgId::ShowShopItemList, res);
  h.Step(20);
  EXPECT_EQ(ShownCells(), 2);
  EXPECT_EQ(CellText(0, 0, "btn/Text"), "卖家");
  EXPECT_EQ(CellText(0, 1, "btn/Text"), "购买");
  EXPECT_EQ(CellText(0, 0, "price"), "元宝 :300");

  // The first filter change asks again; a name typed afterwards filters the stored reply.
  h.ClearRequests();
  Type("idSearch", Row(equipId)->Name);
  ASSERT_EQ(h.RequestsOf(MsgId::ShowShopItemList).size(), 1u);
  // This reply becomes the stored list that the name filter works on from here.
  h.Reply(MsgId::ShowShopItemList, res);
  h.Step(20);
  h.ClearRequests();
  Type("idSearch", "没有这种东西");
  EXPECT_TRUE(h.RequestsOf(MsgId::ShowShopItemList).empty());
  EXPECT_EQ(ShownCells(), 0);
  // An empty name brings both offers back without a request, so filtering has not removed anything
  // from the stored reply.
  Type("idSearch", "");
  EXPECT_EQ(ShownCells(), 2);
  // Choosing another kind asks the server for it.
  At(P("ddnType"))->GetComponent<engine::Dropdown>()->SetValue(1);
  req = h.Sent<LogicSer::ReqShowShopItemList>(MsgId::ShowShopItemList);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(req->Tp, LogicSer::EquipType::ItemTypeCLOTHMAN);
  EXPECT_EQ(Trade::tradeType, LogicSer::EquipType::ItemTypeCLOTHMAN);
}

TEST_F(TradeTest, TheStarChoiceShowsOffersOfAtLeastThatStarAndAsksForEveryStar) {
  Bag({});
  Open();
  auto* stars = At(P("ddnStar"))->GetComponent<engine::Dropdown>();
  ASSERT_EQ(stars->options.size(), 6u);
  EXPECT_EQ(stars->options[0].text, "全部星级");
  EXPECT_EQ(stars->options[3].text, "3星以上");
  EXPECT_EQ(stars->options[5].text, "5星");
  ASSERT_TRUE(Tap("Btns/allSellListTag"));
  LogicSer::ResShowShopItemList res;
  // The stars are out of order and 1 is missing, so the numbers shown depend on the comparison and
  // not on the position in the list.
  for (int32_t star : {0, 2, 3, 5, 4}) {
    auto o = std::make_shared<LogicSer::SellBean>();
    o->Id = "s" + std::to_string(star);
    o->Good = Item(0, equipId, 1, star);
    o->Good->ItemType = LogicSer::EquipType::ItemTypeWEAPON;
    res.List.push_back(o);
  }
  h.Reply(MsgId::ShowShopItemList, res);
  h.Step(20);
  EXPECT_EQ(ShownCells(), 5);

  struct Case {
    int option;
    int shown;
    bool asks;
  };
  // The first change asks the server again (for every star), the later ones filter the reply.
  for (const Case& c : {Case{3, 3, true}, Case{5, 1, false}, Case{1, 4, false}, Case{0, 5, false}}) {
    h.ClearRequests();
    stars->SetValue(c.option);
    auto req = h.Sent<LogicSer::ReqShowShopItemList>(MsgId::ShowShopItemList);
    EXPECT_EQ(req != nullptr, c.asks) << c.option;
    if (req) {
      // Even with 3 stars chosen the request asks for every star. The later choices depend on
      // this: option 1 needs the 2-star offer, which a narrower reply would not hold.
      EXPECT_EQ(req->MinStar, 0);
      h.Reply(MsgId::ShowShopItemList, res);
      h.Step(20);
    }
    EXPECT_EQ(ShownCells(), c.shown) << stars->options[static_cast<size_t>(c.option)].text;
  }
}

// Buys the second of two offers, so that a mix-up of cell and offer shows in the id sent as well
// as in the cell that disappears.
TEST_F(TradeTest, BuyingHidesTheCellOnTheReply) {
  Bag({});
  Open();
  ASSERT_TRUE(Tap("Btns/allSellListTag"));
  LogicSer::ResShowShopItemList res;
  for (const char* id : {"x1", "x2"}) {
    auto o = std::make_shared<LogicSer::SellBean>();
    o->Id = id;
    o->Good = Item(0, equipId);
    o->Good->ItemType = LogicSer::EquipType::ItemTypeWEAPON;
    res.List.push_back(o);
  }
  h.Reply(MsgId::ShowShopItemList, res);
  h.Step(20);
  ASSERT_TRUE(TapCell(0, 1));
  EXPECT_EQ(LastQuestion(), "确认购买");
  ASSERT_TRUE(h.PressYes());
  auto req = h.Sent<LogicSer::ReqShopBuyItemFromShop>(MsgId::ShopBuyItemFromShop);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(req->SellUid.str(), "x2");
  EXPECT_TRUE(h.LastRequest().needWait);
  // The reply is read as the reply's own record.
  h.Reply(MsgId::ShopBuyItemFromShop, LogicSer::ResShopBuyItemFromShop());
  h.Step(20);
  EXPECT_EQ(LastToast(), "购买成功");
  // The bought cell is hidden where it stands, with no new list from the server, and the first
  // offer keeps its place.
  EXPECT_FALSE(ListRow(0)->NthChild(1)->sceneObject()->ownShown());
  EXPECT_TRUE(ListRow(0)->NthChild(0)->sceneObject()->ownShown());
}

}  // namespace
