// The rebirth page (child "pageOfReborn" of the attribute page): the attribute bonus of the
// current rebirth level beside that of the next, the items and the level the next rebirth
// needs, and the request to be reborn, after which the client asks to enter map 1 and moves the
// world view there. It redraws each time it is shown and after a rebirth reply. Main thread only.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace PlanTable {
class Reincarnation;
}

class RebornPage : public engine::BehaviourComponent {
 public:
  // The map a rebirth moves to.
  static constexpr int32_t kRebornMap = 1;

  engine::Ref<engine::Transform> attributeContent_old;  // "attribute/attribute_old"
  engine::Ref<engine::Transform> attributeContent_new;  // "attribute/attribute_new"
  engine::Ref<engine::Transform> needContent;           // "need/Content"
  engine::Ref<engine::Transform> btn;                   // "rebornBtn"
  engine::Ref<engine::Text> needLevel;                  // "rebornBtn/Level"

  // Redraws the comparison, the needs and the button from the current role.
  void Show();

  RebornPage() = default;
  // A copy keeps nothing: it binds its own children when it is created.
  RebornPage(const RebornPage& other) : engine::BehaviourComponent(other) {}
  RebornPage& operator=(const RebornPage&) = delete;

  void OnWake() override;
  void OnActivate() override;

 private:
  void Reborn();
  static void EnterRebornMap();
  bool created_ = false;
};
