// libFuzzer entry (clang, -DQUORIN_FUZZ=ON). Seed corpus: run the standalone driver with
// --write-seeds <dir>.
#include <cstddef>
#include <cstdint>

#include "tests/protocol/fuzz/protocol_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ProtocolFuzz::FuzzOne(data, size);
  return 0;
}
