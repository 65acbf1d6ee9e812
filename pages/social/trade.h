// The player trade market (hub child "transaction", title "交易市场"): bag items put on sale for
// ingots, the market's offers of one item kind, the player's own offers and the trade history,
// on four tabs. Every listing is drawn four cells to a row in the recycling list on
// "ScrollView". The server keeps the offers and moves items and ingots; the page filters, draws
// and sends one request per action. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "foundation/host/process_state.h"
#include "protocol/logic/shop.h"
#include "protocol/shared/item.h"
#include "protocol/shared/shared_enums.h"
#include "shell/widgets/infinity_scroll_view.h"

namespace PlanTable {
class Item;
}

class Trade : public engine::BehaviourComponent {
 public:
  struct KindOption {
    const char* label;
    LogicSer::EquipType kind;
  };
  // The options of "ddnType", in order: option i chooses kind i.
  static constexpr std::array<KindOption, 13> kKinds{{
      {"武器", LogicSer::EquipType::ItemTypeWEAPON},
      {"盔甲", LogicSer::EquipType::ItemTypeCLOTHMAN},
      {"头盔", LogicSer::EquipType::ItemTypeHET},
      {"项链", LogicSer::EquipType::ItemTypeNECKLACE},
      {"勋章", LogicSer::EquipType::ItemTypeMEDAL},
      {"手镯", LogicSer::EquipType::ItemTypeHAND},
      {"戒指", LogicSer::EquipType::ItemTypeRING},
      {"战靴", LogicSer::EquipType::ItemTypeSHOES},
      {"腰带", LogicSer::EquipType::ItemTypeBELT},
      {"宝石", LogicSer::EquipType::ItemTypeJEWEL},
      {"书籍", LogicSer::EquipType::ItemTypeBOOK},
      {"特殊", LogicSer::EquipType::ItemTypeRUBBISH},
      {"卷轴", LogicSer::EquipType::ItemTypeSCROLL},
  }};
  struct StarOption {
    const char* label;
    int32_t star;  // the least star an offer's goods must have
  };
  // The options of "ddnStar", in order: the market shows the offers of at least that star (the
  // request asks for every star; the page filters the reply).
  static constexpr std::array<StarOption, 6> kStars{{
      {"全部星级", 0}, {"1星以上", 1}, {"2星以上", 2}, {"3星以上", 3}, {"4星以上", 4}, {"5星", 5}}};
  static constexpr int kCellsPerRow = 4;
  static constexpr int32_t kLowestPrice = 100;  // ingots
  static constexpr const char* kPutOnLabel = "上架";
  static constexpr const char* kBuyLabel = "购买";

  using Offer = std::shared_ptr<LogicSer::SellBean>;
  using BagItem = std::shared_ptr<LogicSer::Item>;
  using OfferAction = std::function<void(const Offer&, engine::Transform* cell)>;
  using ItemAction = std::function<void(const BagItem&, engine::Transform* cell)>;

  // The kind shown on the market tab: the last one chosen (weapons at process start).
  static inline LogicSer::EquipType tradeType = LogicSer::EquipType::ItemTypeWEAPON;

  engine::Ref<InfinityScrollView> endlessScroll;  // on "ScrollView"
  // The listing of the current tab, run again when a filter changes; none on the own-offers
  // and history tabs.
  std::function<void()> lastFunction;
  // The last market reply.
  std::shared_ptr<LogicSer::ResShowShopItemList> shopList;
  // The name filter.
  std::string searchItemName;
  // The star filter of the market: the least star shown (0: every offer).
  int32_t minStar = 0;

  // The rows a listing of n entries needs, four to a row.
  static int32_t RowCount(size_t n) { return static_cast<int32_t>((n + kCellsPerRow - 1) / kCellsPerRow); }
  // The asking price a typed text gives: an integer cut to whole hundreds and raised to the
  // lowest price; anything else the lowest price.
  static int32_t AskingPrice(const std::string& typed, int32_t sellMin);

  // The bag items that may be put on sale, with the put-on action.
  void LoadMyPackage();
  // The offers of the last market reply of the chosen kind, name and star, with the buy action.
  void LoadAllSellingList();
  // Requests and draws the player's offers on sale (2079).
  void LoadMySellList();
  // Requests and draws the player's trade history (2078).
  void LoadHistory();
  // Draws a listing; a cell's button runs the action (offers without one show no button).
  void LoadSellBeanList(const std::vector<Offer>& offers, const std::string& buttonName, OfferAction action);
  void LoadSellBeanList(const std::vector<BagItem>& items, const std::string& buttonName, ItemAction action);
  // Opens the put-on panel for the item row; its button hides the panel and calls
  // done(count, asking price).
  void ShowPutOnItem(const BagItem& item, const PlanTable::Item* itemRow,
                     std::function<void(int32_t count, int32_t price)> done);

  void OnWake() override;

 private:
  struct Listing {
    bool ofOffers = false;
    std::vector<Offer> offers;
    std::vector<BagItem> items;
    std::string buttonName;
    OfferAction offerAction;
    ItemAction itemAction;
  };
  void BindTabs();
  void BindFilters();
  void BindPutOnPanel();
  // Asks for the offers of tradeType and draws them.
  void AskMarket();
  void PutOn(const BagItem& item, engine::Transform* cell);
  void Buy(const Offer& offer, engine::Transform* cell);
  void SendPutOn(const BagItem& item, int32_t count, int32_t price);
  void Draw(size_t count);
  void Fill(engine::SceneObject* row, int32_t r);
  void FillCell(engine::Transform* cell, size_t i);
  void RequestOwnList(bool history);

  Listing listing_;
  // The open put-on panel: its item row, asking price and completion.
  const PlanTable::Item* putOnRow_ = nullptr;
  int32_t askingPrice_ = 0;
  std::function<void(int32_t, int32_t)> putOnDone_;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{tradeType};
};
