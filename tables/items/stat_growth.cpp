#include "tables/items/stat_growth.h"

#include <cstdint>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace PlanTable {

int32_t GrowStat(int32_t value, int32_t factorPercent, int32_t steps) {
  if (value < 0 || factorPercent < 100 || steps < 0) {
    throw std::invalid_argument("GrowStat: argument out of range");
  }
  using U = unsigned __int128;
  // factor / 100 in lowest terms keeps the numbers small (1.14 = 57/50, 1.20 = 6/5).
  const int32_t g = std::gcd(factorPercent, 100);
  {
    // The same exact product in 64 bits while it fits (most rows), which spares the 128-bit
    // division; past 64 bits the loop below starts over in 128.
    const uint64_t p64 = static_cast<uint64_t>(factorPercent / g);
    const uint64_t q64 = static_cast<uint64_t>(100 / g);
    uint64_t num = static_cast<uint64_t>(value);
    uint64_t den = 1;
    bool fits = true;
    for (int32_t i = 0; i < steps && fits; ++i) {
      fits = !__builtin_mul_overflow(num, p64, &num) && !__builtin_mul_overflow(den, q64, &den);
    }
    if (fits) {
      const uint64_t result = num / den;
      if (result > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        throw std::invalid_argument("GrowStat: result too large");
      }
      return static_cast<int32_t>(result);
    }
  }
  const U p = static_cast<U>(factorPercent / g);
  const U q = static_cast<U>(100 / g);
  const U limit = std::numeric_limits<U>::max() / p;
  U num = static_cast<U>(value);
  U den = 1;
  for (int32_t i = 0; i < steps; ++i) {
    if (num > limit || den > limit) throw std::invalid_argument("GrowStat: product too large");
    num *= p;
    den *= q;
  }
  const U result = num / den;
  if (result > static_cast<U>(std::numeric_limits<int32_t>::max())) {
    throw std::invalid_argument("GrowStat: result too large");
  }
  return static_cast<int32_t>(result);
}

}  // namespace PlanTable
