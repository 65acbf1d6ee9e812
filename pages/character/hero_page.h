// The hero page (child "heroPage" of the role window): the six heroes with their unlock rule,
// level, conversion rates, worn equipment, combined big skill and gem sockets, and the shared
// hero lookup over the player model's hero records. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "protocol/shared/account_info.h"
#include "protocol/shared/item.h"
#include "shell/items/item_slot.h"

class HeroPage : public engine::BehaviourComponent {
 public:
  // The hero shown (1 to 6); 1 when the process starts.
  static inline int32_t heroId = 1;
  // The four gem sockets of the page by socket key 1 to 4.
  static inline std::map<int32_t, engine::Ref<engine::Transform>> heroSkillNodeMap;

  // The reroll panel "attributeConfirm", the big-skill icon "heroSkillNode/skillSlot" and the hover box "tips".
  engine::Ref<engine::Transform> attributeConfirm;
  engine::Ref<engine::Transform> heroSkillSlotNode;
  engine::Ref<engine::Transform> tipsPage;

  // The player model's record of hero uid (created on first use), or null while the hero is locked.
  static std::shared_ptr<LogicSer::HeroData> GetHeroData(int32_t uid);
  // The hero's attribute total.
  std::shared_ptr<LogicSer::Attribute> GetHeroAttribute(const LogicSer::HeroData& heroData);
  // Redraws the data panel of the shown hero.
  void LoadHeroDataPage();
  // Rebuilds the bag list for the current bag tab.
  void LoadPackage();
  // Writes the six conversion lines of rateMap over the attribute total into attributeContent.
  void PutAttributeRateInContent(const Serializer::OrderedMap<int32_t, int32_t>& rateMap,
                                 const LogicSer::Attribute& attribute, engine::Transform* attributeContent);
  // Redraws the big-skill icon and the four gem sockets of the shown hero.
  void LoadHeroSkillNode();
  // Shows a hero experience item in its bag cell and binds the cell to levelling the shown hero.
  void LevelUpFunc(std::shared_ptr<LogicSer::Item> p, ItemSlot* slot);
  // Shows a wash item in its bag cell and binds the cell to rerolling the shown hero's rates.
  void WashFunc(std::shared_ptr<LogicSer::Item> p, ItemSlot* slot);
};
