// The two windows of the interface framework that the bag and the worn-equipment pages open: the
// item description window with its action buttons, and the quantity picker. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/shared/item.h"

// One button of an item card: its label and what a press does (after the window has closed).
struct ItemWindowButton {
  std::string label;
  std::function<void()> action;
};

namespace ItemWindow {

using ItemPtr = std::shared_ptr<LogicSer::Item>;

// Opens the item description window with one card per item, in order, and brings it to the
// front; the cards after the first are marked as worn (for comparison), and so is the first
// when firstWorn. The buttons go onto the first card in order; a press hides the window, then
// runs the button's action (ItemShow.OpenDailog, ItemShowCell.setWearing,
// ItemShowCell.AddBtnEvent). Without the window (or without items) nothing opens, logged.
void Open(const std::vector<ItemPtr>& cards, bool firstWorn, const std::vector<ItemWindowButton>& buttons);

// A maximum of 1 or less picks maxVal at once, without a picker; otherwise the quantity picker
// shows cur in the range 1 to maxVal, and its confirm hides it and calls pick with the value
// shown (CountPage.OpenCountPage).
void OpenCountPage(std::function<void(int64_t)> pick, int64_t cur, int64_t maxVal);

}  // namespace ItemWindow
