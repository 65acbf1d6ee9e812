#include "config/rows/question.h"
#include "config/tables/world_tables.h"

namespace PlanTable {

// The help texts are game data still to be written; row 22 holds "0" in both columns.
void BuildQuestion(TableMap& map) {
  constexpr int kRows = 29;
  auto table = ConfigTable::Make<Question>("Question", kRows);
  for (int id = 1; id <= kRows; ++id) {
    Question row;
    row.Id = id;
    if (id == 22) row.QuestionLine = row.Answer = "0";
    table.Add(std::move(row));
  }
  map.Add(std::move(table));
}

}  // namespace PlanTable
