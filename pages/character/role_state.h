// The attribute page (tab "statePage" of the role window): the role's name, level, rebirth
// level, battle power and combat attributes, and the button that opens the rebirth page
// "pageOfReborn". It redraws each time it is shown and, while shown, on the attribute-change
// event. Main thread only.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

class RoleState : public engine::BehaviourComponent {
 public:
  engine::Ref<engine::Text> NameText;                      // "NameBg/Name"
  engine::Ref<engine::Text> BattleCntText;                 // "NameBg/BattleCnt"
  engine::Ref<engine::Text> LevelText;                     // "NameBg/Level"
  engine::Ref<engine::Text> rebornLevel;                   // "NameBg/RebornLevel"
  engine::Ref<engine::Transform> normalAttributeContent;   // "attribute/Viewport/Content"
  engine::Ref<engine::Transform> extraAttributeContent;    // "attribute1/Viewport/Content"
  engine::Ref<engine::Transform> pageOfReborn;             // "pageOfReborn"

  // Fills the page from the player model; nothing before login.
  void Show();

  RoleState() = default;
  // A copy keeps nothing: it binds its own children when it is created.
  RoleState(const RoleState& other) : engine::BehaviourComponent(other) {}
  RoleState& operator=(const RoleState&) = delete;

  void OnWake() override;
  void OnActivate() override;
  void OnTeardown() override;

 private:
  void OnAttributeChange();
  bool created_ = false;
};
