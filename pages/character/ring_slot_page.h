// Ring socketing (tab "戒指开孔", panel "bg/ringSlotPage" of the forging window): the player
// picks a bag ring and asks the server (2103) to open one more hole in it, at most three. The
// page shows the material and the success chance of the next hole from the global design row
// and asks first before a ring's first hole (a ring without holes is destroyed by a failure).
// The server rolls; the reply's holes are copied into the ring record, the bag's own.
//
// Children bound the first time the page is shown: "EquipSlot" (shows the ring in its first
// child; opens the ring picker), "Slot1" (the material, in its child "itemSlot"), "SlotRate",
// "btn" (open a hole) and "btn1" (ring details). Main thread only.
#pragma once

#include <map>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "protocol/shared/item.h"

class RingSlotPage : public engine::BehaviourComponent {
 public:
  using ItemPtr = std::shared_ptr<LogicSer::Item>;

  static constexpr int kMaxHoles = 3;
  static constexpr const char* kPickTitle = "选择你要强化的戒指";
  static constexpr const char* kFull = "当前戒指已满孔";
  static constexpr const char* kNoRingHole = "请先选择开孔戒指";
  static constexpr const char* kNoRingLook = "请先选择戒指";
  static constexpr const char* kFirstHoleQuestion = "请慎重选择,无孔的戒指将损毁";
  static constexpr const char* kFailed = "开孔失败";
  static constexpr const char* kRate = "开孔概率{0}%";

  // The ring worked on (the bag's record); none until chosen. A record with Count 0 is none.
  ItemPtr selectRing;
  // Hole number (1 to 3) -> chance in percent, and -> material, from the global row.
  std::map<int, int> rateMap;
  std::map<int, ItemPtr> needMap;
  engine::Ref<engine::Text> slotRate;

  // Draws the material and the chance of the selected ring's next hole.
  void FlashPage();

  void OnActivate() override;

 private:
  void Bind();
  void ChooseRing();
  void OpenHole();
  void LookRing();
  void SendDig(const ItemPtr& ring);

  bool bound_ = false;
  engine::Ref<engine::Transform> equipSlot_;
  engine::Ref<engine::Transform> materialSlot_;
};
