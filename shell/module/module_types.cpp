#include "shell/module/module_types.h"

#include <vector>

#include "shell/assets/hu_resources.h"

namespace ScriptHost {

void RegisterModuleTypes(ScriptTypes& types) {
  // The start-up loader calls these four by name; their names and arguments are fixed.
  types.Class<HUResources>("ScriptHost.HUResources")
      .Static("AddAssetBundle", &HUResources::AddAssetBundle)
      .Static("RemoveAllAssetBundle", &HUResources::RemoveAllAssetBundle)
      .Static("Backup", &HUResources::Backup)
      .Static("AddRangeAssetBundle",
              static_cast<void (*)(const std::vector<AssetBundlePtr>&)>(&HUResources::AddRangeAssetBundle));

  // ---- PLACEHOLDER: the update screen and the game scene's interface manager ----
  // The template "prefab_p/hotupdate" carries a ScriptBehaviour naming "ScriptHost.HotUpdate",
  // and the game scene's object "UIManager" one naming "UIManager" (StartScenes). Until these
  // two are registered here, start-up stops at the update screen with the logged error
  // 'no script class "ScriptHost.HotUpdate" in the logic module'. Register each as what it is:
  //   an engine component of the module:  types.Component<HotUpdate>("ScriptHost.HotUpdate");
  //                                       types.Component<UIManager>("UIManager");
  //   a script object (ScriptObject):     types.Class<HotUpdate>("ScriptHost.HotUpdate")
  //                                           .Method("Start", &HotUpdate::Start)
  //                                           .Method("Update", &HotUpdate::Update);
}

}  // namespace ScriptHost
