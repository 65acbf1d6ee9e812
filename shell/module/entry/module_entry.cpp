// The exported entry function of the shipped logic module (libquorin_logic.so). Kept out of the
// module's static libraries: test builds of the module bring entry functions of their own.
#include "shell/module/module_types.h"
#include "shell/wiring/client_wiring.h"

namespace {

void RegisterShippedModule(ScriptHost::ScriptTypes& types) {
  ScriptHost::RegisterModuleTypes(types);
  ClientWiring::RegisterClientTypes(types);
}

}  // namespace

QUORIN_MODULE_ENTRY(RegisterShippedModule)
