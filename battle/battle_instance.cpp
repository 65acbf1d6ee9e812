/*
 * Runs the battle map on screen: it builds the tile map, plays the server's battle steps, lends
 * out pooled roles and effects, and handles the player's own death and the potion bar. Pushes from
 * the game connection only join static queues; a repeating task takes them out one at a time and
 * plays them on the live view. A map change first makes sure the one-time set-up has run, then
 * sets the map row, whose event starts the sound, and then replaces the tile map. Replies and
 * pushes look the view up again when they arrive, because it may have gone meanwhile.
 */
#include "battle/battle_instance.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

#include "battle/battle_page.h"
#include "battle/world_console.h"
#include "config/config_manager.h"
#include "config/rows/instance.h"
#include "engine/core/engine.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/tween_shortcuts.h"
#include "engine/world/sound_player.h"
#include "engine/world/camera.h"
#include "engine/world/tile_map_asset.h"
#include "foundation/event_manager.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend_ui.h"
#include "net/host/player_cache.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "protocol/logic/movement.h"
#include "protocol/logic/msg_id.h"
#include "shell/assets/resources_loader.h"
#include "shell/host/asset.h"
#include "shell/host_widgets/src_animator.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"
#include "state/client_settings.h"
#include "tables/items/item.h"

namespace {

using ScriptHost::ResourcesLoader;
using LogicSer::MsgId;

constexpr const char* kCanvasTag = "WorldSpaceCanvas";
constexpr float kMapSoundVolume = 0.8f;
constexpr float kMapSoundDelay = 1.0f;

// The first object tagged `tag` at or below t, depth first.
engine::Transform* FindTagged(engine::Transform* t, std::string_view tag) {
  if (t->sceneObject()->HasTag(tag)) return t;
  for (engine::Transform* child : t->children())
    if (engine::Transform* found = FindTagged(child, tag)) return found;
  return nullptr;
}

// Searches the loaded scenes in their order and takes the first hit; without a running engine the
// answer is null.
engine::Transform* FindTaggedInScenes(std::string_view tag) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  for (engine::Scene* scene : e->LoadedScenes())
    for (engine::SceneObject* root : scene->TopObjects())
      if (engine::Transform* found = FindTagged(root->transform(), tag)) return found;
  return nullptr;
}

// A missing node is logged, but a node that lacks the component gives null without a log.
// Transform is handed back directly instead of being looked up as a component.
template <class T>
T* Child(engine::Transform* root, std::string_view path) {
  engine::Transform* t = root->Find(path);
  if (!t) {
    engine::EngineLog::LogError("BattleInstance: the view has no \"" + std::string(path) + "\"");
    return nullptr;
  }
  if constexpr (std::is_same_v<T, engine::Transform>) return t;
  else return t->sceneObject()->GetComponent<T>();
}

// A null result has already been logged here, so callers just stop.
const PlanTable::Instance* StoredMapRow() {
  const int32_t id = ServerData::CurMap();
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Instance>(id);
  if (!row) engine::EngineLog::LogError("BattleInstance: the stored map " + std::to_string(id) + " has no Instance row");
  return row;
}

void SwitchBattleButtonOn() {
  UIManager* ui = UIManager::instance.get();
  if (!ui) return;
  if (engine::Toggle* t = ui->BottomToggle(UIManager::UIType::BattlePage)) t->SetTurnedOn(true);
}

// Takes the oldest entry that still exists and drops dead ones on the way: from [dead, A, B] it
// returns A and leaves [B]. Null means the pool is used up and the caller has to build a new
// object.
template <class T>
T* TakeLive(std::deque<engine::Ref<T>>& pool) {
  while (!pool.empty()) {
    engine::Ref<T> r = pool.front();
    pool.pop_front();
    if (T* t = r.get()) return t;
  }
  return nullptr;
}

// Keeps an object from being pooled twice; otherwise two later callers would be handed the same
// one.
template <class T>
bool Holds(const std::deque<engine::Ref<T>>& pool, const T* item) {
  return std::any_of(pool.begin(), pool.end(), [item](const engine::Ref<T>& r) { return r.get() == item; });
}

}  // namespace

// ---- creation ----

