// The settings page (hub node "Option"): display switches, volume, view size and quality, gift
// codes, the rewarded video for gold, quitting, and the potion slots with their thresholds.
#include <array>
#include <string>

#include <fmt/format.h>

#include "battle/battle_instance.h"
#include "battle/role.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/platform/device_info.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input.h"
#include "engine/ui/toggle.h"
#include "engine/world/sound_player.h"
#include "engine/world/camera.h"
#include "engine/world/display_quality.h"
#include "foundation/event_manager.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "net/host/player_cache.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "pages/social/option_page.h"
#include "protocol/logic/account.h"
#include "protocol/logic/msg_id.h"
#include "shell/assets/resources_loader.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"

namespace {

// The orthographic size of the view-size value v, and back; without a main camera the size is
// the one a fresh device has.
constexpr float kDefaultCameraSize = 5;
float CameraSize() {
  engine::Camera* camera = engine::Camera::main();
  return camera ? camera->viewSize : kDefaultCameraSize;
}

// A display switch: the toggle, its device key and its setting.
struct Switch {
  const char* toggle;
  const char* key;
  bool* setting;
};


// Quality level 1 and the platform's frame rate, whatever the quality switch holds.
void ApplyDisplayQuality() {
  engine::DisplayQuality::SetCurrentLevel(1);
  engine::DisplayQuality::SetFramesPerSecond(-1);
}

// Shows an item id with count 1 in the slot's item widget.
void ShowInWidget(engine::Transform* widget, int32_t itemId) {
  if (!widget) return;
  if (ItemSlot* slot = widget->sceneObject()->GetComponent<ItemSlot>()) slot->Show(itemId, 1);
}

}  // namespace


void OptionPage::OnActivate() {
  if (bound_) return;
  bound_ = true;
  BindPage();
}

void OptionPage::BindPage() {
  engine::Ref<OptionPage> self(this);
  // 1. Gift code; 2. quit.
  if (engine::Transform* btn = Utils::Find<engine::Transform>(transform(), "cdKey/btn"))
    Extend::Btn(
        btn,
        [self] {
          if (self) self->RedeemCdKey();
        },
        true);
  if (engine::Transform* exit = Utils::Find<engine::Transform>(transform(), "exit"))
    Extend::Btn(exit, [] { ServerData::QuitGame(); }, true);

  // 3. View size: the slider value v gives the orthographic size v × 5 + 4.
  if (auto* size = Utils::Find<engine::Slider>(transform(), "viewSize/size")) {
    size->SetValue((CameraSize() - 4) / 5);
    size->valueChanged.AddListener([](float v) {
      if (engine::Camera* camera = engine::Camera::main()) camera->viewSize = v * 5 + 4;
      PlayerCache::StoreInDevice("CameraSize", v);
    });
  }
  // 4. Volume.
  if (auto* sound = Utils::Find<engine::Slider>(transform(), "closeSound/sound")) {
    sound->SetMinValue(0);
    sound->SetMaxValue(1);
    sound->SetValue(engine::AudioOutput::volume());
    sound->valueChanged.AddListener([](float v) {
      engine::AudioOutput::SetVolume(v);
      PlayerCache::StoreInDevice("gameVolume", v);
    });
  }
  // 5. and 6. The display switches and the quality switch.
  BindSwitches();
  BindQuality();
  // 7. The rewarded video.
  if (engine::Transform* ad = Utils::Find<engine::Transform>(transform(), "adBtn"))
    Extend::Btn(
        ad,
        [self] {
          if (self) self->WatchAd();
        },
        true);
  // 8. The potion slots and the thresholds.
  BindDrugSetting();
}

void OptionPage::BindSwitches() {
  const std::array<Switch, 4> switches{{
      {"closeDrop/switch/on", "物品掉落", &dropEffect},
      {"closeSkillEffect/switch/on", "skillEffect", &skillEffect},
      {"closeDmageText/switch/on", "dmgTextBtn", &dmgTextEffect},
      {"dropText/switch/on", "掉落文字", &dropTextEffect},
  }};
  for (const Switch& s : switches) {
    if (!PlayerCache::HasKey(s.key)) PlayerCache::StoreInDevice(s.key, true);
    auto* toggle = Utils::Find<engine::Toggle>(transform(), s.toggle);
    if (!toggle) continue;
    toggle->valueChanged.AddListener([key = std::string(s.key), setting = s.setting](bool on) {
      PlayerCache::StoreInDevice(key, on);
      *setting = on;
    });
    toggle->SetTurnedOn(*s.setting);
  }
}

