// The monster codex (hub child "tujian", title "怪物图鉴"): one entry per monster of the codex
// table, showing the monster's first reward tier not yet taken, the kill progress in red or
// green and the tier's rewards; a click takes the tier when enough kills are counted. The server
// counts the kills and the tiers taken. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "foundation/host/process_state.h"
#include "protocol/logic/activities.h"

namespace PlanTable {
class TujianShow;
}

// One entry: "Title", "need", "reward" and "ShowName".
class TujianSlot : public engine::BehaviourComponent {
 public:
  TujianSlot() = default;
  // A copy (a row made from the row template) binds its own children.
  TujianSlot(const TujianSlot& other) : engine::BehaviourComponent(other) {}
  TujianSlot& operator=(const TujianSlot&) = delete;

  static constexpr const char* kTooFew = "击杀数不足";

  engine::Ref<engine::Text> monName;
  engine::Ref<engine::Text> need;
  engine::Ref<engine::Text> reward;
  engine::Ref<engine::Text> showNameText;

  // Draws the monster's first tier whose kill requirement is above takedCnt (hidden when there
  // is none); ResCall runs after a reward was taken.
  void Show(int32_t killCnt, int32_t takedCnt, std::string monName, std::function<void()> ResCall,
            const std::vector<const PlanTable::TujianShow*>& showListTmp);

 private:
  void Bind();
  bool load_ = false;
};

class TuJian : public engine::BehaviourComponent {
 public:
  // The codex rows by monster, in table order; monsters in the order of their first row. Filled
  // when the page is first made and kept for as long as the application runs.
  static inline std::vector<std::vector<const PlanTable::TujianShow*>> listOfShow;

  engine::Ref<engine::Transform> content;  // "view/port/Content"
  std::shared_ptr<LogicSer::ResTujianData> res;

  // Redraws every entry from res.
  void loadAll();

  void OnWake() override;
  void OnActivate() override;

 private:
  void Ask();
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{listOfShow};
};
