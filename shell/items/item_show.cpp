// The item description window (ItemShow).
#include <string>

#include "shell/items/item_show.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "engine/core/transform.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "shell/items/item_show_cell.h"

namespace {

// The content width: 720 for one or two cards, else the card count plus 1078.
float ContentWidth(size_t cards) { return cards <= 2 ? 720.0f : static_cast<float>(cards) + 1078.0f; }

}  // namespace

// Publishes the window, wires the mask and hides everything, so nothing is on view until
// OpenDailog. A missing node is logged and the rest of the setup still runs.
void ItemShow::OnWake() {
  instance = this;
  engine::Ref<ItemShow> self(this);
  if (engine::Transform* mask = transform()->Find("bgMask")) {
    Extend::Btn(mask, [self] {
      if (self) self->Close();
    }, true);
  } else {
    engine::EngineLog::LogError("ItemShow " + sceneObject()->Path() + ": no child \"bgMask\"");
  }
  sceneObject()->SetShown(false);
  content_ = transform()->Find(kContentPath);
  if (content_) UtilsExtend::CloseAllChild(content_.get(), false);
  else engine::EngineLog::LogError("ItemShow " + sceneObject()->Path() + ": no child \"" + kContentPath + "\"");
}

void ItemShow::OnTeardown() {
  // The comparison keeps a window being torn down from clearing the reference to another one that
  // woke after it.
  if (instance.get() == this) instance = nullptr;
}

void ItemShow::Close() {
  // A window closed in the frame it opened posts no notices.
  noticePending_ = false;
  sceneObject()->SetShown(false);
}

// Works on the list without its nulls, so when the first entry is null the second takes its place
// as the item of interest. On failure the window stays as it was.
ItemShowCell* ItemShow::OpenDailog(const std::vector<std::shared_ptr<LogicSer::Item>>& items) {
  std::vector<std::shared_ptr<LogicSer::Item>> shown;
  for (const auto& item : items) {
    if (item) shown.push_back(item);
    else engine::EngineLog::LogError("ItemShow.OpenDailog: a null item is left out");
  }
  engine::Transform* list = content_.get();
  if (shown.empty() || !list || list->childTotal() == 0) {
    engine::EngineLog::LogError(shown.empty() ? "ItemShow.OpenDailog: no item to show"
                                              : "ItemShow.OpenDailog: the window has no card template");
    return nullptr;
  }

  // Cards left from a longer earlier list stay hidden unless the loop below reaches them.
  UtilsExtend::CloseAllChild(list, false);
  // Two cards give a width of 720, three give 3 + 1078 = 1081; the height is fixed at 200.
  if (list->IsRect()) static_cast<engine::RectNode*>(list)->rectSize = {ContentWidth(shown.size()), 200};

  ItemShowCell* first = nullptr;
  for (size_t i = 0; i < shown.size(); ++i) {
    // Cards are reused by position. A missing one is cloned from the first child, which by then
    // already shows the first item, so the clone too is hidden before it gets its own.
    engine::Transform* card = static_cast<int>(i) < list->childTotal()
                                  ? list->NthChild(static_cast<int>(i))
                                  : engine::Instantiate(list->NthChild(0)->sceneObject(), list)->transform();
    // The card renders when it becomes visible: its item goes in while it is hidden.
    card->sceneObject()->SetShown(false);
    ItemShowCell* cell = card->sceneObject()->GetComponent<ItemShowCell>();
    if (cell) {
      cell->setWearing(i > 0);
      cell->ShowEquip(shown[i]);
    } else {
      engine::EngineLog::LogError("ItemShow: the card " + card->sceneObject()->Path() + " has no ItemShowCell");
    }
    card->sceneObject()->SetShown(true);
    // Stays null when the first card has no ItemShowCell, even though the window opens.
    if (i == 0) first = cell;
  }

  transform()->MoveToLast();
  sceneObject()->SetShown(true);
  noticePending_ = true;
  return first;
}

void ItemShow::AfterUpdate() {
  if (!noticePending_) return;
  // Cleared before posting, so each opening is announced once, and two openings within one frame
  // give one set of notices for the final cards.
  noticePending_ = false;
  engine::Transform* list = content_.get();
  if (!list) return;
  for (engine::Transform* card : list->children()) {
    if (!card->sceneObject()->shownInTree()) continue;
    if (auto* cell = card->sceneObject()->GetComponent<ItemShowCell>()) engine::Notices::Post(kNoticeKind, cell->Summary());
  }
}