void OptionPage::BindQuality() {
  auto* high = Utils::Find<engine::Toggle>(transform(), "qualitySetting/switch/high");
  auto* low = Utils::Find<engine::Toggle>(transform(), "qualitySetting/switch/low");
  if (high) {
    high->valueChanged.AddListener([](bool on) {
      qualitySet = on;
      ApplyDisplayQuality();
      if (BattleInstance* battle = BattleInstance::GetBattleInstance())
        battle->AllRoles([on](Game::Role* role) {
          if (role) role->SetAnimationNoe(on);
        });
      PlayerCache::StoreInDevice("gameQualitySetting", on);
    });
  }
  if (low) low->SetTurnedOn(!qualitySet);
  if (high) high->SetTurnedOn(qualitySet);
}

void OptionPage::RedeemCdKey() {
  auto* input = Utils::Find<engine::TextInput>(transform(), "cdKey/val");
  if (!input) return;
  const std::string key = input->text();  // as typed: nothing is trimmed
  if (key.empty() || engine::TextInput::Utf16Length(key) > kCdKeyMaxLength) {
    ExtentOfTips::Fly(kCdKeyInvalid);
    return;
  }
  SocketTcp* net = LogicService::GameNet("OptionPage: the gift code");
  if (!net) return;
  net->SendAndListen<LogicSer::ReqCdKeyReward, LogicSer::ResCdKeyReward>(
      LogicSer::MsgId::CdKeyReward, [key](LogicSer::ReqCdKeyReward& req) { req.Key = key; },
      [](std::shared_ptr<LogicSer::ResCdKeyReward> res) {
        if (!res) return;
        ServerData::ReadItemChange(res->List);
        TipsManager::GetInstance().ItemShowWindows(res->List, kCdKeyCaption, nullptr, nullptr);
      },
      false);
}

void OptionPage::WatchAd() {
  if (!adNoticeShown) {
    engine::Ref<OptionPage> self(this);
    ExtentOfTips::Alert(kAdNotice, [self] {
      if (self) self->adNoticeShown = true;
    });
    return;
  }
  const auto& role = ServerData::roleInfo;
  if (!role || !role->AdTimes || role->AdTimes->LeftGoldAdTimes <= 0) {
    ExtentOfTips::Fly(kNoAdLeft);
    return;
  }
  UIManager::GetAd(
      [] {
        SocketTcp* net = LogicService::GameNet("OptionPage: the watched video");
        if (!net) return;
        net->SendAndListen<LogicSer::ReqWatchAd, LogicSer::ResWatchAd>(
            LogicSer::MsgId::WatchAd,
            [](LogicSer::ReqWatchAd& req) { req.DeviceId = engine::DeviceInfo::deviceId(); },
            [](std::shared_ptr<LogicSer::ResWatchAd>) {
              // The record of now: a relogin since the press has replaced the one read then.
              const auto& now = ServerData::roleInfo;
              if (now && now->AdTimes) --now->AdTimes->LeftGoldAdTimes;
            },
            false);
      },
      [](const std::string& text) { ExtentOfTips::Alert(text, nullptr); });
}

// ---- potion slots and thresholds ----

engine::Transform* OptionPage::SlotWidget(engine::Transform* slot) {
  if (!slot) return nullptr;
  if (engine::Transform* made = slot->Find("itemSlot")) return made;
  auto prefab = ScriptHost::ResourcesLoader::getItemSlotPrefab();
  engine::SceneObject* widget = prefab ? prefab->Instantiate(slot) : nullptr;
  if (!widget) return nullptr;  // logged by the loader
  widget->name = "itemSlot";
  // The widget only shows the potion: a press goes on to the slot under it.
  if (auto* button = widget->GetComponent<engine::Button>()) button->SetEnabled(false);
  if (ItemSlot* view = widget->GetComponent<ItemSlot>()) view->SetSize();
  return widget->transform();
}

