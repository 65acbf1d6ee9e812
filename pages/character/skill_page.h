// The skill page (child "skillPage" of the role window, page type SkillPage): the learnt skills
// and the three loadouts of five positions, one of them in use. Main thread only.
//
// The player picks a skill row, then a position; the page asks the server and patches the
// loadout in the player model on the reply. Hovering a row's icon shows what the skill's level
// adds to other skills, buffs and summons. The page binds
// its controls when first shown (sending the skill list request once then) and asks for the
// skill list again each time it is shown.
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
class Text;
}

class SkillPage : public engine::BehaviourComponent {
 public:
  SkillPage() = default;
  // A copy (a page made from a live one) binds its own controls when it wakes.
  SkillPage(const SkillPage& other) : engine::BehaviourComponent(other) {}
  SkillPage& operator=(const SkillPage&) = delete;

  // The page is the child kNode of the role window's template "role/rolePage".
  static constexpr const char* kNode = "page/skillPage";
  static constexpr int32_t kPositions = 5;
  static constexpr int32_t kLoadouts = 3;

  // The position map (position 0-4 -> skill id) of the loadout in use, appended empty when missing; null before login.
  static Serializer::OrderedMap<int32_t, int32_t>* GetCurPos();
  // The loadout record in use, appended empty when missing; null before login.
  static std::shared_ptr<LogicSer::PosSkill> CurPosRecord();
  // The hover note of a skill level: its raises of other skill groups, summons and buffs, one
  // line each ("" when it raises nothing).
  static std::string BonusNote(const PlanTable::Magic& row);

  // Rebuilds the skill list.
  void flashSkillList();
  // Redraws the five positions of the loadout in use.
  void loadPosList();

  // The skill row turned on last (the record itself, also once a new list replaced it); null
  // until the player first selects a row.
  const std::shared_ptr<LogicSer::SkillInfo>& selected() const { return selected_; }

  void OnWake() override;
  void OnActivate() override;

 private:
  void BindLoadouts();
  void ClickPosition(int32_t p);
  static void AskSkillList();

  bool created_ = false;
  bool firstShow_ = false;
  std::shared_ptr<LogicSer::SkillInfo> selected_;
  engine::Ref<engine::Transform> tipsPage_;  // "skillTips"
  engine::Ref<engine::Text> tipsText_;       // "skillTips/Text"
};