BattleInstance* BattleInstance::CreateView() {
  // OnWake sets the instance, so a call while a view lives returns that view and builds no second
  // one.
  if (BattleInstance* view = instance.get()) return view;
  auto prefab = ResourcesLoader::LoadPrefab(kViewTemplate);
  if (!prefab) return nullptr;
  engine::Transform* parent = UIManager::root.get();
  engine::SceneObject* made = prefab->Instantiate(parent);
  if (!made) return nullptr;
  // First under the interface root: every page draws over the map and covers its taps.
  if (parent) made->transform()->MoveToFirst();
  BattleInstance* view = made->GetComponent<BattleInstance>();
  if (!view) engine::EngineLog::LogError("BattleInstance: the template " + std::string(kViewTemplate) + " lacks the view");
  return view;
}

std::string BattleInstance::MapAssetPath(const PlanTable::Instance& cnf) { return "worldMap_p/map/" + cnf.Tmap; }

void BattleInstance::OnWake() {
  instance = engine::Ref<BattleInstance>(this);
  EventManager::Add(LogicService::kLoggedInAgainEvent, EventListener(this, &BattleInstance::OnLoggedInAgain));
  engine::Transform* self = transform();
  if (engine::Transform* bar = self->Find("progressBar")) {
    roleBarNode = bar->sceneObject()->GetComponent<ProgressBar>();
    if (!roleBarNode) roleBarNode = bar->sceneObject()->AddComponent<ProgressBar>();
    bar->sceneObject()->SetShown(false);
  } else {
    engine::EngineLog::LogError("BattleInstance: the view has no \"progressBar\"");
  }
  mapTypeImg = Child<engine::Image>(self, "mapType");
  mapTypeName = Child<engine::Text>(self, "mapType/Text");
  // The view's camera comes after the settings were loaded: it takes their size.
  if (auto* camera = GetComponentBelow<engine::Camera>(true)) camera->viewSize = ClientSettings::cameraSize;
  WorldConsole::Add();
}

// ChangeMap may have run the set-up already; FirstStart copes with either order.
void BattleInstance::Start() { FirstStart(); }

void BattleInstance::OnActivate() { mute = false; }

void BattleInstance::OnDeactivate() { mute = true; }

void BattleInstance::OnTeardown() {
  EventManager::Remove(LogicService::kLoggedInAgainEvent, EventListener(this, &BattleInstance::OnLoggedInAgain));
  EventManager::Remove(EventManager::EType::InstanceMapChange, EventListener(this, &BattleInstance::OnMapSound));
  EventManager::Remove(EventManager::EType::DrugChange, EventListener(this, &BattleInstance::FlashDrugBar));
  // Only the view that is the current instance clears it. If another view has taken its place,
  // that one keeps the instance and the console.
  if (instance.get() == this) {
    instance = engine::Ref<BattleInstance>();
    WorldConsole::Remove();
  }
}

void BattleInstance::FirstStart() {
  // The set-up happens once per view. Later calls, one for each map change, only try the push
  // registration again.
  if (started_) {
    RegisterPushes();  // the game connection may have come up since
    return;
  }
  started_ = true;
  engine::Transform* self = transform();
  RoleMap.clear();
  drugSound = sceneObject()->AddComponent<engine::SoundPlayer>();
  drugSound->playOnWake = false;
  mapSound = sceneObject()->AddComponent<engine::SoundPlayer>();
  mapSound->loop = true;
  mapSound->playOnWake = true;
  mapSound->SetVolume(kMapSoundVolume);
  mapSound->Play();
  mapNameText = Child<engine::Text>(self, "mapName");
  EventManager::Add(EventManager::EType::InstanceMapChange, EventListener(this, &BattleInstance::OnMapSound));

  // The view's own tree is searched before the other scenes. If neither has the tag, CanvasOrSelf
  // falls back to the view itself.
  engine::Transform* canvas = FindTagged(self, kCanvasTag);
  if (!canvas) canvas = FindTaggedInScenes(kCanvasTag);
  if (!canvas) engine::EngineLog::LogError("BattleInstance: no node is tagged \"WorldSpaceCanvas\"");
  // Has to be set before the pool node is attached below, because CanvasOrSelf reads it.
  rolePoolCanvas = canvas;
  engine::SceneObject* pool = engine::SceneObject::Create("recyclePool");
  pool->transform()->AttachTo(CanvasOrSelf(), false);
  // Parked roles and images are put under this hidden node, so they need not be hidden one by one.
  pool->SetShown(false);
  recyclePool = pool->transform();

  RegisterPushes();

  // The potion bar.
  if (auto* close = Child<engine::Transform>(self, "drugList/close")) {
    engine::Ref<BattleInstance> me(this);
    Extend::Btn(close, [me] {
      if (!me) return;
      if (engine::Transform* port = me->transform()->Find("drugList/Viewport"))
        port->sceneObject()->SetShown(!port->sceneObject()->ownShown());
    }, true);
  }
  if (auto* cd = Child<engine::Transform>(self, "drugList/cd")) cd->sceneObject()->SetShown(false);
  EventManager::Add(EventManager::EType::DrugChange, EventListener(this, &BattleInstance::FlashDrugBar));
  // Raised just after subscribing, so that FlashDrugBar draws the bar for the first time.
  EventManager::Invoke(EventManager::EType::DrugChange);

  if (auto point = ResourcesLoader::LoadPrefab("point")) {
    if (engine::SceneObject* made = point->Instantiate(CanvasOrSelf())) {
      RootMark* mark = made->GetComponent<RootMark>();
      // The prefab's own mark is used if it has one, otherwise one is added; it stays hidden at
      // first.
      PositionMark = mark ? mark : made->AddComponent<RootMark>();
      made->SetShown(false);
    }
  }
  BindTileMove();
}

