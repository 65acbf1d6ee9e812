/*
 * Splits literals into list columns and joins number pairs into cells. A null or empty text gives
 * an empty list, while an empty piece between separators is kept.
 */
#include "table_store/cell_text.h"
#include "config/world_tables/cells.h"

namespace PlanTable {

std::vector<std::string> Cells(const char* joined) { return SplitLiteral(joined, '|'); }

std::vector<std::string> SplitLiteral(const char* joined, char separator) {
  std::vector<std::string> out;
  if (joined == nullptr || *joined == '\0') return out;
  // There is one piece more than there are separators: "816#2|817#1" has one '|' and so two
  // pieces.
  std::size_t pieces = 1;
  for (const char* p = joined; *p != '\0'; ++p) pieces += *p == separator ? 1 : 0;
  out.reserve(pieces);  // one allocation for the list
  const char* start = joined;
  for (const char* p = joined;; ++p) {
    if (*p == separator || *p == '\0') {
      out.emplace_back(start, p);
      if (*p == '\0') break;
      start = p + 1;
    }
  }
  return out;
}

std::string Cell(int64_t a, int64_t b) { return CellText({a, b}); }

}  // namespace PlanTable
