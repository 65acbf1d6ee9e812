// Small pieces the forge, town-service and appearance pages share: the game connection, item slot
// widgets placed into a page's slot objects, tab bars built from their first row, the eleven
// worn slots of the strengthening and refining pages. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "foundation/extend.h"
#include "protocol/shared/item.h"
#include "protocol/shared/shared_enums.h"

class ItemSlot;

namespace engine {
class Text;
}

namespace PageParts {

using ItemPtr = std::shared_ptr<LogicSer::Item>;

// The name of the item slot widget a page places into one of its slot objects.
inline constexpr const char* kSlotChild = "itemSlot";

// A chosen item that can be drawn: present with a count. A page's empty record counts as none.
bool Drawn(const ItemPtr& item);
// A chosen item that can be named in a request: drawn and with an instance id.
bool Named(const ItemPtr& item);

// The widget in the child "itemSlot" of parent, made from the shared item-slot template (and
// sized to the parent) the first time; null (logged) when it cannot be made.
ItemSlot* NamedSlot(engine::Transform* parent);
// Hides the child "itemSlot" of parent when there is one.
void HideNamedSlot(engine::Transform* parent);
// Hides every child of holder.
void HideChildren(engine::Transform* holder);
// Row reuse at index 0 with the item-slot template: every child of holder hidden, the first one
// reused (or made) and shown; its widget, or null (logged).
ItemSlot* FirstChildSlot(engine::Transform* holder);
// The widget of holder's first child, made from the item-slot template when holder has none;
// the other children are left as they are.
ItemSlot* FirstSlot(engine::Transform* holder);

// One tab of a tab bar: its label and what its toggle does when it turns on or off.
struct Tab {
  std::string label;
  std::function<void(bool on)> changed;
};
// Fills the bar's rows from its first child (list-row reuse), one per tab: the child text "Text"
// takes the label and the row's toggle gets the tab's action as its only listener. Then the
// first row's toggle is switched on. A bar without a first row is logged and left empty.
void BuildTabs(engine::Transform* bar, const std::vector<Tab>& tabs);

// The eleven worn slots of the strengthening and refining pages, in their fixed order, with the
// child that stands for each.
struct WornSlot {
  LogicSer::EquipIndex index;
  const char* child;
};
std::span<const WornSlot> WornSlots();

// Binds a click on node (with the punch animation) to a member of the page, which runs while the
// page exists. Nothing for a missing node.
template <class Page>
void BindClick(engine::Transform* node, Page* page, void (Page::*action)()) {
  if (!node) return;
  engine::Ref<Page> self(page);
  Extend::Btn(node, [self, action] {
    if (Page* p = self.get()) (p->*action)();
  }, true);
}

// Sets a label's text; nothing for a missing label.
void SetText(engine::Text* text, std::string value);

}  // namespace PageParts
