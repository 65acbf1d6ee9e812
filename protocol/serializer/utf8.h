#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Serializer {

// Decodes received text bytes: well-formed UTF-8 is taken as it is; each malformed sequence (a
// maximal invalid subpart) becomes the replacement character U+FFFD. Never fails.
std::string DecodeUtf8(const uint8_t* bytes, size_t length);

}  // namespace Serializer
