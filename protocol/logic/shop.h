#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/serializer/record.h"
#include "protocol/shared/item.h"
#include "protocol/shared/shared_enums.h"

// Game-server messages of the town shop, the daily purchase list and the trade market, where
// players offer items for ingots and buy each other's offers.
namespace LogicSer {

// One entry of a town shop. ShopInfo is goodsItemId#goodsCount#priceItemId#priceCount.
struct ShopData : Serializer::ISerializable {
  int32_t Id = 0;  // sent back as ReqBuyShopItem::CnfId
  NullableString ShopInfo;
  QUORIN_RECORD(Id, ShopInfo)
};

// One offer on the trade market.
struct SellBean : Serializer::ISerializable {
  NullableString Id;  // sent as ReqShopBuyItemFromShop::SellUid
  int64_t PutOnTimeSec = 0;
  EquipType SellType = EquipType::ItemTypeCLOTHWOMAN;
  std::shared_ptr<Item> Good;
  std::shared_ptr<SimpleItem> Price;
  int64_t Belong = 0;  // the seller's role id
  NullableString BelongName;
  QUORIN_RECORD(Id, PutOnTimeSec, SellType, Good, Price, Belong, BelongName)
};

// 2006: the goods of the shop of town TownId.
struct ReqShopData : Serializer::ISerializable {
  int32_t TownId = 0;
  QUORIN_RECORD(TownId)
};
struct ResShopData : Serializer::ISerializable {
  std::vector<std::shared_ptr<LogicSer::ShopData>> List;
  QUORIN_RECORD(List)
};

// 2007: Count purchases of the entry CnfId.
struct ReqBuyShopItem : Serializer::ISerializable {
  int32_t CnfId = 0;
  int32_t Count = 0;
  QUORIN_RECORD(CnfId, Count)
};
struct ResBuyShopItem : Serializer::ISerializable {
  bool Succeed = false;
  QUORIN_RECORD(Succeed)
};

// 2047
struct ReqPerDayBuyList : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResPerDayBuyList : Serializer::ISerializable {
  std::vector<int32_t> CanBuyId;
  QUORIN_RECORD(CanBuyId)
};

// 2074: the offers of one item type.
struct ReqShowShopItemList : Serializer::ISerializable {
  EquipType Tp = EquipType::ItemTypeCLOTHWOMAN;
  int32_t MinStar = 0;
  QUORIN_RECORD(Tp, MinStar)
};
struct ResShowShopItemList : Serializer::ISerializable {
  std::vector<std::shared_ptr<SellBean>> List;
  QUORIN_RECORD(List)
};

// 2075: offer Count pieces of a bag item for NeedDiamond ingots.
struct ReqShopPutItemToSell : Serializer::ISerializable {
  int64_t ItemUid = 0;
  int32_t Count = 0;
  int32_t NeedDiamond = 0;
  QUORIN_RECORD(ItemUid, Count, NeedDiamond)
};
struct ResShopPutItemToSell : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2076: buy an offer. The reply on this id is read with ReqShopBuyItemFromShop as well; a body
// of ResShopBuyItemFromShop (the single byte 01) reads as one without SellUid.
struct ReqShopBuyItemFromShop : Serializer::ISerializable {
  NullableString SellUid;
  QUORIN_RECORD(SellUid)
};
struct ResShopBuyItemFromShop : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2077: take own offers back.
struct ReqShopGetBackItemInSell : Serializer::ISerializable {
  std::vector<NullableString> Uid;
  QUORIN_RECORD(Uid)
};
struct ResShopGetBackItemInSell : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2078: the player's own trade history.
struct ReqShopShowSelfHistory : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResShopShowSelfHistory : Serializer::ISerializable {
  std::vector<std::shared_ptr<SellBean>> List;
  QUORIN_RECORD(List)
};

// 2079: the player's own offers on sale.
struct ReqShowSelfSellItem : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResShowSelfSellItem : Serializer::ISerializable {
  std::vector<std::shared_ptr<SellBean>> List;
  QUORIN_RECORD(List)
};

// 2080
struct ReqShopBuyTreadPointLevel : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResShopBuyTreadPointLevel : Serializer::ISerializable {
  int32_t Max = 0;
  QUORIN_RECORD(Max)
};

// 2081
struct ReqShopCheckPassword : Serializer::ISerializable {
  NullableString Password;
  NullableString Uid;
  QUORIN_RECORD(Password, Uid)
};
struct ResShopCheckPassword : Serializer::ISerializable {
  QUORIN_RECORD()
};

}  // namespace LogicSer
