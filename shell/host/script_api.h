#pragma once

// The script domain lives in the host library while the classes that it creates live in the
// logic module, which is built with hidden visibility. Host classes whose type information or
// out-of-line members the module uses are marked with this attribute, so that both halves
// share one definition.
#define QUORIN_SCRIPT_API __attribute__((visibility("default")))
