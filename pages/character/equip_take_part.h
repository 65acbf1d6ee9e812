// The dismantling page (child "equipTakePartPage" of the bag page): the bag's equipment of Star
// 4 and 5, highest ordering key first and all selected, with a tap flipping a piece's
// selection, and the request that dismantles the selection. The list and the selection are
// made afresh each time the page is shown; a dismantle reply applies and shows the gains, redraws
// the bag and closes the page. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "protocol/serializer/ordered_map.h"
#include "protocol/shared/item.h"

class EquipTakePart : public engine::BehaviourComponent {
 public:
  // The pieces listed from the bag, in the order shown: kinds 0 to 14 of Star 4 and above,
  // ordered by the bag's ordering key from high to low, equal keys in bag order.
  static std::vector<std::shared_ptr<LogicSer::Item>> Listed(const std::vector<std::shared_ptr<LogicSer::Item>>& bag);

  EquipTakePart() = default;
  // A copy keeps nothing: it binds its own children when it is created.
  EquipTakePart(const EquipTakePart& other) : engine::BehaviourComponent(other) {}
  EquipTakePart& operator=(const EquipTakePart&) = delete;

  void OnWake() override;
  void OnActivate() override;

 private:
  void Redraw();
  void Dismantle();
  void Hide();
  bool created_ = false;
  // The selected pieces by ItemUUID, in list order.
  std::shared_ptr<Serializer::OrderedMap<int64_t, bool>> selection_;
};
