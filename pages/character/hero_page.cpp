#include "pages/character/hero_page.h"

std::shared_ptr<LogicSer::HeroData> HeroPage::GetHeroData(int32_t) {
  // filled in by the page's own work
  return nullptr;
}

std::shared_ptr<LogicSer::Attribute> HeroPage::GetHeroAttribute(const LogicSer::HeroData&) {
  // filled in by the page's own work
  return nullptr;
}

void HeroPage::LoadHeroDataPage() {
  // filled in by the page's own work
}

void HeroPage::LoadPackage() {
  // filled in by the page's own work
}

void HeroPage::PutAttributeRateInContent(const Serializer::OrderedMap<int32_t, int32_t>&, const LogicSer::Attribute&,
                                         engine::Transform*) {
  // filled in by the page's own work
}

void HeroPage::LoadHeroSkillNode() {
  // filled in by the page's own work
}

void HeroPage::LevelUpFunc(std::shared_ptr<LogicSer::Item>, ItemSlot*) {
  // filled in by the page's own work
}

void HeroPage::WashFunc(std::shared_ptr<LogicSer::Item>, ItemSlot*) {
  // filled in by the page's own work
}
