/*
 * Drives the market page, whose four tabs share one endless list. A tab collects bag items or
 * offers and passes them to LoadSellBeanList, which replaces listing_ and calls Draw; the list
 * then calls Fill, and FillCell draws each entry by its index in listing_. lastFunction is what a
 * filter change reruns for the current tab, and is empty where filters have no effect. Selling
 * runs from PutOn through the sellPage panel to SendPutOn, while Buy sends its request after a
 * confirmation. tradeType outlives the page object; the other filters belong to it.
 */
#include "pages/social/trade.h"

#include <optional>
#include <utility>

#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input.h"
#include "engine/ui/toggle.h"
#include "foundation/extend.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "pages/social/social_common.h"
#include "protocol/logic/msg_id.h"
#include "protocol/serializer/proto.h"
#include "shell/items/item_slot.h"
#include "shell/ui/tips_manager.h"
#include "tables/items/item.h"

namespace {

using LogicSer::MsgId;
using SocialPages::Format;
using SocialPages::SetShown;
using SocialPages::SetText;

const PlanTable::Item* ItemRow(int32_t itemId) { return extendOfConfig::GetConfigById<PlanTable::Item>(itemId); }

// The name filter: an empty filter takes everything; an item without a row matches no name.
bool NameMatches(int32_t itemId, const std::string& search) {
  if (search.empty()) return true;
  const PlanTable::Item* row = ItemRow(itemId);
  // This is a case-sensitive substring search, so part of a name is enough to match.
  return row && row->Name.find(search) != std::string::npos;
}

// The registry reads the reply of 2076 with the request's class (ReqShopBuyItemFromShop), as
// the game server's wire table gives it. The page reads the reply as its own class: the record
// that arrived is written back to its body and that body decoded as ResShopBuyItemFromShop, so
// the reply step gets the reply's class whatever the body carried. Null (logged) when the body
// does not read as one.
std::shared_ptr<LogicSer::ResShopBuyItemFromShop> AsBuyReply(const std::shared_ptr<LogicSer::ReqShopBuyItemFromShop>& wire) {
  // A missing record counts as an empty reply, not as a failure. Null is returned only when
  // decoding fails, and Buy then shows no success notice.
  if (!wire) return std::make_shared<LogicSer::ResShopBuyItemFromShop>();
  std::shared_ptr<LogicSer::ResShopBuyItemFromShop> res;
  std::string error;
  if (!Serializer::Proto::TryUnmarshal(Serializer::Proto::Marshal(*wire), res, &error)) {
    engine::EngineLog::LogError("Trade: the reply of 2076 does not read as its reply: " + error);
    return nullptr;
  }
  return res ? res : std::make_shared<LogicSer::ResShopBuyItemFromShop>();
}

}  // namespace

// Rounds the typed price down to whole hundreds but never goes below sellMin, which is itself not
// rounded. With sellMin 150, "1250" gives 1200, "180" falls to 100 and so gives 150, and text that
// is not a number gives 150.
int32_t Trade::AskingPrice(const std::string& typed, int32_t sellMin) {
  const std::optional<int32_t> value = Extend::ParseInt32(typed);
  if (!value) return sellMin;
  const int32_t hundreds = *value / 100 * 100;
  return hundreds < sellMin ? sellMin : hundreds;
}

// ---- creation ----

void Trade::OnWake() {
  // OnFill has to be in place before LoadMyPackage below, because drawing the first listing makes
  // the list ask for its rows.
  endlessScroll = Utils::Find<InfinityScrollView>(transform(), "ScrollView");
  if (InfinityScrollView* list = endlessScroll.get()) {
    engine::Ref<Trade> self(this);
    list->OnFill = [self](engine::SceneObject* row, int32_t r) {
      if (self) self->Fill(row, r);
    };
  }
  BindTabs();
  BindFilters();
  BindPutOnPanel();
  LoadMyPackage();
  engine::Ref<Trade> self(this);
  // The page opens on the bag listing without a tab click, so the rerun that "putOnTag" would set
  // is set here by hand.
  lastFunction = [self] {
    if (self) self->LoadMyPackage();
  };
}

