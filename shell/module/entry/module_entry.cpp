// The exported entry function of the shipped logic module (libquorin_logic.so). Kept out of the
// module's static libraries: test builds of the module bring entry functions of their own.
#include "shell/module/module_types.h"

QUORIN_MODULE_ENTRY(ScriptHost::RegisterModuleTypes)
