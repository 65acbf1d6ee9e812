#include "pages/character/character_wiring.h"

#include "engine/core/object_template.h"
#include "pages/character/hero_page.h"
#include "pages/character/skill_page.h"
#include "pages/character/skill_slot.h"
#include "pages/character/equip_collection.h"
#include "pages/character/equip_take_part.h"
#include "pages/character/item_sell.h"
#include "pages/character/reborn_page.h"
#include "pages/character/role_package.h"
#include "pages/character/role_page.h"
#include "pages/character/role_state.h"
#include "pages/character/wearing_equip.h"
#include "pages/character/combine_page.h"
#include "pages/character/equip_refine.h"
#include "pages/character/fashion_page.h"
#include "pages/character/ring_slot_page.h"
#include "pages/character/ring_strength_page.h"
#include "pages/character/storage_page.h"
#include "pages/character/strength_equip.h"
#include "pages/character/weapon_rune_page.h"

void WireCharacterPages() {
  // Each page adds its registrations and doors here.

  // The role window "role/rolePage" with the bag and its selling and dismantling pages, the worn
  // equipment, the attribute and rebirth pages; the equipment collection of the hub.
  engine::RegisterComponent<RolePage>("RolePage");
  engine::RegisterComponent<RolePackage>("RolePackage");
  engine::RegisterComponent<ItemSell>("ItemSell");
  engine::RegisterComponent<EquipTakePart>("EquipTakePart");
  engine::RegisterComponent<WearingEquip>("WearingEquip");
  engine::RegisterComponent<RoleState>("RoleState");
  engine::RegisterComponent<RebornPage>("RebornPage");
  engine::RegisterComponent<EquipCollection>("EquipCollection");
  engine::RegisterComponent<EquipCollectionSlot>("EquipCollectionSlot");
  // The forging window (hub child "equipPage") and its three tab pages; the town's blacksmith,
  // refiner and warehouse; the appearance window (hub child "FashionPage") with its two list
  // pages.
  engine::RegisterComponent<CombinePage>("CombinePage");
  engine::RegisterComponent<RingSlotPage>("RingSlotPage");
  engine::RegisterComponent<RingStrength>("RingStrength");
  engine::RegisterComponent<WeaponRunePage>("WeaponRunePage");
  engine::RegisterComponent<StrengthEquip>("StrengthEquip");
  engine::RegisterComponent<EquipRefine>("EquipRefine");
  engine::RegisterComponent<StoragePage>("StoragePage");
  engine::RegisterComponent<FashionPage>("FashionPage");
  engine::RegisterComponent<BianKuang>("BianKuang");
  engine::RegisterComponent<ChengHao>("ChengHao");

  // The hero page and the skill page with its rows: the tab pages "page/heroPage" and
  // "page/skillPage" of the role window "role/rolePage".
  engine::RegisterComponent<HeroPage>("HeroPage");
  engine::RegisterComponent<SkillPage>("SkillPage");
  engine::RegisterComponent<SkillSlot>("SkillSlot");
}
