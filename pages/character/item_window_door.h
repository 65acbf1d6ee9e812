// The doors from the character pages to two windows of the interface framework that are built
// elsewhere: the item description window with its action buttons, and the quantity picker.
// Whoever builds those windows sets the doors once in the wiring (WireCharacterPages); an unset
// door logs one line and does what its comment says, so the pages run on their own.
// Main thread only.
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

struct ItemWindowDoors {
  using ItemPtr = std::shared_ptr<LogicSer::Item>;

  // Opens the item description window with one card per item, in order, and brings it to the
  // front; the cards after the first are marked as worn (for comparison), and so is the first
  // when firstWorn. The buttons go onto the first card in order; a press hides the window, then
  // runs the button's action (ItemShow.OpenDailog, ItemShowCell.setWearing,
  // ItemShowCell.AddBtnEvent). Unset: the first item's description alone through
  // UISeams::openItemDialog, without buttons (logged).
  static inline std::function<void(const std::vector<ItemPtr>& cards, bool firstWorn,
                                   const std::vector<ItemWindowButton>& buttons)>
      openItemWindow;
  // The quantity picker showing cur in the range 1 to maxVal; its confirm hides it and calls
  // pick with the value shown (CountPage.OpenCountPage). Asked only for maxVal above 1.
  // Unset: nothing is picked (logged).
  static inline std::function<void(std::function<void(int64_t)> pick, int64_t cur, int64_t maxVal)> openCountPage;

  // What the pages call.
  static void OpenItemWindow(const std::vector<ItemPtr>& cards, bool firstWorn,
                             const std::vector<ItemWindowButton>& buttons);
  // maxVal of 1 or less picks maxVal at once, without a picker.
  static void OpenCountPage(std::function<void(int64_t)> pick, int64_t cur, int64_t maxVal);

  // Both doors back to unset.
  static void Reset();
};
