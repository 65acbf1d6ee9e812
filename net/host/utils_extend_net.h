// Body cipher and frame-header integers shared by the transport and the request facade.
//
// UtilsExtend is a namespace that the shared formatting functions add to as well; this header holds
// only its network half.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace UtilsExtend {

// DES in CBC mode with PKCS7 padding, with a fresh cipher state for every call. The key and the IV
// are 8 bytes each. The result of EncryptFromBytes is a whole number of 8-byte blocks, 1 to 8 bytes
// longer than the input. On any failure (wrong key or IV size, a weak DES key, a ciphertext that is
// not whole blocks, bad padding) the error goes to the engine log and the result is empty
// (std::nullopt); no partial output is returned.
std::optional<std::vector<uint8_t>> EncryptFromBytes(std::span<const uint8_t> bytes,
                                                     std::span<const uint8_t> key,
                                                     std::span<const uint8_t> iv);
std::optional<std::vector<uint8_t>> DecryptFromBytes(std::span<const uint8_t> bytes,
                                                     std::span<const uint8_t> key,
                                                     std::span<const uint8_t> iv);

// The frame header's integers are little-endian, despite the names the protocol has always used.
// IntoBytesBigEnd gives the 4 bytes of value; BytesToIntBigEnd reads the first 4 bytes (fewer than 4
// throw std::out_of_range).
std::vector<uint8_t> IntoBytesBigEnd(int32_t value);
int32_t BytesToIntBigEnd(std::span<const uint8_t> bytes);

}  // namespace UtilsExtend
