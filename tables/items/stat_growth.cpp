#include "tables/items/stat_growth.h"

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
