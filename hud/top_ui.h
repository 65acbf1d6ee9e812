// The status bar at the top of the game screen: hit points and mana as bars with numbers, the
// experience bar with the current and the needed experience, the gold and ingot balances in
// short Chinese units, and the name line with level and player-kill points. A tap on the name
// line opens the rename box (a new name costs 1000 ingots and is sent to the game server); its
// buttons "charge" ("充值") and "holiday" ("国庆福利") open the charge page and the holiday list.
//
// The component sits on the bar's node ("stateUI/topBar" of the interface root "ROOT") and
// registers itself in the interface manager's page table as TopUI when it wakes. The player
// model, the game pushes, the battle view and the rebirth page call its refresh operations; all
// values come from the player model (ServerData). At the end of a frame in which a refresh changed
// what the bar shows, one "topbar" notice tells the whole bar; the first one also names the two
// buttons ("charge", "holiday"). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/host/door.h"
#include "foundation/host/process_state.h"

namespace PlanTable {
class LvCnf;
}

// The pages the bar's buttons open, which are built above it.
struct TopUIDoors {
  // Open the charge page ("charge") and the holiday list ("holiday"). Unset: the press opens
  // nothing (logged once).
  static inline Door<void()> openChargePage{"TopUIDoors.openChargePage"};
  static inline Door<void()> openHolidayList{"TopUIDoors.openHolidayList"};
};

class TopUI : public engine::BehaviourComponent {
 public:
  static constexpr const char* kNoticeKind = "topbar";
  static constexpr int64_t kRenameCost = 1000;
  static constexpr int kNameLimit = 5;  // UTF-16 code units
  static constexpr const char* kRenameNotice = "请输入新名字\n更改需要花费1000元宝";
  static constexpr const char* kRenamePlaceholder = "取个碉堡的名字吧";
  static constexpr const char* kNameIllegal = "取个名字你也调皮？";
  static constexpr const char* kNameLength = "名字也太长了吧";
  static constexpr const char* kNoIngots = "元宝不足";

  // The bar, set when its component wakes.
  static inline engine::Ref<TopUI> instance;

  TopUI() = default;
  // A copy binds its own nodes when it wakes.
  TopUI(const TopUI& other) : engine::BehaviourComponent(other) {}
  TopUI& operator=(const TopUI&) = delete;

  // The nodes (null when the bar's template lacks them).
  engine::Ref<engine::Image> hpBar, mpBar;  // "stateBg/hp/bar", "stateBg/mp/bar"
  engine::Ref<engine::Text> hpVal, mpVal;   // "stateBg/hp/val", "stateBg/mp/val"
  engine::Ref<engine::Image> expBar;        // "expBar/bar"
  engine::Ref<engine::Text> expVal;         // "expBar/exp"
  engine::Ref<engine::Text> goldVal;        // "topUI/gold/val"
  engine::Ref<engine::Text> diamondVal;     // "topUI/diamond/val"
  engine::Ref<engine::Text> roleNameVal;    // "topUI/name/val"
  engine::Ref<engine::Transform> chargeBtn;   // "charge"
  engine::Ref<engine::Transform> holidayBtn;  // "holiday"

  // The level whose row lvCnf holds (the cache of FlashExp).
  int32_t oldLevel = 0;
  const PlanTable::LvCnf* lvCnf = nullptr;

  void FlashGold();
  void FlashDiamond();
  // Gold, ingots, the name line and the experience (with a fresh lookup of the level row).
  void FlashTopStateBar();
  // With levelUp the name line first; then the experience from the cached level row.
  void FlashExp(bool levelUp);
  // Tweens the bars' fills to hp / maxHp and mp / maxMp over 0.2 s (empty for a maximum of 0 or
  // less) and writes hp and mp.
  void SetHpMp(int32_t hp, int32_t maxHp, int32_t mp, int32_t maxMp);
  // Opens the rename box.
  void OpenRename();
  // The rename box's check of a typed name: a refusal toasts and answers false; otherwise the
  // rename request goes to the game server and the answer is true.
  bool ConfirmRename(const std::string& name);

  // What the bar shows, as one line.
  std::string Summary() const;

  void OnWake() override;
  void AfterUpdate() override;
  void OnTeardown() override;

 private:
  void SetNameLine();
  // The experience bar and text from the level row; nothing without a row.
  void SetExp(const PlanTable::LvCnf* row);
  // Marks the bar for the end-of-frame notice.
  void PostIfChanged();
  bool changed_ = false;
  bool buttonsNamed_ = false;
  std::string lastPosted_;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{instance};
};
