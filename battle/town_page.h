// The town hub inside the world map page (node "mapPage/town"): each time it is shown it builds
// the tabs of the town's services (shop, storage, blacksmith, refiner) as far as the town offers
// them. Reached through the static instance. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

class TownPage : public engine::BehaviourComponent {
 public:
  // The town hub; null before it is first shown.
  static inline engine::Ref<TownPage> instance;

  // The id of the town shown (a row of the town table); set by the world map before it shows the hub.
  int32_t curTown = 0;

  void OnWake() override;
  void OnTeardown() override;
};
