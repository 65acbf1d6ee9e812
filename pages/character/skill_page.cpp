#include "pages/character/skill_page.h"

Serializer::OrderedMap<int32_t, int32_t>* SkillPage::GetCurPos() {
  // filled in by the page's own work
  return nullptr;
}

void SkillPage::flashSkillList() {
  // filled in by the page's own work
}

void SkillPage::loadPosList() {
  // filled in by the page's own work
}
