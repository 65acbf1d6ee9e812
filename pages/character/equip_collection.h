// The equipment collection (hub sub-page "equipCollection"): the collection sets of the design
// table, each row with its member pieces, its reward line and its tier window, a window with
// the bonus of all sets, and the request that puts a bag piece into a set. The collection state
// is the player model's reply of the game entry, updated in place by this page's replies.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "protocol/logic/items.h"

class InfinityScrollView;

namespace engine {
class SceneObject;
class Text;
class Transform;
}  // namespace engine

namespace PlanTable {
class EquipShow;
}

// One set's row of the list: its member cells, filled one per frame by a routine on the
// interface manager (so the filling goes on while the row is hidden), and its reward line.
class EquipCollectionSlot : public engine::BehaviourComponent {
 public:
  using ItemPtr = std::shared_ptr<LogicSer::Item>;

  engine::Ref<engine::Transform> content;      // "equipList/view/con": the member cells
  engine::Ref<engine::Text> rewardContentText;  // "reward/Text"
  bool init = false;
  // Run each time the row is shown: restarts the filling; empty once the set is complete.
  std::function<void()> enableEvent;
  // The running filling routine, or none.
  engine::RoutineHandle thread;

  // Shows the set; collection may be null (nothing put in yet); btnEvent opens the tier window.
  void Show(const PlanTable::EquipShow* cnf, std::shared_ptr<LogicSer::EquipCollection> collection,
            std::function<void()> btnEvent);
  // Finds the row's children, once.
  void load();
  // The filling routine: one member cell per frame.
  static engine::FrameRoutine Flash(engine::Ref<EquipCollectionSlot> self, const PlanTable::EquipShow* cnf,
                                    std::shared_ptr<LogicSer::EquipCollection> collection,
                                    std::function<void()> btnEvent);

  EquipCollectionSlot() = default;
  // A copy (a row made from the row template) keeps nothing.
  EquipCollectionSlot(const EquipCollectionSlot& other) : engine::BehaviourComponent(other) {}
  EquipCollectionSlot& operator=(const EquipCollectionSlot&) = delete;

  void OnActivate() override;
  void OnTeardown() override;

 private:
  // Stops the running routine and starts a new one.
  void Refill(const PlanTable::EquipShow* cnf, std::shared_ptr<LogicSer::EquipCollection> collection,
               std::function<void()> btnEvent);
  void PutIn(const PlanTable::EquipShow* cnf, std::vector<ItemPtr> candidates, engine::Ref<engine::Transform> cell,
             std::function<void()> btnEvent);
};

class EquipCollection : public engine::BehaviourComponent {
 public:
  // The list "list", one row per set.
  engine::Ref<InfinityScrollView> scroll;
  // The sets in build order, taken when the page is created.
  std::vector<const PlanTable::EquipShow*> rows;

  EquipCollection() = default;
  // A copy keeps nothing: it binds its own children when it is created.
  EquipCollection(const EquipCollection& other) : engine::BehaviourComponent(other) {}
  EquipCollection& operator=(const EquipCollection&) = delete;

  void OnWake() override;
  void OnActivate() override;

 private:
  void FillRow(engine::SceneObject* row, int32_t index);
  void ShowTotal();
  void ShowTiers(const PlanTable::EquipShow* cnf);
  bool created_ = false;
};
