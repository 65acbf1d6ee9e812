// The one reader of "#" cells: its parts and both number forms on good and bad cells.
#include "table_store/cell_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using PlanTable::CellReader;
using Pair = std::optional<std::pair<int32_t, int32_t>>;

TEST(CellReader, PartsAndBothNumberFormsOnBadCells) {
  struct Case {
    std::string_view cell;
    std::vector<std::string_view> parts;
    std::optional<int32_t> first;   // part 0, strict
    std::optional<int32_t> second;  // part 1, strict
    // Lenient reading turns each strict refusal into 0, so in these rows it equals
    // second.value_or(0), and a result of 0 can't tell a bad number from a real zero.
    int32_t lenientSecond;          // part 1, lenient
  };
  const std::optional<int32_t> none;
  // Splitting keeps empty parts, so the part count is the number of # signs plus one: "" has one
  // part, "#" two and "5##6" three. White space around a number and one leading plus are accepted,
  // giving 12 and 3 for " 12 #\t+3\n", while inner blanks, a second sign, fractions, hex and
  // values outside 32 bits are refused.
  const Case cases[] = {
      {"431#10", {"431", "10"}, 431, 10, 10},
      {"431", {"431"}, 431, none, 0},
      {"431#x", {"431", "x"}, 431, none, 0},
      {"", {""}, none, none, 0},
      {"#", {"", ""}, none, none, 0},
      {"431#", {"431", ""}, 431, none, 0},
      {"#5", {"", "5"}, none, 5, 5},
      {"5##6", {"5", "", "6"}, 5, none, 0},
      {"1#2#3", {"1", "2", "3"}, 1, 2, 2},
      {"abc#7x", {"abc", "7x"}, none, none, 0},
      {"1.5#0x10", {"1.5", "0x10"}, none, none, 0},
      {" 12 #\t+3\n", {" 12 ", "\t+3\n"}, 12, 3, 3},
      {"1 2#- 3", {"1 2", "- 3"}, none, none, 0},
      {"+-4#-2", {"+-4", "-2"}, none, -2, -2},
      {"2147483647#-2147483648", {"2147483647", "-2147483648"}, 2147483647, -2147483648, -2147483648},
      {"2147483648#-2147483649", {"2147483648", "-2147483649"}, none, none, 0},
      {"99999999999999999999#1", {"99999999999999999999", "1"}, none, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cell));
    const CellReader cell(c.cell);
    EXPECT_EQ(cell.size(), c.parts.size());
    EXPECT_EQ(cell.Parts(), c.parts);
    for (size_t i = 0; i < c.parts.size(); ++i) EXPECT_EQ(cell.Part(i), c.parts[i]) << i;
    // An absent part reads like an empty one: "431" and "431#" both give "" for part 1, and size()
    // is what separates them.
    EXPECT_EQ(cell.Part(c.parts.size()), "") << "past the last part";
    EXPECT_EQ(cell.Number(0), c.first);
    EXPECT_EQ(cell.Number(1), c.second);
    EXPECT_EQ(cell.NumberOr0(0), c.first.value_or(0));
    EXPECT_EQ(cell.NumberOr0(1), c.lenientSecond);
    EXPECT_EQ(cell.Number(c.parts.size()), none) << "past the last part";
    EXPECT_EQ(cell.NumberOr0(c.parts.size()), 0) << "past the last part";
    // The pairs: strict needs both numbers, lenient only the two parts.
    const Pair strict = c.first && c.second ? Pair(std::make_pair(*c.first, *c.second)) : std::nullopt;
    EXPECT_EQ(PlanTable::StrictPair(c.cell), strict);
    // "431#x" has no strict pair but gives (431, 0) here, while "431" has neither pair for want of
    // a second part. A third part is ignored, so "1#2#3" gives (1, 2) in both forms.
    const Pair lenient = c.parts.size() >= 2 ? Pair(std::make_pair(c.first.value_or(0), c.lenientSecond)) : std::nullopt;
    EXPECT_EQ(PlanTable::LenientPair(c.cell), lenient);
  }
}

TEST(CellReader, TheWholeFormTakesPlainDigitsUpTo64Bits) {
  struct Case {
    std::string_view part;
    std::optional<int64_t> whole;
  };
  // Unlike the 32-bit forms, this one refuses a leading plus and surrounding blanks, though a
  // leading minus is taken. The limit is exact: 9223372036854775807 passes and the next number up
  // is refused.
  const Case cases[] = {
      {"0", 0},     {"-7", -7},  {"3000000000", 3000000000},      {"9223372036854775807", INT64_MAX},
      {"", {}},     {"+7", {}},  {" 7", {}},                      {"7 ", {}},
      {"7x", {}},   {"-", {}},   {"9223372036854775808", {}},     {"1.0", {}},
  };
  for (const Case& c : cases) {
    // The "1#" prefix puts the text under test in part 1, so the empty case is a part that exists
    // but holds nothing, unlike the missing part tried after the loop.
    const std::string cell = "1#" + std::string(c.part);
    EXPECT_EQ(CellReader(cell).Whole(1), c.whole) << cell;
  }
  EXPECT_EQ(CellReader("5").Whole(1), std::nullopt) << "past the last part";
}

}  // namespace
