#pragma once
// Helpers of the table builders: row data stays plain literals in each builder's file, and these
// turn them into row columns.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "table_store/config_base.h"
#include "table_store/table_name.h"

namespace PlanTable {

// The pieces of a literal between separators; the empty text gives no piece.
std::vector<std::string> SplitLiteral(const char* joined, char separator);

// The cells of a list column written as one literal, cells separated by '|': "816#2|817#1".
// The empty text gives an empty list.
std::vector<std::string> Cells(const char* joined);

// "a#b", the form of an item or attribute cell.
std::string Cell(int64_t a, int64_t b);

// Builds the table of Row from literal data, one row per element in order with ids 1, 2, ...:
// `fill(row, element)` sets the columns. The table is named after Row and sized exactly.
template <class Row, class Data, std::size_t N, class Fill>
void AddNumberedRows(TableMap& map, const Data (&data)[N], Fill fill) {
  ConfigTable table = ConfigTable::Make<Row>(TableNameOf<Row>(), N);
  int32_t id = 0;
  for (const Data& d : data) fill(table.Emplace<Row>(++id), d);  // each row filled in its place
  map.Add(std::move(table));
}

}  // namespace PlanTable
