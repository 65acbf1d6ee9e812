// The application's scenes as the host registers them, and the host components that scenes and
// object templates name:
//  - "Update", the first scene: one object "ScriptLoader" with the start-up loader;
//  - "Game", the game scene the update screen loads when it is done: one root object "Canvas"
//    with a canvas, a screen fit, an sound player and a carrier of the logic module's interface
//    manager, the class "UIManager" (BuildGameScene). Toasts float under that root and the
//    pop-up windows are its children. The game scene is built after the logic module has been
//    loaded again, so the interface manager runs on the newest module.
// A package found unusable once the game runs (an asset its reader refuses, a refused logic
// module) takes the player back to "Update", whose update screen opens with the
// download-failure dialog (PackageRefusal).
// Programs that link the logic module rather than load it (the page tests) start the same two
// scenes over ScriptDomain::UseLinkedModule, so they see the objects, names and order the
// application has.
// Template names: "ScriptBehaviour" (field "Name"), "ScriptLoader" (field "UpdateScriptName"),
// "Updateable". Main thread only.
#pragma once

#include "shell/host/script_api.h"

namespace engine {
class Scene;
}

namespace ScriptHost {

struct QUORIN_SCRIPT_API StartScenes {
  static constexpr const char* kFirstScene = "Update";
  static constexpr const char* kGameScene = "Game";
  static constexpr const char* kInterfaceManagerObject = "Canvas";
  static constexpr const char* kInterfaceManagerClass = "UIManager";

  // The host components by name, for object templates.
  static void RegisterComponents();
  // RegisterComponents, then both scenes with the current engine; refusals of package assets
  // go to PackageRefusal from then on.
  static void Register();
  // The objects of the game scene, in the active scene (what "Game" is built from).
  static void BuildGameScene(engine::Scene& scene);
};

}  // namespace ScriptHost
