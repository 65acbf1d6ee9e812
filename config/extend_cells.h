#pragma once
// Readers of the "#"-joined design-table cells and the small item and attribute formulas that
// pages share. Pure functions of their arguments, except that the Add forms add into the block
// they are given. Main thread or any thread: no shared state (the item lookups build the store on
// first use, which must happen on the main thread).
//
// Item cell: "itemId#count" (item 1 gold, 2 ingots, 3 experience). Attribute cell: "attrId#value",
// the id numbering the fields of LogicSer::Attribute from 1 (17 and ids above 19 add nothing).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table_store/cell_reader.h"
#include "engine/core/math.h"
#include "protocol/shared/item.h"

namespace PlanTable {
class Item;
}

namespace Extend {

// A new item record from an item cell: null unless the text splits at "#" into exactly two parts;
// a part that is not a 32-bit decimal number counts as 0. ItemType comes from the item table.
std::shared_ptr<LogicSer::Item> ToItemBean(std::string_view cell);

// ToItemBean of each cell, in order; a malformed cell leaves a null entry, so the result is as
// long as the input.
std::vector<std::shared_ptr<LogicSer::Item>> ItemList(std::span<const std::string> cells);

// Adds the value to the statistic the attribute id names (32-bit wrapping); other ids do nothing.
void Add(LogicSer::Attribute& target, int32_t id, int32_t value);

// Adds each attribute cell in order. Both parts are read strictly; at the first cell with fewer
// than two parts or a part that is not a 32-bit decimal number it stops and returns false, the
// cells before it having been added. Parts after the second are ignored.
bool Add(LogicSer::Attribute& target, std::span<const std::string> cells);

// Adds 15 statistics of every non-null block into the target: Hpmax, Mpmax, Atkmin, Atkmax,
// Defmin, Defmax, DmgIncr, DmgDesc, Critical, CriticalDmg, Hit, Luck, ExpUp, SuckDmg, Dodge.
void Add(LogicSer::Attribute& target, std::span<const LogicSer::Attribute* const> blocks);

// Overwrites Atkmin, Atkmax, Defmin, Defmax, Hpmax and Mpmax with the item row's base values.
void ReadItemCnf(LogicSer::Attribute& target, const PlanTable::Item& row);

// The combat-power number of a block (32-bit wrapping).
int32_t BattleCnt(const LogicSer::Attribute& a);

// Kinds 0 to 17 are equipment.
bool IsEquip(const LogicSer::Item& item);

// Ordering key of the bag and storage lists; 0 for null.
int32_t ItemPoint(const LogicSer::Item* item);

// Colour of a quality grade 1-5; white for every other grade.
engine::Color StarColor(int32_t star);
const char* StarColorText(int32_t star);

// A signed 32-bit decimal number with optional sign and surrounding white space, or nullopt: the
// strict number form of the cell reader.
using PlanTable::ParseInt32;

}  // namespace Extend
