/*
 * Draws the bag as a recycling grid and turns a tap on a slot into a sell, use or wear request.
 * Show sizes the list and installs FillRow, which maps grid positions to bag entries and passes
 * them to loadPackContent; that binds the tap to one of two item windows. The window buttons end
 * in SendUsedItem or Wear, and the grid or the slot is redrawn when the reply arrives. OnWake has
 * to find the list before Show can draw. Callbacks hold the page as a Ref and test it, since it
 * may be gone by the time they run.
 */
#include "pages/character/role_package.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "config/rows/instance.h"
#include "table_store/cell_reader.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "pages/character/character_common.h"
#include "pages/character/item_window.h"
#include "protocol/logic/items.h"
#include "protocol/logic/msg_id.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"
#include "shell/widgets/infinity_scroll_view.h"
#include "tables/items/item.h"

using LogicSer::EquipIndex;
using LogicSer::EquipType;

namespace {

constexpr const char* kSellQuestion = "确定出售吗？";
constexpr const char* kCannotWear = "无法穿戴该物品";
constexpr int64_t kDaySec = UtilsExtend::OneDaySec;

// The connection an entry was drawn with, else the game connection now; null (logged) when
// there is none.
std::shared_ptr<SocketTcp> NetOr(std::shared_ptr<SocketTcp> kept) {
  if (kept || !LogicService::GameNet("RolePackage")) return kept;
  return LogicService::GetInstance()->net;
}

}  // namespace

// Builds a new record rather than passing the bag's own, so the requested count never alters the
// count the bag holds. Only the instance id and the count are filled in.
RolePackage::ItemPtr RolePackage::UsedEntry(const LogicSer::Item& p, int64_t count) {
  auto item = std::make_shared<LogicSer::Item>();
  item->ItemUUID = p.ItemUUID;
  item->Count = count;
  return item;
}

// Adding oneCellCount - 1 before the integer division rounds up. An empty bag counts as 300 cells:
// (300 + 6) / 7 = 43 rows, which is 301 positions. The 302nd entry brings the 44th row.
int32_t RolePackage::RowCount(size_t n) {
  const size_t cells = std::max<size_t>(n, kMinCells);
  return static_cast<int32_t>((cells + oneCellCount - 1) / oneCellCount);
}

// ---- creation and showing ----

void RolePackage::OnWake() {
  if (created_) return;
  created_ = true;
  engine::Ref<RolePackage> self(this);
  engine::Transform* t = transform();
  if (auto* sell = Utils::Find<engine::Transform>(t, "btnGroup/sellBtn")) {
    Extend::Btn(sell, [self] {
      if (!self) return;
      if (engine::Transform* page = Utils::Find<engine::Transform>(self->transform(), "itemSellPage"))
        page->sceneObject()->SetShown(true);
    }, true);
  }
  if (auto* takePart = Utils::Find<engine::Transform>(t, "btnGroup/takePartBtn")) {
    // Without a UIManager the button stays open to all; otherwise the unlock check supplies the
    // gate. It is called at each tap, so its answer is the one valid at that moment.
    std::function<bool()> gate = [] { return true; };
    if (UIManager* ui = UIManager::instance.get())
      gate = ui->CheckUnlockSystem(takePart, UIManager::SystemType::TakePart, false);
    Extend::Btn(takePart, [self, gate] {
      if (!self || !gate()) return;
      if (engine::Transform* page = Utils::Find<engine::Transform>(self->transform(), "equipTakePartPage"))
        page->sceneObject()->SetShown(true);
    }, true);
  }
  endless = Utils::Find<InfinityScrollView>(t, "Package");
  BindOnekeyCombine();
  // Set here so that the OnActivate following creation skips its own notice; later activations
  // find it false and post one.
  firstShow_ = true;
  UIManager::SetUI(sceneObject(), UIManager::UIType::RolePackage, false);
}

void RolePackage::OnActivate() {
  // The page-table entry made at creation posted the notice of the first showing.
  if (!firstShow_) UIManager::PostPageShown(sceneObject());
  firstShow_ = false;
  Show();
}

void RolePackage::Show() {
  InfinityScrollView* list = endless.get();
  if (!list) {
    engine::EngineLog::LogError("RolePackage: no grid list \"Package\"");
    return;
  }
  // Without a role the list is left as it was. With a role but no package it is still laid out, at
  // the minimum number of rows.
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  if (!role) return;
  engine::Ref<RolePackage> self(this);
  // Installed ahead of Setup and InternalReload, so that rows drawn by the reload are already
  // filled by this page.
  list->OnFill = [self](engine::SceneObject* row, int32_t r) {
    if (self) self->FillRow(row, r);
  };
  list->itemGap = 5;
  list->Setup(RowCount(role->Package ? role->Package->Items.size() : 0));
  list->InternalReload();
}

