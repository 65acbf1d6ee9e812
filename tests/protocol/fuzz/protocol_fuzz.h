#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ProtocolFuzz {

// Feeds one input to the reader of one registered class: the first two bytes choose the class,
// the rest is the body. A body that decodes must marshal again and decode again; a body that does
// not must fail with DecodeError and nothing else. Aborts on any other outcome.
void FuzzOne(const uint8_t* data, size_t size);

// Inputs to start from: for every registered class, its body with every field present and the
// one-byte all-absent body, each behind the two selector bytes.
std::vector<std::vector<uint8_t>> SeedInputs();

}  // namespace ProtocolFuzz
