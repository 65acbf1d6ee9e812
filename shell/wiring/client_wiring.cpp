/*
 * Connects the client's modules by filling the hooks of ServerDataHooks, UISeams and AdTips with
 * functions that reach the player data, the tips, the item slots and the connections.
 * RegisterClientTypes does all the wiring through WireClient and then adds two component types to
 * the script types. The hooks look up their targets when they are called, so wiring can run before
 * the interface exists.
 */
#include "shell/wiring/client_wiring.h"

#include <memory>
#include <string>

#include "battle/battle_wiring.h"
#include "engine/core/engine.h"
#include "pages/character/character_wiring.h"
#include "pages/social/social_wiring.h"
#include "net/player/server_data.h"
#include "net/player/server_data_hooks.h"
#include "net/services/chat_service.h"
#include "net/services/logic_service.h"
#include "net/services/login_service.h"
#include "shell/ads/ad_tips.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"
#include "shell/ui/ui_seams.h"
#include "shell/update/hot_update.h"
#include "shell/widgets/widget_components.h"

namespace ClientWiring {

namespace {

void WirePlayerModel() {
  // Looked up at each call, and null while there is no interface manager, so callers must be ready
  // for null.
  ServerDataHooks::audioSource = []() -> engine::AudioSource* {
    UIManager* manager = UIManager::instance.get();
    if (!manager) return nullptr;
    return manager->gameObject()->GetComponent<engine::AudioSource>();
  };
  ServerDataHooks::fly = [](const std::string& line) { ExtentOfTips::Fly(line); };
  ServerDataHooks::confirm = [](const std::string& line, std::function<void()> yes, std::function<void()> no) {
    ExtentOfTips::Confirm(line, std::move(yes), std::move(no));
  };
  ServerDataHooks::quit = [] {
    if (engine::Engine* e = engine::Engine::Current()) e->Quit(0);
  };
  // These hooks go the other way: through them interface code reads the player model and quits.
  UISeams::roleInfo = [] { return ServerData::roleInfo; };
  UISeams::quitGame = [] { ServerData::QuitGame(); };
  UISeams::haveNotTakeMail = [] { return ServerData::HaveNotTakeMail(); };
}

void WireItemSlot() {
  UISeams::showItem = [](engine::Transform* slot, const LogicSer::Item& item, int width, int height) {
    if (!slot) return;
    ItemSlot* view = slot->GetComponent<ItemSlot>();
    if (!view) return;
    // Show takes shared ownership, while the caller lends only a reference, so the view gets a
    // copy that can outlive the caller's item.
    view->Show(std::make_shared<LogicSer::Item>(item));
    view->SetSize(width, height);
  };
  UISeams::setCheck = [](engine::Transform* slot, bool on) {
    if (!slot) return;
    if (ItemSlot* view = slot->GetComponent<ItemSlot>()) view->SetCheck(on);
  };
}

void WireAds() {
  AdTips::fly = [](std::string_view line) { ExtentOfTips::Fly(std::string(line)); };
  // The returned function keeps the handle by value, so the caller can end the mask later without
  // knowing the tips types.
  AdTips::loading = [](std::string_view text, float seconds) -> std::function<void()> {
    TipsNode::Handle handle = TipsManager::GetInstance().Loading(std::string(text), seconds);
    return [handle] { handle.EndMask(); };
  };
}

// The login, game and chat connections' owners live on a root object of the game scene of
// their own: a connection's dispatch component makes its object survive scene loads, which the
// interface root must not. The login connection connects as soon as its component wakes; the
// game connection opens when the login page chooses a server (LogicService::StartNet).
void WireConnectionOwners() {
  // Wiring only stores this function; the owner object and its components come into being when the
  // hook is called.
  UISeams::addConnectionOwners = [](UIManager&) {
    // Looking for the object and for each component first makes a repeated call reuse them, so no
    // second set of connections arises.
    engine::GameObject* owner = engine::GameObject::Find(kConnectionOwners);
    if (!owner) owner = engine::GameObject::Create(kConnectionOwners);
    if (!owner->GetComponent<LoginService>()) owner->AddComponent<LoginService>();
    if (!owner->GetComponent<LogicService>()) owner->AddComponent<LogicService>();
    if (!owner->GetComponent<ChatService>()) owner->AddComponent<ChatService>();
  };
}

}  // namespace

void WireClient() {
  ItemSlot::Register();
  RegisterWidgetComponents();
  InstallLongPressDoor();
  ScriptHost::RegisterUpdateComponents();
  WirePlayerModel();
  WireItemSlot();
  WireAds();
  WireConnectionOwners();
  WireBattle();
  WireCharacterPages();
  WireSocialPages();
}

// Wiring comes first, so the hooks are filled before UIManager can be created through these types.
void RegisterClientTypes(ScriptHost::ScriptTypes& types) {
  WireClient();
  types.Component<ScriptHost::HotUpdate>(ScriptHost::HotUpdate::kTypeName);
  types.Component<UIManager>("UIManager");
}

}  // namespace ClientWiring