void BattleInstance::RegisterPushes() {
  SocketTcp* net = LogicService::GameNetIfAny();
  if (!net) {
    engine::EngineLog::LogWarning("BattleInstance: no game connection yet; the battle pushes wait for it");
    return;
  }
  // Once per game connection: a connection lasts the whole process, so this is once per process.
  if (auto known = registeredOn_.lock(); known.get() == net) return;
  // Held weakly: this does not keep the connection alive, and once it is gone the lock above gives
  // null, so a new connection at the same address still registers.
  registeredOn_ = net->weak_from_this();
  // Steps of another connection are of no use any more.
  queueMsg.clear();
  queueRecoverMsg.clear();

  // The handler only queues, so a burst of pushes is played at the pace of the tick and not all at
  // once.
  net->RegistFunc<LogicSer::BattleDataNotify>(MsgId::BattleDataNotify,
                                              [](std::shared_ptr<LogicSer::BattleDataNotify> push) {
                                                if (push) EnqueueBattleStep(push->Msg);
                                              });
  net->RegistFunc<LogicSer::RecoverNotify>(MsgId::RecoverNotify,
                                           [](std::shared_ptr<LogicSer::RecoverNotify> push) { EnqueueRecover(push); });
  // An earlier task left running would drain the queues alongside the new one, at twice the pace.
  if (tick_) tick_->Cancel();
  tick_ = UIManager::NewRoundTask(kTickMills, [](TaskHelper::GameTaskCell&) {
    // With no view alive nothing is taken out, and the steps wait in the static queues.
    if (BattleInstance* view = instance.get()) view->battleUpdate();
  });
  net->RegistFunc<LogicSer::BattleRoleFlashKindInfoNotify>(
      MsgId::BattleRoleFlashKindInfoNotify, [](std::shared_ptr<LogicSer::BattleRoleFlashKindInfoNotify> push) {
        BattleInstance* view = instance.get();
        if (!view || !push) return;
        // A role that is not on this map is passed over.
        if (Game::Role* role = view->FindRoleInMap(push->Uid)) role->FlashRoleKind(push->KindInfo);
      });
  net->RegistFunc<LogicSer::MapAutoKickNotify>(MsgId::MapAutoKickNotify, [](std::shared_ptr<LogicSer::MapAutoKickNotify>) {
    if (BattleInstance* view = instance.get()) view->ReturnToStoredMap(false);
  });
  net->RegistFunc<LogicSer::BattleFieldAutoChangeNotify>(
      MsgId::BattleFieldAutoChangeNotify, [](std::shared_ptr<LogicSer::BattleFieldAutoChangeNotify> push) {
        BattleInstance* view = instance.get();
        if (!view || !push) return;
        // Looked up before anything is cleared, so an unknown id leaves both the map and its roles
        // as they were.
        const auto* row = extendOfConfig::GetConfigById<PlanTable::Instance>(push->InstanceUid);
        if (!row) {
          engine::EngineLog::LogError("BattleInstance: the battlefield " + std::to_string(push->InstanceUid) +
                                      " has no Instance row; the map stays");
          return;
        }
        // ChangeMap touches neither roles nor queued steps; clearing them is up to its callers.
        view->ClearAllMon(false);
        view->ChangeMap(row);
      });
}

