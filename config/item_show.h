#pragma once
// Item-kind lookup: an item id's kind from the StdMode of its item-table row.
#include <cstdint>

#include "protocol/shared/shared_enums.h"

class ItemShow {
 public:
  // The kind of the item with this id; ItemTypeRUBBISH (999) when the id has no item row or its
  // StdMode names no kind. The first lookup of the process builds the design tables.
  static LogicSer::EquipType GetItemType(int32_t itemId);

  // The kind a StdMode code stands for; ItemTypeRUBBISH for every code without one.
  static LogicSer::EquipType KindOfStdMode(int32_t stdMode);
};
