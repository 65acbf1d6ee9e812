// The bag's combining of equipment three at a time: the one-key button and the automatic
// combine every 5000 ms. The client only picks the triples; the server combines.
#include <map>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/world/sound_player.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "pages/character/character_common.h"
#include "pages/character/item_sell.h"
#include "pages/character/role_package.h"
#include "protocol/logic/items.h"
#include "protocol/logic/msg_id.h"
#include "shell/assets/resources_loader.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"
#include "shell/widgets/infinity_scroll_view.h"

namespace {

// Shown by onekeyComineFunction when PickTriples returns nothing and the caller asked for tips.
constexpr const char* kNothingToCombine = "无法继续合成";
constexpr const char* kCombineSound = "装备合成";

std::string CombineQuestion() {
  return std::string("使用一键合成将自动合成所有可以合成的装备,橙装不会放入合成队列一键合成无法一次合到最终结果，"
                     "可能需要多次一键合成\n") +
         UtilsExtend::ColorText("务必提前保存好您不需要合成的装备\n本提示此次登录只显示一次", "red");
}

// The triples of the bag, in bag order: equipment below Star 5 with a recipe, grouped by item
// id in the order the ids first occur, three consecutive pieces of a group per triple.
std::vector<std::shared_ptr<LogicSer::CombineData>> PickTriples(const std::vector<std::shared_ptr<LogicSer::Item>>& bag) {
  const PlanTable::ConfigManager* store = PlanTable::ConfigManager::GetInstance();
  // A std::map walks its keys in ascending order, so the order in which the ids first occur is
  // kept apart in this vector.
  std::vector<int32_t> order;
  std::map<int32_t, std::vector<int64_t>> groups;
  for (const auto& item : bag) {
    // The null test comes first, because the tests after it dereference the item.
    if (!item || !Extend::IsEquip(*item) || item->Star == 5) continue;
    if (!store->GetCombineCnf(item->ItemId)) continue;
    // try_emplace reports fresh just for the first piece of an id, so an id enters order once
    // however many pieces follow.
    auto [it, fresh] = groups.try_emplace(item->ItemId);
    if (fresh) order.push_back(item->ItemId);
    it->second.push_back(item->ItemUUID);
  }
  std::vector<std::shared_ptr<LogicSer::CombineData>> triples;
  for (int32_t id : order) {
    const std::vector<int64_t>& pieces = groups[id];
    // The sum is compared because size() is unsigned: with two pieces, size() - 3 would wrap to a
    // huge number. Seven pieces give triples at i = 0 and i = 3; at i = 6 the test 9 <= 7 fails
    // and the seventh piece is left out.
    for (size_t i = 0; i + 3 <= pieces.size(); i += 3) {
      auto triple = std::make_shared<LogicSer::CombineData>();
      for (size_t j = i; j < i + 3; ++j) triple->ItemUidMap.Set(pieces[j], true);
      triples.push_back(std::move(triple));
    }
  }
  return triples;
}

}  // namespace

void RolePackage::onekeyComineFunction(bool showTips) {
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  if (!role || !role->Package) return;
  auto triples = PickTriples(role->Package->Items);
  if (triples.empty()) {
    // The timer passes false, so a bag with nothing to combine does not raise a tip at every tick.
    if (showTips) ExtentOfTips::Fly(kNothingToCombine);
    return;
  }
  SocketTcp* net = LogicService::GameNet("RolePackage combine");
  if (!net) return;
  // The reply may come after the page is gone, so the callback holds this reference and tests it
  // before touching the page.
  engine::Ref<RolePackage> self(this);
  net->SendAndListen<LogicSer::ReqEquipCombineAll, LogicSer::ResEquipCombineAll>(
      LogicSer::MsgId::EquipCombineAll,
      [triples = std::move(triples)](LogicSer::ReqEquipCombineAll& req) { req.CombineMapList = triples; },
      [self](std::shared_ptr<LogicSer::ResEquipCombineAll>) {
        if (!self) return;
        self->PlayCombineSound();
        self->Show();
        if (InfinityScrollView* list = self->endless.get()) list->InternalReload();
      },
      false);
}

void RolePackage::PlayCombineSound() {
  // A sound player already on the object is reused; a new one gets playOnWake off so that it
  // sounds only through Play.
  engine::SoundPlayer* source = GetComponent<engine::SoundPlayer>();
  if (!source) {
    source = sceneObject()->AddComponent<engine::SoundPlayer>();
    source->playOnWake = false;
    source->loop = false;
  }
  engine::Ref<engine::SoundPlayer> ref(source);
  // The callback can find the component gone or the clip missing; in either case nothing is
  // played.
  ScriptHost::ResourcesLoader::GetSound(kCombineSound, [ref](engine::SoundClipPtr clip) {
    if (!ref || !clip) return;
    ref->clip = clip;
    ref->loop = false;
    ref->Play();
  });
}

void RolePackage::BindOnekeyCombine() {
  engine::Ref<RolePackage> self(this);
  if (auto* onekey = Utils::Find<engine::Transform>(transform(), "btnGroup/onekey")) {
    // Without a UI manager this default lets clicks through; otherwise the gate from
    // CheckUnlockSystem is asked again at each click.
    std::function<bool()> gate = [] { return true; };
    if (UIManager* ui = UIManager::instance.get())
      gate = ui->CheckUnlockSystem(onekey, UIManager::SystemType::OnekeyCombine, false);
    Extend::Btn(onekey, [self, gate] {
      if (!self || !gate()) return;
      // Until the question is confirmed, a click asks it first. Confirming combines and sets the
      // flag, so later clicks combine at once; declining leaves the flag unset and the next click
      // asks again.
      if (self->combineConfirmed_) {
        self->onekeyComineFunction(true);
        return;
      }
      ExtentOfTips::Confirm(CombineQuestion(), [self] {
        if (!self) return;
        self->onekeyComineFunction(true);
        self->combineConfirmed_ = true;
      }, nullptr);
    }, true);
  }
  // Reads the switch of whichever role is logged in at each tick, shown or not.
  UIManager::NewRoundTask(kAutoCombineMills, [self](TaskHelper::GameTaskCell& cell) {
    // The task is not tied to the page's life, so it ends itself once the page is gone.
    if (!self) {
      cell.end = true;
      return;
    }
    if (ItemSell::autoCombine()) self->onekeyComineFunction(false);
  });
}
