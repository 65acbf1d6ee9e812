// The bag page (child "package" of the role window, page type RolePackage): the bag as a grid of
// item slots with sell, use and wear for the tapped item, the one-key and automatic combine, and
// two shared rules other pages call: which worn slots take an item, and the local effect of a
// used scroll. The server carries out every action. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "protocol/shared/item.h"
#include "protocol/shared/shared_enums.h"

class RolePackage : public engine::BehaviourComponent {
 public:
  // Rebuilds the grid from the current bag.
  void Show();
  // The worn slots that accept the item, in order of preference; empty when it cannot be worn.
  static std::vector<LogicSer::EquipIndex> getItemWearingIndex(const LogicSer::Item& item);
  // Applies to the player model the local effect of having used useCnt of a scroll item.
  static void UseItemFlash(const LogicSer::Item& thisItem, int64_t useCnt);
  // Picks the combinable triples of the bag and sends them; with showTips floats a line when there are none.
  void onekeyComineFunction(bool showTips);
  // Binds the one-key combine button and starts the 5000 ms automatic combine; run when the page is created.
  void BindOnekeyCombine();
};
