#pragma once
// The one reader of "#"-separated design-table cells ("816#2", "5#1200#3000#2"), read in place
// without copies. Every "#" splits and empty pieces count as parts: "" is one empty part, "5#"
// the parts "5" and "", "#" two empty parts.
//
// A part is read as a number in one of two forms, as each table's reader asks:
// - strict: a signed 32-bit decimal number, an optional sign ("+" or "-") and white space around
//   it allowed; nothing (nullopt) for an empty or missing part, any other character, or a number
//   beyond 32 bits;
// - lenient: the strict number, 0 where the strict form gives nothing.
// Whole reads the plain form a few readers insist on: decimal digits with an optional "-", no
// white space, no "+", up to 64 bits.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace PlanTable {

// The strict number form of a whole text.
std::optional<int32_t> ParseInt32(std::string_view text);

class CellReader {
 public:
  explicit CellReader(std::string_view cell) : cell_(cell) {}

  std::string_view text() const { return cell_; }
  // How many parts: one more than the "#"s.
  std::size_t size() const;
  // Part i as written; empty past the last part.
  std::string_view Part(std::size_t i) const;
  // Every part, in order.
  std::vector<std::string_view> Parts() const;
  // Part i in the strict form; nullopt past the last part.
  std::optional<int32_t> Number(std::size_t i) const { return i < size() ? ParseInt32(Part(i)) : std::nullopt; }
  // Part i in the lenient form; 0 past the last part.
  int32_t NumberOr0(std::size_t i) const { return Number(i).value_or(0); }
  // Part i in the plain 64-bit form; nullopt past the last part.
  std::optional<int64_t> Whole(std::size_t i) const;

 private:
  std::string_view cell_;
};

// The first two parts of an "a#b" cell (parts after the second are passed over), both in the
// strict form; nullopt with fewer than two parts or a part that is no number.
std::optional<std::pair<int32_t, int32_t>> StrictPair(std::string_view cell);

// The first two parts of an "a#b" cell (parts after the second are passed over), both in the
// lenient form; nullopt with fewer than two parts.
std::optional<std::pair<int32_t, int32_t>> LenientPair(std::string_view cell);

}  // namespace PlanTable
