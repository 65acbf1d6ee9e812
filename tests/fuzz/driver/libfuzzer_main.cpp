// libFuzzer entry of a fuzz target (clang, -DQUORIN_FUZZ=ON). Seeds: run the standalone driver
// of the same target with --write-seeds <dir> (and --write-dict <file> for -dict=).
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/driver/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::TheTarget().one(data, size);
  return 0;
}
