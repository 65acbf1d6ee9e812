/*
 * Shows the equipment collection sets as a scrolling list and lets the player put bag items into
 * them. The page hands each list row a set and its collected pieces; the row then fills its item
 * cells through a routine that runs on the interface manager, one cell per frame. Clicking a cell
 * opens a picker, the choice is sent to the server, and the reply updates the cached collection
 * info in ServerData and redraws the row. One shared window shows either the total attributes or
 * the six star tiers of a set, so each view resets what the other left there.
 */
#include "pages/character/equip_collection.h"

#include <string>
#include <utility>

#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "table_store/cell_reader.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "pages/character/character_common.h"
#include "protocol/logic/msg_id.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"
#include "shell/widgets/infinity_scroll_view.h"
#include "tables/items/equip_show.h"
#include "tables/items/item.h"

namespace {

constexpr const char* kLevelTooLow = "等级不足，无法加入收集";
constexpr const char* kPickTitle = "选择投入的装备";
// Indexed by tier 0 to 5, in step with TierCells and the loop in ShowTiers; a new tier has to be
// added in all three.
constexpr const char* kTierLabels[] = {"0星属性:", "1星属性:", "2星属性:", "3星属性:", "4星属性:", "5星属性:"};

// "itemName × count\t" per reward cell, as the cells are written.
std::string RewardText(const std::vector<std::string>& cells) {
  std::string text;
  for (const std::string& cell : cells) {
    const PlanTable::CellReader reader(cell);
    // An unreadable id and an id without a table row both lead to a null row, so either is logged
    // and left out while the other rewards remain.
    const auto id = reader.Number(0);
    const PlanTable::Item* row = id ? extendOfConfig::GetConfigById<PlanTable::Item>(*id) : nullptr;
    if (!row) {
      engine::EngineLog::LogError("EquipCollection: reward cell \"" + cell + "\" names no item; left out");
      continue;
    }
    text += row->Name + " × " + std::string(reader.Part(1)) + "\t";
  }
  return text;
}

const std::vector<std::string>& TierCells(const PlanTable::EquipShow& cnf, int tier) {
  switch (tier) {
    case 0: return cnf.Reward0;
    case 1: return cnf.Reward1;
    case 2: return cnf.Reward2;
    case 3: return cnf.Reward3;
    case 4: return cnf.Reward4;
    default: return cnf.Reward5;
  }
}

}  // namespace

// ---- one set's row ----

void EquipCollectionSlot::load() {
  if (init) return;
  init = true;
  content = Utils::Find<engine::Transform>(transform(), "equipList/view/con");
  rewardContentText = Utils::Find<engine::Text>(transform(), "reward/Text");
}

void EquipCollectionSlot::OnActivate() {
  if (enableEvent) {
    // Runs a copy, because the refill it starts can reach Flash, which may set enableEvent to
    // null, and a std::function must not be destroyed while it is executing.
    const std::function<void()> restart = enableEvent;
    restart();
  }
}

void EquipCollectionSlot::OnTeardown() {
  // The routine belongs to the interface manager, not to this row, so it has to be stopped
  // explicitly when the row goes away.
  if (UIManager* host = UIManager::instance.get()) host->StopRoutine(thread);
}

void EquipCollectionSlot::Refill(const PlanTable::EquipShow* cnf, std::shared_ptr<LogicSer::EquipCollection> collection,
                                  std::function<void()> btnEvent) {
  UIManager* host = UIManager::instance.get();
  if (!host) {
    engine::EngineLog::LogError("EquipCollectionSlot: no interface manager to fill the set on");
    return;
  }
  // An earlier fill may still be part way through. Stopping it keeps two routines from writing
  // different sets into the same cells.
  host->StopRoutine(thread);
  thread = {};
  engine::RoutineHandle started = host->StartRoutine(Flash(engine::Ref<EquipCollectionSlot>(this), cnf, std::move(collection), std::move(btnEvent)));
  if (started) thread = started;
}

void EquipCollectionSlot::Show(const PlanTable::EquipShow* cnf, std::shared_ptr<LogicSer::EquipCollection> collection,
                               std::function<void()> btnEvent) {
  if (!cnf) return;
  load();
  engine::Ref<EquipCollectionSlot> self(this);
  // Kept so that OnActivate can fill the row again with the same data. It must be assigned before
  // Refill below, since Flash clears it for a complete set and a later assignment would undo that.
  enableEvent = [self, cnf, collection, btnEvent] {
    if (self) self->Refill(cnf, collection, btnEvent);
  };
  if (engine::Text* text = rewardContentText.get()) {
    Extend::Btn(text->transform(), btnEvent);
    text->text = "等级" + std::to_string(cnf->LevelNeed) + "时解锁\t普通奖励:" + RewardText(cnf->Reward) +
                 " \n<color=red>点击查看</color>";
  }
  // The arguments are moved only here, after the stored closure and the reward button have taken
  // their copies.
  Refill(cnf, std::move(collection), std::move(btnEvent));
}

