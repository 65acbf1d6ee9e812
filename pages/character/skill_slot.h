// One row of the skill page's list: a learnt skill with its figures, its mark when it stands on a
// position of the loadout in use, and its level-up and delete actions. Main thread only.
//
// Children, by path from the row: "nameSlot" (the icon) with "skillOn" (the placed mark),
// "info/desc", "info/progress", "info/damageInfo" (texts), "info/lvup" and "del" (buttons). After
// a level-up or delete reply the row patches the role's skill list and loadouts in the player
// model and redraws the skill page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "protocol/serializer/ordered_map.h"
#include "protocol/shared/account_info.h"

namespace PlanTable {
class Magic;
}
namespace engine {
class Image;
class Text;
}  // namespace engine

class SkillSlot : public engine::BehaviourComponent {
 public:
  SkillSlot() = default;
  // A copy (a row made from the template row) binds its own children.
  SkillSlot(const SkillSlot& other) : engine::BehaviourComponent(other) {}
  SkillSlot& operator=(const SkillSlot&) = delete;

  // Draws the row for the skill record held in the player model and binds its two buttons.
  void Show(std::shared_ptr<LogicSer::SkillInfo> info);
  // Whether some position of the loadout in use holds the skill.
  static bool checkSkillOnPos(int32_t skillId);
  // The position map of the loadout in use (SkillPage::GetCurPos).
  static Serializer::OrderedMap<int32_t, int32_t>* GetCurPos();
  // The figures line of a skill level for the role's attack: name, mana, cooldown, cast range and,
  // for a damaging skill, its damage range.
  static std::string DamageLine(const PlanTable::Magic& cnf, const LogicSer::Attribute* roleAttribute);
  // A cooldown in milliseconds as seconds in their shortest text (920 gives "0.92").
  static std::string Seconds(int32_t delayMs);

  const std::shared_ptr<LogicSer::SkillInfo>& info() const { return info_; }

 private:
  void Bind();
  void LevelUp();
  void Delete();

  bool load_ = false;
  std::shared_ptr<LogicSer::SkillInfo> info_;
  engine::Ref<engine::Image> skillIcon;         // "nameSlot"
  engine::Ref<engine::SceneObject> skillOn;      // "nameSlot/skillOn"
  engine::Ref<engine::Text> skillDesc;          // "info/desc"
  engine::Ref<engine::Transform> lvBtn;         // "info/lvup"
  engine::Ref<engine::Text> skillProgress;      // "info/progress"
  engine::Ref<engine::Text> skillDamageText;    // "info/damageInfo"
  engine::Ref<engine::Transform> delbtn;        // "del"
};
