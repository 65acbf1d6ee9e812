/*
 * Shows the bag's equipment and the warehouse as two grids and moves items between them by click.
 * Each redraw prepares a grid's cells, sorts the items and lays them out from the first cell,
 * giving every drawn item a click handler. The handler sends a request, and its reply edits the
 * warehouse list in ServerData before both grids are drawn again. The page keeps no item list of
 * its own.
 */
#include "pages/character/storage_page.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "config/extend_cells.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "net/request/socket_tcp.h"
#include "services/logic_service.h"
#include "pages/character/page_parts.h"
#include "protocol/logic/items.h"
#include "protocol/logic/msg_id.h"
#include "protocol/serializer/proto.h"
#include "shell/items/item_slot.h"
#include "shell/ui/ui_manager.h"

namespace {

using ItemPtr = StoragePage::ItemPtr;

// The cells of a grid made ready: 300 of them by row reuse (the first one the template), each
// one's widget hidden. Returns the cells in order; empty when the grid has no cell to copy.
std::vector<engine::Transform*> PrepareCells(engine::Transform* content) {
  std::vector<engine::Transform*> cells;
  if (!content || content->childTotal() == 0) return cells;
  cells.reserve(StoragePage::kCells);
  // Each call returns the index to pass to the next one, so the loop walks through the cells in
  // order.
  int index = 0;
  for (int i = 0; i < StoragePage::kCells; ++i) {
    index = UtilsExtend::ReloadViewListWithOldChild(content, index, [&](engine::Transform* cell) {
      // Hiding every widget first clears what an earlier, longer list left in cells that the new
      // list does not reach.
      if (cell->childTotal() > 0) cell->NthChild(0)->sceneObject()->SetShown(false);
      cells.push_back(cell);
    });
  }
  return cells;
}

// The items ordered by their ordering key, largest first, equal keys in list order.
std::vector<ItemPtr> Ordered(std::vector<ItemPtr> items) {
  // Null records go before the sort, so neither the sorting key nor the click handlers, which read
  // the item's id, meet one.
  std::erase_if(items, [](const ItemPtr& item) { return !item; });
  std::stable_sort(items.begin(), items.end(), [](const ItemPtr& a, const ItemPtr& b) {
    return Extend::ItemPoint(a.get()) > Extend::ItemPoint(b.get());
  });
  return items;
}

// Items beyond the last cell are not drawn: of 310 items in 300 cells, the ten with the lowest
// keys are left out. A cell without a widget still uses up its item. The handler copies both the
// function and the item, since it outlives this call.
void Fill(const std::vector<engine::Transform*>& cells, const std::vector<ItemPtr>& items,
          const std::function<void(const ItemPtr&)>& click) {
  size_t cell = 0;
  for (const ItemPtr& item : items) {
    if (cell >= cells.size()) break;
    ItemSlot* widget = PageParts::FirstSlot(cells[cell++]);
    if (!widget) continue;
    widget->Show(item);
    Extend::Btn(widget->transform(), [click, item] { click(item); }, true);
  }
}

}  // namespace

void StoragePage::OnActivate() {
  if (!bound_) Bind();
  Redraw();
  UIManager::PostPageShown(sceneObject());
}

void StoragePage::Bind() {
  bound_ = true;
  packageContent = Utils::Find<engine::Transform>(transform(), "package/Viewport/Content");
  storageContent = Utils::Find<engine::Transform>(transform(), "storage/Viewport/Content");
}

void StoragePage::Redraw() {
  loadPackage();
  loadStorage();
}

void StoragePage::loadPackage() {
  const std::vector<engine::Transform*> cells = PrepareCells(packageContent.get());
  std::vector<ItemPtr> equipment;
  ServerData::AllPackageItem([&](const ItemPtr& item) {
    // Compares enum values, so it depends on the equipment kinds being numbered up to and
    // including ItemTypeRecoverRock. Renumbering the enum would change what the grid shows.
    if (static_cast<int32_t>(item->ItemType) <= static_cast<int32_t>(LogicSer::EquipType::ItemTypeRecoverRock))
      equipment.push_back(item);
    return true;
  });
  engine::Ref<StoragePage> self(this);
  Fill(cells, Ordered(std::move(equipment)), [self](const ItemPtr& item) {
    if (self) self->MoveIn(item);
  });
}

void StoragePage::loadStorage() {
  const std::vector<engine::Transform*> cells = PrepareCells(storageContent.get());
  engine::Ref<StoragePage> self(this);
  // Ordered takes its list by value, so sorting and dropping nulls leave the order of the model's
  // own list alone.
  Fill(cells, Ordered(ServerData::storage), [self](const ItemPtr& item) {
    if (self) self->TakeOut(item);
  });
}

// Sends the item's id and adds the copy to the warehouse list once the reply is there. The copy is
// made before sending, so it keeps the item as it was when clicked.
void StoragePage::MoveIn(const ItemPtr& item) {
  SocketTcp* net = LogicService::GameNet("storage");
  if (!net) return;
  // The copy goes into the warehouse list: the bag's record leaves with the item-change push.
  std::shared_ptr<LogicSer::Item> copy = Serializer::Proto::CloneObject(*item);
  const int64_t uid = item->ItemUUID;
  engine::Ref<StoragePage> self(this);
  net->SendAndListen<LogicSer::ReqInsertItemToStorage, LogicSer::ResInsertItemToStorage>(
      LogicSer::MsgId::InsertItemToStorage, [uid](LogicSer::ReqInsertItemToStorage& req) { req.ItemUid = uid; },
      [self, copy](std::shared_ptr<LogicSer::ResInsertItemToStorage>) {
        // The model is updated even if the page is gone by now; only the redraw needs the page.
        ServerData::InsertToStorage(copy);
        if (self) self->Redraw();
      },
      true);
}

void StoragePage::TakeOut(const ItemPtr& item) {
  SocketTcp* net = LogicService::GameNet("storage");
  if (!net) return;
  const int64_t uid = item->ItemUUID;
  engine::Ref<StoragePage> self(this);
  net->SendAndListen<LogicSer::ReqTakeItemFormStorage, LogicSer::ResTakeItemFormStorage>(
      LogicSer::MsgId::TakeItemFormStorage, [uid](LogicSer::ReqTakeItemFormStorage& req) { req.ItemUid = uid; },
      [self, item](std::shared_ptr<LogicSer::ResTakeItemFormStorage>) {
        // Removes by pointer. This works because the grid was filled from copies of the list's
        // pointers, so the clicked item is the same object as the one in the list.
        std::erase(ServerData::storage, item);
        if (self) self->Redraw();
      },
      true);
}