// The canvas may belong to another scene and go away before the view; the view then serves as
// parent.
engine::Transform* BattleInstance::CanvasOrSelf() const {
  if (engine::Transform* c = rolePoolCanvas.get()) return c;
  return transform();
}

// ---- world view core ----

const PlanTable::Instance* BattleInstance::curMapCnf() const { return _curMap; }

void BattleInstance::SetCurMap(const PlanTable::Instance* cnf) {
  // Set before the event below, because OnMapSound reads the row from here. A null row clears the
  // map without an event and leaves the name and the tag as they were.
  _curMap = cnf;
  if (!cnf) return;
  EventManager::Invoke(EventManager::EType::InstanceMapChange);
  if (mapNameText) mapNameText->text = cnf->Name;
  BattlePage* page = UIManager::GetUI<BattlePage>(UIManager::UIType::BattlePage);
  if (page) page->SetBelongTips(false);
  struct Tag {
    const char* text;
    engine::Color colour;
  };
  static constexpr Tag kTags[] = {{"安全", {0, 1, 0, 0.5f}},       {"危险", {1, 0, 0, 0.5f}},
                                  {"行会", {1, 0.96f, 0.016f, 0.5f}}, {"世界", {1, 0, 1, 0.5f}},
                                  {"活动", {0, 0, 1, 0.5f}}};
  // The kind counts from 1 and the table from 0: kind 4 takes kTags[3], the magenta "世界". A kind
  // outside 1 to 5 would read past the table, so it keeps the tag of the previous map.
  if (cnf->Kind >= 1 && cnf->Kind <= 5) {
    const Tag& tag = kTags[cnf->Kind - 1];
    if (mapTypeImg) mapTypeImg->color = tag.colour;
    if (mapTypeName) mapTypeName->text = tag.text;
  }
  if (page) page->SetBelongTips(cnf->Kind == 4);
}

void BattleInstance::StartBattle() {
  if (const PlanTable::Instance* row = StoredMapRow()) ChangeMap(row);
}

void BattleInstance::ChangeMap(const PlanTable::Instance* cnf) {
  if (!cnf) {
    engine::EngineLog::LogError("BattleInstance: a map change without a map row; the map stays");
    return;
  }
  // Has to come before SetCurMap: it subscribes OnMapSound, which would otherwise miss the event
  // of the first map.
  FirstStart();
  SetCurMap(cnf);
  if (engine::SceneObject* old = mapObject.get()) engine::Destroy(old);
  // Cleared before loading, so that if the load fails nothing still points at the old map or its
  // layers.
  mapObject = nullptr;
  curMapInstance = nullptr;
  blockMapInstance = nullptr;
  const std::string path = MapAssetPath(*cnf);
  auto asset = ResourcesLoader::Load<engine::TileMapDataAsset>(path);
  if (!asset) {
    // The row is current all the same: name, tag, sound and notice follow the new map, and only
    // the drawing and its two layers are absent.
    engine::EngineLog::LogError("BattleInstance: no map object " + path);
  } else {
    engine::SceneObject* map = engine::TileMapAsset::Build(asset->data, cnf->Tmap, transform());
    map->transform()->scaleInParent = engine::Vector3::one();
    map->transform()->MoveToFirst();  // drawn under the roles
    mapObject = map;
    if (engine::Transform* g = map->transform()->Find("ground")) curMapInstance = g->sceneObject()->GetComponent<engine::TileLayer>();
    if (engine::Transform* b = map->transform()->Find("block")) blockMapInstance = b->sceneObject()->GetComponent<engine::TileLayer>();
  }
  engine::Notices::Post(engine::Notices::kBattle, "进入地图 " + cnf->Name);
}

void BattleInstance::OnMapSound() {
  engine::SoundPlayer* sound = mapSound.get();
  if (!sound) return;
  // A start still waiting from the previous map is called off. Going from a kind 2 map to a kind 1
  // map within the one-second delay would otherwise bring the music up on the safe map.
  if (mapSoundTimer_) mapSoundTimer_->Kill();
  mapSoundTimer_ = nullptr;
  sound->Stop();
  sound->clip = nullptr;
  const PlanTable::Instance* map = _curMap;
  if (!map || map->Kind == 1) return;  // silence on safe maps
  sound->clip = ResourcesLoader::GetSound("PVP地图");
  sound->loop = true;
  // The player may be destroyed during the delay, so the callback checks a reference before it
  // plays.
  engine::Ref<engine::SoundPlayer> later(sound);
  mapSoundTimer_ = UtilsExtend::WaitForSeconds(transform(), kMapSoundDelay);
  mapSoundTimer_->OnComplete([later] {
    if (later) later->Play();
  });
}

