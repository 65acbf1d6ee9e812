// The town shop: the goods asked for the town shown, rows drawn and unreadable entries left out,
// and the purchase through the item window, the quantity picker and the buy request.
#include <string>
#include <vector>

#include "battle/town_page.h"
#include "config/config_manager.h"
#include "shell/items/item_show.h"
#include "pages/social/shop_page.h"
#include "protocol/logic/msg_id.h"
#include "protocol/logic/shop.h"
#include "shell/widgets/count_page.h"
#include "tables/items/item.h"
#include "tests/pages_hub/hub_fixture.h"

namespace {

// Takes the town shop from its goods list to the buy request. The page asks for the goods of
// TownPage's current town when it is shown, Goods answers with entries whose ShopInfo is four
// parts joined by #, and Buy goes through the item window as a player would. What happens next
// depends on the purse: a refusal, one lot bought at once, or the quantity picker. SetUp therefore
// has to supply the item window and a town before Show, and the purse is set before a row is
// bought.
class ShopTest : public hubtest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    PlanTable::ConfigManager::GetInstance();
    // Buy reaches the item window through ItemShow's single instance, so one has to stand in the
    // scene before a row is pressed.
    auto window = ScriptHost::ResourcesLoader::LoadPrefab(ItemShow::kPrefab);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Instantiate(h.ui().transform()), nullptr);
    // The town hub the shop asks the town of.
    townObj = engine::SceneObject::Create("town");
    townObj->transform()->AttachTo(UIManager::instance->uiGroup.get());
    town = townObj->AddComponent<TownPage>();
    TownPage::instance = engine::Ref<TownPage>(town);
    // The number the goods request has to carry; it must be set before the shop is shown, which is
    // when the shop asks.
    town->curTown = 7;
    h.ClearLogs();
  }
  void TearDown() override {
    // The reference is static and would carry this test's town into the next one.
    TownPage::instance = engine::Ref<TownPage>();
    HubTest::TearDown();
  }
  // The shop made from its template and shown.
  void Show() {
    auto tmpl = ScriptHost::ResourcesLoader::LoadPrefab("town/shopList");
    ASSERT_NE(tmpl, nullptr);
    shop = tmpl->Instantiate(UIManager::instance->uiGroup.get());
    ASSERT_NE(shop, nullptr);
    shop->SetShown(true);
    h.Step(20);
  }
  static std::shared_ptr<LogicSer::ShopData> Entry(int32_t id, std::string info) {
    auto e = std::make_shared<LogicSer::ShopData>();
    e->Id = id;
    e->ShopInfo = std::move(info);
    return e;
  }
  std::vector<engine::Transform*> Rows() const { return ShownChildren(shop->Path() + "/view/con"); }
  static std::string T(engine::Transform* row, const char* child) { return TextOf(row, child); }
  // Opens the row's item window and presses its "购买".
  void Buy(engine::Transform* row) {
    ASSERT_TRUE(Press(row));
    engine::Transform* card = ItemShow::GetInstance()->content()->NthChild(0);
    // The window may hold several buttons, some of them hidden, so the right one is found by its
    // label among those visible in the tree.
    for (engine::Transform* b : card->Find("btnGroup")->children()) {
      auto* label = b->Find("val")->sceneObject()->GetComponent<engine::Text>();
      if (b->sceneObject()->shownInTree() && label->text == ShopItem::kBuy) {
        ASSERT_TRUE(Press(b));
        return;
      }
    }
    // Reached when no visible button carries the label, as a match returns from inside the loop.
    FAIL() << "no 购买 button on the item window";
  }
  void Goods(std::vector<std::shared_ptr<LogicSer::ShopData>> list) {
    LogicSer::ResShopData res;
    res.List = std::move(list);
    h.Reply(LogicSer::MsgId::ShopData, res);
    h.Step(40);
  }

  engine::SceneObject* townObj = nullptr;
  TownPage* town = nullptr;
  engine::SceneObject* shop = nullptr;
};