void Trade::BindTabs() {
  engine::Transform* tabs = Utils::Find<engine::Transform>(transform(), "Btns");
  if (!tabs) return;
  engine::Ref<Trade> self(this);
  auto bind = [&](const char* name, std::function<void()> act) {
    auto* toggle = Utils::Find<engine::Toggle>(tabs, name);
    if (!toggle) return;
    // A toggle also reports being switched off; acting on that would load the listing of the tab
    // being left.
    toggle->valueChanged.AddListener([act = std::move(act)](bool on) {
      if (on) act();
    });
  };
  bind("putOnTag", [self] {
    if (!self) return;
    self->LoadMyPackage();
    self->lastFunction = [self] {
      if (self) self->LoadMyPackage();
    };
  });
  bind("mySellTag", [self] {
    if (!self) return;
    self->LoadHistory();
    // The history and the own offers ignore the filters, so a filter change has nothing to rerun
    // while they are shown. The same holds for "mySellingTag" below.
    self->lastFunction = nullptr;
  });
  bind("mySellingTag", [self] {
    if (!self) return;
    self->LoadMySellList();
    self->lastFunction = nullptr;
  });
  bind("allSellListTag", [self] {
    if (!self) return;
    self->AskMarket();
    // The first filter change asks again: the remembered kind is one the filter never offers.
    auto remembered = std::make_shared<LogicSer::EquipType>(LogicSer::EquipType::ItemTypeExpBall);
    // The remembered kind sits behind a shared pointer because BindFilters runs a copy of this
    // function, and a plain captured value would change only in that copy. On the first filter
    // change the kinds differ, so the market is asked again. If the next change is only to the
    // star or the name, the kinds are equal and the stored reply is filtered without a request.
    self->lastFunction = [self, remembered] {
      if (!self) return;
      if (*remembered == tradeType) {
        self->LoadAllSellingList();
        return;
      }
      *remembered = tradeType;
      self->AskMarket();
    };
  });
}

void Trade::BindFilters() {
  engine::Ref<Trade> self(this);
  auto rerun = [self] {
    // lastFunction is empty on the tabs without filters and until OnWake has finished; the filter
    // value is still stored for later listings.
    if (self && self->lastFunction) {
      auto call = self->lastFunction;  // the listing may choose another one
      call();
    }
  };
  if (auto* kind = Utils::Find<engine::Dropdown>(transform(), "ddnType")) {
    std::vector<std::string> labels;
    // Index 0 stays selected if tradeType matches none of the offered kinds.
    int shown = 0;
    for (size_t i = 0; i < kKinds.size(); ++i) {
      labels.emplace_back(kKinds[i].label);
      if (kKinds[i].kind == tradeType) shown = static_cast<int>(i);
    }
    kind->AddOptions(labels);
    kind->SetValueQuietly(shown);  // the kind chosen last outlives the page
    kind->RefreshCaption();
    kind->valueChanged.AddListener([rerun](int i) {
      // An index outside kKinds is ignored, so tradeType keeps its last value and nothing is
      // rerun.
      if (i < 0 || static_cast<size_t>(i) >= kKinds.size()) return;
      tradeType = kKinds[static_cast<size_t>(i)].kind;
      rerun();
    });
  }
  if (auto* star = Utils::Find<engine::Dropdown>(transform(), "ddnStar")) {
    std::vector<std::string> labels;
    for (const StarOption& o : kStars) labels.emplace_back(o.label);
    star->ClearOptions();
    star->AddOptions(labels);
    star->valueChanged.AddListener([self, rerun](int i) {
      // minStar is a member of this page, unlike tradeType, so the page must still exist for the
      // choice to be stored.
      if (!self || i < 0 || static_cast<size_t>(i) >= kStars.size()) return;
      self->minStar = kStars[static_cast<size_t>(i)].star;
      rerun();
    });
  }
  if (auto* search = Utils::Find<engine::TextInput>(transform(), "idSearch"))
    search->valueChanged.AddListener([self, rerun](const std::string& text) {
      if (!self) return;
      self->searchItemName = text;
      rerun();
    });
}

