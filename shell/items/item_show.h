#pragma once
// ItemShow: the item description window, an engine component on the window object
// "item/itemShow", reached through `instance`. The item-kind lookup it offers as GetItemType is
// the world tables' (config/item_kind.h), which floors below the interface call directly.
#include <cstdint>
#include <memory>
#include <vector>

#include "config/item_kind.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "foundation/host/process_state.h"
#include "protocol/shared/item.h"
#include "protocol/shared/shared_enums.h"

namespace engine {
class Transform;
}
class ItemShowCell;

class ItemShow : public engine::BehaviourComponent {
 public:
  // The kind of the item with this id (ItemKindLookup::GetItemType).
  static LogicSer::EquipType GetItemType(int32_t itemId) { return ItemKindLookup::GetItemType(itemId); }

  // A modal window with one card per item: the item of interest first, then the worn items it
  // is compared with (marked as worn). It starts hidden; a click on its dark mask "bgMask" or
  // on any action button of a card hides it. Each card renders its item when it becomes
  // visible. When a window has opened, a "card" notice per card tells what it shows (at the end
  // of that frame, so that the buttons the caller adds are in it). Main thread only.

  // The object template of the window, which the post-login loading sequence instantiates once
  // under the interface manager's object.
  static constexpr const char* kPrefab = "item/itemShow";
  static constexpr const char* kNoticeKind = "card";
  // The path of the card list under the window; its first child is the card template.
  static constexpr const char* kContentPath = "view/Viewport/Content";

  // The window, set when its component wakes.
  static inline engine::Ref<ItemShow> instance;
  static ItemShow* GetInstance() { return instance.get(); }

  ItemShow() = default;
  // A copy binds its own nodes when it wakes.
  ItemShow(const ItemShow& other) : engine::BehaviourComponent(other) {}
  ItemShow& operator=(const ItemShow&) = delete;

  // Opens the window on the items (the first is the item of interest) and returns the first
  // card; null entries are left out. Null (logged) without items or without a card template.
  ItemShowCell* OpenDailog(const std::vector<std::shared_ptr<LogicSer::Item>>& items);
  // Hides the window (its cards reset themselves).
  void Close();

  engine::Transform* content() const { return content_.get(); }

  void OnWake() override;
  void AfterUpdate() override;
  void OnTeardown() override;

 private:
  engine::Ref<engine::Transform> content_;
  bool noticePending_ = false;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{instance};
};
