// The town shop (the town hub's service page "shopList", template "town/shopList"): each time
// it is shown it asks for the goods of the town the hub shows (TownPage::instance->curTown) and
// draws one ShopItem row per entry under "view/con"; a click on a row opens the item's
// description with a "购买" button, which asks how many (up to what the player can afford) and
// sends the purchase. The server sets the goods and prices and carries out the purchase; the
// bought goods reach the bag through its item-change push. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "protocol/logic/shop.h"

// One entry of ShopInfo, "goodsId#goodsCount#priceItemId#price".
struct ShopGoods {
  int32_t goodsId = 0;
  int32_t goodsCount = 0;
  int32_t priceId = 0;
  int32_t price = 0;
  // The ids are read leniently (0 when not a number); the count and the price must be whole
  // numbers. Nothing for a text of fewer than four parts or an unreadable count or price.
  static std::optional<ShopGoods> Parse(std::string_view info);
  // How many lots the player can pay for: the amount of the price item over the price; 0 for a
  // price of 0 or less; at most the largest count a request carries.
  int64_t Affordable() const;
};

// A row: the item slot holder "item", the name "Name", the currency icon "good", the price "price".
class ShopItem : public engine::BehaviourComponent {
 public:
  static constexpr const char* kBuy = "购买";
  static constexpr const char* kTooPoor = "货币不足，无法购买";

  ShopItem() = default;
  // A copy (a row made from the row template) binds its own children.
  ShopItem(const ShopItem& other) : engine::BehaviourComponent(other) {}
  ShopItem& operator=(const ShopItem&) = delete;

  engine::Ref<engine::Transform> itemSlot;
  engine::Ref<engine::Text> shopName;
  engine::Ref<engine::Image> priceImg;
  engine::Ref<engine::Text> priceCnt;

  // Binds the four children once.
  void load();
  // Draws the entry and binds its click. An entry whose ShopInfo cannot be read is logged and
  // its row hidden.
  void Show(const std::shared_ptr<LogicSer::ShopData>& data);

 private:
  static void Buy(int32_t entryId, const ShopGoods& goods);
  bool b_ = false;
};

class ShopPage : public engine::BehaviourComponent {
 public:
  engine::Ref<engine::Transform> content;  // "view/con"

  void OnWake() override;
  void OnActivate() override;
};
