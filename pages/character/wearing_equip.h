// The worn-equipment panel (tab "roleWearing" of the role window): the worn pieces on a figure of
// slot images with take-off, and the time left of the experience bonus and the month card. The
// role window holds it; it redraws itself each time it is shown and after its own take-off
// reply, and does not follow other changes while shown. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "protocol/serializer/ordered_map.h"
#include "protocol/shared/item.h"
#include "protocol/shared/shared_enums.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class WearingEquip : public engine::BehaviourComponent {
 public:
  // The slot images by worn slot (12 of the 18 slots; shield, mask, drum and the fashion slots
  // have none), filled once by awake().
  std::map<LogicSer::EquipIndex, engine::Ref<engine::Image>> equipIndexMap;
  engine::Ref<engine::Text> doubleTime;  // "time"
  engine::Ref<engine::Text> monthCard;   // "monthCardTime"
  bool aw = false;

  // Makes the bindings once: the slot images, the two texts, then closeItemSlot().
  void awake();
  // Hides the item slot of every slot image (the first direct child carrying one).
  void closeItemSlot();
  void closeAll();
  // Redraws the slots from the worn items (key: the slot's EquipIndex value).
  void FlashEquip(const Serializer::OrderedMap<int32_t, std::shared_ptr<LogicSer::Item>>& equip);
  // Redraws the experience-bonus and month-card lines.
  void FlashTimeInfo();

  WearingEquip() = default;
  // A copy keeps nothing: it binds its own children on first use.
  WearingEquip(const WearingEquip& other) : engine::BehaviourComponent(other) {}
  WearingEquip& operator=(const WearingEquip&) = delete;

  void OnActivate() override;

 private:
  // Redraws as when shown: slots and time lines, when there is a role.
  void Redraw();
  void OpenTakeOff(int32_t slot, const std::shared_ptr<LogicSer::Item>& item);
};