void RolePackage::FillRow(engine::SceneObject* row, int32_t r) {
  if (!row) return;
  // Rows are copies of a hidden template.
  row->SetShown(true);
  engine::Transform* cells = row->transform();
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  const std::vector<ItemPtr>* items = role && role->Package ? &role->Package->Items : nullptr;
  const size_t n = items ? items->size() : 0;
  if (n == 0) {
    UtilsExtend::CloseAllChild(cells, false);
    return;
  }
  for (int32_t c = 0; c < oneCellCount; ++c) {
    // Row and column give the index into the bag: row 2, column 3 is 2 * 7 + 3 = 17, the 18th
    // entry. Widening r before the multiplication keeps the arithmetic in size_t.
    const size_t k = static_cast<size_t>(r) * oneCellCount + static_cast<size_t>(c);
    try {
      UtilsExtend::ReloadViewListWithOldChild(cells, c, [&](engine::Transform* cell) {
        if (k < n) {
          ItemSlot* slot = CharacterPages::SlotInCell(cell, true);
          if (!slot) return;
          loadPackContent((*items)[k], slot);
          // Past the last entry, a slot the recycled row still has from an earlier fill is hidden,
          // or it would go on showing that item.
          slot->SetSize(90, 90);
        } else if (ItemSlot* slot = CharacterPages::SlotInCell(cell, false)) {
          slot->sceneObject()->SetShown(false);
        }
      });
    } catch (const std::exception& e) {
      // An exception gives up the rest of this row only; it does not reach the list, which can go
      // on with other rows.
      engine::EngineLog::LogError(std::string("RolePackage row ") + std::to_string(r) + ": " + e.what());
      return;
    }
  }
}

void RolePackage::loadPackContent(const ItemPtr& p, ItemSlot* slot) {
  if (!slot) return;
  slot->Show(p);
  if (!p) return;
  LogicService* owner = LogicService::GetInstance();
  // The connection is captured at drawing time and handed through the window to the request. If it
  // is null, NetOr looks for the current one when the request is sent.
  std::shared_ptr<SocketTcp> net = owner ? owner->net : nullptr;
  engine::Ref<RolePackage> self(this);
  engine::Ref<ItemSlot> slotRef(slot);
  Extend::Btn(slot->transform(), [self, p, slotRef, net] {
    if (!self) return;
    if (Extend::IsEquip(*p)) self->OpenEquipWindow(p, slotRef, net);
    else self->OpenItemWindow(p, slotRef, net);
  }, true);
}

// ---- the windows of a tapped entry ----

void RolePackage::OpenEquipWindow(const ItemPtr& p, engine::Ref<ItemSlot> slot, std::shared_ptr<SocketTcp> net) {
  // The tapped item comes first, followed by the worn items of the same type for comparison.
  // Sorting by slot index gives two worn rings a fixed order, whatever order Equip iterates in.
  std::vector<ItemPtr> cards{p};
  if (const auto role = ServerData::roleInfo) {
    std::vector<std::pair<int32_t, ItemPtr>> worn(role->Equip.begin(), role->Equip.end());
    std::stable_sort(worn.begin(), worn.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [index, item] : worn)
      if (item && item->ItemType == p->ItemType) cards.push_back(item);
  }
  engine::Ref<RolePackage> self(this);
  std::vector<ItemWindowButton> buttons;
  buttons.push_back({"出售", [self, p, net] {
                       ExtentOfTips::Confirm(kSellQuestion, [self, p, net] {
                         // The whole stack is sold, with the count read when the player confirms,
                         // not when the window opens.
                         if (self) self->Sell(p, p->Count, net);
                       }, nullptr);
                     }});
  // The helper borrows the locals by reference because it is called only within this function. The
  // button callback it creates outlives the function, so it copies what it needs.
  auto wear = [&](const char* label, EquipIndex index) {
    buttons.push_back({label, [self, p, index, slot, net] {
                         if (self) self->Wear(p, index, slot, net);
                       }});
  };
  // Hand and ring items fit two slots, so the player picks the side. Other types get one button
  // that takes the first slot getItemWearingIndex returns, or floats a notice if there is none.
  if (p->ItemType == EquipType::ItemTypeHAND) {
    wear("左手", EquipIndex::HandOne);
    wear("右手", EquipIndex::HandTwo);
  } else if (p->ItemType == EquipType::ItemTypeRING) {
    wear("左指", EquipIndex::RingOne);
    wear("右指", EquipIndex::RingTwo);
  } else {
    buttons.push_back({"装备", [self, p, slot, net] {
                         if (!self) return;
                         const std::vector<EquipIndex> slots = getItemWearingIndex(*p);
                         if (slots.empty()) {
                           ExtentOfTips::Fly(kCannotWear);
                           return;
                         }
                         self->Wear(p, slots.front(), slot, net);
                       }});
  }
  ItemWindow::Open(cards, false, buttons);
}

