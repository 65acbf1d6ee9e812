#include "pages/character/skill_slot.h"

void SkillSlot::Show(std::shared_ptr<LogicSer::SkillInfo>) {
  // filled in by the page's own work
}
