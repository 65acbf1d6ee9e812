// The town hub inside the world map page (node "mapPage/town"): each time it is shown it builds
// the tabs of the town's services (shop, storage, blacksmith, refiner) as far as the town offers
// them. Reached through the static instance. Main thread only.
//
// The service pages are the children of "contentView" named "shopList", "storagePage",
// "strength" and "equipRefine". A page that the hub's template does not hold is made from the
// object template "town/" + its name under "contentView" the first time its tab is turned on, so
// a service page may live in the hub's template or in a template of its own.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "foundation/host/process_state.h"

class TownPage : public engine::BehaviourComponent {
 public:
  // The service pages under "contentView".
  static constexpr std::string_view kShop = "shopList";
  static constexpr std::string_view kStorage = "storagePage";
  static constexpr std::string_view kStrength = "strength";
  static constexpr std::string_view kRefine = "equipRefine";

  // The town hub; null before it is first shown.
  static inline engine::Ref<TownPage> instance;

  // The id of the town shown (a row of the town table); set by the world map before it shows the hub.
  int32_t curTown = 0;

  // The service page of the name under "contentView"; with mount, made from "town/" + name when
  // the hub's template has none. Null when there is none.
  engine::Transform* ServicePage(std::string_view name, bool mount);

  void OnWake() override;
  void OnActivate() override;
  void OnTeardown() override;

 private:
  // Rebuilds the tabs for curTown and opens the shop.
  void Rebuild();
  void ShowService(std::string_view name, bool on);
  // After a level-up: the tab rows this town does not use stay hidden, whatever an unlock gate of
  // an earlier town did to them.
  void OnLevelUp();

  engine::Ref<engine::Transform> tabList_;     // "btnGroup/Viewport/Content"
  engine::Ref<engine::Transform> contentView_;  // "contentView"
  int usedRows_ = 0;
  std::set<std::string, std::less<>> missing_;  // service templates looked for in vain
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{instance};
};
