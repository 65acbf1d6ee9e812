// What the skill page tests share: the role window with its skill tab shown, the role's
// loadouts, the skill list answered, and readers of the rows and positions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "engine/core/event_router.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "pages/character/skill_page.h"
#include "pages/character/skill_slot.h"
#include "protocol/logic/msg_id.h"
#include "protocol/logic/skills.h"
#include "shell/assets/resources_loader.h"
#include "shell/ui/ui_manager.h"
#include "tests/pages_heroes/role_tab_fixture.h"

namespace skilltest {

using LogicSer::MsgId;
using LogicSer::SkillOnPosIndex;
using PosMap = Serializer::OrderedMap<int32_t, int32_t>;

// Skill levels of the shipped table by id: 火球术1..12 are 2..13, 施毒术1 is 14.
constexpr int32_t kFireball1 = 2, kFireball2 = 3, kFireball3 = 4, kFireball4 = 5, kFireball12 = 13, kPoison1 = 14;

class SkillTest : public roletab::RoleTabTest {
 protected:
  // The loadout record of the role for tp, made when missing, with the positions given.
  std::shared_ptr<LogicSer::PosSkill> Loadout(SkillOnPosIndex tp, std::map<int32_t, int32_t> positions = {}) {
    std::shared_ptr<LogicSer::PosSkill> record;
    for (const auto& r : h.Role().OnPosSkill)
      if (r->PosIndexNumber == tp) record = r;
    if (!record) {
      record = std::make_shared<LogicSer::PosSkill>();
      record->PosIndexNumber = tp;
      h.Role().OnPosSkill.push_back(record);
    }
    for (const auto& [p, id] : positions) record->OnPosSkill.Set(p, id);
    return record;
  }
  static std::map<int32_t, int32_t> Held(const LogicSer::PosSkill& record) {
    std::map<int32_t, int32_t> out;
    for (const auto& [p, id] : record.OnPosSkill) out[p] = id;
    return out;
  }

  // The role window with its skill tab shown.
  SkillPage* Open() {
    engine::SceneObject* shown = OpenTab(SkillPage::kNode, "skillBtn");
    return shown ? shown->GetComponent<SkillPage>() : nullptr;
  }
  // Answers the skill list request with the skills (id, training points) in the order given.
  void AnswerList(const std::vector<std::pair<int32_t, int32_t>>& skills) {
    LogicSer::ResOpenSkillPanel res;
    for (const auto& [id, exp] : skills) {
      auto info = std::make_shared<LogicSer::SkillInfo>();
      info->SkillId = id;
      info->CurExp = exp;
      res.Info.push_back(info);
    }
    h.Reply(MsgId::OpenSkillPanel, res);
    h.Step(20);
  }


 public:
  static std::string TextOf(engine::Transform* node) {
    auto* text = node ? node->sceneObject()->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "<missing>";
  }

 protected:

  // The rows of the skill list shown now, top first.
  std::vector<SkillSlot*> Rows() const {
    std::vector<SkillSlot*> out;
    if (engine::SceneObject* content = At("skillList/view/Content"))
      for (engine::Transform* row : content->transform()->children())
        if (row->sceneObject()->shownInTree()) out.push_back(row->GetComponent<SkillSlot>());
    return out;
  }
  std::vector<int32_t> RowIds() const {
    std::vector<int32_t> out;
    for (SkillSlot* row : Rows()) out.push_back(row->info()->SkillId);
    return out;
  }
  SkillSlot* Row(int32_t skillId) const {
    for (SkillSlot* row : Rows())
      if (row->info()->SkillId == skillId) return row;
    return nullptr;
  }
  // Turns the row's toggle on, as a tap on the row does.
  bool Select(int32_t skillId) {
    SkillSlot* row = Row(skillId);
    return row && Tap(row->sceneObject());
  }

  engine::SceneObject* Position(int p) const { return At("posSkillList")->transform()->NthChild(p)->sceneObject(); }
  std::string PositionIcon(int p) const {
    const engine::Image* image = Position(p)->GetComponent<engine::Image>();
    return image ? image->spriteName() : "<no image>";
  }
  bool PositionFree(int p) const { return Shown(Position(p)->transform()->NthChild(0)->sceneObject()); }
  engine::SceneObject* LoadoutEntry(int k) const { return At("btnGroup")->transform()->NthChild(k)->sceneObject(); }

  std::string LastQuestion() const {
    const auto texts = h.Questions();
    return texts.empty() ? std::string() : texts.back();
  }
};

}  // namespace skilltest
