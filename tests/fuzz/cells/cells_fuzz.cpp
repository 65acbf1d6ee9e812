// The "#" cells of the design tables ("itemId#count", "attrId#value", lists of them joined by
// "|"), read by the cell readers the pages use: each answer is the one their rules give,
// computed here the plain way.
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "config/item_kind.h"
#include "config/world_tables/cells.h"
#include "table_store/cell_reader.h"
#include "tables/endless/endless_rewards.h"
#include "tables/items/item.h"
#include "tests/fuzz/driver/fuzz_target.h"

namespace {

// A signed 32-bit decimal with an optional sign and surrounding white space.
std::optional<int32_t> Reference(std::string_view t) {
  // The white space is listed by hand, so the answer does not depend on a locale.
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!t.empty() && space(t.front())) t.remove_prefix(1);
  while (!t.empty() && space(t.back())) t.remove_suffix(1);
  bool negative = false;
  // Only one sign is taken off. In "+-1" the minus is left for the digit loop, which refuses it.
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  // Catches blank text and a lone sign, which would otherwise read as 0.
  if (t.empty()) return std::nullopt;
  int64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // Holding the value at 2^40 keeps the next multiplication by ten within 64 bits, while it
    // stays out of the 32-bit range with either sign.
    if (v > int64_t{1} << 40) v = int64_t{1} << 40;  // far out of range already
  }
  // Negating before the range check lets -2147483648 through while 2147483648 is refused.
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

// Keeps empty pieces, so n separators give n + 1 parts: "a##b" gives "a", "" and "b". The result
// has at least one part, which is why parts[0] can be read without a check.
std::vector<std::string> Split(std::string_view text, char at) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t next = text.find(at, start);
    out.emplace_back(text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start));
    if (next == std::string_view::npos) return out;
    start = next + 1;
  }
}

// Checks one input in three passes: cell by cell against the plain readers above, then as a list
// of attributes, then through the literal splitter. Expected values come from Split and Reference,
// so a change of the cell rules has to be made there too.
void One(const uint8_t* data, size_t size) {
  const std::string_view text = Fuzz::Text(data, size);
  std::vector<std::string> cells = Split(text, '|');
  // Bounds the work per input; the literal check at the end still uses the whole text.
  if (cells.size() > 256) cells.resize(256);

  for (const std::string& cell : cells) {
    const auto parsed = Extend::ParseInt32(cell);
    Fuzz::Check(parsed == Reference(cell), "ParseInt32 disagrees on \"" + cell + "\"");
    if (parsed) Fuzz::Check(Extend::ParseInt32(std::to_string(*parsed)) == parsed, "ParseInt32 round trip");

    const std::vector<std::string> parts = Split(cell, '#');
    auto item = Extend::ToItemBean(cell);
    // An item needs exactly two parts, but they need not be numbers: "x#5" gives id 0 and count 5,
    // while "1#2#3" gives null.
    Fuzz::Check((item != nullptr) == (parts.size() == 2), "ToItemBean of \"" + cell + "\"");
    if (item) {
      Fuzz::Check(item->ItemId == Reference(parts[0]).value_or(0) && item->Count == Reference(parts[1]).value_or(0),
                  "ToItemBean parts of \"" + cell + "\"");
      Fuzz::Check(item->ItemType == ItemKindLookup::GetItemType(item->ItemId), "ToItemBean type");
    }
    auto pair = PlanTable::LenientPair(cell);
    // Further parts are ignored here, so "1#2#3" reads as (1, 2).
    Fuzz::Check(pair.has_value() == (parts.size() >= 2), "LenientPair of \"" + cell + "\"");
    if (pair)
      Fuzz::Check(pair->first == Reference(parts[0]).value_or(0) && pair->second == Reference(parts[1]).value_or(0),
                  "LenientPair parts of \"" + cell + "\"");
    auto strict = PlanTable::StrictPair(cell);
    // The size test must come first, since a cell without "#" has no parts[1]. Unlike the lenient
    // pair, "1#x" gives nothing rather than (1, 0).
    const bool readable = parts.size() >= 2 && Reference(parts[0]) && Reference(parts[1]);
    Fuzz::Check(strict.has_value() == readable, "StrictPair of \"" + cell + "\"");
    if (strict)
      Fuzz::Check(strict->first == *Reference(parts[0]) && strict->second == *Reference(parts[1]),
                  "StrictPair parts of \"" + cell + "\"");
    const PlanTable::CellReader reader(cell);
    Fuzz::Check(reader.size() == parts.size(), "CellReader size of \"" + cell + "\"");
    for (size_t i = 0; i < parts.size() && i < 8; ++i)
      Fuzz::Check(reader.Part(i) == parts[i] && reader.Number(i) == Reference(parts[i]),
                  "CellReader part of \"" + cell + "\"");
  }
  auto items = Extend::ItemList(cells);
  // A cell that is no item still takes up a place, so positions in both lists match.
  Fuzz::Check(items.size() == cells.size(), "ItemList changed the length");

  // The list form adds the cells up to the first malformed one.
  LogicSer::Attribute sum, reference;
  bool whole = true;
  for (const std::string& cell : cells) {
    const std::vector<std::string> parts = Split(cell, '#');
    auto id = parts.size() >= 2 ? Reference(parts[0]) : std::nullopt;
    auto value = parts.size() >= 2 ? Reference(parts[1]) : std::nullopt;
    if (!id || !value) {
      whole = false;
      break;
    }
    // Both sides add through the same library, so this compares the parsing and the stopping
    // point, not which attribute an id stands for. For "1#5|x|2#3" only the first cell counts, and
    // it stays counted.
    Extend::Add(reference, *id, *value);
  }
  Fuzz::Check(Extend::Add(sum, cells) == whole, "Add of the cells: whole or not");
  Fuzz::Check(Extend::BattleCnt(sum) == Extend::BattleCnt(reference) && sum.Hpmax == reference.Hpmax &&
                  sum.AtkSpeed == reference.AtkSpeed && sum.MpRecover == reference.MpRecover,
              "Add of the cells: sums");

  // The builders' literal splitter: the pieces joined again are the text (up to a NUL).
  const std::string literal(text.substr(0, text.find('\0')));
  // The splitter takes a C string, which is why the text was cut at its first NUL.
  const std::vector<std::string> pieces = PlanTable::Cells(literal.c_str());
  std::string joined;
  for (size_t i = 0; i < pieces.size(); ++i) joined += (i ? "|" : "") + pieces[i];
  Fuzz::Check(joined == literal, "Cells and the text disagree");
}