void RolePackage::OpenItemWindow(const ItemPtr& p, engine::Ref<ItemSlot> slot, std::shared_ptr<SocketTcp> net) {
  engine::Ref<RolePackage> self(this);
  std::vector<ItemWindowButton> buttons;
  buttons.push_back({"出售", [self, p, net] {
                       ItemWindow::OpenCountPage([self, p, net](int64_t count) {
                         ExtentOfTips::Confirm(kSellQuestion, [self, p, net, count] {
                           if (self) self->Sell(p, count, net);
                         }, nullptr);
                       }, p->Count, p->Count);
                     }});
  // These two types get no use button. Items found in xiLianMap and those whose row has Shape 8
  // get none either, while an item without a row is still offered for use.
  const bool sellOnly = p->ItemType == EquipType::ItemTypeRUBBISH || p->ItemType == EquipType::ItemTypeDRUG;
  if (!sellOnly) {
    PlanTable::ConfigManager::GetInstance();
    const bool washItem = PlanTable::ConfigManager::xiLianMap().contains(p->ItemId);
    const PlanTable::Item* row = extendOfConfig::GetConfigById<PlanTable::Item>(p->ItemId);
    const bool heroExp = row && row->Shape == 8;
    if (!washItem && !heroExp) {
      buttons.push_back({"使用", [self, p, slot, net] {
                           // The limit is worked out at the tap: a stack of 2500 offers at most
                           // 1000, a stack of 40 offers 40.
                           const int64_t most = std::min(p->Count, kMaxUseCount);
                           ItemWindow::OpenCountPage([self, p, slot, net](int64_t count) {
                             if (self) self->Use(p, count, slot, net);
                           }, most, most);
                         }});
    }
  }
  ItemWindow::Open({p}, false, buttons);
}

void RolePackage::Sell(const ItemPtr& p, int64_t count, std::shared_ptr<SocketTcp> net) {
  engine::Ref<RolePackage> self(this);
  SendUsedItem(2, p, count, std::move(net), [self] {
    if (self) self->Show();
  });
}

void RolePackage::Use(const ItemPtr& p, int64_t count, engine::Ref<ItemSlot> slot, std::shared_ptr<SocketTcp> net) {
  engine::Ref<RolePackage> self(this);
  SendUsedItem(1, p, count, std::move(net), [self, p, count, slot] {
    // Runs before the page check because it changes the role data, not the page: the effect has to
    // be applied even if the page closed while the request was under way. The redraw after it
    // needs both page and slot.
    UseItemFlash(*p, count);
    if (self && slot) self->loadPackContent(p, slot.get());
  });
}

void RolePackage::SendUsedItem(int32_t useType, const ItemPtr& p, int64_t count, std::shared_ptr<SocketTcp> net,
                               std::function<void()> done) {
  // With neither a kept nor a current connection nothing is sent and done never runs, so callers
  // may put in it only work that depends on a reply.
  net = NetOr(std::move(net));
  if (!net) return;
  net->SendAndListen<LogicSer::ReqUsedItem, LogicSer::ResUsedItem>(
      LogicSer::MsgId::UsedItem,
      [useType, p, count](LogicSer::ReqUsedItem& req) {
        req.UseType = useType;
        req.List.push_back(UsedEntry(*p, count));
      },
      [done = std::move(done)](std::shared_ptr<LogicSer::ResUsedItem>) { done(); }, true);
}

void RolePackage::Wear(const ItemPtr& p, EquipIndex index, engine::Ref<ItemSlot> slot, std::shared_ptr<SocketTcp> net) {
  net = NetOr(std::move(net));
  if (!net) return;
  engine::Ref<RolePackage> self(this);
  net->SendAndListen<LogicSer::ReqEquipItem, LogicSer::ResEquipItem>(
      LogicSer::MsgId::EquipItem,
      [p, index](LogicSer::ReqEquipItem& req) {
        req.Type = 1;
        req.ItemUid = p->ItemUUID;
        req.Index = index;
      },
      [self, p, slot](std::shared_ptr<LogicSer::ResEquipItem> res) {
        // The slot index comes from the reply, not from the request, so the worn item is stored
        // where the server put it. A reply without an item leaves the worn set unchanged.
        if (res->CurWearing) ServerData::SetEquip(res->Index, res->CurWearing);
        else engine::EngineLog::LogError("RolePackage: the wear reply names no worn item; dropped");
        if (self && slot) self->loadPackContent(p, slot.get());
      },
      true);
}

// ---- shared rules ----

