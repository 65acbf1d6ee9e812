#include "pages/character/character_wiring.h"

#include "engine/core/object_template.h"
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
}
