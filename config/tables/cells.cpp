/*
 * Cuts a literal at each '|' and keeps the pieces in order, so "816#2|817#1" gives "816#2" and
 * "817#1".
 */
#include "config/tables/cells.h"

#include <cstring>

namespace PlanTable {

std::vector<std::string> Cells(const char* joined) {
  std::vector<std::string> out;
  if (joined == nullptr || *joined == '\0') return out;
  const char* start = joined;
  for (const char* p = joined;; ++p) {
    if (*p == '|' || *p == '\0') {
      // Two separators in a row, or one at the end, give an empty cell.
      out.emplace_back(start, p);
      if (*p == '\0') break;
      start = p + 1;
    }
  }
  return out;
}

std::string Cell(int64_t a, int64_t b) { return std::to_string(a) + "#" + std::to_string(b); }

}  // namespace PlanTable
