// The square item icon shown wherever an item is listed: the icon by the item row's Looks, the
// quality frame by star, the count (or, for equipment, one star mark per socketed special
// effect), the name, and the optional marks (check, take mark, "自动出售" label).
//
// The component sits on the shared template "item/itemSlot" (ScriptHost::ResourcesLoader::
// getItemSlotPrefab). It finds its children by name on the first Show of an item (or the first
// setter that needs them): "item", "count", "lvUp", "bg", "check", "name", "takeMark"; a child
// the template lacks is logged once and left out. A copy made by instantiating a live slot finds
// its own children afresh. Most operations return the slot for chaining. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "protocol/shared/item.h"

class ItemSlot : public engine::BehaviourComponent {
 public:
  // Folder of the quality-frame sprites.
  static constexpr std::string_view bgImgRoot = "common_p/itemImg/";
  static constexpr const char* kAutoSellLabel = "自动出售";
  // The colour of a greyed-out icon (hex 505050FF).
  static engine::Color blackColor();
  static constexpr engine::Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
  // The frame sprite's name of a quality grade 0-5; null for any other grade.
  static const char* FrameName(int32_t star);

  // Registers the component under the name "ItemSlot" for object templates. Called once from
  // the logic module's entry (and by tests).
  static void Register();

  // Row `index` of a list whose rows are item slots: at index 0 every child of content is hidden
  // first; the child at index is reused and shown, otherwise a new slot from the template is made
  // under content. Null (logged) when the template cannot be made or the row holds no slot.
  static ItemSlot* ListRow(engine::Transform* content, int index);

  ItemSlot() = default;
  // A copy (a slot instantiated from a live one) keeps nothing: it binds its own children.
  ItemSlot(const ItemSlot& other) : engine::BehaviourComponent(other) {}
  ItemSlot& operator=(const ItemSlot&) = delete;

  // Shows the item: resets colour, check mark and labels; hides the slot (with the error
  // "item is null") for no item or a count of 0, and silently for an id without an item row.
  ItemSlot* Show(std::shared_ptr<LogicSer::Item> item);
  // A new item of that id and count, its kind from the item table.
  ItemSlot* Show(int32_t itemId, int64_t count);
  // An item cell "itemId#count" (each part read as a 32-bit number, 0 when it is not one).
  // A text without "#" is refused: the slot is hidden and an error logged.
  ItemSlot* Show(std::string_view cell);

  ItemSlot* SetSize(int width, int height);
  ItemSlot* SetSize(float width, float height);
  // The size of the parent's rectangle; nothing without a rectangular parent.
  ItemSlot* SetSize();

  // A click on the slot (click sound and punch) opens the description window for thisItem.
  ItemSlot* ClickEventOpenDialog();

  ItemSlot* SetWhite();
  ItemSlot* SetBlack();
  ItemSlot* SetYellow();
  ItemSlot* SetCheck(bool on);
  ItemSlot* ShowBg(bool on);
  void SetTakeMark(bool on);
  // Loads the frame sprite of the grade through the asset cache and puts it into the frame;
  // another grade, or a sprite the cache cannot find, leaves the frame as it is.
  void flashBg(int32_t star);

  // The item last shown (also one whose row was missing).
  const std::shared_ptr<LogicSer::Item>& thisItem() const { return thisItem_; }

  // The children, null before the first binding or when the template lacks them.
  engine::Image* itemImg() const { return itemImg_.get(); }
  engine::Text* count() const { return count_.get(); }
  engine::Text* lvUp() const { return lvUp_.get(); }
  engine::Image* bgImg() const { return bgImg_.get(); }
  engine::SceneObject* check() const { return check_.get(); }
  engine::Text* itemName() const { return itemName_.get(); }
  engine::SceneObject* takeMark() const { return takeMark_.get(); }

 private:
  // Binds the children once; "takeMark" is hidden when first bound.
  void get();
  void SetIconColor(engine::Color c);
  void Hide();

  bool bound_ = false;
  std::shared_ptr<LogicSer::Item> thisItem_;
  engine::Ref<engine::Image> itemImg_;
  engine::Ref<engine::Text> count_;
  engine::Ref<engine::Text> lvUp_;
  engine::Ref<engine::Image> bgImg_;
  engine::Ref<engine::SceneObject> check_;
  engine::Ref<engine::Text> itemName_;
  engine::Ref<engine::SceneObject> takeMark_;
};