std::vector<EquipIndex> RolePackage::getItemWearingIndex(const LogicSer::Item& item) {
  // The order within a pair matters: a caller taking the front gets HandOne or RingOne. Several
  // types share one slot, such as both clothing types, or medal and horse medal, so wearing one
  // competes with the other.
  switch (item.ItemType) {
    case EquipType::ItemTypeCLOTHWOMAN:
    case EquipType::ItemTypeCLOTHMAN: return {EquipIndex::Cloth};
    case EquipType::ItemTypeWEAPON: return {EquipIndex::Weapon};
    case EquipType::ItemTypeHET: return {EquipIndex::Het};
    case EquipType::ItemTypeHAND: return {EquipIndex::HandOne, EquipIndex::HandTwo};
    case EquipType::ItemTypeRING: return {EquipIndex::RingOne, EquipIndex::RingTwo};
    case EquipType::ItemTypeNECKLACE: return {EquipIndex::NeckLace};
    case EquipType::ItemTypeMEDAL:
    case EquipType::ItemTypeHorseMedal: return {EquipIndex::Medal};
    case EquipType::ItemTypeBELT: return {EquipIndex::Belt};
    case EquipType::ItemTypeSHOES: return {EquipIndex::Shoes};
    case EquipType::ItemTypeJEWEL:
    case EquipType::ItemTypeRecoverRock: return {EquipIndex::Jewel};
    case EquipType::ItemTypeSHIELD: return {EquipIndex::Shield};
    case EquipType::ItemTypeMASK: return {EquipIndex::Mask};
    case EquipType::ItemTypeDrum: return {EquipIndex::Drum};
    case EquipType::ItemTypeFashionCloth: return {EquipIndex::FashionCloth};
    case EquipType::ItemTypeFashionWeapon: return {EquipIndex::FashionWeapon};
    default: return {};
  }
}

// Only scrolls have a local effect, and the item row's Shape selects which. Times here are
// absolute seconds, compared with now, even where a field's name suggests a remaining duration.
void RolePackage::UseItemFlash(const LogicSer::Item& thisItem, int64_t useCnt) {
  if (thisItem.ItemType != EquipType::ItemTypeSCROLL) return;
  const PlanTable::Item* row = extendOfConfig::GetConfigById<PlanTable::Item>(thisItem.ItemId);
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  if (!row || !role) return;
  const int64_t now = UtilsExtend::CurTimeOfSeconds();
  switch (row->Shape) {
    case 1: {
      // A running bonus of another rate is replaced, not extended.
      const int64_t base = role->ExpRateNum == 2 ? std::max(role->LeftDoubleTime, now) : now;
      role->LeftDoubleTime = base + useCnt * row->DurMax;
      role->ExpRateNum = 2;
      break;
    }
    case 2: {
      // Each use adds 30 days to the later of the present end and now, so a lapsed card starts
      // again from now.
      const int64_t base = std::max(role->MonthCardSecLeft, now);
      role->MonthCardUser = true;
      role->MonthCardSecLeft = base + useCnt * 30 * kDaySec;
      break;
    }
    case 6: {
      // The cell holds an appearance id and a number of days. It is read before anything is
      // touched, so an unreadable cell leaves the role as it was.
      const auto cell = PlanTable::StrictPair(row->Appearance);
      if (!cell) {
        engine::EngineLog::LogError("RolePackage: the appearance cell \"" + row->Appearance + "\" of item " +
                                    std::to_string(row->Id) + " does not read; nothing changed");
        return;
      }
      const auto [exteriorId, days] = *cell;
      const int64_t added = useCnt * days * kDaySec;
      for (const auto& owned : role->FashionList) {
        if (owned && owned->FId == exteriorId) {
          // An appearance already owned is extended and the function returns, which keeps a second
          // entry with the same id out of the list. Two uses of a 7-day item add 14 days, counted
          // from now if it had expired.
          owned->EndTime = std::max(owned->EndTime, now) + added;
          return;
        }
      }
      auto fresh = std::make_shared<LogicSer::FashionInfo>();
      fresh->FId = exteriorId;
      fresh->Used = false;
      fresh->EndTime = now + added;
      role->FashionList.push_back(std::move(fresh));
      break;
    }
    case 7: {
      // For this shape DurMax is the id of a map row, not a duration, and useCnt plays no part.
      const PlanTable::Instance* map = extendOfConfig::GetConfigById<PlanTable::Instance>(row->DurMax);
      if (!map) {
        engine::EngineLog::LogError("RolePackage: item " + std::to_string(row->Id) + " names the map " +
                                    std::to_string(row->DurMax) + ", which has no row");
        return;
      }
      CharacterPages::ShowMapInBattle(map, 1800);
      break;
    }
    default: break;
  }
}
