#pragma once
// The item-kind lookup: the one mapping from an item id to its kind, through the item table's
// StdMode. It uses nothing of the interface, so every floor from the world tables up calls it;
// the item description window (shell/items/item_show.h) offers it as ItemShow::GetItemType.
#include <cstdint>

#include "protocol/shared/shared_enums.h"

class ItemKindLookup {
 public:
  // The kind of the item with this id; ItemTypeRUBBISH (999) when the id has no item row or its
  // StdMode names no kind. The first lookup of the process builds the design tables.
  static LogicSer::EquipType GetItemType(int32_t itemId);

  // The kind a StdMode code stands for; ItemTypeRUBBISH for every code without one.
  static LogicSer::EquipType KindOfStdMode(int32_t stdMode);
};
