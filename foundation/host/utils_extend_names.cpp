/*
 * Draws names and ranged numbers from one Mersenne Twister, created and seeded from the random
 * device on first use, so SeedRandom makes the draws after it repeatable. UUID reads the random
 * device itself and CreateUniqueLong steps a counter, so seeding changes neither.
 */
#include "foundation/host/utils_extend_names.h"

#include <charconv>
#include <cstring>

#include "foundation/host/utils_extend.h"

namespace UtilsExtend {

namespace {
int64_t g_uid = 1000;
}

std::mt19937& RandomGenerator() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

void SeedRandom(uint32_t seed) { RandomGenerator().seed(seed); }

std::string RandomName() {
  auto first = firName[static_cast<size_t>(RandomRange(0, static_cast<int>(firName.size())))];
  auto second = secondName[static_cast<size_t>(RandomRange(0, static_cast<int>(secondName.size())))];
  return std::string(first) + std::string(second);
}

float RandomRange(float min, float max) {
  if (!(min < max)) return min;
  return std::uniform_real_distribution<float>(min, max)(RandomGenerator());
}

// The distribution includes both its bounds, hence max - 1: (0, 3) gives 0, 1 or 2.
int RandomRange(int min, int max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(RandomGenerator());
}

int64_t CreateUniqueLong() { return ++g_uid; }

int64_t UUID() {
  std::random_device device;
  uint8_t bytes[8];
  for (size_t i = 0; i < sizeof bytes; i += 4) {
    uint32_t r = device();
    std::memcpy(bytes + i, &r, 4);
  }
  bytes[7] = static_cast<uint8_t>((bytes[7] & 0x0F) | 0x40);  // the version nibble of the GUID
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | bytes[i];
  return static_cast<int64_t>(v);
}

// Seconds 1700000012 with draw 45 join as "01245" and parse to 1245; leading zeros vanish, so
// different pairs can give the same number.
int32_t TimestampFrom(int64_t unixSeconds, int draw) {
  std::string seconds = std::to_string(static_cast<int32_t>(unixSeconds));
  std::string text = seconds.substr(seconds.size() > 3 ? seconds.size() - 3 : 0) + std::to_string(draw);
  int32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

int32_t GetTimestamp() { return TimestampFrom(CurTimeOfSeconds(), RandomRange(0, 9999)); }

}  // namespace UtilsExtend