TEST_F(ShopTest, GoodsOfTheTownAreDrawnAndUnreadableEntriesLeftOut) {
  Show();
  auto ask = h.Sent<LogicSer::ReqShopData>(LogicSer::MsgId::ShopData);
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->TownId, 7);
  EXPECT_FALSE(h.LastRequest().needWait);
  const auto* potion = extendOfConfig::GetConfigById<PlanTable::Item>(117);
  ASSERT_NE(potion, nullptr);
  // The parts are goods id, count, currency and price, so entry 1 is five of item 117 for 300.
  // Entry 2 lacks a part, entry 3 has x as its count and entry 4 a price of 3.5, and all three are
  // dropped. Entry 5 stays, as its bad parts are the id and the currency, and the null is passed
  // over.
  Goods({Entry(1, "117#5#1#300"), Entry(2, "117#5#1"), Entry(3, "117#x#1#300"), Entry(4, "117#5#1#3.5"),
         Entry(5, "abc#2#zz#40"), nullptr});
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u) << "fewer than four parts, or a count or price that is no number, is dropped";
  EXPECT_EQ(T(rows[0], "Name"), potion->Name);
  EXPECT_EQ(T(rows[0], "price"), "300");
  // The slot text joins item id and count, both taken from the entry.
  EXPECT_EQ(Slots(rows[0]->Find("item")->sceneObject()->Path()), (std::vector<std::string>{"117#5"}));
  EXPECT_EQ(T(rows[1], "Name"), "") << "goods id read leniently as 0: no row, no name";
  EXPECT_EQ(T(rows[1], "price"), "40");
  EXPECT_TRUE(h.Logged("entry 2 has an unreadable ShopInfo"));
  EXPECT_TRUE(h.Logged("entry 4 has an unreadable ShopInfo"));

  // Shown again: asked again, and an empty list leaves no rows.
  shop->SetShown(false);
  // Leaves just the request sent by the second showing to be counted.
  h.ClearRequests();
  shop->SetShown(true);
  h.Step(20);
  ASSERT_EQ(h.RequestsOf(LogicSer::MsgId::ShopData).size(), 1u);
  Goods({});
  EXPECT_TRUE(Rows().empty());
}

TEST_F(ShopTest, WhatThePlayerCanAffordDecidesBetweenRefusalOneLotAndThePicker) {
  struct Case {
    const char* info;
    int64_t gold, ingots;
    int64_t picker;  // 0: no picker
    int32_t sent;    // count sent at once; 0: none
  };
  const Case cases[] = {
      {"117#1#1#0", 1000, 1000, 0, 0},      // a price of 0 buys nothing
      {"117#1#1#300", 299, 100000, 0, 0},   // gold from the currency, not enough for one lot
      {"117#1#1#300", 599, 0, 0, 1},        // exactly one lot: bought at once
      {"117#1#2#50", 0, 260, 5, 0},         // ingots: 260 / 50 = 5 in the picker
  };
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info);
    // Both purses are set in each round, so that nothing is left over from the round before. In
    // the second case 100000 ingots must not help, since currency 1 is gold and 299 buys no lot at
    // 300.
    ServerData::SetGoldCnt(c.gold);
    ServerData::SetDiamondCnt(c.ingots);
    Goods({Entry(9, c.info)});
    h.ClearRequests();
    // Toasts pile up over the rounds, so a refusal is proved by one more than before.
    const size_t toasts = h.ToastTexts().size();
    Buy(Rows().at(0));
    // The picker opens from two lots on: 599 / 300 gives one lot, which is sent at once, while 260
    // / 50 gives five.
    const bool pickerShown = CountPage::instance->sceneObject()->shownInTree();
    EXPECT_EQ(pickerShown, c.picker > 0);
    if (pickerShown) {
      EXPECT_EQ(CountPage::instance->maxNum, c.picker);
    }
    // While the picker is open nothing has been sent yet; the request waits for its button.
    auto buy = h.Sent<LogicSer::ReqBuyShopItem>(LogicSer::MsgId::BuyShopItem);
    if (c.sent) {
      ASSERT_NE(buy, nullptr);
      EXPECT_EQ(buy->CnfId, 9);
      EXPECT_EQ(buy->Count, c.sent);
      EXPECT_TRUE(h.LastRequest().needWait);
      h.Reply(LogicSer::MsgId::BuyShopItem, LogicSer::ResBuyShopItem{});
      h.Step(40);
    } else {
      EXPECT_EQ(buy, nullptr);
    }
    if (!c.picker && !c.sent) {
      ASSERT_EQ(h.ToastTexts().size(), toasts + 1);
      EXPECT_EQ(LastToast(), ShopItem::kTooPoor);
    }
    if (pickerShown) {
      // Chooses 4 of the 5 possible, so that the count sent is seen to be the chosen one and not
      // the maximum or 1.
      CountPage::instance->curNum = 4;
      ASSERT_TRUE(Press(CountPage::instance->sceneObject()->Path() + "/page/btn"));
      buy = h.Sent<LogicSer::ReqBuyShopItem>(LogicSer::MsgId::BuyShopItem);
      ASSERT_NE(buy, nullptr);
      EXPECT_EQ(buy->Count, 4);
    }
  }
}