void Trade::BindPutOnPanel() {
  engine::Transform* panel = Utils::Find<engine::Transform>(transform(), "sellPage");
  if (!panel) return;
  engine::Ref<engine::Transform> panelRef(panel);
  // A click on the backdrop only hides the panel. putOnRow_ and putOnDone_ keep their values until
  // the next ShowPutOnItem replaces them.
  if (engine::Transform* bg = Utils::Find<engine::Transform>(panel, "bg"))
    Extend::Btn(bg, [panelRef] { SetShown(panelRef.get(), false); });
  engine::Transform* page = Utils::Find<engine::Transform>(panel, "page");
  if (!page) return;
  engine::Ref<Trade> self(this);
  if (auto* price = Utils::Find<engine::TextInput>(page, "price")) {
    engine::Ref<engine::TextInput> priceRef(price);
    price->onEditEnded.AddListener([self, priceRef](const std::string& text) {
      // putOnRow_ is null when no item is being put on sale, and the end of an edit is then
      // ignored because there is no minimum price to apply.
      if (!self || !self->putOnRow_) return;
      self->askingPrice_ = AskingPrice(text, self->putOnRow_->Sellmin);
      // The adjusted price is written back so that the player sees the amount that will be sent,
      // not the one typed.
      if (priceRef) priceRef->SetTextQuietly(std::to_string(self->askingPrice_));
    });
  }
  if (engine::Transform* btn = Utils::Find<engine::Transform>(page, "btn")) {
    engine::Ref<engine::Transform> pageRef(page);
    Extend::Btn(
        btn,
        [self, panelRef, pageRef] {
          if (!self) return;
          // The count is read back from the label ShowPutOnItem filled. If the label is missing or
          // not a number, 0 goes on and SendPutOn refuses it with a notice.
          int32_t count = 0;
          if (pageRef)
            if (auto* shown = Utils::Find<engine::Text>(pageRef.get(), "count/count"))
              count = Extend::ParseInt32(shown->text).value_or(0);
          SetShown(panelRef.get(), false);
          // The callback is moved out and the members are cleared before it runs, so a second
          // click finds nothing to send. The explicit nullptr is needed because a moved-from
          // std::function has an unspecified value.
          auto done = std::move(self->putOnDone_);
          self->putOnDone_ = nullptr;
          self->putOnRow_ = nullptr;
          if (done) done(count, self->askingPrice_);
        },
        true);
  }
}

// ---- listings ----

void Trade::LoadMyPackage() {
  // Collects the bag items that may be put on sale. Of the filters only the name is applied here;
  // tradeType and minStar play no part.
  std::vector<BagItem> taken;
  const std::string search = searchItemName;
  ServerData::AllPackageItem([&](const BagItem& item) {
    if (!item) return true;
    if (item->ShopTimes > 0) return true;
    // Equipment qualifies only with exactly 5 stars and without AttributeSuper: 4 or 6 stars are
    // passed over. Other goods skip this test.
    if (Extend::IsEquip(*item) && (item->Star != 5 || item->AttributeSuper)) return true;
    const PlanTable::Item* row = ItemRow(item->ItemId);
    // An item without a config row is passed over silently, as is one whose row does not have Shop
    // set.
    if (!row || !row->Shop) return true;
    if (!search.empty() && row->Name.find(search) == std::string::npos) return true;
    taken.push_back(item);
    return true;
  });
  engine::Ref<Trade> self(this);
  LoadSellBeanList(taken, kPutOnLabel, [self](const BagItem& item, engine::Transform* cell) {
    if (self) self->PutOn(item, cell);
  });
}

void Trade::LoadAllSellingList() {
  std::vector<Offer> shown;
  // Until a reply has arrived shopList is null, and an empty listing is drawn.
  if (const auto& reply = shopList) {
    for (const Offer& offer : reply->List) {
      if (!offer || !offer->Good) {
        engine::EngineLog::LogError("Trade: a market offer without goods; left out");
        continue;
      }
      // The kind is checked although the request named one: the stored reply may answer an earlier
      // choice, and its offers must not appear under the new kind.
      if (offer->Good->ItemType != tradeType || offer->Good->Star < minStar) continue;
      if (!NameMatches(offer->Good->ItemId, searchItemName)) continue;
      shown.push_back(offer);
    }
  }
  engine::Ref<Trade> self(this);
  LoadSellBeanList(shown, kBuyLabel, [self](const Offer& offer, engine::Transform* cell) {
    if (self) self->Buy(offer, cell);
  });
}

