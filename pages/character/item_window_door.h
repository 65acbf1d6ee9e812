// The doors from the character pages to two windows of the interface framework that are built
// elsewhere: the item description window with its action buttons, and the quantity picker.
// Whoever builds those windows sets the doors once in the wiring (ClientWiring); an unset door
// logs once and does what its comment says, so the pages run on their own.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/host/door.h"
#include "protocol/shared/item.h"

// One button of an item card: its label and what a press does (after the window has closed).
struct ItemWindowButton {
  std::string label;
  std::function<void()> action;
};

struct ItemWindowDoors {
  using ItemPtr = std::shared_ptr<LogicSer::Item>;

  // What openItemWindow does unset: the first item's description alone through
  // UIDoors::openItemDialog, without buttons.
  static void DescriptionAlone(const std::vector<ItemPtr>& cards, bool firstWorn,
                               const std::vector<ItemWindowButton>& buttons);

  // Opens the item description window with one card per item, in order, and brings it to the
  // front; the cards after the first are marked as worn (for comparison), and so is the first
  // when firstWorn. The buttons go onto the first card in order; a press hides the window, then
  // runs the button's action (ItemShow.OpenDailog, ItemShowCell.setWearing,
  // ItemShowCell.AddBtnEvent). Unset: DescriptionAlone.
  static inline Door<void(const std::vector<ItemPtr>& cards, bool firstWorn,
                          const std::vector<ItemWindowButton>& buttons)>
      openItemWindow{"ItemWindowDoors.openItemWindow", &DescriptionAlone};
  // The quantity picker showing cur in the range 1 to maxVal; its confirm hides it and calls
  // pick with the value shown (CountPage.OpenCountPage). Asked only for maxVal above 1.
  // Unset: nothing is picked.
  static inline Door<void(std::function<void(int64_t)> pick, int64_t cur, int64_t maxVal)> openCountPage{
      "ItemWindowDoors.openCountPage"};

  // What the pages call: maxVal of 1 or less picks maxVal at once, without a picker; otherwise
  // the picker through openCountPage.
  static void OpenCountPage(std::function<void(int64_t)> pick, int64_t cur, int64_t maxVal);
};
