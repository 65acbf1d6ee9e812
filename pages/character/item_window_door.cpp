/*
 * Supplies the fallback for an unset description door, and settles quantities of 1 or less without
 * asking the picker door.
 */
#include "pages/character/item_window_door.h"

#include "shell/ui/ui_doors.h"

void ItemWindowDoors::DescriptionAlone(const std::vector<ItemPtr>& cards, bool, const std::vector<ItemWindowButton>&) {
  if (!cards.empty() && cards.front()) UIDoors::openItemDialog(*cards.front());
}

void ItemWindowDoors::OpenCountPage(std::function<void(int64_t)> pick, int64_t cur, int64_t maxVal) {
  if (!pick) return;
  if (maxVal <= 1) {
    pick(maxVal);
    return;
  }
  openCountPage(std::move(pick), cur, maxVal);
}
