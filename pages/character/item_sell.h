// The selling options page (child "itemSellPage" of the bag page): the automatic-sell options,
// the manual sell by those options, clearing the medals, and the automatic-combine switch.
// Main thread only.
#pragma once

#include "engine/core/behaviour.h"

class ItemSell : public engine::BehaviourComponent {
 public:
  // The automatic-combine switch of the logged-in role (device key: role uid + "autoCombine"); false when unset.
  static bool autoCombine();
  // Stores the automatic-combine switch of the logged-in role.
  static void autoCombine(bool on);
};