void BattleInstance::ClearAllMon(bool kill) {
  // The queued steps are not played, but what their deaths give still counts.
  std::deque<std::shared_ptr<LogicSer::BattleDataBean>> pending;
  // Emptied before the deaths are handled: if handling one led back here, the inner call would
  // find no steps and count none twice.
  pending.swap(queueMsg);
  for (const auto& step : pending) {
    if (!step) continue;
    if (!step->DeadRoles.empty()) BattleRoleDead(step->DeadRoles);
    for (const auto& use : step->ListOfDmg) {
      if (!use) continue;
      // Deaths are listed in two places, on the step itself and on each single hit; both are gone
      // through, and null entries are skipped.
      for (const auto& dmg : use->TargetDmg)
        if (dmg && !dmg->DeadRole.empty()) BattleRoleDead(dmg->DeadRole);
    }
  }
  // Last, so that the deaths above are handled while the roles are still on the map.
  EndAllRoles(kill);
}

void BattleInstance::EnqueueBattleStep(std::shared_ptr<LogicSer::BattleDataBean> step) {
  if (!step) {
    engine::EngineLog::LogError("BattleInstance: a battle step push without its step; dropped");
    return;
  }
  queueMsg.push_back(std::move(step));
}

void BattleInstance::EnqueueRecover(std::shared_ptr<LogicSer::RecoverNotify> recover) {
  if (recover) queueRecoverMsg.push_back(std::move(recover));
}

// Plays at most one step and one recovery a tick: three steps and one recovery take three ticks,
// the recovery going with the first step.
void BattleInstance::battleUpdate() {
  if (!queueMsg.empty()) {
    // Moved out and popped before it is played, so whatever the step sets off may change the
    // queue, as ClearAllMon does.
    auto step = std::move(queueMsg.front());
    queueMsg.pop_front();
    ReadBattleDataNotify(std::move(step));
  }
  if (!queueRecoverMsg.empty()) {
    auto recover = std::move(queueRecoverMsg.front());
    queueRecoverMsg.pop_front();
    if (recover) ReadRecoverNotify(*recover);
  }
}

// ---- pools ----

Game::Role* BattleInstance::GetFromRolePool() {
  engine::Transform* canvas = CanvasOrSelf();
  // A pooled role comes back as it was parked; only its parent is set here, so the caller has to
  // fill in the rest.
  if (Game::Role* role = TakeLive(RolePool)) {
    role->transform()->AttachTo(canvas, false);
    return role;
  }
  auto prefab = ResourcesLoader::LoadPrefab("battle/role");
  if (!prefab) return nullptr;
  engine::SceneObject* made = prefab->Instantiate(canvas);
  if (!made) return nullptr;
  Game::Role* role = made->GetComponent<Game::Role>();
  return role ? role : made->AddComponent<Game::Role>();
}

void BattleInstance::PutInRolePool(Game::Role* role) {
  if (!role || Holds(RolePool, role)) return;
  // A parked role must not stay the selected one: it may return as another role, and the next
  // selection would then switch off the mark on that one.
  if (lastSelectRole.get() == role) lastSelectRole = nullptr;
  if (engine::Transform* pool = recyclePool.get()) role->transform()->AttachTo(pool, false);
  RolePool.push_back(role);
}

engine::Transform* BattleInstance::getEffectImg() {
  engine::Transform* canvas = CanvasOrSelf();
  if (engine::Transform* node = TakeLive(EffectPool)) {
    node->AttachTo(canvas, false);
    return node;
  }
  auto prefab = ResourcesLoader::LoadPrefab("battle/fly");
  if (!prefab) return nullptr;
  engine::SceneObject* made = prefab->Instantiate(canvas);
  if (!made) return nullptr;
  // Made sure of once, when the node is built; nodes from the pool have it already.
  if (!made->GetComponent<SrcAnimator>()) made->AddComponent<SrcAnimator>();
  return made->transform();
}

