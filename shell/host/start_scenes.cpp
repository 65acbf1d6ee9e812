#include "shell/host/start_scenes.h"

#include "engine/core/object_template.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/world/sound_player.h"
#include "shell/host/asset_package.h"
#include "shell/host/package_refusal.h"
#include "shell/host/script_behaviour.h"
#include "shell/host/script_loader.h"
#include "shell/host/updateable.h"

namespace ScriptHost {

void StartScenes::RegisterComponents() {
  engine::RegisterComponent<ScriptBehaviour>("ScriptBehaviour", [](ScriptBehaviour& c, const engine::TemplateFields& f) {
    c.Name = f.String("Name", c.Name);
  });
  engine::RegisterComponent<ScriptLoader>("ScriptLoader", [](ScriptLoader& c, const engine::TemplateFields& f) {
    c.UpdateScriptName = f.String("UpdateScriptName", c.UpdateScriptName);
  });
  engine::RegisterComponent<Updateable>("Updateable");
}

void StartScenes::Register() {
  RegisterComponents();
  // An asset the client cannot read refuses its whole package: the player goes back to the
  // update screen, which fetches it again.
  engine::AssetPackage::SetRefusalListener([](const std::string& package, const std::string& reason) {
    PackageRefusal::Report(package, reason);
  });
  engine::SceneDirector::RegisterScene(kFirstScene, [](engine::Scene&) {
    engine::SceneObject::Create("ScriptLoader")->AddComponent<ScriptLoader>();
  });
  engine::SceneDirector::RegisterScene(kGameScene, BuildGameScene);
}

void StartScenes::BuildGameScene(engine::Scene&) {
  engine::SceneObject* go = engine::SceneObject::CreateUI(kInterfaceManagerObject);
  go->AddComponent<engine::Canvas>();
  go->AddComponent<engine::ScreenFit>();
  // The player model plays its sounds on this object's first sound player.
  go->AddComponent<engine::SoundPlayer>()->playOnWake = false;
  go->AddComponent<ScriptBehaviour>()->Name = kInterfaceManagerClass;
}

}  // namespace ScriptHost
