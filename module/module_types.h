// The one list of the logic module's types that the host reaches by name. The module's entry
// function (module/entry) and every test build of the module register through it.
#pragma once

#include "shell/host/script_types.h"

namespace ScriptHost {

// Registers the asset-package registry ScriptHost.HUResources, whose operations the start-up
// loader calls by name. The shipped module adds the client's own types (ClientWiring); test
// builds of the module add stand-ins of their own.
void RegisterModuleTypes(ScriptTypes& types);

}  // namespace ScriptHost
