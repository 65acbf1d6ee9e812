#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/serializer/record.h"
#include "protocol/shared/shared_enums.h"

namespace LogicSer {

using Serializer::NullableString;
using Serializer::OrderedMap;

// The 29 combat statistics. Design-table cells name a statistic by its 1-based field number.
struct Attribute : Serializer::ISerializable {
  int32_t Hpmax = 0;
  int32_t Mpmax = 0;
  int32_t Atkmin = 0;
  int32_t Atkmax = 0;
  int32_t Defmin = 0;
  int32_t Defmax = 0;
  int32_t DmgIncr = 0;
  int32_t DmgDesc = 0;
  int32_t Critical = 0;
  int32_t CriticalDmg = 0;
  int32_t Hit = 0;
  int32_t Luck = 0;
  int32_t AtkSpeed = 0;
  int32_t ExpUp = 0;
  int32_t SuckDmg = 0;
  int32_t Dodge = 0;
  int32_t WorldExp = 0;
  int32_t HpRecover = 0;
  int32_t MpRecover = 0;
  int32_t PoisonDmg = 0;
  int32_t SharkDmg = 0;
  int32_t FireDmg = 0;
  int32_t ThroughDmg = 0;
  int32_t IceDmg = 0;
  int32_t AntiPoison = 0;
  int32_t AntiShark = 0;
  int32_t AntiFire = 0;
  int32_t AntiThrough = 0;
  int32_t AntiIce = 0;
  QUORIN_RECORD(Hpmax, Mpmax, Atkmin, Atkmax, Defmin, Defmax, DmgIncr, DmgDesc, Critical, CriticalDmg, Hit,
                Luck, AtkSpeed, ExpUp, SuckDmg, Dodge, WorldExp, HpRecover, MpRecover, PoisonDmg, SharkDmg,
                FireDmg, ThroughDmg, IceDmg, AntiPoison, AntiShark, AntiFire, AntiThrough, AntiIce)
};

// One item or piece of equipment. Count 0 means no item.
struct Item : Serializer::ISerializable {
  LogicSer::ChangeType ChangeType = LogicSer::ChangeType::Add;  // only in item-change lists
  int64_t ItemUUID = 0;
  int64_t Count = 0;
  int32_t ItemId = 0;
  int32_t Star = 0;  // quality 1-5; other values show white
  std::shared_ptr<LogicSer::Attribute> AttributeSuper;
  int32_t LuckPlus = 0;
  EquipType ItemType = EquipType::ItemTypeCLOTHWOMAN;
  int32_t ShopTimes = 0;
  int32_t NeedLook = 0;
  int32_t RuneId = 0;
  std::vector<int32_t> SlotIdArray;
  QUORIN_RECORD(ChangeType, ItemUUID, Count, ItemId, Star, AttributeSuper, LuckPlus, ItemType, ShopTimes, NeedLook,
                RuneId, SlotIdArray)
};

// The bag.
struct Package : Serializer::ISerializable {
  std::vector<std::shared_ptr<Item>> Items;
  QUORIN_RECORD(Items)
};

// An item id with a count (mail attachments, market prices).
struct SimpleItem : Serializer::ISerializable {
  int32_t ItemId = 0;
  int64_t Count = 0;
  QUORIN_RECORD(ItemId, Count)
};

// A map cell.
struct Position : Serializer::ISerializable {
  int32_t X = 0;
  int32_t Y = 0;
  QUORIN_RECORD(X, Y)
};

}  // namespace LogicSer
