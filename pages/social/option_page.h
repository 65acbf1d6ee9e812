// The settings page (hub node "Option") and the process-wide client settings it edits
// (ClientSettings: the battle views read them while they draw and the automatic potion check
// reads its thresholds); InitAllValue loads them from the device preferences once, when the
// interface manager wakes. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "foundation/host/process_state.h"
#include "foundation/host/task_helper.h"
#include "protocol/shared/item.h"
#include "state/client_settings.h"

class OptionPage : public engine::BehaviourComponent {
 public:
  // The client settings (ClientSettings), under the names the settings page gives them.
  static inline bool& skillEffect = ClientSettings::skillEffect;
  static inline bool& dropEffect = ClientSettings::dropEffect;
  static inline bool& dmgTextEffect = ClientSettings::dmgTextEffect;
  static inline bool& dropTextEffect = ClientSettings::dropTextEffect;
  static inline bool& qualitySet = ClientSettings::qualitySet;
  static inline int32_t& battleSpeedUpTime = ClientSettings::battleSpeedUpTime;
  static inline float& hpAutoVal = ClientSettings::hpAutoVal;
  static inline float& mpAutoVal = ClientSettings::mpAutoVal;
  static inline float& cameraSize = ClientSettings::cameraSize;

  // Device keys of the settings.
  static constexpr const char* kSkillEffectKey = ClientSettings::kSkillEffectKey;
  static constexpr const char* kDropEffectKey = ClientSettings::kDropEffectKey;
  static constexpr const char* kDmgTextKey = ClientSettings::kDmgTextKey;
  static constexpr const char* kDropTextKey = ClientSettings::kDropTextKey;
  static constexpr const char* kQualityKey = ClientSettings::kQualityKey;
  static constexpr const char* kSpeedUpKey = ClientSettings::kSpeedUpKey;
  static constexpr const char* kHpAutoKey = ClientSettings::kHpAutoKey;
  static constexpr const char* kMpAutoKey = ClientSettings::kMpAutoKey;
  static constexpr const char* kVolumeKey = ClientSettings::kVolumeKey;
  static constexpr const char* kCameraSizeKey = ClientSettings::kCameraSizeKey;
  // The key of potion slot i: "DrugSetting" followed by i (0 to 3).
  static std::string DrugSlotKey(int slot) { return ClientSettings::DrugSlotKey(slot); }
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
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{drugCheckTask};
};