engine::FrameRoutine EquipCollectionSlot::Flash(engine::Ref<EquipCollectionSlot> self, const PlanTable::EquipShow* cnf,
                                                std::shared_ptr<LogicSer::EquipCollection> collection,
                                                std::function<void()> btnEvent) {
  if (!self || !cnf) co_return;
  // A complete set is not refilled when its row is shown again.
  if (collection && collection->ItemEquipCollection.size() >= cnf->EquipNeeds.size()) self->enableEvent = nullptr;
  for (size_t m = 0; m < cnf->EquipNeeds.size(); ++m) {
    // Checked again on every pass, because the row can be destroyed while the routine waits for
    // the next frame.
    if (!self) co_return;
    engine::Transform* list = self->content.get();
    if (!list) break;
    const int32_t itemId = Extend::ParseInt32(cnf->EquipNeeds[m]).value_or(0);
    ItemPtr put;
    if (collection)
      if (const ItemPtr* found = collection->ItemEquipCollection.Find(itemId)) put = *found;
    // The cell index is the piece's position in EquipNeeds, so a cell that cannot be made does not
    // shift the others.
    ItemSlot* slot = ItemSlot::ListRow(list, static_cast<int>(m));
    if (slot) {
      engine::Transform* cell = slot->transform();
      // Cells are reused between fills, so a dot from earlier data is cleared before the new
      // candidates are judged.
      Extend::SetRedDotOff(cell);
      std::vector<ItemPtr> candidates = ServerData::GetItemByItemId(itemId);
      // Only a piece of a strictly higher Star improves the set.
      if (put) std::erase_if(candidates, [&](const ItemPtr& c) { return !c || c->Star <= put->Star; });
      // With a 2-star piece placed and pieces of 1, 2 and 3 stars in the bag, only the 3-star one
      // remains and lights the dot. With nothing placed, no star filter applies.
      if (!candidates.empty()) Extend::SetOnRedDot(cell);
      // A collected piece is drawn from its own record in white; a missing one is drawn from its
      // table id in black.
      if (put) slot->Show(put);
      else slot->Show(itemId, 1);
      slot->SetSize(90, 90);
      if (put) slot->SetWhite();
      else slot->SetBlack();
      engine::Ref<engine::Transform> cellRef(cell);
      Extend::Btn(cell, [self, cnf, candidates, cellRef, btnEvent] {
        if (self) self->PutIn(cnf, candidates, cellRef, btnEvent);
      });
    }
    // Spreads the work over frames: a set of six pieces takes six passes, one frame apart.
    co_await engine::NextFrame{};
  }
  // Drops the handle of the finished routine, so it is not stopped later by Refill or OnTeardown.
  if (self) self->thread = {};
}

void EquipCollectionSlot::PutIn(const PlanTable::EquipShow* cnf, std::vector<ItemPtr> candidates,
                                engine::Ref<engine::Transform> cell, std::function<void()> btnEvent) {
  // Tested before the candidates, so a player below the level gets the message even when the bag
  // holds nothing suitable. With LevelNeed 50, level 49 is refused and 50 passes.
  if (ServerData::GetRoleLv() < cnf->LevelNeed) {
    ExtentOfTips::Fly(kLevelTooLow);
    return;
  }
  if (candidates.empty()) return;
  engine::Ref<EquipCollectionSlot> self(this);
  TipsManager::GetInstance().ItemShowFunctionWin(candidates, kPickTitle, [self, cnf, cell, btnEvent](ItemPtr picked) {
    SocketTcp* net = LogicService::GameNet("EquipCollection");
    if (!net || !picked) return;
    net->SendDataToServer<LogicSer::ReqPutEquipOn>(LogicSer::MsgId::PutEquipOn, [cnf, picked](LogicSer::ReqPutEquipOn& req) {
      req.CnfId = cnf->Id;
      req.ItemUid = picked->ItemUUID;
    }, false);
    net->RegistFunc<LogicSer::ResPutEquipOn>(LogicSer::MsgId::PutEquipOn, [self, cnf, cell, btnEvent](
                                                                              std::shared_ptr<LogicSer::ResPutEquipOn> res) {
      // Checked before the cache is touched, so a reply without a set leaves the stored totals and
      // pieces as they were.
      if (!res->NewCnf) {
        engine::EngineLog::LogError("EquipCollection: the put-in reply carries no set; dropped");
        return;
      }
      auto& info = ServerData::ResEquipCollectionInfo;
      if (!info) info = std::make_shared<LogicSer::ResEquipCollectionInfo>();
      info->TotalAttribute = res->TotalAttribute;
      // One handler serves every row: a reply that names another set (two put-ins on their
      // way) is filed under the set it names and redraws nothing here.
      const int32_t setId = res->NewCnf->CnfId != 0 ? res->NewCnf->CnfId : cnf->Id;
      // A CnfId of 0 falls back to the clicked set. If set 7 was clicked, a reply with 0 is filed
      // under 7 and redraws this row, while a reply with 9 is filed under 9 and stops at the next
      // line.
      info->CollectionInfo.Set(setId, res->NewCnf);
      if (setId != cnf->Id) return;
      if (self) self->Show(cnf, res->NewCnf, btnEvent);
      if (cell) Utils::ButtonUnset(cell.get());
    });
  }, nullptr);
}

