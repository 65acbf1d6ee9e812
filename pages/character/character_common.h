// What the character pages share: the game connection, the "page" notice, the move of the
// world view to another map, attribute rows and texts, design-table cells read without
// throwing, and list rows made of item slots. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/transform.h"
#include "net/request/socket_tcp.h"
#include "protocol/shared/item.h"

class ItemSlot;

namespace engine {
class Text;
}

namespace PlanTable {
class Instance;
}

namespace CharacterPages {

// Moves the world view to the map: the bottom bar's "battleBtn" toggle on, then
// BattleInstance.ChangeMap(row), BattleInstance.ClearAllMon(false) and
// BattlePage.SetTimeInfo(sec), each on the instance that exists. The stored map is not changed.
void ShowMapInBattle(const PlanTable::Instance* row, int32_t sec);

// The sum of attribute cells "attrId#value"; a cell that does not read is logged with `what`
// and skipped, the others are added.
LogicSer::Attribute SumAttributeCells(const std::vector<std::string>& cells, std::string_view what);

// The rows of the non-zero attributes in their fixed order ("血量上限:100", "攻击力:1-3", ...).
std::vector<std::string> AttributeLines(const LogicSer::Attribute& a);
// The same lines joined, each behind the separator, trimmed of the separator at both ends.
std::string AttributeText(const LogicSer::Attribute& a, std::string_view spliter);
// Hides every child of content, then one text row per non-zero attribute, reusing the children
// in order and copying content's first child when there are too few. Nothing (logged) when
// content has no child to copy.
void PutAttributeInContentView(const LogicSer::Attribute& a, engine::Transform* content);

// The text of a list row: the Text on the row, else the first Text below it; null when none.
engine::Text* RowText(engine::Transform* row);
// Row `index` of content (its first child as the template; at index 0 every child is hidden
// first) with its text set; nothing (logged) when content has no child.
void SetRowLine(engine::Transform* content, int index, const std::string& line);

// The item slot of a cell (the first child carrying one); with make, a new slot from the
// template named "itemSlot" when the cell has none. Null when there is none.
ItemSlot* SlotInCell(engine::Transform* cell, bool make);

}  // namespace CharacterPages
