// The exported entry function of the shipped logic module (libquorin_logic.so). Kept out of the
// module's static libraries: test builds of the module bring entry functions of their own.
#include "module/client_wiring.h"

QUORIN_MODULE_ENTRY(ClientWiring::RegisterShippedModule)
