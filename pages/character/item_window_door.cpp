#include "pages/character/item_window_door.h"

#include "engine/core/engine_log.h"
#include "shell/ui/ui_seams.h"

void ItemWindowDoors::OpenItemWindow(const std::vector<ItemPtr>& cards, bool firstWorn,
                                     const std::vector<ItemWindowButton>& buttons) {
  if (openItemWindow) {
    openItemWindow(cards, firstWorn, buttons);
    return;
  }
  engine::EngineLog::Log("ItemWindowDoors.openItemWindow is not wired: the item card opens without its buttons");
  if (!cards.empty() && cards.front() && UISeams::openItemDialog) UISeams::openItemDialog(*cards.front());
}

void ItemWindowDoors::OpenCountPage(std::function<void(int64_t)> pick, int64_t cur, int64_t maxVal) {
  if (!pick) return;
  if (maxVal <= 1) {
    pick(maxVal);
    return;
  }
  if (!openCountPage) {
    engine::EngineLog::LogError("ItemWindowDoors.openCountPage is not wired: no quantity can be picked");
    return;
  }
  openCountPage(std::move(pick), cur, maxVal);
}

void ItemWindowDoors::Reset() {
  openItemWindow = nullptr;
  openCountPage = nullptr;
}
