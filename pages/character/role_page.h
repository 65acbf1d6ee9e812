// The role window (template "role/rolePage", page type RolePage): five tab pages under its child
// "page" (bag, worn equipment, skills, attributes, heroes) switched by the toggles of
// "page/titleBtnGroup". The loading sequence creates it once, hidden; each tab page refreshes
// itself when shown. The window sends no requests. Main thread only.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

class RolePackage;
class RoleState;
class WearingEquip;

namespace engine {
class SceneObject;
}

class RolePage : public engine::BehaviourComponent {
 public:
  // The tab pages, found when the window is created.
  engine::Ref<RolePackage> packageData;         // "page/package"
  engine::Ref<WearingEquip> equipPage;          // "page/roleWearing"
  engine::Ref<RoleState> statePage;             // "page/statePage"
  engine::Ref<engine::SceneObject> skillPage;    // "page/skillPage"
  engine::Ref<engine::SceneObject> heroPage;     // "page/heroPage"

  RolePage() = default;
  // A copy keeps nothing: it binds its own children when it is created.
  RolePage(const RolePage& other) : engine::BehaviourComponent(other) {}
  RolePage& operator=(const RolePage&) = delete;

  void OnWake() override;

 private:
  bool created_ = false;
};
