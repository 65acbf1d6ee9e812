/*
 * Turns an item id into its kind in two steps: GetItemType fetches the item row, and KindOfStdMode
 * maps that row's StdMode through a fixed switch. Both steps fall back to ItemTypeRUBBISH.
 */
#include "config/item_kind.h"

#include "config/config_manager.h"
#include "tables/items/item.h"

using LogicSer::EquipType;

// Several codes can share a kind, as 5 and 6 both give ItemTypeWEAPON, so a kind does not lead
// back to one code.
EquipType ItemKindLookup::KindOfStdMode(int32_t stdMode) {
  switch (stdMode) {
    case 0: return EquipType::ItemTypeDRUG;
    case 3: case 31: case 42: return EquipType::ItemTypeSCROLL;
    case 4: case 7: return EquipType::ItemTypeBOOK;
    case 5: case 6: return EquipType::ItemTypeWEAPON;
    case 10: return EquipType::ItemTypeCLOTHMAN;
    case 11: return EquipType::ItemTypeCLOTHWOMAN;
    case 12: return EquipType::ItemTypeSHIELD;
    case 15: return EquipType::ItemTypeHET;
    case 16: return EquipType::ItemTypeMASK;
    case 19: case 20: case 21: return EquipType::ItemTypeNECKLACE;
    case 22: case 23: return EquipType::ItemTypeRING;
    case 24: case 26: return EquipType::ItemTypeHAND;
    case 28: return EquipType::ItemTypeHorseMedal;
    case 30: case 90: return EquipType::ItemTypeMEDAL;
    case 49: return EquipType::ItemTypeExpBall;
    case 52: case 62: return EquipType::ItemTypeSHOES;
    case 53: return EquipType::ItemTypeRecoverRock;
    case 54: case 64: return EquipType::ItemTypeBELT;
    case 63: return EquipType::ItemTypeJEWEL;
    case 65: return EquipType::ItemTypeDrum;
    case 66: return EquipType::ItemTypeFashionCloth;
    case 68: return EquipType::ItemTypeFashionWeapon;
    default: return EquipType::ItemTypeRUBBISH;
  }
}

EquipType ItemKindLookup::GetItemType(int32_t itemId) {
  // This may trigger the store's build, so it must not be called while that build is running: it
  // would re-enter StoreMap's static initialisation.
  const PlanTable::Item* row = extendOfConfig::GetConfigById<PlanTable::Item>(itemId);
  return row == nullptr ? EquipType::ItemTypeRUBBISH : KindOfStdMode(row->StdMode);
}
