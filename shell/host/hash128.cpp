/*
 * Computes a 16-byte MD5 digest of a byte string, converts it to and from 32 hex digits, and
 * separately computes a CRC-32 with zlib.
 */
#include "shell/host/hash128.h"

#include <nettle/md5.h>
#include <zlib.h>

namespace engine {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Parse tests for this negative value and refuses the whole text.
  return -1;
}

}  // namespace

std::optional<Hash128> Hash128::Parse(std::string_view text) {
  if (text.size() != 32) return std::nullopt;
  Hash128 h;
  for (size_t i = 0; i < 16; ++i) {
    int hi = HexValue(text[2 * i]);
    int lo = HexValue(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // The first digit is the high half: "a7" gives 10 * 16 + 7 = 167.
    h.bytes_[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return h;
}

Hash128 Hash128::Of(std::string_view bytes) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  Hash128 h;
  md5_digest(&ctx, h.bytes_.size(), h.bytes_.data());
  return h;
}

std::string Hash128::ToString() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(32, '0');
  for (size_t i = 0; i < 16; ++i) {
    out[2 * i] = kDigits[bytes_[i] >> 4];
    out[2 * i + 1] = kDigits[bytes_[i] & 15];
  }
  return out;
}

// Parse accepts 32 zeros, so a successful parse can still give an invalid hash.
bool Hash128::isValid() const {
  for (uint8_t b : bytes_)
    if (b != 0) return true;
  return false;
}

uint32_t Crc32Of(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes lengths as uInt; feed large inputs in pieces.
  const auto* p = reinterpret_cast<const Bytef*>(bytes.data());
  size_t left = bytes.size();
  while (left > 0) {
    uInt n = left > (1u << 30) ? (1u << 30) : static_cast<uInt>(left);
    // Passing the previous value back in chains the pieces into the CRC of the whole input.
    crc = crc32(crc, p, n);
    p += n;
    left -= n;
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace engine
