#include "pages/character/character_wiring.h"

#include "engine/core/object_template.h"
#include "pages/character/equip_collection.h"
#include "pages/character/equip_take_part.h"
#include "pages/character/item_sell.h"
#include "pages/character/reborn_page.h"
#include "pages/character/role_package.h"
#include "pages/character/role_page.h"
#include "pages/character/role_state.h"
#include "pages/character/wearing_equip.h"

void WireCharacterPages() {
  // Each page adds its registrations and doors here.

  // The role window "role/rolePage" with the bag and its selling and dismantling pages, the worn
  // equipment, the attribute and rebirth pages; the equipment collection of the hub. The item
  // window's buttons and the quantity picker are reached through ItemWindowDoors
  // (pages/character/item_window_door.h), set by whoever builds those windows.
  engine::RegisterComponent<RolePage>("RolePage");
  engine::RegisterComponent<RolePackage>("RolePackage");
  engine::RegisterComponent<ItemSell>("ItemSell");
  engine::RegisterComponent<EquipTakePart>("EquipTakePart");
  engine::RegisterComponent<WearingEquip>("WearingEquip");
  engine::RegisterComponent<RoleState>("RoleState");
  engine::RegisterComponent<RebornPage>("RebornPage");
  engine::RegisterComponent<EquipCollection>("EquipCollection");
  engine::RegisterComponent<EquipCollectionSlot>("EquipCollectionSlot");
}
