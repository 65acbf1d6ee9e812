#pragma once
// Growth of an equipment stat along a combine chain or a series of tiers.
#include <cstdint>

namespace PlanTable {

// The integer part of value × (factorPercent / 100)^steps, computed exactly: the factors have two
// decimal places (108 for 1.08), so the product is a fraction over a power of 100 and is divided
// out in integer arithmetic. A floating-point product lands just below a whole number on some rows.
// Throws std::invalid_argument for a negative value or steps, a factor below 100, or a product too
// large to hold exactly.
int32_t GrowStat(int32_t value, int32_t factorPercent, int32_t steps);

}  // namespace PlanTable