void BattleInstance::putInEffectPool(engine::Transform* node) {
  if (!node || Holds(EffectPool, node)) return;
  if (engine::Transform* pool = recyclePool.get()) node->AttachTo(pool, false);
  EffectPool.push_back(node);
}

engine::Transform* BattleInstance::getFlyImg() {
  // These images hang under the interface and not the world canvas, or under the view if there is
  // no interface manager.
  engine::Transform* ui = UIManager::instance ? UIManager::instance->transform() : transform();
  if (engine::Transform* node = TakeLive(FlyPool)) {
    node->AttachTo(ui, false);
    return node;
  }
  auto prefab = ResourcesLoader::LoadPrefab("fly");
  if (!prefab) return nullptr;
  engine::SceneObject* made = prefab->Instantiate(ui);
  return made ? made->transform() : nullptr;
}

void BattleInstance::putInFlyPool(engine::Transform* node) {
  if (!node || Holds(FlyPool, node)) return;
  if (engine::Transform* pool = recyclePool.get()) node->AttachTo(pool, false);
  FlyPool.push_back(node);
}

// ---- contract ----

const PlanTable::Instance* BattleInstance::CurMap() { return _curMap; }

void BattleInstance::SetSelectRole(Game::Role* role) {
  // Choosing the same role again neither unmarks it nor posts a notice. Null unmarks the last role
  // and leaves none selected.
  if (Game::Role* last = lastSelectRole.get(); last && last != role) last->SetSelect(false);
  if (role) role->SetSelect(true);
  // Compared before the field is updated, so each new target is announced once.
  if (role && lastSelectRole.get() != role) engine::Notices::Post(engine::Notices::kBattle, "强制目标 " + role->ShownName());
  lastSelectRole = role;
}

bool BattleInstance::Mute() { return mute; }

// ---- own death and the automatic exit ----

void BattleInstance::SelfRoleDead() {
  // On a kind 1 map the player stays and waits under the progress bar. On other maps the server is
  // asked to let the player back into the stored map.
  if (_curMap && _curMap->Kind == 1) {
    if (ProgressBar* bar = roleBarNode.get()) bar->Show(10, nullptr, "复活中...");
    engine::Notices::Post(engine::Notices::kBattle, "你被击败了，复活中...");
    return;
  }
  engine::Notices::Post(engine::Notices::kBattle, "你被击败了");
  ReturnToStoredMap(true);
}

void BattleInstance::ReturnToStoredMap(bool viaDeath) {
  const PlanTable::Instance* row = StoredMapRow();
  if (!row) return;  // logged; the current map stays
  SocketTcp* net = LogicService::GameNet("BattleInstance: the return to the stored map");
  if (!net) return;
  const int32_t id = row->Id;
  // Nothing changes on screen until the reply comes. The callback keeps the pointer to the row, so
  // config rows have to stay in place until then.
  net->SendAndListen<LogicSer::ReqGameInstanceEnterMap, LogicSer::ResGameInstanceEnterMap>(
      MsgId::GameInstanceEnterMap, [id](LogicSer::ReqGameInstanceEnterMap& r) { r.CnfMapId = id; },
      [row, viaDeath](std::shared_ptr<LogicSer::ResGameInstanceEnterMap>) {
        BattleInstance* view = instance.get();
        if (!view) return;
        // ClearAllMon still counts the queued deaths. After the player's death that happens with
        // the stored map already current, after an automatic exit with the map being left still
        // current.
        if (viaDeath) {
          SwitchBattleButtonOn();
          view->ChangeMap(row);
          view->ClearAllMon(false);
          ExtentOfTips::Fly("野外地图死亡自动切换上次安全地图");
        } else {
          view->ClearAllMon(false);
          SwitchBattleButtonOn();
          view->ChangeMap(row);
          ExtentOfTips::Fly("副本已自动退出");
        }
      },
      true);
}

// ---- the potion bar ----

void BattleInstance::OnLoggedInAgain() {
  // Steps from before the new login are not played; only their deaths count. ChangeMap has no
  // short cut for an unchanged row, so the map is built again even if it is the same.
  ClearAllMon(false);
  const int32_t mapId = ServerData::CurMap();
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Instance>(mapId);
  if (!row) {
    engine::EngineLog::LogError("BattleInstance: the current map " + std::to_string(mapId) +
                                " has no row; the map is not entered again");
    return;
  }
  ChangeMap(row);
}

