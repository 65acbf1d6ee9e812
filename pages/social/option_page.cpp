#include "pages/social/option_page.h"

#include "battle/battle_instance.h"
#include "config/config_manager.h"
#include "engine/core/engine_log.h"
#include "engine/world/sound_player.h"
#include "engine/world/camera.h"
#include "engine/world/display_quality.h"
#include "net/host/player_cache.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "protocol/logic/movement.h"
#include "protocol/logic/msg_id.h"
#include "shell/assets/resources_loader.h"
#include "shell/ui/ui_manager.h"
#include "tables/items/item.h"

namespace {

// One pass of the check over the four slots: every slot whose potion is in the bag and
// restores what is low (Ac for hit points, Ac2 for mana) asks to drink it.
void DrinkPass(bool mana) {
  SocketTcp* net = LogicService::GameNetIfAny();
  for (int slot = 0; slot < BattleInstance::kDrugSlots; ++slot) {
    const std::string key = OptionPage::DrugSlotKey(slot);
    if (!PlayerCache::HasKey(key)) continue;
    const int32_t itemId = PlayerCache::RestoreInDevice<int32_t>(key);
    ServerData::ItemPtr item = ServerData::GetStuffByItemId(itemId);
    if (!item || item->Count == 0) continue;
    const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(itemId);
    if (!row || (mana ? row->Ac2 : row->Ac) < 1 || row->Shape != 0) continue;
    if (!net) {
      engine::EngineLog::LogError("OptionPage: no game connection to drink a potion on");
      return;
    }
    const int64_t uid = item->ItemUUID;
    net->SendAndListen<LogicSer::ReqBattleQuickDrug, LogicSer::ResBattleQuickDrug>(
        LogicSer::MsgId::BattleQuickDrug, [uid](LogicSer::ReqBattleQuickDrug& r) { r.ItemUid = uid; },
        [](std::shared_ptr<LogicSer::ResBattleQuickDrug>) {
          ScriptHost::ResourcesLoader::GetSound("喝药", [](engine::SoundClipPtr clip) {
            engine::SoundPlayer* source = UIManager::GetAudioSource();
            if (!source || !clip) return;
            source->clip = std::move(clip);
            source->loop = false;
            source->Play();
          });
        },
        false);
  }
}

}  // namespace

void OptionPage::InitAllValue() {
  ClientSettings::Load();
  engine::AudioOutput::SetVolume(ClientSettings::StoredVolume());
  engine::DisplayQuality::SetCurrentLevel(1);
  engine::DisplayQuality::SetFramesPerSecond(-1);
  if (engine::Camera* camera = engine::Camera::main()) camera->viewSize = cameraSize;
  // Loaded again (a new game scene): the check keeps one schedule, not two.
  if (drugCheckTask) drugCheckTask->Cancel();
  drugCheckTask = UIManager::NewRoundTask(kDrugCheckMills, [](TaskHelper::GameTaskCell&) { AutoDrugCheck(); });
}

void OptionPage::AutoDrugCheck() {
  BattleInstance* view = BattleInstance::GetBattleInstance();
  if (!view || !ServerData::roleInfo) return;
  Game::Role* self = view->FindRoleInMap(ServerData::GetRoleUid());
  if (!self || !self->roleNetBean) return;
  const LogicSer::SpawnRole& r = *self->roleNetBean;
  // A maximum of 0 never qualifies.
  if (r.MaxMp > 0 && mpAutoVal > static_cast<float>(r.Mp) / static_cast<float>(r.MaxMp)) DrinkPass(true);
  if (r.MaxHp > 0 && hpAutoVal > static_cast<float>(r.Hp) / static_cast<float>(r.MaxHp)) DrinkPass(false);
}

// BindDrugSetting, OpenDrugLayout and the page itself: option_page_view.cpp.
