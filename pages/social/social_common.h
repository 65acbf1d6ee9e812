// What the social, shop, activity and reward pages share: the game connection, the "page" notice,
// an item slot placed in a holder node, item names read without trusting the id, "a#b" and "{0}"
// texts, and small show/hide and text setters that pass over a missing node. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "net/request/socket_tcp.h"

class ItemSlot;

namespace engine {
class Text;
}

namespace SocialPages {

// Logs that the page of the template lacks the component its code expects.
void LogNoComponent(std::string_view templatePath);
// Shows a page over the game screen: the object `made` holds while it exists, else one made from
// the template under the interface manager's object (the parent of the pop-up windows), which
// `made` then holds. The page is brought to the front first. Null (logged) without a manager or
// when the template cannot be made.
engine::SceneObject* ShowOverGame(std::string_view templatePath, engine::Ref<engine::SceneObject>& made);
// The same, as the page's component T; null (logged) when the page has none.
template <class T>
T* ShowOverGame(std::string_view templatePath, engine::Ref<engine::SceneObject>& made) {
  engine::SceneObject* page = ShowOverGame(templatePath, made);
  T* component = page ? page->GetComponent<T>() : nullptr;
  if (page && !component) LogNoComponent(templatePath);
  return component;
}
// Binds each child of the page at the paths, when it is there, to hide the page.
void BindHide(engine::Transform* page, std::initializer_list<std::string_view> paths);

// The item slot of a holder: its first child carrying one, else a new slot from the shared
// item-slot template named `name` under the holder (sized to the holder with fitHolder). Null
// (logged) when the template cannot be made.
ItemSlot* SlotIn(engine::Transform* holder, std::string_view name, bool fitHolder = false);

// The Name of the item row; empty, and logged with who, for an id without a row.
std::string ItemName(int32_t itemId, std::string_view who);

// The parts of an "a#b" text, or nothing unless it splits into exactly two.
std::optional<std::pair<std::string, std::string>> TwoParts(std::string_view text);

// Shows or hides the node; nothing for no node.
void SetShown(engine::Transform* node, bool on);
// The child at path shown or hidden (a missing child is logged).
void SetShown(engine::Transform* parent, std::string_view path, bool on);
// The text of the label; nothing for no label.
void SetText(engine::Text* text, std::string value);
// The text of the child at path (a missing child or one without a text is logged).
void SetText(engine::Transform* parent, std::string_view path, const std::string& text);
// The pattern with its first "{0}" replaced by the value.
std::string Format(std::string pattern, const std::string& value);
// Hides every direct child of the node.
void HideChildren(engine::Transform* node);

}  // namespace SocialPages
