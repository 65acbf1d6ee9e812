// The settings page (hub node "Option") and the process-wide client settings it edits. The
// settings are static: the battle views read them while they draw and the automatic potion check
// reads its thresholds; InitAllValue loads them from the device preferences once, when the
// interface manager wakes. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "foundation/host/task_helper.h"
#include "protocol/shared/item.h"

class OptionPage : public engine::BehaviourComponent {
 public:
  // Skill cast, hit, flying and area effects on (buff effects are not affected).
  static inline bool skillEffect = true;
  // Flying drop icons from a corpse to its owner on.
  static inline bool dropEffect = true;
  // Floating damage, heal and mana texts over roles on.
  static inline bool dmgTextEffect = true;
  // System chat lines for the player's own drops and experience on.
  static inline bool dropTextEffect = true;
  // Appearance decorations, hit flash, tweened moves and lunges of role views on.
  static inline bool qualitySet = true;
  // Sped-up round-battle replays left; the replay panel counts it down and stores it back.
  static inline int32_t battleSpeedUpTime = 0;
  // Hit-point and mana fractions below which the automatic potion check drinks.
  static inline float hpAutoVal = 0;
  static inline float mpAutoVal = 0;
  // The main camera's orthographic size the settings ask for ("CameraSize" x 5 + 4, else 5); kept
  // for a camera made after the settings were loaded (the world view's).
  static inline float cameraSize = 5;

  // Device keys of the settings.
  static constexpr const char* kSkillEffectKey = "skillEffect";
  static constexpr const char* kDropEffectKey = "物品掉落";
  static constexpr const char* kDmgTextKey = "dmgTextBtn";
  static constexpr const char* kDropTextKey = "掉落文字";
  static constexpr const char* kQualityKey = "gameQualitySetting";
  static constexpr const char* kSpeedUpKey = "battleSpeedUpTime";
  static constexpr const char* kHpAutoKey = "hpBarValStore";
  static constexpr const char* kMpAutoKey = "mpBarValStore";
  static constexpr const char* kVolumeKey = "gameVolume";
  static constexpr const char* kCameraSizeKey = "CameraSize";
  // The key of potion slot i: "DrugSetting" followed by i (0 to 3).
  static std::string DrugSlotKey(int slot);
  // Milliseconds between two runs of the automatic potion check.
  static constexpr float kDrugCheckMills = 15000;
  // The repeating task of the check; one per process, however often the settings are loaded.
  static inline TaskHelper::Cell drugCheckTask;

  // Loads the settings from the device preferences, applies volume, quality, frame rate and camera
  // size, and starts the automatic potion check every 15 s; run once per process.
  static void InitAllValue();
  // One run of the automatic potion check: asks to drink the chosen potions whose threshold is crossed.
  static void AutoDrugCheck();
  // Binds the four potion slots and the two threshold sliders; run the first time the page is shown.
  void BindDrugSetting();
  // Shows the potion chooser; pick runs with the chosen bag item.
  void OpenDrugLayout(std::function<void(std::shared_ptr<LogicSer::Item>)> pick);

  // ---- the settings page (hub node "Option") ----
  // It binds its controls the first time it is shown (OnActivate) and changes nothing when it is
  // hidden or shown again. Texts and limits of the page:
  static constexpr int kCdKeyMaxLength = 100;  // characters, counted as the phone's text engine does
  static constexpr const char* kCdKeyInvalid = "无效激活码";
  static constexpr const char* kCdKeyCaption = "获得奖励";
  static constexpr const char* kAdNotice =
      "每天可以观看6次广告，再次点击按钮可以开始观看广告,本提示此次登录最后一次提示";
  static constexpr const char* kNoAdLeft = "观看次数不足";

  // The potion chooser's rows "DrugLayout/List/Viewport/Content", found at the first showing.
  engine::Ref<engine::Transform> DrugContent;
  // The ad notice was shown and confirmed in this run.
  bool adNoticeShown = false;

  void OnActivate() override;

 private:
  void BindPage();
  void BindSwitches();
  void BindQuality();
  void RedeemCdKey();
  void WatchAd();
  // The slot's item widget (a copy of the item-slot template named "itemSlot"), made on first use.
  static engine::Transform* SlotWidget(engine::Transform* slot);
  bool bound_ = false;
};
