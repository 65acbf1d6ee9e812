/*
 * Splits a cell at its "#" marks by scanning the text afresh on each call. The reader holds only a
 * view, so the cell's text must outlive both the reader and the parts taken from it. The number
 * forms and the pair functions all rest on the same splitting.
 */
#include "table_store/cell_reader.h"

#include <charconv>

namespace PlanTable {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::optional<int32_t> ParseInt32(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // std::from_chars accepts no leading "+", so it is removed here; the check after it keeps "+-5"
  // from being read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A stray character, as in "12x", stops the parse before the end, while a number beyond 32 bits
  // sets ec.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::size_t CellReader::size() const {
  std::size_t parts = 1;
  for (char c : cell_) parts += c == '#';
  return parts;
}

std::string_view CellReader::Part(std::size_t i) const {
  std::size_t start = 0;
  for (; i > 0; --i) {
    const std::size_t hash = cell_.find('#', start);
    if (hash == std::string_view::npos) return {};
    start = hash + 1;
  }
  // For the last part find gives npos; the length is then larger than what remains, and substr
  // cuts it at the end of the cell.
  return cell_.substr(start, cell_.find('#', start) - start);
}

std::vector<std::string_view> CellReader::Parts() const {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t hash = cell_.find('#', start);
    parts.push_back(cell_.substr(start, hash == std::string_view::npos ? std::string_view::npos : hash - start));
    if (hash == std::string_view::npos) return parts;
    start = hash + 1;
  }
}

std::optional<int64_t> CellReader::Whole(std::size_t i) const {
  if (i >= size()) return std::nullopt;
  const std::string_view part = Part(i);
  if (part.empty()) return std::nullopt;
  int64_t value = 0;
  const char* end = part.data() + part.size();
  auto [ptr, ec] = std::from_chars(part.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<std::pair<int32_t, int32_t>> StrictPair(std::string_view cell) {
  const CellReader reader(cell);
  // Number gives nothing past the last part, so a cell of one part fails without a size check.
  const std::optional<int32_t> a = reader.Number(0), b = reader.Number(1);
  if (!a || !b) return std::nullopt;
  return std::make_pair(*a, *b);
}

std::optional<std::pair<int32_t, int32_t>> LenientPair(std::string_view cell) {
  const CellReader reader(cell);
  // NumberOr0 would turn a missing part into 0, so the size is tested first: "7" gives nothing,
  // but "7#" gives 7 and 0.
  if (reader.size() < 2) return std::nullopt;
  return std::make_pair(reader.NumberOr0(0), reader.NumberOr0(1));
}

}  // namespace PlanTable
