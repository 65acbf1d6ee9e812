/*
 * Lists the goods of the current town and sells them. Each time ShopPage is activated it asks the
 * server for the entries and gives each one a ShopItem row, which turns the entry's text into a
 * ShopGoods. A click on a row opens the item card, and its buy button leads to Buy, which works
 * out from ServerData what the player can pay for at that moment and sends the request.
 */
#include "pages/social/shop_page.h"

#include <algorithm>
#include <vector>

#include "battle/town_page.h"
#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "shell/items/item_show.h"
#include "table_store/cell_reader.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "pages/social/social_common.h"
#include "protocol/logic/msg_id.h"
#include "shell/assets/resources_loader.h"
#include "shell/widgets/count_page.h"
#include "shell/items/item_show_cell.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"
#include "tables/items/item.h"
#include "shell/ui/ui_manager.h"

// ---- ShopGoods ----

std::optional<ShopGoods> ShopGoods::Parse(std::string_view info) {
  const PlanTable::CellReader reader(info);
  if (reader.size() < 4) return std::nullopt;
  const auto count = reader.Number(1);
  const auto price = reader.Number(3);
  // Count and price must be readable or the entry is refused, while an unreadable id becomes 0.
  if (!count || !price) return std::nullopt;
  ShopGoods g;
  g.goodsId = reader.NumberOr0(0);
  g.goodsCount = *count;
  g.priceId = reader.NumberOr0(2);
  g.price = *price;
  return g;
}

int64_t ShopGoods::Affordable() const {
  // Keeps the division below from a zero price. With 250 of the price item held and a price of 100
  // the result is 2, capped at the count page's maximum.
  if (price <= 0) return 0;
  return std::min<int64_t>(ServerData::GetItemCountByItemId(priceId) / price, CountPage::kMaxCount);
}

// ---- ShopItem ----

void ShopItem::load() {
  // Show calls this each time a row is filled; the flag limits the child lookups to the first.
  if (b_) return;
  b_ = true;
  itemSlot = Utils::Find<engine::Transform>(transform(), "item");
  shopName = Utils::Find<engine::Text>(transform(), "Name");
  priceImg = Utils::Find<engine::Image>(transform(), "good");
  priceCnt = Utils::Find<engine::Text>(transform(), "price");
}

void ShopItem::Show(const std::shared_ptr<LogicSer::ShopData>& data) {
  load();
  if (!data) return;
  const std::optional<ShopGoods> goods = ShopGoods::Parse(data->ShopInfo.str());
  if (!goods) {
    engine::EngineLog::LogError("ShopItem: entry " + std::to_string(data->Id) + " has an unreadable ShopInfo \"" +
                                data->ShopInfo.str() + "\"; left out");
    // The row may still show goods from an earlier list, so it is hidden and not just left
    // unfilled.
    sceneObject()->SetShown(false);
    return;
  }
  PlanTable::ConfigManager::GetInstance();
  if (ItemSlot* slot = SocialPages::SlotIn(itemSlot.get(), "itemSlot", true)) slot->Show(goods->goodsId, goods->goodsCount);
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Item>(goods->goodsId);
  // A missing item row gives an empty name, so a reused row does not keep the previous one.
  SocialPages::SetText(shopName.get(), row ? row->Name : std::string());
  if (engine::Image* icon = priceImg.get()) icon->sprite = ScriptHost::ResourcesLoader::LoadItemImg(goods->priceId);
  SocialPages::SetText(priceCnt.get(), std::to_string(goods->price));

  // The click comes after this call has returned, so the handler takes copies and not references
  // to locals or to the entry.
  const int32_t entryId = data->Id;
  const ShopGoods g = *goods;
  Extend::Btn(transform(), [entryId, g] {
    auto item = std::make_shared<LogicSer::Item>();
    item->ItemId = g.goodsId;
    item->Count = g.goodsCount;
    item->ItemType = ItemShow::GetItemType(g.goodsId);
    ItemShowCell* card = extendItemShowCell::OpenDialog(item);
    if (!card) return;
    card->AddBtnEvent([entryId, g] { Buy(entryId, g); }, kBuy);
  }, true);
}

// Needs no ShopItem, so the card's button keeps working even if the row behind it has been
// refilled or is gone.
void ShopItem::Buy(int32_t entryId, const ShopGoods& goods) {
  const int64_t affordable = goods.Affordable();
  if (affordable <= 0) {
    ExtentOfTips::Fly(kTooPoor);
    return;
  }
  auto send = [entryId](int64_t count) {
    SocketTcp* net = LogicService::GameNet("ShopItem");
    if (!net || count <= 0) return;
    net->SendAndListen<LogicSer::ReqBuyShopItem, LogicSer::ResBuyShopItem>(
        LogicSer::MsgId::BuyShopItem,
        [entryId, count](LogicSer::ReqBuyShopItem& req) {
          req.CnfId = entryId;
          // The limit is applied in 64 bits, before the cast narrows the count to 32.
          req.Count = static_cast<int32_t>(std::min<int64_t>(count, CountPage::kMaxCount));
        },
        [](std::shared_ptr<LogicSer::ResBuyShopItem>) {}, true);
  };
  // With just one affordable there is no amount to choose, so the count page is skipped.
  if (affordable == 1) send(1);
  else CountPage::OpenCountPage(send, 1, affordable);
}

// ---- ShopPage ----

void ShopPage::OnWake() {
  content = Utils::Find<engine::Transform>(transform(), "view/con");
  if (engine::Transform* c = content.get())
    for (engine::Transform* row : c->children()) row->sceneObject()->SetShown(false);
}

void ShopPage::OnActivate() {
  UIManager::PostPageShown(sceneObject());
  TownPage* town = TownPage::instance.get();
  if (!town) {
    engine::EngineLog::LogError("ShopPage: no town hub, so no town to ask the goods of");
    return;
  }
  SocketTcp* net = LogicService::GameNet("ShopPage");
  if (!net) return;
  // Copied now, so the request names the town that was current when the page opened.
  const int32_t townId = town->curTown;
  engine::Ref<ShopPage> self(this);
  net->SendAndListen<LogicSer::ReqShopData, LogicSer::ResShopData>(
      LogicSer::MsgId::ShopData, [townId](LogicSer::ReqShopData& req) { req.TownId = townId; },
      [self](std::shared_ptr<LogicSer::ResShopData> res) {
        engine::Transform* c = self ? self->content.get() : nullptr;
        if (!res || !c) return;
        // Hidden first, because rows are reused from the start: if the last list had eight entries
        // and this one has five, the other three must not stay visible.
        for (engine::Transform* row : c->children()) row->sceneObject()->SetShown(false);
        if (c->childTotal() == 0) {
          engine::EngineLog::LogError("ShopPage: the goods list has no row template");
          return;
        }
        int index = 0;
        for (const auto& entry : res->List) {
          // An empty entry is passed over without using up a row, so no gap appears in the list.
          if (!entry) continue;
          index = UtilsExtend::ReloadViewListWithOldChild(c, index, [&](engine::Transform* row) {
            if (ShopItem* item = row->sceneObject()->GetComponent<ShopItem>()) item->Show(entry);
          });
        }
      },
      false);
}