TEST_F(ShopTest, AffordableLotsAreClampedToWhatARequestCarries) {
  // At a price of 1 this gold would pay for 1099511627776 lots, far beyond what the picker allows.
  ServerData::SetGoldCnt(int64_t{1} << 40);
  const auto goods = ShopGoods::Parse("117#1#1#1");
  ASSERT_TRUE(goods);
  EXPECT_EQ(goods->Affordable(), CountPage::kMaxCount);
}

}  // namespace

namespace {

// The shop as the town hub of the world map mounts it from its own template.
class ShopRoadTest : public hubtest::HubTest {};

TEST_F(ShopRoadTest, TheTownHubMountsTheShopFirstAndItAsksForThatTownsGoods) {
  PlanTable::ConfigManager::GetInstance();
  h.Role().Level = 30;
  h.Role().MapId = 1;
  auto tpl = ScriptHost::ResourcesLoader::LoadPrefab("map/mapPage");
  ASSERT_NE(tpl, nullptr);
  engine::SceneObject* map = tpl->Instantiate(UIManager::instance->uiGroup.get());
  ASSERT_NE(map, nullptr);
  UIManager::SetUI(map, UIManager::UIType::MapPage, false);
  h.Step(20);
  // Opening the map may send requests of its own; from here on they come from pressing the town.
  h.ClearRequests();
  const std::string page = "Canvas/ROOT/uiGroup/mapPage/mapPage/";
  engine::Transform* row = nullptr;
  for (engine::Transform* r : ShownChildren(page + "mainTown/view/Content"))
    if (TextOf(r, "Name") == "盟重土城") row = r;
  // The town is looked up by name, so its place in the list may change, but the map of MapId 1 has
  // to show it.
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(Press(row));
  ASSERT_TRUE(TownPage::instance);
  // Looks for an active node, so a shop that is mounted but hidden would fail here.
  engine::SceneObject* shop = h.FindActive(page + "town/contentView/shopList");
  ASSERT_NE(shop, nullptr);
  EXPECT_NE(shop->GetComponent<ShopPage>(), nullptr);
  auto ask = h.Sent<LogicSer::ReqShopData>(LogicSer::MsgId::ShopData);
  ASSERT_NE(ask, nullptr);
  // Compared with the hub's own town, not a fixed number, so the check holds whatever id the town
  // has.
  EXPECT_EQ(ask->TownId, TownPage::instance->curTown);
  LogicSer::ResShopData res;
  auto e = std::make_shared<LogicSer::ShopData>();
  e->Id = 1;
  e->ShopInfo = "117#5#1#300";
  res.List = {e};
  h.Reply(LogicSer::MsgId::ShopData, res);
  h.Step(40);
  // One entry in, one row out: the mounted shop also draws the reply, as the shop made alone does.
  ASSERT_EQ(ShownChildren(shop->Path() + "/view/con").size(), 1u);
}

}  // namespace
