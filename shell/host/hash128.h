// The 128-bit content hash of an asset package (the MD5 of the package file) in its text form of
// 32 hexadecimal digits, and the CRC-32 of a package file. Together with the package name the
// hash keys the on-device package cache.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Hash128 {
 public:
  Hash128() = default;

  // 32 hexadecimal digits (either case); anything else gives no hash.
  static std::optional<Hash128> Parse(std::string_view text);
  // The MD5 of the bytes.
  static Hash128 Of(std::string_view bytes);

  // 32 lower-case hexadecimal digits.
  std::string ToString() const;
  // False for the all-zero hash, which stands for "no hash".
  bool isValid() const;

  friend bool operator==(const Hash128&, const Hash128&) = default;

 private:
  std::array<uint8_t, 16> bytes_{};
};

// The CRC-32 (zlib polynomial) of the bytes.
uint32_t Crc32Of(std::string_view bytes);

}  // namespace engine
