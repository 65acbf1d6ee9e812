#include "module/client_wiring.h"

#include <memory>
#include <string>

#include "battle/battle_wiring.h"
#include "engine/core/engine.h"
#include "engine/core/engine_log.h"
#include "shell/items/item_show.h"
#include "hud/hud_components.h"
#include "hud/top_ui.h"
#include "module/game_entry.h"
#include "module/module_types.h"
#include "pages/login/login_pages_wiring.h"
#include "net/player/server_data.h"
#include "net/player/server_data_doors.h"
#include "services/chat_service.h"
#include "services/logic_service.h"
#include "services/login_service.h"
#include "pages/character/character_wiring.h"
#include "pages/social/game_play.h"
#include "pages/social/social_wiring.h"
#include "shell/ads/reward_ad_client.h"
#include "shell/ads/reward_ad_gate.h"
#include "shell/ads/video_ad.h"
#include "shell/assets/resources_loader.h"
#include "shell/items/item_show_cell.h"
#include "shell/items/item_slot.h"
#include "shell/ui/ui_manager.h"
#include "shell/ui/ui_doors.h"
#include "shell/update/hot_update.h"
#include "shell/widgets/widget_components.h"

namespace ClientWiring {

namespace {

void WirePlayerModel() {
  UIDoors::roleInfo.Set([] { return ServerData::roleInfo; });
  UIDoors::quitGame.Set([] { ServerData::QuitGame(); });
  UIDoors::haveNotTakeMail.Set([] { return ServerData::HaveNotTakeMail(); });
}

void WireItemSlot() {
  UIDoors::showItem.Set([](engine::Transform* slot, const LogicSer::Item& item, int width, int height) {
    if (!slot) return;
    ItemSlot* view = slot->GetComponent<ItemSlot>();
    if (!view) return;
    view->Show(std::make_shared<LogicSer::Item>(item));
    view->SetSize(width, height);
  });
  UIDoors::setCheck.Set([](engine::Transform* slot, bool on) {
    if (!slot) return;
    if (ItemSlot* view = slot->GetComponent<ItemSlot>()) view->SetCheck(on);
  });
}

// The item lists of the pop-up windows open the item description window.
void WireItemWindow() {
  UIDoors::openItemDialog.Set([](const LogicSer::Item& item) {
    extendItemShowCell::OpenDialog(std::make_shared<LogicSer::Item>(item));
  });
}

// The player model refreshes the top bar, when there is one.
void WireTopBar() {
  auto bar = [] { return UIManager::GetUI<TopUI>(UIManager::UIType::TopUI); };
  ServerDataDoors::flashGold.Set([bar] {
    if (TopUI* top = bar()) top->FlashGold();
  });
  ServerDataDoors::flashDiamond.Set([bar] {
    if (TopUI* top = bar()) top->FlashDiamond();
  });
  ServerDataDoors::flashTopStateBar.Set([bar] {
    if (TopUI* top = bar()) top->FlashTopStateBar();
  });
  ServerDataDoors::flashExp.Set([bar](bool levelUp) {
    if (TopUI* top = bar()) top->FlashExp(levelUp);
  });
}

void WireAds() {
  // The manager's object carries both networks' components; VideoAd initialises the second
  // network with its app id setting at its first frame.
  UIDoors::addAdComponents.Set([](UIManager& manager) {
    engine::SceneObject* go = manager.sceneObject();
    if (!go->GetComponent<RewardAdClient>()) go->AddComponent<RewardAdClient>();
    if (!go->GetComponent<VideoAd>()) go->AddComponent<VideoAd>();
  });
  // The 60 s gate keeps its stamp in the manager (UIManager::lastClickATime): a gate made for
  // this request starts from it, and the stamp goes back to the manager at once and again after
  // the result (a failed load gives it back first).
  UIDoors::getAd.Set([](UIManager& manager, std::function<void()> complete,
                      std::function<void(const std::string&)> error) {
    RewardAdGate gate;
    gate.SetLastClickATime(manager.lastClickATime);
    engine::Ref<UIManager> ref(&manager);
    auto played = [ref, gate, complete = std::move(complete)] {
      if (ref) ref->lastClickATime = gate.lastClickATime();
      if (complete) complete();
    };
    auto failed = [ref, gate, error = std::move(error)](const std::string& text) {
      if (ref) ref->lastClickATime = gate.lastClickATime();
      if (error) error(text);
    };
    gate.GetAd(manager.sceneObject()->GetComponent<RewardAdClient>(), std::move(played), std::move(failed));
    manager.lastClickATime = gate.lastClickATime();
  });
}

// The login, game and chat connections' owners live on a root object of the game scene of
// their own: a connection's dispatch component makes its object survive scene loads, which the
// interface root must not. The login connection connects as soon as its component wakes; the
// game connection opens when the login page chooses a server (LogicService::StartNet).
void WireConnectionOwners() {
  UIDoors::addConnectionOwners.Set([](UIManager&) {
    engine::SceneObject* owner = engine::SceneObject::Find(kConnectionOwners);
    if (!owner) owner = engine::SceneObject::Create(kConnectionOwners);
    if (!owner->GetComponent<LoginService>()) owner->AddComponent<LoginService>();
    if (!owner->GetComponent<LogicService>()) owner->AddComponent<LogicService>();
    if (!owner->GetComponent<ChatService>()) owner->AddComponent<ChatService>();
  });
}

}  // namespace

void WireClient() {
  // Sprites, clips and the foundation's marks and click sound come from the asset packages.
  ScriptHost::ResourcesLoader::InstallResolvers();
  ItemSlot::Register();
  ItemShowCell::Register();
  RegisterHudComponents();
  RegisterWidgetComponents();
  InstallLongPressDoor();
  ScriptHost::RegisterUpdateComponents();
  WirePlayerModel();
  WireItemSlot();
  WireItemWindow();
  WireTopBar();
  WireAds();
  WireConnectionOwners();
  GameEntry::Wire();
  WireLoginPages();
  WireBattle();
  WireCharacterPages();
  WireSocialPages();
}

void RegisterClientTypes(ScriptHost::ScriptTypes& types) {
  WireClient();
  types.Component<ScriptHost::HotUpdate>(ScriptHost::HotUpdate::kTypeName);
  types.Component<UIManager>("UIManager");
}

void RegisterShippedModule(ScriptHost::ScriptTypes& types) {
  ScriptHost::RegisterModuleTypes(types);
  RegisterClientTypes(types);
}

int EnterShippedModule(ScriptHost::ScriptTypes* types) { return ScriptHost::EnterModule(types, RegisterShippedModule); }

}  // namespace ClientWiring
