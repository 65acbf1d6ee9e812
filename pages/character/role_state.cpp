/*
 * Draws the role's attributes from the player model in ServerData and opens and closes the rebirth
 * page. OnWake finds the texts and containers and subscribes to the attribute-change event;
 * showing the page and the event both lead to Show, which rewrites the texts from the model.
 * OnTeardown ends the subscription made in OnWake.
 */
#include "pages/character/role_state.h"

#include <string>

#include "config/extend_cells.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "foundation/event_manager.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "pages/character/character_common.h"
#include "shell/ui/ui_manager.h"

void RoleState::OnWake() {
  // A second run would bind the buttons and add the event listener again.
  if (created_) return;
  created_ = true;
  engine::Transform* t = transform();
  NameText = Utils::Find<engine::Text>(t, "NameBg/Name");
  BattleCntText = Utils::Find<engine::Text>(t, "NameBg/BattleCnt");
  LevelText = Utils::Find<engine::Text>(t, "NameBg/Level");
  rebornLevel = Utils::Find<engine::Text>(t, "NameBg/RebornLevel");
  normalAttributeContent = Utils::Find<engine::Transform>(t, "attribute/Viewport/Content");
  extraAttributeContent = Utils::Find<engine::Transform>(t, "attribute1/Viewport/Content");
  pageOfReborn = Utils::Find<engine::Transform>(t, "pageOfReborn");
  engine::Ref<RoleState> self(this);
  if (auto* reborn = Utils::Find<engine::Transform>(t, "rebornBtn")) Extend::Btn(reborn, [self] {
    if (self && self->pageOfReborn) self->pageOfReborn->sceneObject()->SetShown(true);
  }, true);
  if (pageOfReborn) {
    if (auto* bg = Utils::Find<engine::Transform>(pageOfReborn.get(), "bg")) Extend::Btn(bg, [self] {
      if (self && self->pageOfReborn) self->pageOfReborn->sceneObject()->SetShown(false);
    });
  }
  EventManager::Add(EventManager::EType::AttributeChange, EventListener(this, &RoleState::OnAttributeChange));
}

void RoleState::OnTeardown() {
  // Must name the same event, object and method as the Add in OnWake.
  EventManager::Remove(EventManager::EType::AttributeChange, EventListener(this, &RoleState::OnAttributeChange));
}

void RoleState::OnActivate() {
  Show();
  UIManager::PostPageShown(sceneObject());
}

void RoleState::OnAttributeChange() {
  // A hidden page can skip the event, since OnActivate calls Show when the page is next shown.
  if (sceneObject()->shownInTree()) Show();
}

void RoleState::Show() {
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  if (!role) return;
  // A role without an attribute block is drawn with a default one, so the lines below need no null
  // test.
  const LogicSer::Attribute attribute = role->RoleAttribute ? *role->RoleAttribute : LogicSer::Attribute();
  if (NameText) NameText->text = role->Name.str();
  if (LevelText) LevelText->text = "等级:" + std::to_string(ServerData::GetRoleLv());
  if (rebornLevel) rebornLevel->text = "转生等级:" + std::to_string(role->RebornLevel);
  // Battle power is worked out here from the attributes, not read from the role.
  if (BattleCntText) BattleCntText->text = "战斗力:" + UtilsExtend::NumShowChinese(Extend::BattleCnt(attribute));
  CharacterPages::PutAttributeInContentView(attribute, normalAttributeContent.get());
  CharacterPages::SetRowLine(extraAttributeContent.get(), 0,
                             "世界等级经验加成:" + std::to_string(attribute.WorldExp) + "%");
}