void BattleInstance::FlashDrugBar() {
  engine::Transform* content = transform()->Find("drugList/Viewport/Content");
  if (!content) {
    engine::EngineLog::LogError("BattleInstance: the view has no \"drugList/Viewport/Content\"");
    return;
  }
  // The keys once: the bar redraws on every potion that comes or goes.
  static const std::array<std::string, kDrugSlots> keys = [] {
    std::array<std::string, kDrugSlots> made;
    for (int slot = 0; slot < kDrugSlots; ++slot) made[slot] = ClientSettings::DrugSlotKey(slot);
    return made;
  }();
  // Counts rows filled, not slots gone through, so empty slots leave no gaps: with potions in
  // slots 0 and 2 only, they take rows 0 and 1.
  int used = 0;
  for (int slot = 0; slot < kDrugSlots; ++slot) {
    const int32_t itemId = PlayerCache::RestoreInDevice<int32_t>(keys[slot]);
    if (itemId == 0) continue;
    // Existing rows are used up before a new one is made. A new row goes in under the same
    // content, so later redraws find it again.
    engine::Transform* row = used < content->childTotal() ? content->NthChild(used) : nullptr;
    if (!row) {
      auto slotPrefab = ResourcesLoader::getItemSlotPrefab();
      engine::SceneObject* made = slotPrefab ? slotPrefab->Instantiate(content) : nullptr;
      // Leaves before the count goes up, so the rows already filled stay and the loop below hides
      // only those after them.
      if (!made) break;
      row = made->transform();
    }
    ++used;
    row->sceneObject()->SetShown(true);
    if (ItemSlot* view = row->sceneObject()->GetComponent<ItemSlot>())
      view->Show(itemId, ServerData::GetItemCountByItemId(itemId));
    // Bound again at each redraw, because a reused row may now stand for another potion.
    engine::Ref<BattleInstance> me(this);
    Extend::Btn(row, [me, itemId] {
      if (me) me->OnDrugClick(itemId);
    }, true);
  }
  // The rows past the potions shown are hidden; a row that shows a potion again stays up rather
  // than being hidden and shown anew.
  for (int i = used; i < content->childTotal(); ++i) content->NthChild(i)->sceneObject()->SetShown(false);
}

void BattleInstance::OnDrugClick(int32_t itemId) {
  SocketTcp* net = LogicService::GameNet("BattleInstance: the potion");
  if (!net) return;
  engine::Ref<BattleInstance> me(this);
  // Sound and cooldown wait for the reply; the click itself changes nothing in the view.
  net->SendAndListen<LogicSer::ReqBattleQuickDrug, LogicSer::ResBattleQuickDrug>(
      MsgId::BattleQuickDrug, [itemId](LogicSer::ReqBattleQuickDrug& r) { r.ItemUid = itemId; },
      [me, itemId](std::shared_ptr<LogicSer::ResBattleQuickDrug>) {
        BattleInstance* view = me.get();
        if (!view) return;
        if (engine::SoundPlayer* sound = view->drugSound.get()) {
          sound->clip = ResourcesLoader::GetSound("喝药");
          sound->loop = false;
          sound->Play();
        }
        const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(itemId);
        // Only a known item of shape 2 gets the quick cooldown; one without a config row gets the
        // ordinary one.
        const float cooldown = row && row->Shape == 2 ? kQuickDrugCooldown : kDrugCooldown;
        if (engine::Transform* cd = view->transform()->Find("drugList/cd")) {
          if (auto* image = cd->sceneObject()->GetComponent<engine::Image>()) {
            // The sweep of an earlier potion is stopped first, or it would go on emptying the
            // image and hide it before the new cooldown is over.
            engine::Tweens::Kill(image);
            cd->sceneObject()->SetShown(true);
            image->SetFillPart(1);
            engine::Ref<engine::Transform> node(cd);
            // The filled part is the share of the cooldown left: it falls evenly from 1 to 0, so
            // it stands at 0.5 halfway through, and the node is hidden at the end.
            engine::TweenFillPart(image, 0, cooldown)->WithEase(engine::Ease::Linear).OnComplete([node] {
              if (node) node->sceneObject()->SetShown(false);
            });
          }
        }
        // FlashDrugBar listens to this event and reads the item counts again, so the bar needs no
        // direct call.
        EventManager::Invoke(EventManager::EType::DrugChange);
      },
      true);
}