void Trade::AskMarket() {
  SocketTcp* net = LogicService::GameNet("the trade market");
  if (!net) return;
  engine::Ref<Trade> self(this);
  // The kind is copied now, so the request carries the choice made when AskMarket was called even
  // if the filter changes afterwards.
  const LogicSer::EquipType kind = tradeType;
  net->SendAndListen<LogicSer::ReqShowShopItemList, LogicSer::ResShowShopItemList>(
      MsgId::ShowShopItemList,
      [kind](LogicSer::ReqShowShopItemList& req) {
        req.Tp = kind;
        req.MinStar = 0;  // every star: the star filter works on the reply
      },
      [self](std::shared_ptr<LogicSer::ResShowShopItemList> res) {
        if (!self) return;
        // The reply is kept whole and unfiltered, which lets later star and name changes work on
        // it without a new request.
        self->shopList = std::move(res);
        self->LoadAllSellingList();
      },
      true);
}

void Trade::LoadMySellList() { RequestOwnList(false); }
void Trade::LoadHistory() { RequestOwnList(true); }

// Serves both read-only tabs, which differ only in the message sent. A null reply is drawn as an
// empty listing.
void Trade::RequestOwnList(bool history) {
  SocketTcp* net = LogicService::GameNet(history ? "the trade history" : "the own offers");
  if (!net) return;
  engine::Ref<Trade> self(this);
  auto draw = [self](const std::vector<Offer>& list) {
    // The empty action marks the listing as read-only: FillCell hides the button of an offer when
    // there is no action.
    if (self) self->LoadSellBeanList(list, "", OfferAction());
  };
  if (history)
    net->SendAndListen<LogicSer::ReqShopShowSelfHistory, LogicSer::ResShopShowSelfHistory>(
        MsgId::ShopShowSelfHistory,
        [draw](std::shared_ptr<LogicSer::ResShopShowSelfHistory> res) { draw(res ? res->List : std::vector<Offer>()); },
        true);
  else
    net->SendAndListen<LogicSer::ReqShowSelfSellItem, LogicSer::ResShowSelfSellItem>(
        MsgId::ShowSelfSellItem,
        [draw](std::shared_ptr<LogicSer::ResShowSelfSellItem> res) { draw(res ? res->List : std::vector<Offer>()); },
        true);
}

void Trade::LoadSellBeanList(const std::vector<Offer>& offers, const std::string& buttonName, OfferAction action) {
  Listing next;
  next.ofOffers = true;
  for (const Offer& offer : offers) {
    // FillCell reads offer->Good without a check, so offers lacking goods must be dropped before
    // they enter the listing.
    if (offer && offer->Good) next.offers.push_back(offer);
    else engine::EngineLog::LogError("Trade: an offer without goods; left out");
  }
  next.buttonName = buttonName;
  next.offerAction = std::move(action);
  // The new listing is built completely and then replaces the old one, before Draw makes the list
  // read from it.
  listing_ = std::move(next);
  Draw(listing_.offers.size());
}

void Trade::LoadSellBeanList(const std::vector<BagItem>& items, const std::string& buttonName, ItemAction action) {
  // ofOffers is left at its default in this overload; Fill and FillCell then read items instead of
  // offers.
  Listing next;
  for (const BagItem& item : items)
    if (item) next.items.push_back(item);
  next.buttonName = buttonName;
  next.itemAction = std::move(action);
  listing_ = std::move(next);
  Draw(listing_.items.size());
}

void Trade::Draw(size_t count) {
  InfinityScrollView* list = endlessScroll.get();
  if (!list) return;
  // With nothing to show, the rows already there are hidden and the list is not set up again. The
  // scroll rect's content serves when the list has no content of its own.
  if (count == 0) {
    if (engine::RectNode* content = list->content.get()) SocialPages::HideChildren(content);
    else if (list->scrollRect && list->scrollRect->content) SocialPages::HideChildren(list->scrollRect->content.get());
    return;
  }
  // The list counts rows, not entries, so the number of entries is converted first.
  list->Setup(RowCount(count));
  list->InternalReload();
}

