#pragma once
// Helpers of the table builders: row data stays plain literals in each builder's file, and these
// turn them into row columns.
#include <cstdint>
#include <string>
#include <vector>

namespace PlanTable {

// The cells of a list column written as one literal, cells separated by '|': "816#2|817#1".
// The empty text gives an empty list.
std::vector<std::string> Cells(const char* joined);

// "a#b", the form of an item or attribute cell.
std::string Cell(int64_t a, int64_t b);

}  // namespace PlanTable
