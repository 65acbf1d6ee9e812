/*
 * Opens the shared item window with its cards and buttons, and asks for a quantity only when there
 * is a choice to make.
 */
#include "pages/character/item_window.h"

#include "shell/items/item_show.h"
#include "engine/core/engine_log.h"
#include "shell/items/item_show_cell.h"
#include "shell/widgets/count_page.h"

namespace ItemWindow {

void Open(const std::vector<ItemPtr>& cards, bool firstWorn, const std::vector<ItemWindowButton>& buttons) {
  ItemShow* window = ItemShow::GetInstance();
  if (!window) {
    engine::EngineLog::LogError("the item description window does not exist yet");
    return;
  }
  ItemShowCell* first = window->OpenDailog(cards);
  if (!first) return;
  if (firstWorn) first->setWearing(true);
  for (const ItemWindowButton& button : buttons) first->AddBtnEvent(button.action, button.label);
}

void OpenCountPage(std::function<void(int64_t)> pick, int64_t cur, int64_t maxVal) {
  if (!pick) return;
  // pick runs before this function returns here, and gets 0 when maxVal is 0, so the caller's
  // action must cope with that.
  if (maxVal <= 1) {
    pick(maxVal);
    return;
  }
  CountPage::OpenCountPage(std::move(pick), cur, maxVal);
}

}  // namespace ItemWindow