// ---- the page ----

void EquipCollection::OnWake() {
  if (created_) return;
  created_ = true;
  engine::Ref<EquipCollection> self(this);
  engine::Transform* t = transform();
  if (auto* bg = Utils::Find<engine::Transform>(t, "attribute/bg")) Extend::Btn(bg, [self] {
    if (!self) return;
    if (auto* window = Utils::Find<engine::Transform>(self->transform(), "attribute")) window->sceneObject()->SetShown(false);
  });
  if (auto* total = Utils::Find<engine::Transform>(t, "totalBtn")) Extend::Btn(total, [self] {
    if (self) self->ShowTotal();
  }, true);
  // Without a config list, rows stays empty and the view is set up with zero entries.
  if (auto list = PlanTable::ConfigManager::GetConfigList<PlanTable::EquipShow>()) rows = std::move(*list);
  scroll = Utils::Find<InfinityScrollView>(t, "list");
  if (InfinityScrollView* view = scroll.get()) {
    // Installed before Setup and InternalReload, so the callback is in place when the view asks
    // for its rows.
    view->OnFill = [self](engine::SceneObject* row, int32_t index) {
      if (self) self->FillRow(row, index);
    };
    view->itemGap = 5;
    view->Setup(static_cast<int32_t>(rows.size()));
    view->InternalReload();
  }
}

void EquipCollection::OnActivate() { UIManager::PostPageShown(sceneObject()); }

void EquipCollection::FillRow(engine::SceneObject* row, int32_t index) {
  if (!row || index < 0 || static_cast<size_t>(index) >= rows.size()) return;
  // Rows are copies of a hidden template.
  row->SetShown(true);
  auto* slot = row->GetComponent<EquipCollectionSlot>();
  if (!slot) {
    engine::EngineLog::LogError("EquipCollection: list row " + row->Path() + " has no EquipCollectionSlot");
    return;
  }
  const PlanTable::EquipShow* cnf = rows[static_cast<size_t>(index)];
  // Stays null when the collection info has not arrived or holds no entry for this set; Flash then
  // draws each piece as missing.
  std::shared_ptr<LogicSer::EquipCollection> collection;
  if (const auto& info = ServerData::ResEquipCollectionInfo)
    if (const auto* found = info->CollectionInfo.Find(cnf->Id)) collection = *found;
  engine::Ref<EquipCollection> self(this);
  slot->Show(cnf, collection, [self, cnf] {
    if (self) self->ShowTiers(cnf);
  });
}

void EquipCollection::ShowTotal() {
  auto* window = Utils::Find<engine::Transform>(transform(), "attribute");
  if (!window) return;
  window->sceneObject()->SetShown(true);
  const auto& info = ServerData::ResEquipCollectionInfo;
  // Without server data an all-zero record is used, which yields no lines, so the window opens
  // with an empty list.
  const LogicSer::Attribute total = info && info->TotalAttribute ? *info->TotalAttribute : LogicSer::Attribute();
  engine::Transform* content = Utils::Find<engine::Transform>(window, "page/Content");
  CharacterPages::PutAttributeInContentView(total, content);
  if (!content) return;
  // ShowTiers tints these same rows in star colours, so they are set back to white here.
  for (int i = 0; i < content->childTotal(); ++i)
    if (engine::Text* text = CharacterPages::RowText(content->NthChild(i))) text->color = engine::Color::white();
}

void EquipCollection::ShowTiers(const PlanTable::EquipShow* cnf) {
  auto* window = Utils::Find<engine::Transform>(transform(), "attribute");
  if (!window || !cnf) return;
  window->sceneObject()->SetShown(true);
  engine::Transform* content = Utils::Find<engine::Transform>(window, "page/Content");
  if (!content) return;
  UtilsExtend::CloseAllChild(content, false);
  for (int tier = 0; tier < 6; ++tier) {
    const LogicSer::Attribute sum = CharacterPages::SumAttributeCells(TierCells(*cnf, tier), "EquipCollection");
    // The label is written even when the tier sums to nothing, so the six rows keep their places
    // and row index and tier stay equal.
    CharacterPages::SetRowLine(content, tier, kTierLabels[tier] + CharacterPages::AttributeText(sum, "\t"));
    if (engine::Text* text = CharacterPages::RowText(content->NthChild(tier))) text->color = Extend::StarColor(tier);
  }
}
