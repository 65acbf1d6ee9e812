#pragma once
// The text of a design-table cell made of numbers: "816#2", "5#1200#3000#2". Written in one go
// into one string, without the temporaries of std::to_string and operator+ (the builders make
// thousands of these cells).
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace PlanTable {

namespace CellTextDetail {

// Writes n in decimal at p (room for 20 bytes) and returns the end, as std::to_string writes it.
inline char* WriteDecimal(char* p, int64_t n) {
  if (n >= 0 && n <= INT32_MAX) return std::to_chars(p, p + 20, static_cast<uint32_t>(n)).ptr;
  return std::to_chars(p, p + 20, n).ptr;
}

}  // namespace CellTextDetail

// The numbers, in order, separated by `separator`.
inline std::string CellText(std::initializer_list<int64_t> numbers, char separator = '#') {
  constexpr std::size_t kWidest = 21;  // a separator and 20 characters
  char buffer[8 * kWidest];
  if (numbers.size() > 8) {  // longer than any cell: piece by piece
    std::string out;
    for (int64_t n : numbers) {
      if (!out.empty()) out += separator;
      out.append(buffer, CellTextDetail::WriteDecimal(buffer, n));
    }
    return out;
  }
  char* p = buffer;
  for (int64_t n : numbers) {
    if (p != buffer) *p++ = separator;
    p = CellTextDetail::WriteDecimal(p, n);
  }
  return std::string(buffer, p);
}

// The pieces one after another, in one string sized once (no temporaries, as a chain of
// operator+ would make).
inline std::string JoinText(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view p : pieces) size += p.size();
  std::string out;
  out.reserve(size);
  for (std::string_view p : pieces) out.append(p);
  return out;
}

// The decimal text of n, for JoinText pieces: the characters live in the returned object.
class Decimal {
 public:
  explicit Decimal(int64_t n)
      : length_(static_cast<unsigned char>(CellTextDetail::WriteDecimal(digits_, n) - digits_)) {}
  operator std::string_view() const { return {digits_, length_}; }

 private:
  char digits_[20];
  unsigned char length_;
};

// `prefix` followed by the cell text of the numbers: CellText("430#", {25}) is "430#25".
inline std::string CellText(const char* prefix, std::initializer_list<int64_t> numbers, char separator = '#') {
  std::string out(prefix);
  out += CellText(numbers, separator);
  return out;
}

}  // namespace PlanTable
