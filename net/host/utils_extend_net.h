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

// DES-CBC-PKCS7 deciphering of many bodies under one key and IV: the key schedule is made once
// (SetKey) instead of once per body, and each body is deciphered into a buffer the caller keeps
// (its capacity is reused). Same checks, same results and the same logged errors as
// DecryptFromBytes. One thread at a time.
class BodyDecipher {
 public:
  BodyDecipher();
  // Takes this key and IV, expanding the key only when it differs from the one in use. False
  // (logged) when either is not 8 bytes or the key is weak; Decrypt then fails until a good key.
  bool SetKey(std::span<const uint8_t> key, std::span<const uint8_t> iv);
  // The plain text of `bytes` in `out` (its old contents replaced); false, with `out` emptied and
  // the reason logged, when the bytes are not whole blocks or the padding is bad.
  bool Decrypt(std::span<const uint8_t> bytes, std::vector<uint8_t>& out) const;

 private:
  alignas(8) unsigned char schedule_[128];  // nettle's struct des_ctx
  uint8_t key_[8] = {};
  uint8_t iv_[8] = {};
  bool ready_ = false;
  bool badKey_ = false;  // the last key given could not be used
};

// The frame header's integers are little-endian, despite the names the protocol has always used.
// IntoBytesBigEnd gives the 4 bytes of value; BytesToIntBigEnd reads the first 4 bytes (fewer than 4
// throw std::out_of_range).
std::vector<uint8_t> IntoBytesBigEnd(int32_t value);
int32_t BytesToIntBigEnd(std::span<const uint8_t> bytes);

}  // namespace UtilsExtend
