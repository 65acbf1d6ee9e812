/*
 * Binds the tab pages of the window to the toggles that switch them. OnWake looks the pages up
 * once and keeps references to them, then walks kTabs and gives each toggle it finds a listener
 * that shows or hides the matching page. From then on the toggles drive the pages through those
 * listeners alone.
 */
#include "pages/character/role_page.h"

#include "engine/core/scene_object.h"
#include "engine/ui/toggle.h"
#include "foundation/utils.h"
#include "pages/character/role_package.h"
#include "pages/character/role_state.h"
#include "pages/character/wearing_equip.h"

namespace {

struct Tab {
  const char* toggle;
  const char* page;
};

// Each toggle of "titleBtnGroup" shows its page while on and hides it while off.
constexpr Tab kTabs[] = {
    {"packBtn", "package"},         {"roleBtn", "roleWearing"}, {"skillBtn", "skillPage"},
    {"attributeBtn", "statePage"},  {"heroPage", "heroPage"},
};

engine::SceneObject* ObjectAt(engine::Transform* parent, const char* path) {
  engine::Transform* t = Utils::Find<engine::Transform>(parent, path);
  return t ? t->sceneObject() : nullptr;
}

}  // namespace

void RolePage::OnWake() {
  // A second pass would add the toggle listeners again, so the flag lets the binding run once.
  if (created_) return;
  created_ = true;
  engine::Transform* page = Utils::Find<engine::Transform>(transform(), "page");
  if (!page) return;
  packageData = Utils::Find<RolePackage>(page, "package");
  equipPage = Utils::Find<WearingEquip>(page, "roleWearing");
  statePage = Utils::Find<RoleState>(page, "statePage");
  skillPage = ObjectAt(page, "skillPage");
  heroPage = ObjectAt(page, "heroPage");
  for (const Tab& tab : kTabs) {
    auto* toggle = Utils::Find<engine::Toggle>(page, std::string("titleBtnGroup/") + tab.toggle);
    engine::SceneObject* shown = ObjectAt(page, tab.page);
    // A missing toggle or page costs just that tab; the others are still bound.
    if (!toggle || !shown) continue;
    engine::Ref<engine::SceneObject> target(shown);
    toggle->valueChanged.AddListener([target](bool on) {
      if (target) target->SetShown(on);
    });
  }
}
