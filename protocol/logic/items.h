#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/serializer/record.h"
#include "protocol/shared/item.h"
#include "protocol/shared/shared_enums.h"

// Game-server messages that use, sell, wear and store items, strengthen, refine, combine,
// dismantle and socket equipment, fill the equipment collection and switch appearances, and the
// two pushes that change items. Requests name a held item by its ItemUUID; Item entries built by
// the client carry only ItemUUID and Count.
namespace LogicSer {

// One combine of three items: their ItemUUIDs as keys, every value true.
struct CombineData : Serializer::ISerializable {
  OrderedMap<int64_t, bool> ItemUidMap;
  QUORIN_RECORD(ItemUidMap)
};

// The state of one equipment collection set: member item id -> the item put in for it.
struct EquipCollection : Serializer::ISerializable {
  int32_t CnfId = 0;
  OrderedMap<int32_t, std::shared_ptr<Item>> ItemEquipCollection;
  QUORIN_RECORD(CnfId, ItemEquipCollection)
};

// 2004: UseType 1 use, 2 sell.
struct ReqUsedItem : Serializer::ISerializable {
  int32_t UseType = 0;
  std::vector<std::shared_ptr<Item>> List;
  QUORIN_RECORD(UseType, List)
};
struct ResUsedItem : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2005: Type 1 wears the bag item ItemUid into Index; Type 2 takes off the slot whose number is
// in ItemUid (Index absent).
struct ReqEquipItem : Serializer::ISerializable {
  EquipIndex Index = EquipIndex::NoneEquip;
  int64_t ItemUid = 0;
  int32_t Type = 0;
  QUORIN_RECORD(Index, ItemUid, Type)
};
struct ResEquipItem : Serializer::ISerializable {
  std::shared_ptr<Item> CurWearing;
  bool TakeOff = false;
  EquipIndex Index = EquipIndex::NoneEquip;
  QUORIN_RECORD(CurWearing, TakeOff, Index)
};

// 2008: puts the owned appearance Cnf on, or takes it off.
struct ReqChangeFashionWearing : Serializer::ISerializable {
  int32_t Cnf = 0;
  QUORIN_RECORD(Cnf)
};
struct ResChangeFashionWearing : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2014: the whole warehouse entry moves to the bag.
struct ReqTakeItemFormStorage : Serializer::ISerializable {
  int64_t ItemUid = 0;
  QUORIN_RECORD(ItemUid)
};
struct ResTakeItemFormStorage : Serializer::ISerializable {
  bool Succeed = false;
  QUORIN_RECORD(Succeed)
};

// 2015: the whole bag entry moves to the warehouse.
struct ReqInsertItemToStorage : Serializer::ISerializable {
  int64_t ItemUid = 0;
  QUORIN_RECORD(ItemUid)
};
struct ResInsertItemToStorage : Serializer::ISerializable {
  bool Succeed = false;
  QUORIN_RECORD(Succeed)
};

// 2016: the warehouse contents.
struct ReqGetStorageData : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResGetStorageData : Serializer::ISerializable {
  std::vector<std::shared_ptr<Item>> List;
  QUORIN_RECORD(List)
};

// 2017: strengthen a worn slot.
struct ReqStrengthEquipSlot : Serializer::ISerializable {
  EquipIndex Index = EquipIndex::NoneEquip;
  QUORIN_RECORD(Index)
};
struct ResStrengthEquipSlot : Serializer::ISerializable {
  int32_t CurLevel = 0;
  EquipIndex Index = EquipIndex::NoneEquip;
  QUORIN_RECORD(CurLevel, Index)
};

// 2045: three items of one ItemId.
struct ReqEquipCombine : Serializer::ISerializable {
  std::shared_ptr<LogicSer::CombineData> CombineData;
  QUORIN_RECORD(CombineData)
};
struct ResEquipCombine : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2046: any number of triples.
struct ReqEquipCombineAll : Serializer::ISerializable {
  std::vector<std::shared_ptr<CombineData>> CombineMapList;
  QUORIN_RECORD(CombineMapList)
};
struct ResEquipCombineAll : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2069: collection table id -> the set's state, and the sum of all sets' bonuses.
struct ReqEquipCollectionInfo : Serializer::ISerializable {
  QUORIN_RECORD()
};
struct ResEquipCollectionInfo : Serializer::ISerializable {
  OrderedMap<int32_t, std::shared_ptr<EquipCollection>> CollectionInfo;
  std::shared_ptr<Attribute> TotalAttribute;
  QUORIN_RECORD(CollectionInfo, TotalAttribute)
};

// 2070: put a bag item into the collection set CnfId.
struct ReqPutEquipOn : Serializer::ISerializable {
  int64_t ItemUid = 0;
  int32_t CnfId = 0;
  QUORIN_RECORD(ItemUid, CnfId)
};
struct ResPutEquipOn : Serializer::ISerializable {
  std::shared_ptr<EquipCollection> NewCnf;
  std::shared_ptr<Attribute> TotalAttribute;
  QUORIN_RECORD(NewCnf, TotalAttribute)
};

// 2071: refine the item of a worn slot; CurLv is its Star now, StarAttribute its AttributeSuper.
struct ReqEquipRefine : Serializer::ISerializable {
  EquipIndex Index = EquipIndex::NoneEquip;
  QUORIN_RECORD(Index)
};
struct ResEquipRefine : Serializer::ISerializable {
  int32_t CurLv = 0;
  std::shared_ptr<Attribute> StarAttribute;
  QUORIN_RECORD(CurLv, StarAttribute)
};

// 2072: dismantle equipment; List is the item-change list of the dismantling.
struct ReqTakePartEquipRefine : Serializer::ISerializable {
  std::vector<int64_t> ItemUid;
  QUORIN_RECORD(ItemUid)
};
struct ResTakePartEquipRefine : Serializer::ISerializable {
  bool Succeed = false;
  std::vector<std::shared_ptr<Item>> List;
  QUORIN_RECORD(Succeed, List)
};

// 2098: strengthen a special ring.
struct ReqStrengthSpRing : Serializer::ISerializable {
  int64_t RingUid = 0;
  QUORIN_RECORD(RingUid)
};
struct ResStrengthSpRing : Serializer::ISerializable {
  bool Succeed = false;
  QUORIN_RECORD(Succeed)
};

// 2103: try to open a hole in a ring; SlotIdArray is the ring's holes afterwards.
struct ReqRandomDigEquipSlot : Serializer::ISerializable {
  int64_t ItemUid = 0;
  QUORIN_RECORD(ItemUid)
};
struct ResRandomDigEquipSlot : Serializer::ISerializable {
  bool Succeed = false;
  std::vector<int32_t> SlotIdArray;
  QUORIN_RECORD(Succeed, SlotIdArray)
};

// 2049
struct ReqSpecialCombine : Serializer::ISerializable {
  std::vector<int64_t> Uid;
  QUORIN_RECORD(Uid)
};
struct ResSpecialCombine : Serializer::ISerializable {
  QUORIN_RECORD()
};

// 2064
struct ReqUnlockItemLooks : Serializer::ISerializable {
  int64_t Uid = 0;
  QUORIN_RECORD(Uid)
};
struct ResUnlockItemLooks : Serializer::ISerializable {
  std::shared_ptr<Attribute> ItemAttribute;
  QUORIN_RECORD(ItemAttribute)
};

// 3003: item changes, to be shown to the player when Show.
struct ItemChangeNotify : Serializer::ISerializable {
  std::vector<std::shared_ptr<Item>> List;
  bool Show = false;
  QUORIN_RECORD(List, Show)
};

// 3002: the whole worn set, keyed by EquipIndex value.
struct EquipListFlashNotify : Serializer::ISerializable {
  OrderedMap<int32_t, std::shared_ptr<Item>> List;
  QUORIN_RECORD(List)
};

}  // namespace LogicSer