void Trade::Fill(engine::SceneObject* row, int32_t r) {
  if (!row || r < 0) return;
  // Rows made from the hidden row template start hidden: a filled row shows.
  row->SetShown(true);
  engine::Transform* t = row->transform();
  // The count comes from the same container FillCell will index, which keeps every index passed to
  // it in range.
  const size_t n = listing_.ofOffers ? listing_.offers.size() : listing_.items.size();
  for (int k = 0; k < kCellsPerRow; ++k) {
    if (k >= t->childTotal()) {
      engine::EngineLog::LogError("Trade: a list row has fewer than four cells");
      return;
    }
    engine::Transform* cell = t->NthChild(k);
    // With four cells per row, row 2 and cell 1 give entry 2 * 4 + 1 = 9. In a listing of 9
    // entries the last index is 8, so this cell is hidden.
    const size_t i = static_cast<size_t>(r) * kCellsPerRow + static_cast<size_t>(k);
    if (i >= n) {
      SetShown(cell, false);
      continue;
    }
    // A cell hidden by an earlier fill has to be shown again before it is used for another entry.
    SetShown(cell, true);
    FillCell(cell, i);
  }
}

// Draws entry i, which must be below the size of the current listing. An offer shows its price
// and, if there is an action, a button; a bag item shows a button and no price.
void Trade::FillCell(engine::Transform* cell, size_t i) {
  // The entry is held by its own pointer, and the click handlers capture that pointer rather than
  // the index. They keep acting on the entry that was drawn even after listing_ is replaced.
  const Offer offer = listing_.ofOffers ? listing_.offers[i] : nullptr;
  const BagItem item = listing_.ofOffers ? offer->Good : listing_.items[i];
  if (engine::Transform* holder = Utils::Find<engine::Transform>(cell, "itemSlot"))
    if (ItemSlot* slot = ItemSlot::ListRow(holder, 0)) slot->Show(item)->ClickEventOpenDialog();
  engine::Transform* price = Utils::Find<engine::Transform>(cell, "price");
  engine::Transform* btn = Utils::Find<engine::Transform>(cell, "btn");
  engine::Ref<engine::Transform> cellRef(cell);
  if (offer) {
    SetShown(price, true);
    SetText(cell, "price", Format("元宝 :{0}", std::to_string(offer->Price ? offer->Price->Count : 0)));
    const bool act = static_cast<bool>(listing_.offerAction);
    SetShown(btn, act);
    // The own offers and the history end here, with the price shown and no button.
    if (!act || !btn) return;
    const std::string seller = offer->BelongName.str();
    // The button carries the seller's name when the offer has one; buttonName is used only for an
    // empty name.
    SetText(btn, "Text", seller.empty() ? listing_.buttonName : seller);
    Extend::Btn(
        btn,
        [action = listing_.offerAction, offer, cellRef] {
          if (cellRef) action(offer, cellRef.get());
        },
        true);
    return;
  }
  SetShown(price, false);
  SetShown(btn, true);
  if (!btn) return;
  SetText(btn, "Text", listing_.buttonName);
  Extend::Btn(
      btn,
      [action = listing_.itemAction, item, cellRef] {
        if (action && cellRef) action(item, cellRef.get());
      },
      true);
}

// ---- putting on sale ----

void Trade::PutOn(const BagItem& item, engine::Transform*) {
  const PlanTable::Item* row = item ? ItemRow(item->ItemId) : nullptr;
  if (!row) {
    engine::EngineLog::LogError("Trade: a bag item without an item row cannot be put on sale");
    return;
  }
  // Goods other than equipment are sold in a lot of at least ShopSell. With ShopSell 10, a stack
  // of 9 is refused here and one of 10 opens the panel.
  if (!Extend::IsEquip(*item) && item->Count < row->ShopSell) {
    ExtentOfTips::Fly(Format("数量不得低于 {0}，无法上架", std::to_string(row->ShopSell)));
    return;
  }
  engine::Ref<Trade> self(this);
  // The item travels inside the callback, so the panel itself only has to supply the count and the
  // price.
  ShowPutOnItem(item, row, [self, item](int32_t count, int32_t price) {
    if (self) self->SendPutOn(item, count, price);
  });
}

