#include "pages/character/character_wiring.h"

#include "engine/core/object_template.h"
#include "pages/character/hero_page.h"
#include "pages/character/skill_page.h"
#include "pages/character/skill_slot.h"

void WireCharacterPages() {
  // Each page adds its registrations and doors here.

  // The hero page "role/heroPage" and the skill page "role/skillPage" with its rows: the tab
  // pages "page/heroPage" and "page/skillPage" of the role window.
  engine::RegisterComponent<HeroPage>("HeroPage");
  engine::RegisterComponent<SkillPage>("SkillPage");
  engine::RegisterComponent<SkillSlot>("SkillSlot");
}