void Init() { PlanTable::ConfigManager::GetInstance(); }

// Cells of the real tables: endless rewards, item attributes and appearances.
std::vector<Fuzz::Input> Seeds() {
  std::vector<Fuzz::Input> seeds;
  for (int32_t floor : {1, 9, 10, 99, 100, 555, 1000}) {
    std::string joined;
    for (const std::string& cell : PlanTable::EndlessRewards::ForFloor(floor)) joined += (joined.empty() ? "" : "|") + cell;
    seeds.push_back(Fuzz::Bytes(joined));
  }
  const auto rows = PlanTable::ConfigManager::GetConfigList<PlanTable::Item>();
  size_t taken = 0;
  // A missing table gives an empty list. The loop walks a temporary vector of pointers that lives
  // until the loop ends.
  for (const PlanTable::Item* row : rows ? *rows : std::vector<const PlanTable::Item*>{}) {
    // Only rows with attributes are counted, because the test for empty comes first; the 1st,
    // 98th, 195th and so on are taken.
    if (row->Attribute.empty() || taken++ % 97 != 0) continue;
    std::string joined;
    for (const std::string& cell : row->Attribute) joined += (joined.empty() ? "" : "|") + cell;
    seeds.push_back(Fuzz::Bytes(joined));
  }
  // Adds both 32-bit limits and a cell with inner spaces and a plus sign, which reads as 7 and 3.
  seeds.push_back(Fuzz::Bytes(PlanTable::Cell(816, 2) + "|" + PlanTable::Cell(-2147483648LL, 2147483647LL) + "| 7 # +3 "));
  return seeds;
}

std::vector<std::string> Tokens() {
  // Numbers just inside and just outside the 32-bit range, a double sign, and a NUL built with its
  // length, since a bare literal would end before it.
  return {"#", "|", "-", "+", " ", "\t", "\v", "2147483647", "2147483648", "-2147483648", "-2147483649", "0", "00",
          "99999999999", "+-1", "\n", std::string(1, '\0')};
}

}  // namespace

const Fuzz::Target& Fuzz::TheTarget() {
  static const Target target{"cells", 0, Init, One, Seeds, Tokens};
  return target;
}