void Trade::ShowPutOnItem(const BagItem&, const PlanTable::Item* itemRow,
                          std::function<void(int32_t count, int32_t price)> done) {
  engine::Transform* panel = Utils::Find<engine::Transform>(transform(), "sellPage");
  if (!panel || !itemRow) return;
  // These members link the panel to its handlers from BindPutOnPanel: the price field needs the
  // row for its minimum, and the button runs the callback.
  putOnRow_ = itemRow;
  putOnDone_ = std::move(done);
  // The price starts at the minimum because a player who never edits the field triggers no edit
  // event, and the button sends askingPrice_ as it stands.
  askingPrice_ = itemRow->Sellmin;
  SetShown(panel, true);
  engine::Transform* page = Utils::Find<engine::Transform>(panel, "page");
  if (!page) return;
  SetText(page, "Name", itemRow->Name);
  // This label is also the source of the count: the panel's button parses it back, so it must hold
  // a plain number.
  SetText(page, "count/count", std::to_string(itemRow->ShopSell));
  if (auto* price = Utils::Find<engine::TextInput>(page, "price")) price->SetTextQuietly(std::to_string(itemRow->Sellmin));
}

void Trade::SendPutOn(const BagItem& item, int32_t count, int32_t price) {
  if (!item) return;
  // The count is compared with the stack again at sending time, since PutOn checked it before the
  // panel was opened and exempts equipment.
  if (count <= 0 || count > item->Count) {
    ExtentOfTips::Fly("数量不正确");
    return;
  }
  // AskingPrice guarantees only the item's own Sellmin, which may lie below kLowestPrice, so the
  // general floor is enforced separately.
  if (price < kLowestPrice) {
    ExtentOfTips::Fly("元宝低于100");
    return;
  }
  SocketTcp* net = LogicService::GameNet("putting an item on sale");
  if (!net) return;
  engine::Ref<Trade> self(this);
  // The bag changes through the server's item-change push, not here.
  net->SendAndListen<LogicSer::ReqShopPutItemToSell, LogicSer::ResShopPutItemToSell>(
      MsgId::ShopPutItemToSell,
      [uid = item->ItemUUID, count, price](LogicSer::ReqShopPutItemToSell& req) {
        req.ItemUid = uid;
        req.Count = count;
        req.NeedDiamond = price;
      },
      [self](std::shared_ptr<LogicSer::ResShopPutItemToSell>) {
        ExtentOfTips::Fly("上架成功");
        // The bag tab is listed again after the reply, so its rows are rebuilt from the bag as it
        // stands then.
        if (self) self->LoadMyPackage();
      },
      true);
}

// ---- buying ----

void Trade::Buy(const Offer& offer, engine::Transform* cell) {
  if (!offer) return;
  engine::Ref<engine::Transform> cellRef(cell);
  // Only the id is needed for the request, so the confirmation holds a copy of it and not the
  // offer.
  const std::string id = offer->Id.str();
  // Ingots and bag change through the server's pushes.
  ExtentOfTips::Confirm(
      "确认购买",
      [id, cellRef] {
        SocketTcp* net = LogicService::GameNet("buying an offer");
        if (!net) return;
        // The handler is registered with the request's class because the registry decodes message
        // 2076 that way; AsBuyReply then turns the record into the reply's class.
        net->RegistFunc<LogicSer::ReqShopBuyItemFromShop>(
            MsgId::ShopBuyItemFromShop, [cellRef](std::shared_ptr<LogicSer::ReqShopBuyItemFromShop> wire) {
              const auto res = AsBuyReply(wire);
              // A reply that could not be decoded has been logged already; the offer stays visible
              // and no success is announced.
              if (!res) return;
              ExtentOfTips::Fly("购买成功");
              SetShown(cellRef.get(), false);
            });
        net->SendDataToServer<LogicSer::ReqShopBuyItemFromShop>(
            MsgId::ShopBuyItemFromShop, [id](LogicSer::ReqShopBuyItemFromShop& req) { req.SellUid = id; }, true);
      },
      nullptr);
}