void OptionPage::BindDrugSetting() {
  DrugContent = Utils::Find<engine::Transform>(transform(), "DrugLayout/List/Viewport/Content");
  engine::Ref<OptionPage> self(this);

  // The four slots: children 0 to 3 of the layout, missing ones copied from child 0.
  engine::Transform* layout = Utils::Find<engine::Transform>(transform(), "DrugSetting/Layout");
  if (layout && layout->childTotal() > 0) {
    // All four slots exist before any draws: a copy of a drawn first slot would carry its
    // potion into an empty slot.
    while (layout->childTotal() < 4) engine::Instantiate(layout->children()[0]->sceneObject(), layout);
    for (int i = 0; i < 4; ++i) {
      engine::Transform* slot = layout->children()[static_cast<size_t>(i)];
      slot->sceneObject()->SetShown(true);
      const std::string key = DrugSlotKey(i);
      const int32_t itemId = PlayerCache::RestoreInDevice<int32_t>(key);
      if (itemId != 0) ShowInWidget(SlotWidget(slot), itemId);
      engine::Ref<engine::Transform> slotRef(slot);
      Extend::Btn(
          slot,
          [self, slotRef, key] {
            if (!self) return;
            self->OpenDrugLayout([slotRef, key](std::shared_ptr<LogicSer::Item> item) {
              if (!item) return;
              PlayerCache::StoreInDevice(key, static_cast<int32_t>(item->ItemId));
              if (engine::Transform* s = slotRef.get()) ShowInWidget(SlotWidget(s), item->ItemId);
            });
          },
          true);
    }
  } else {
    engine::EngineLog::LogError("OptionPage: no potion slot to copy under DrugSetting/Layout");
  }

  // The thresholds: handlers first, then the stored value (0.9 when missing).
  struct Threshold {
    const char* bar;
    const char* key;
    float* setting;
  };
  const std::array<Threshold, 2> thresholds{{
      {"DrugSetting/SmallHp/Bar", "hpBarValStore", &hpAutoVal},
      {"DrugSetting/SmallMp/Bar", "mpBarValStore", &mpAutoVal},
  }};
  for (const Threshold& t : thresholds) {
    auto* bar = Utils::Find<engine::Slider>(transform(), t.bar);
    if (!bar) continue;
    engine::Ref<engine::Text> label(Utils::Find<engine::Text>(bar->transform(), "Text"));
    auto draw = [label](float v) {
      if (engine::Text* text = label.get()) text->text = fmt::format("{:.1f}", static_cast<double>(v * 100));
    };
    bar->valueChanged.AddListener([draw, key = std::string(t.key), setting = t.setting](float v) {
      *setting = v;
      draw(v);
      PlayerCache::StoreInDevice(key, static_cast<double>(v));
    });
    const float stored =
        PlayerCache::HasKey(t.key) ? static_cast<float>(PlayerCache::RestoreInDevice<double>(t.key)) : 0.9f;
    bar->SetValue(stored);
    *t.setting = stored;
    draw(bar->value());  // also when the slider held that value already
  }
}

void OptionPage::OpenDrugLayout(std::function<void(std::shared_ptr<LogicSer::Item>)> pick) {
  engine::Transform* chooser = Utils::Find<engine::Transform>(transform(), "DrugLayout");
  if (!chooser) return;
  chooser->sceneObject()->SetShown(true);
  engine::Ref<engine::Transform> chooserRef(chooser);
  if (engine::Transform* bg = Utils::Find<engine::Transform>(chooser, "bg"))
    Extend::Btn(bg, [chooserRef] {
      if (engine::Transform* c = chooserRef.get()) c->sceneObject()->SetShown(false);
    });

  if (!DrugContent) DrugContent = Utils::Find<engine::Transform>(transform(), "DrugLayout/List/Viewport/Content");
  engine::Transform* content = DrugContent.get();
  if (!content) return;
  UtilsExtend::CloseAllChild(content, false);
  const ServerData::ItemList potions = ServerData::GetItemListByItemType(LogicSer::EquipType::ItemTypeDRUG);
  int index = 0;
  for (const auto& item : potions) {
    if (!item) continue;
    ItemSlot* view = ItemSlot::ListRow(content, index++);
    if (!view) return;
    engine::Transform* row = view->transform();
    view->Show(item);
    Extend::Btn(row, [pick, item, chooserRef] {
      if (pick) pick(item);
      if (engine::Transform* c = chooserRef.get()) c->sceneObject()->SetShown(false);
      EventManager::Invoke(EventManager::EType::DrugChange);
    });
  }
}
