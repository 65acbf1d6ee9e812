#include "module/module_types.h"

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
              static_cast<void (*)(const std::vector<AssetPackagePtr>&)>(&HUResources::AddRangeAssetBundle));
}

}  // namespace ScriptHost
