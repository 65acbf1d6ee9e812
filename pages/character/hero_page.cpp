/*
 * Runs the hero page: it shows one hero's attributes, worn equipment, big skill and gem sockets
 * next to a tabbed bag list, and sends the player's changes to the game server. OnWake must run
 * first, as it finds the nodes and binds the toggles that the load methods use; OnActivate then
 * fills both halves. The static heroId and the member packType are the shared selection: changing
 * one leads to LoadHeroDataPage or LoadPackage, which rebuild their half from the client's stored
 * data. Taps send requests, and the reply handlers patch the stored HeroData before redrawing, so
 * the screen follows server answers.
 */
#include "pages/character/hero_page.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "shell/items/item_show.h"
#include "config/rows/mercenary.h"
#include "config/rows/mery_number.h"
#include "table_store/cell_reader.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/host/utils_extend_ui.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "pages/character/role_package.h"
#include "protocol/logic/msg_id.h"
#include "protocol/logic/skills.h"
#include "protocol/serializer/proto.h"
#include "shell/assets/resources_loader.h"
#include "shell/widgets/count_page.h"
#include "shell/items/item_show_cell.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"
#include "shell/widgets/infinity_scroll_view.h"
#include "battle/battle_page.h"
#include "tables/items/item.h"
#include "tables/skills/magic.h"

using LogicSer::EquipIndex;
using LogicSer::EquipType;
using ItemPtr = std::shared_ptr<LogicSer::Item>;
using RateMap = Serializer::OrderedMap<int32_t, int32_t>;

namespace {

// The first placeholder takes the rank row's NeedRebirth and the second its Name, so a reworded
// text must keep that order.
constexpr const char* kLockedLine = "转生 {} 时解锁 {}";
constexpr const char* kHeroLocked = "元神未解锁";
constexpr const char* kCannotWear = "无法穿戴该物品";
constexpr const char* kNoGem = "没有可以选择的精魄石了";
constexpr const char* kGemQuestion = "是否确定替换宝石，旧的宝石不会返还";
constexpr const char* kBigSkillChosen = "已选择当前元神大招";
constexpr const char* kGemTextHead = "附加宝石特效:";
constexpr std::string_view kSkillIconRoot = "common_p/skillIcon/";
// Compared with StdMode both in IsGem and in OpenGemChooser, so the gem tab and the chooser agree
// on what a gem is.
constexpr int32_t kGemStdMode = 65;
constexpr int32_t kHeroExpShape = 8;
// Hero ids run from 1 to this count, while the entries of the hero list run from 0, hence the k +
// 1 in BindHeroList.
constexpr int32_t kHeroCount = 6;
// Sockets are numbered from 1, both as keys of SkillRune and in the node names "slot1" to "slot4".
constexpr int32_t kSocketCount = 4;
constexpr float kBagCellSize = 90;

// The position in this array is the value stored in packType. The switches in LoadPackage and
// FillRow depend on that order, so moving a name means moving their cases as well.
constexpr const char* kTabNames[] = {"元神装备", "元神升级", "元神洗练", "元神合击"};

struct SlotNode {
  const char* child;
  EquipIndex slot;
};
// Pairs a child node of "wearingNode" with the equipment slot it displays. A slot left out here
// gets no image in equipIndexMap, and LoadWearingEquip then passes over an item worn there.
constexpr SlotNode kWornSlots[] = {
    {"cloth", EquipIndex::Cloth},       {"weapon", EquipIndex::Weapon},     {"helmat", EquipIndex::Het},
    {"hand1", EquipIndex::HandOne},     {"hand2", EquipIndex::HandTwo},     {"ring1", EquipIndex::RingOne},
    {"ring2", EquipIndex::RingTwo},     {"necklace", EquipIndex::NeckLace}, {"medal", EquipIndex::Medal},
    {"blet", EquipIndex::Belt},         {"shoes", EquipIndex::Shoes},
};

// The gem effect lines by effect id: the text before the value and the text after it.
struct GemEffect {
  const char* id;
  const char* before;
  const char* after;
};
// Ids are compared as text, not as numbers. A value sits between the two texts: id "2" with value
// "15" becomes a new line reading 提升伤害百分比:15%.
constexpr GemEffect kGemEffects[] = {
    {"1", "\n提升伤害固定值:", ""},   {"2", "\n提升伤害百分比:", "%"},    {"3", "\n提升技能暴击概率:", ""},
    {"4", "\n提升技能暴击伤害:", ""}, {"5", "\n减少冷却时间:", ""},       {"6", "\n减少冷却:", "%"},
    {"7", "\n提升真实伤害固定值:", ""}, {"8", "\n提升真实伤害百分比:", ""},
};

// A null label is skipped, so a layout without that node still loads the rest of the page.
void SetText(engine::Text* text, const std::string& line) {
  if (text) text->text = line;
}

void SetShown(engine::Transform* node, bool on) {
  if (node) node->sceneObject()->SetShown(on);
}

// attribute × rate / 100 as the 32-bit arithmetic of the tables: the product wraps, the division
// truncates toward zero.
int32_t RatePart(int32_t value, int32_t rate) {
  // The multiplication is done unsigned because signed overflow is undefined in C++. Value 250 at
  // rate 35 gives 8750 and then 87; value 50000000 at rate 100 wraps to 705032704 and gives
  // 7050327.
  const auto product = static_cast<int32_t>(static_cast<uint32_t>(value) * static_cast<uint32_t>(rate));
  return product / 100;
}

const PlanTable::Item* ItemRow(const LogicSer::Item& item) {
  return extendOfConfig::GetConfigById<PlanTable::Item>(item.ItemId);
}

bool IsGem(const LogicSer::Item& item) {
  const PlanTable::Item* row = ItemRow(item);
  return row && row->StdMode == kGemStdMode;
}

// The gem text of a hero's sockets: one line per readable effect cell of every gem.
std::string GemText(const LogicSer::HeroData& hero) {
  std::string text = kGemTextHead;
  for (const auto& [socket, gem] : hero.SkillRune) {
    if (!gem) continue;
    const PlanTable::Item* row = ItemRow(*gem);
    if (!row) {
      engine::EngineLog::LogError(fmt::format("HeroPage: the gem {} in socket {} has no item row", gem->ItemId, socket));
      continue;
    }
    for (const std::string& cell : row->Attribute) {
      const auto parts = PlanTable::CellReader(cell).Parts();
      // A cell counts as an effect only when it splits into exactly an id and a value; others are
      // passed over without a log. An id that is not in kGemEffects adds no line either.
      if (parts.size() != 2) continue;
      for (const GemEffect& e : kGemEffects)
        if (parts[0] == e.id) text += std::string(e.before) + std::string(parts[1]) + e.after;
    }
  }
  return text;
}

// The item window opened on the cards, its first card returned; null (logged) when the window
// is missing.
ItemShowCell* OpenCards(const std::vector<ItemPtr>& cards, std::string_view what) {
  ItemShow* window = ItemShow::GetInstance();
  ItemShowCell* card = window ? window->OpenDailog(cards) : nullptr;
  if (!card) engine::EngineLog::LogError(fmt::format("HeroPage: no item window for the {}", what));
  return card;
}

// Shows the bag item in the slot; a tap opens its card with one button, label, that runs act on
// the shown hero. A locked hero gets the tip instead of the card.
void BindHeroCard(ItemSlot* slot, const ItemPtr& p, std::string_view what, const char* label,
                  std::function<void(std::shared_ptr<LogicSer::HeroData>)> act) {
  if (!slot) return;
  slot->Show(p);
  Extend::Btn(slot->transform(), [p, what = std::string(what), label, act = std::move(act)] {
    if (!p) return;
    // The hero is looked up at the tap and not when the row is filled, because switching heroes
    // does not refill the bag and heroId may have changed since.
    std::shared_ptr<LogicSer::HeroData> hero = HeroPage::GetHeroData(HeroPage::heroId);
    if (!hero) {
      ExtentOfTips::Fly(kHeroLocked);
      return;
    }
    ItemShowCell* card = OpenCards({p}, what);
    if (!card) return;
    card->AddBtnEvent([act, hero] { act(hero); }, label);
  }, true);
}

// Fills entries 0 .. count-1 of a toggle list (reusing its children): entry k shows label(k) in
// its "Text" and runs pick(k) when switched on; the entry for which chosen(k) holds is switched
// on without running pick. list names what the list holds in the logs, entry one entry.
void BindToggleList(engine::Transform* list, std::string_view path, std::string_view listed, std::string_view entryName,
                    int32_t count, const std::function<std::string(int32_t)>& label,
                    const std::function<void(int32_t)>& pick, const std::function<bool(int32_t)>& chosen) {
  // Entries are built from the list's existing children, so a list without a single child has
  // nothing to start from.
  if (!list || list->childTotal() == 0) {
    engine::EngineLog::LogError(fmt::format("HeroPage: no {} under \"{}\"", listed, path));
    return;
  }
  for (int32_t k = 0; k < count; ++k) {
    UtilsExtend::ReloadViewListWithOldChild(list, k, [&, k](engine::Transform* entry) {
      SetText(Utils::Find<engine::Text>(entry, "Text"), label(k));
      auto* toggle = entry->sceneObject()->GetComponent<engine::Toggle>();
      if (!toggle) {
        engine::EngineLog::LogError(fmt::format("HeroPage: the {} {} has no toggle", entryName, entry->sceneObject()->Path()));
        return;
      }
      // Children are reused, so a listener from an earlier binding would otherwise stay and run
      // pick a second time for one switch.
      toggle->valueChanged.ClearListeners();
      toggle->valueChanged.AddListener([pick, k](bool on) {
        // The toggle that goes off reports a change too; acting only on the one going on gives a
        // single reload per choice.
        if (on) pick(k);
      });
      // Quiet switching keeps pick from running during binding, which would load the hero panel or
      // the bag while OnWake is still at work.
      if (chosen(k)) toggle->SetTurnedOnQuietly(true);
    });
  }
}

}  // namespace

// ---- the shared hero lookup ----

int32_t HeroPage::RowCount(size_t n) {
  const size_t cells = std::max<size_t>(n, kMinCells);
  return static_cast<int32_t>((cells + oneCellCount - 1) / oneCellCount);
}

// Adds up the level row and the worn pieces into a new object on each call, so the caller may keep
// or change it without touching the hero. The level row supplies no HpRecover or MpRecover; in
// this sum those come from equipment alone.
std::shared_ptr<LogicSer::Attribute> HeroPage::GetHeroAttribute(const LogicSer::HeroData& heroData) {
  auto total = std::make_shared<LogicSer::Attribute>();
  // Level 0 or below has no base row to look up and is not logged as an error; the sum then holds
  // equipment only.
  if (heroData.Level > 0) {
    if (const auto* lv = extendOfConfig::GetConfigById<PlanTable::Mercenary>(heroData.Level)) {
      total->Hpmax = lv->Hp;
      total->Mpmax = lv->Mp;
      total->Atkmin = lv->MinAtk;
      total->Atkmax = lv->MaxAtk;
      total->Defmin = lv->MinDef;
      total->Defmax = lv->MaxDef;
      total->Hit = lv->Hit;
    } else {
      engine::EngineLog::LogError(fmt::format("HeroPage: no hero level row {}", heroData.Level));
    }
  }
  for (const auto& [slot, item] : heroData.EquipMap) {
    if (!item) continue;
    // Each piece starts blank, takes its table values, then its rolled AttributeSuper, and is
    // added to the total. An item without a table row still contributes its rolled part.
    LogicSer::Attribute piece;
    if (const PlanTable::Item* row = ItemRow(*item)) Extend::ReadItemCnf(piece, *row);
    const LogicSer::Attribute* rolled[] = {item->AttributeSuper.get()};
    Extend::Add(piece, rolled);
    const LogicSer::Attribute* blocks[] = {&piece};
    Extend::Add(*total, blocks);
  }
  return total;
}

// ---- page frame ----

void HeroPage::OnWake() {
  // A second run would add another listener to the two panel toggles, which are bound below
  // without clearing the earlier ones.
  if (created_) return;
  created_ = true;
  engine::Transform* t = transform();
  attributeConfirm = Utils::Find<engine::Transform>(t, "attributeConfirm");
  package_ = Utils::Find<InfinityScrollView>(t, "Package");
  wearingNode_ = Utils::Find<engine::Transform>(t, "wearingNode");
  tipsPage = Utils::Find<engine::Transform>(t, "tips");
  if (tipsPage) tipsText_ = Utils::Find<engine::Text>(tipsPage.get(), "Text");
  engine::Transform* attributeNode = Utils::Find<engine::Transform>(t, "heroAttributeNode");
  if (attributeNode) {
    attributeContent_ = Utils::Find<engine::Transform>(attributeNode, "attribute/Content");
    expBar_ = Utils::Find<engine::Image>(attributeNode, "bar/val");
    expText_ = Utils::Find<engine::Text>(attributeNode, "bar/ValText");
    levelText_ = Utils::Find<engine::Text>(attributeNode, "bar/Level");
  }
  engine::Transform* skillNode = Utils::Find<engine::Transform>(t, "heroSkillNode");
  heroSkillNodeMap.clear();
  if (skillNode) {
    heroSkillSlotNode = Utils::Find<engine::Transform>(skillNode, "skillSlot");
    // A socket that is missing from the layout gets no map entry, and LoadHeroSkillNode checks for
    // that before it uses one.
    for (int32_t k = 1; k <= kSocketCount; ++k)
      if (auto* socket = Utils::Find<engine::Transform>(skillNode, fmt::format("slot{}", k))) heroSkillNodeMap[k] = socket;
  }

  // The two panel toggles show their panel while on.
  const std::pair<const char*, engine::Transform*> panels[] = {{"btnList/btn1", attributeNode},
                                                               {"btnList/btn2", skillNode}};
  for (const auto& [path, panel] : panels) {
    auto* toggle = Utils::Find<engine::Toggle>(t, path);
    if (!toggle || !panel) continue;
    // The listener holds a Ref and tests it, as the toggle may fire after the panel has gone.
    engine::Ref<engine::Transform> target(panel);
    toggle->valueChanged.AddListener([target](bool on) {
      if (target) target->sceneObject()->SetShown(on);
    });
  }

  equipIndexMap.clear();
  if (wearingNode_) {
    // equipIndexMap holds only the images that were found, so an incomplete layout shows fewer
    // slots and does not stop the page.
    for (const SlotNode& s : kWornSlots)
      if (auto* image = Utils::Find<engine::Image>(wearingNode_.get(), s.child)) equipIndexMap[s.slot] = image;
  }
  BindHeroList();
  BindBagTabs();
}

// Both halves are rebuilt whenever the page is activated, since the bag or the hero may have
// changed while it was hidden.
void HeroPage::OnActivate() {
  UIManager::PostPageShown(sceneObject());
  LoadPackage();
  LoadHeroDataPage();
}

void HeroPage::BindHeroList() {
  engine::Ref<HeroPage> self(this);
  BindToggleList(
      Utils::Find<engine::Transform>(transform(), "heroList"), "heroList", "hero entries", "hero entry", kHeroCount,
      [](int32_t k) { return std::to_string(k + 1); },
      [self](int32_t k) {
        if (!self) return;
        // heroId is static and is set before the reload, because LoadHeroDataPage and the later
        // request handlers read the selection from it.
        heroId = k + 1;
        self->LoadHeroDataPage();
      },
      [](int32_t k) { return k + 1 == heroId; });
}

void HeroPage::BindBagTabs() {
  engine::Ref<HeroPage> self(this);
  BindToggleList(
      Utils::Find<engine::Transform>(transform(), "Package/btnList"), "Package/btnList", "bag tabs", "bag tab",
      static_cast<int32_t>(std::size(kTabNames)), [](int32_t k) { return std::string(kTabNames[k]); },
      [self](int32_t k) {
        if (!self) return;
        // packType is set right before LoadPackage because FillRow picks the tap behaviour from
        // packType and the items from listed_. Changing one without the other would give items the
        // actions of a different tab.
        self->packType = k;
        self->LoadPackage();
      },
      [self](int32_t k) { return k == self->packType; });
}

// ---- data panel ----

void HeroPage::LoadHeroDataPage() {
  LoadHeroSkillNode();
  engine::Transform* content = attributeContent_.get();
  const PlanTable::MeryNumber* rank = extendOfConfig::GetConfigById<PlanTable::MeryNumber>(heroId);
  std::shared_ptr<LogicSer::HeroData> hero = GetHeroData(heroId);
  if (!hero) {
    if (content) {
      if (rank) {
        UtilsExtend::ReloadViewListWithOldChild(content, 0, [rank](engine::Transform* row) {
          SetText(row->sceneObject()->GetComponent<engine::Text>(),
                  fmt::format(kLockedLine, rank->NeedRebirth, rank->Name));
        });
      } else {
        engine::EngineLog::LogError(fmt::format("HeroPage: no hero rank row {}", heroId));
        UtilsExtend::CloseAllChild(content, false);
      }
    }
    if (expBar_) expBar_->SetFillPart(0);
    SetText(expText_.get(), "");
    SetText(levelText_.get(), "");
    LoadWearingEquip(nullptr);
    return;
  }
  // Experience is measured against the row of the level to come, so a level 4 hero reads row 5.
  // With Exp 30 and upNeed 120 the bar stands at 0.25. No such row means the top level, shown as a
  // full bar and "-/-".
  const auto* next = extendOfConfig::GetConfigById<PlanTable::Mercenary>(hero->Level + 1);
  if (next) {
    if (expBar_)
      expBar_->SetFillPart(next->upNeed > 0 ? static_cast<float>(hero->Exp) / static_cast<float>(next->upNeed) : 1.0f);
    SetText(expText_.get(), fmt::format("{}/{}", hero->Exp, next->upNeed));
  } else {
    if (expBar_) expBar_->SetFillPart(1);
    SetText(expText_.get(), "-/-");
  }
  SetText(levelText_.get(), fmt::format("Lv.{}", hero->Level));
  LoadWearingEquip(hero);
  if (content) PutAttributeRateInContent(hero->RateMap, *GetHeroAttribute(*hero), content);
}

// Writes the converted share of each attribute into a list of text rows. It depends only on its
// arguments, which lets ShowRerollOffer use it for the old and the new rates side by side.
void HeroPage::PutAttributeRateInContent(const RateMap& rateMap, const LogicSer::Attribute& a,
                                         engine::Transform* attributeContent) {
  if (!attributeContent) return;
  if (attributeContent->childTotal() == 0) {
    engine::EngineLog::LogError("HeroPage: the line list " + attributeContent->sceneObject()->Path() + " has no row");
    return;
  }
  // A rate key missing from the map counts as 0, so its line still appears, with 0% and a
  // converted value of 0.
  auto rate = [&rateMap](int32_t key) {
    const int32_t* r = rateMap.Find(key);
    return r ? *r : 0;
  };
  // Five keys feed six lines: key 5 drives both health and mana recovery, while keys 3 and 4 each
  // convert a minimum and a maximum.
  const int32_t r1 = rate(1), r2 = rate(2), r3 = rate(3), r4 = rate(4), r5 = rate(5);
  const std::string lines[] = {
      fmt::format("转化 {}%生命:{}", r1, RatePart(a.Hpmax, r1)),
      fmt::format("转化 {}%法力:{}", r2, RatePart(a.Mpmax, r2)),
      fmt::format("转化 {}%攻击:{}-{}", r3, RatePart(a.Atkmin, r3), RatePart(a.Atkmax, r3)),
      fmt::format("转化 {}%防御:{}-{}", r4, RatePart(a.Defmin, r4), RatePart(a.Defmax, r4)),
      fmt::format("转化 {}%生命恢复:{}", r5, RatePart(a.HpRecover, r5)),
      fmt::format("转化 {}%法力恢复:{}", r5, RatePart(a.MpRecover, r5)),
  };
  int index = 0;
  // The index returned by one call is the position for the next line, so the rows follow the order
  // of the array.
  for (const std::string& line : lines)
    index = UtilsExtend::ReloadViewListWithOldChild(attributeContent, index, [&line](engine::Transform* row) {
      SetText(row->sceneObject()->GetComponent<engine::Text>(), line);
    });
}

// ---- worn equipment ----

ItemSlot* HeroPage::NewSlot(engine::Transform* parent) {
  auto tmpl = ScriptHost::ResourcesLoader::LoadPrefab(std::string(ScriptHost::ResourcesLoader::kItemSlot));
  if (!tmpl) return nullptr;
  std::string error;
  engine::SceneObject* made = tmpl->Instantiate(parent, &error);
  if (!made) {
    engine::EngineLog::LogError("HeroPage: no item slot: " + error);
    return nullptr;
  }
  made->SetShown(true);
  return made->GetComponent<ItemSlot>();
}

// Reuses the node's first child as its slot and creates one only when the node has no children, so
// repeated reloads do not pile up slots. A reused child is switched on again, as an earlier fill
// may have hidden it.
ItemSlot* HeroPage::SlotOf(engine::Transform* node) {
  if (!node) return nullptr;
  if (node->childTotal() > 0) {
    engine::Transform* first = node->NthChild(0);
    first->sceneObject()->SetShown(true);
    return first->GetComponent<ItemSlot>();
  }
  return NewSlot(node);
}

void HeroPage::LoadWearingEquip(std::shared_ptr<LogicSer::HeroData> hero) {
  // The slots of the previously shown hero are hidden first; the loop below turns on only those
  // for which this hero wears something. This also makes a null hero clear the display.
  for (const auto& [slot, image] : equipIndexMap)
    if (image)
      if (engine::Transform* shown = image->transform()->Find("itemSlot")) shown->sceneObject()->SetShown(false);
  if (!hero || hero->EquipMap.empty()) return;
  engine::Ref<HeroPage> self(this);
  for (const auto& [index, item] : hero->EquipMap) {
    if (!item || item->Count == 0) continue;
    if (!ItemRow(*item)) {
      engine::EngineLog::LogError(fmt::format("HeroPage: the worn item {} (kind {}) in slot {} has no item row",
                                              item->ItemId, static_cast<int32_t>(item->ItemType), index));
      continue;
    }
    // EquipMap uses plain integers as keys, so the key is turned into the enum for the lookup.
    // Worn slots that have no image on this page are skipped without a log.
    auto found = equipIndexMap.find(static_cast<EquipIndex>(index));
    if (found == equipIndexMap.end() || !found->second) continue;
    engine::Transform* image = found->second->transform();
    ItemSlot* view = nullptr;
    if (engine::Transform* old = image->Find("itemSlot")) {
      old->sceneObject()->SetShown(true);
      view = old->GetComponent<ItemSlot>();
    } else if ((view = NewSlot(image))) {
      // The name is what the Find calls above look for. Without it the slot would be neither
      // hidden nor reused, and each reload would add another on top.
      view->sceneObject()->name = "itemSlot";
    }
    if (!view) continue;
    view->SetSize();
    view->Show(item);
    const int32_t slot = index;
    const ItemPtr worn = item;
    Extend::Btn(view->transform(), [self, hero, slot, worn] {
      ItemShowCell* card = OpenCards({worn}, "worn item");
      if (!card) return;
      card->setWearing(true);
      card->AddBtnEvent([self, hero, slot] {
        SocketTcp* net = LogicService::GameNet("HeroPage: the take-off request");
        if (!net) return;
        const int32_t num = heroId;
        net->SendAndListen<LogicSer::ReqHeroWearingEquip, LogicSer::ResHeroWearingEquip>(
            LogicSer::MsgId::HeroWearingEquip,
            [slot, num](LogicSer::ReqHeroWearingEquip& r) {
              r.Wearing = false;
              r.Index = static_cast<EquipIndex>(slot);
              r.HeroNum = num;
            },
            [self, hero, slot](std::shared_ptr<LogicSer::ResHeroWearingEquip>) {
              // The stored hero is updated before the page is tested, so the item is gone from
              // EquipMap even when the page was closed before the reply came.
              hero->EquipMap.Erase(slot);
              if (!self) return;
              // The bag and the hero panel are both redrawn, since taking an item off can affect
              // either side.
              self->LoadPackage();
              self->LoadHeroDataPage();
            },
            true);
      }, "卸下");
    }, true);
  }
}

// ---- bag list ----

void HeroPage::LoadPackage() {
  listed_.clear();
  const int32_t tab = packType;
  if (tab == 2) PlanTable::ConfigManager::GetInstance();  // the wash-item index
  ServerData::AllPackageItem([this, tab](const ItemPtr& p) {
    if (!p) return true;
    bool listed = false;
    switch (tab) {
      // Rock items of type ItemTypeRecoverRock pass IsEquip but are kept out of the hero's
      // equipment tab.
      case 0: listed = Extend::IsEquip(*p) && p->ItemType != EquipType::ItemTypeRecoverRock; break;
      case 1: {
        const PlanTable::Item* row = ItemRow(*p);
        // Shape alone does not decide: equipment with the same Shape value is excluded, and so is
        // an item without a table row.
        listed = !Extend::IsEquip(*p) && row && row->Shape == kHeroExpShape;
        break;
      }
      case 2: listed = PlanTable::ConfigManager::xiLianMap().contains(p->ItemId); break;
      case 3: listed = IsGem(*p); break;
      default: break;
    }
    if (listed) listed_.push_back(p);
    // Returning true keeps the walk through the bag going, also for items that are not listed.
    return true;
  });
  InfinityScrollView* list = package_.get();
  if (!list) {
    engine::EngineLog::LogError("HeroPage: no bag list \"Package\"");
    return;
  }
  engine::Ref<HeroPage> self(this);
  // The fill callback is in place before Setup and InternalReload, so rows built by them already
  // go to this page. It holds a Ref because the list may ask for rows after the page is gone.
  list->OnFill = [self](engine::SceneObject* row, int32_t r) {
    if (self) self->FillRow(row, r);
  };
  list->itemGap = 5;
  // The count passed is in rows, not items; FillRow turns the row number back into item positions.
  list->Setup(RowCount(listed_.size()));
  list->InternalReload();
}

void HeroPage::FillRow(engine::SceneObject* row, int32_t r) {
  if (!row) return;
  row->SetShown(true);
  engine::Transform* cells = row->transform();
  const size_t n = listed_.size();
  // An empty tab still has rows because of the minimum in RowCount, so their cells are closed
  // here.
  if (n == 0) {
    UtilsExtend::CloseAllChild(cells, false);
    return;
  }
  if (cells->childTotal() == 0) {
    engine::EngineLog::LogError("HeroPage: the bag row " + row->Path() + " has no cells");
    return;
  }
  for (int32_t c = 0; c < oneCellCount; ++c) {
    // Items run left to right and then down. With five cells to a row, column 3 of row 2 holds
    // item 2 * 5 + 3 = 13.
    const size_t k = static_cast<size_t>(r) * oneCellCount + static_cast<size_t>(c);
    UtilsExtend::ReloadViewListWithOldChild(cells, c, [this, k, n](engine::Transform* cell) {
      if (k >= n) {
        // Scrolling rows are reused, so a cell past the last item may still show the slot of an
        // earlier one and must hide it.
        if (cell->childTotal() > 0) cell->NthChild(0)->sceneObject()->SetShown(false);
        return;
      }
      ItemSlot* slot = SlotOf(cell);
      if (!slot) return;
      const ItemPtr& p = listed_[k];
      switch (packType) {
        case 0: EquipFunc(p, slot); break;
        case 1: LevelUpFunc(p, slot); break;
        case 2: WashFunc(p, slot); break;
        // Gems are only viewed from the bag, with the item dialog on a tap. Putting one on starts
        // at a socket, through OpenGemChooser.
        default: slot->Show(p)->ClickEventOpenDialog(); break;
      }
      slot->SetSize(kBagCellSize, kBagCellSize);
    });
  }
}

// Binds an equipment item in the bag. A tap shows its card together with what the hero wears of
// the same type for comparison, and the wear buttons go on the first card, the bag item's own.
void HeroPage::EquipFunc(ItemPtr p, ItemSlot* slot) {
  if (!slot) return;
  slot->Show(p);
  engine::Ref<HeroPage> self(this);
  Extend::Btn(slot->transform(), [self, p] {
    if (!p) return;
    std::shared_ptr<LogicSer::HeroData> hero = GetHeroData(heroId);
    std::vector<ItemPtr> cards = {p};
    if (hero) {
      std::vector<std::pair<int32_t, ItemPtr>> same;
      for (const auto& [index, worn] : hero->EquipMap)
        if (worn && worn->ItemType == p->ItemType) same.emplace_back(index, worn);
      // Sorting by slot number puts the left and right pieces of a pair in the same order each
      // time, independent of the order in which the map stores them.
      std::stable_sort(same.begin(), same.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (auto& [index, worn] : same) cards.push_back(worn);
    }
    ItemShowCell* card = OpenCards(cards, "bag item");
    if (!card) return;
    // For a locked hero the card still opens for reading, but without any wear button.
    if (!hero) return;
    auto wear = [self, p](EquipIndex index) {
      SocketTcp* net = LogicService::GameNet("HeroPage: the wear request");
      if (!net) return;
      // The hero number is read when the button is pressed, and the reply names its hero itself,
      // so the result goes to the right hero even if the player has switched meanwhile.
      const int32_t num = heroId;
      net->SendAndListen<LogicSer::ReqHeroWearingEquip, LogicSer::ResHeroWearingEquip>(
          LogicSer::MsgId::HeroWearingEquip,
          [p, index, num](LogicSer::ReqHeroWearingEquip& r) {
            r.Wearing = true;
            r.Index = index;
            r.ItemUid = p->ItemUUID;
            r.HeroNum = num;
          },
          [self](std::shared_ptr<LogicSer::ResHeroWearingEquip> res) {
            // The reply's item and slot are stored, not the tapped item, and this happens even
            // when the page no longer exists.
            ServerData::SetHeroEquip(GetHeroData(res->HeroNum), static_cast<int32_t>(res->Index), res->WearingNow);
            if (!self) return;
            self->LoadHeroDataPage();
            self->LoadPackage();
          },
          true);
    };
    // Hand and ring items fit two slots, so the player chooses the side. Other types take the
    // first slot that getItemWearingIndex offers, or show a tip when it offers none.
    if (p->ItemType == EquipType::ItemTypeHAND) {
      card->AddBtnEvent([wear] { wear(EquipIndex::HandOne); }, "左手");
      card->AddBtnEvent([wear] { wear(EquipIndex::HandTwo); }, "右手");
    } else if (p->ItemType == EquipType::ItemTypeRING) {
      card->AddBtnEvent([wear] { wear(EquipIndex::RingOne); }, "左指");
      card->AddBtnEvent([wear] { wear(EquipIndex::RingTwo); }, "右指");
    } else {
      card->AddBtnEvent([wear, p] {
        const std::vector<EquipIndex> slots = RolePackage::getItemWearingIndex(*p);
        if (slots.empty()) {
          ExtentOfTips::Fly(kCannotWear);
          return;
        }
        wear(slots.front());
      }, "装备");
    }
  }, true);
}

// ---- growth: levelling and the rate reroll ----

void HeroPage::LevelUpFunc(ItemPtr p, ItemSlot* slot) {
  engine::Ref<HeroPage> self(this);
  BindHeroCard(slot, p, "experience item", "投入", [self, p](const std::shared_ptr<LogicSer::HeroData>&) {
    // The amount is limited both by the stack and by kMaxFeedCount. Raising that limit must keep
    // it within 32 bits, because the request narrows the count to int32_t.
    const int64_t most = std::min(p->Count, kMaxFeedCount);
    CountPage::OpenCountPage([self, p](int64_t count) {
      SocketTcp* net = LogicService::GameNet("HeroPage: the hero level request");
      if (!net) return;
      const int32_t num = heroId;
      net->SendAndListen<LogicSer::ReqHeroLevelUp, LogicSer::ResHeroLevelUp>(
          LogicSer::MsgId::HeroLevelUp,
          [p, count, num](LogicSer::ReqHeroLevelUp& r) {
            r.ItemUid = p->ItemUUID;
            r.Count = static_cast<int32_t>(count);
            r.HeroNum = num;
          },
          [self](std::shared_ptr<LogicSer::ResHeroLevelUp> res) {
            if (std::shared_ptr<LogicSer::HeroData> fed = GetHeroData(res->HeroId)) {
              // Level and experience are overwritten with the server's values, not added to, so
              // the client does no levelling arithmetic of its own.
              fed->Level = res->Level;
              fed->Exp = res->ExpNum;
            } else {
              engine::EngineLog::LogError(fmt::format("HeroPage: the level reply names hero {}, who is locked",
                                                      res->HeroId));
            }
            if (!self) return;
            self->LoadPackage();
            self->LoadHeroDataPage();
          },
          true);
    }, most, most);
  });
}

// Requests a new set of rates for the hero. The reply is only an offer: RateMap stays as it was
// until the player accepts it in the panel opened by ShowRerollOffer.
void HeroPage::WashFunc(ItemPtr p, ItemSlot* slot) {
  engine::Ref<HeroPage> self(this);
  BindHeroCard(slot, p, "wash item", "洗练", [self, p](const std::shared_ptr<LogicSer::HeroData>& hero) {
    SocketTcp* net = LogicService::GameNet("HeroPage: the reroll request");
    if (!net) return;
    const int32_t num = heroId;
    net->SendAndListen<LogicSer::ReqHeroRandomResetRate, LogicSer::ResHeroRandomResetRate>(
        LogicSer::MsgId::HeroRandomResetRate,
        [p, num](LogicSer::ReqHeroRandomResetRate& r) {
          r.ItemUid = p->ItemUUID;
          r.HeroNum = num;
        },
        [self, hero](std::shared_ptr<LogicSer::ResHeroRandomResetRate> res) {
          if (self) self->ShowRerollOffer(hero, res->RateMap);
        },
        true);
  });
}

void HeroPage::ShowRerollOffer(std::shared_ptr<LogicSer::HeroData> hero, RateMap offer) {
  engine::Transform* panel = attributeConfirm.get();
  if (!panel) {
    engine::EngineLog::LogError("HeroPage: no reroll panel \"attributeConfirm\"");
    LoadPackage();
    return;
  }
  panel->sceneObject()->SetShown(true);
  // One attribute sum serves both columns, so the two differ only through their rates.
  const std::shared_ptr<LogicSer::Attribute> total = GetHeroAttribute(*hero);
  PutAttributeRateInContent(hero->RateMap, *total, Utils::Find<engine::Transform>(panel, "page/attributeOld/Content"));
  PutAttributeRateInContent(offer, *total, Utils::Find<engine::Transform>(panel, "page/attributeNew/Content"));
  engine::Ref<HeroPage> self(this);
  if (auto* yes = Utils::Find<engine::Transform>(panel, "page/Yes"))
    Extend::Btn(yes, [self, offer] {
      if (self) self->ConfirmReroll(true, offer);
    }, true);
  if (auto* no = Utils::Find<engine::Transform>(panel, "page/No"))
    Extend::Btn(no, [self, offer] {
      if (self) self->ConfirmReroll(false, offer);
    }, true);
  // The bag is reloaded here and on the early return as well, so the list is refreshed whether or
  // not the panel could be shown.
  LoadPackage();
}

// Sends the player's answer, yes or no, and closes the panel only once the server has replied.
// Without a connection the method returns early and the panel stays open.
void HeroPage::ConfirmReroll(bool keep, RateMap offer) {
  SocketTcp* net = LogicService::GameNet("HeroPage: the reroll answer");
  if (!net) return;
  engine::Ref<HeroPage> self(this);
  net->SendAndListen<LogicSer::ReqHeroRandomResetRateConfirm, LogicSer::ResHeroRandomResetRateConfirm>(
      LogicSer::MsgId::HeroRandomResetRateConfirm, [keep](LogicSer::ReqHeroRandomResetRateConfirm& r) { r.Yes = keep; },
      [self, keep, offer](std::shared_ptr<LogicSer::ResHeroRandomResetRateConfirm> res) {
        if (keep) {
          // The accepted rates come from the offer held by the button; the reply only names the
          // hero they belong to. A refusal leaves RateMap alone and needs no redraw of the hero
          // panel.
          if (std::shared_ptr<LogicSer::HeroData> hero = GetHeroData(res->HeroNum)) hero->RateMap = offer;
          else
            engine::EngineLog::LogError(fmt::format("HeroPage: the reroll answer names hero {}, who is locked",
                                                    res->HeroNum));
          if (self) self->LoadHeroDataPage();
        }
        if (self) SetShown(self->attributeConfirm.get(), false);
      },
      true);
}

// ---- growth: big skill and gems ----

void HeroPage::LoadHeroSkillNode() {
  const PlanTable::MeryNumber* rank = extendOfConfig::GetConfigById<PlanTable::MeryNumber>(heroId);
  if (!rank) {
    engine::EngineLog::LogError(fmt::format("HeroPage: no hero rank row {}", heroId));
    return;
  }
  std::shared_ptr<LogicSer::HeroData> hero = GetHeroData(heroId);
  engine::Transform* icon = heroSkillSlotNode.get();
  // Hidden up front and shown again only after the skill row is found, so a locked hero or a
  // missing row does not leave the previous hero's icon visible.
  SetShown(icon, false);
  if (!hero) {
    for (auto& [key, socket] : heroSkillNodeMap) {
      if (!socket) continue;
      UtilsExtend::CloseAllChild(socket.get(), false);
      // Without this a socket would keep the tap bound for an earlier, unlocked hero.
      Utils::ButtonUnset(socket.get());
    }
    return;
  }
  const std::string gemText = GemText(*hero);
  const PlanTable::Magic* skill = extendOfConfig::GetConfigById<PlanTable::Magic>(rank->SpiritSkill);
  if (!skill) {
    engine::EngineLog::LogError(fmt::format("HeroPage: the big skill {} of hero {} has no skill row", rank->SpiritSkill,
                                            heroId));
  } else if (icon) {
    if (auto* image = icon->GetComponent<engine::Image>()) {
      // The sprite arrives through a callback, by which time the image may be gone; the Ref is
      // tested before it is written to.
      engine::Ref<engine::Image> target(image);
      ScriptHost::ResourcesLoader::Load<engine::SpriteAsset>(
          std::string(kSkillIconRoot) + skill->Icon, [target](std::shared_ptr<engine::SpriteAsset> asset) {
            if (target && asset) target->sprite = asset->sprite;
          });
    }
    icon->sceneObject()->SetShown(true);
    engine::Ref<HeroPage> self(this);
    // The text is built once and copied into the hover handler. A newly set gem appears in it only
    // because the gem reply runs this method again.
    const std::string tip = skill->MagName + "\n" + skill->Info + "\n" + gemText;
    UtilsExtend::OnEvent(icon, engine::PointerKind::HoverIn, [self, tip](engine::PointerEvent&) {
      if (!self || !self->tipsPage) return;
      SetText(self->tipsText_.get(), tip);
      self->tipsPage->sceneObject()->SetShown(true);
    });
    UtilsExtend::OnEvent(icon, engine::PointerKind::HoverOut, [self](engine::PointerEvent&) {
      if (self) SetShown(self->tipsPage.get(), false);
    });
    UtilsExtend::OnEvent(icon, engine::PointerKind::Tap, [self](engine::PointerEvent&) {
      SocketTcp* net = LogicService::GameNet("HeroPage: the big-skill request");
      if (!net) return;
      const int32_t num = heroId;
      net->SendAndListen<LogicSer::ReqSetOnHeroBigSkill, LogicSer::ResSetOnHeroBigSkill>(
          LogicSer::MsgId::SetOnHeroBigSkill, [num](LogicSer::ReqSetOnHeroBigSkill& r) { r.HeroId = num; },
          [self](std::shared_ptr<LogicSer::ResSetOnHeroBigSkill> res) {
            // The account's chosen skill is stored first, so that the redraw and the battle page's
            // flash come after the change. The battle page is optional and is skipped when there
            // is none.
            if (const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo)
              role->HeroBigSkillId = res->SkillId;
            if (self) self->LoadHeroSkillNode();
            if (BattlePage* battle = UIManager::GetUI<BattlePage>(UIManager::UIType::BattlePage)) battle->FlashBigSkill();
            ExtentOfTips::Fly(kBigSkillChosen);
          },
          true);
    });
  }

  engine::Ref<HeroPage> self(this);
  for (int32_t k = 1; k <= kSocketCount; ++k) {
    auto found = heroSkillNodeMap.find(k);
    if (found == heroSkillNodeMap.end() || !found->second) continue;
    engine::Transform* socket = found->second.get();
    ItemSlot* view = SlotOf(socket);
    auto choose = [self, k] {
      if (self) self->OpenGemChooser(k);
    };
    if (view) {
      const std::shared_ptr<LogicSer::Item>* gem = hero->SkillRune.Find(k);
      if (gem && *gem) view->Show(*gem);
      else view->sceneObject()->SetShown(false);
      // The slot covers its socket: a tap on either opens the chooser.
      Extend::Btn(view->transform(), choose, true);
    }
    Extend::Btn(socket, choose, true);
  }
}

// Offers the bag gems that may go into the given socket and sends the one picked. A locked hero or
// an empty offer ends with a tip before any window opens.
void HeroPage::OpenGemChooser(int32_t socket) {
  std::shared_ptr<LogicSer::HeroData> hero = GetHeroData(heroId);
  if (!hero) {
    ExtentOfTips::Fly(kHeroLocked);
    return;
  }
  // Gems sharing an Ac value count as one family. With worn gems of Ac 3 and 5, a bag gem of Ac 5
  // is left out and one of Ac 7 is offered; the gem in the tapped socket counts as well.
  std::vector<int32_t> families;
  for (const auto& [key, gem] : hero->SkillRune)
    if (gem)
      if (const PlanTable::Item* row = ItemRow(*gem)) families.push_back(row->Ac);
  ItemList offered;
  ServerData::AllPackageItem([&](const ItemPtr& p) {
    if (!p) return true;
    const PlanTable::Item* row = ItemRow(*p);
    if (row && row->StdMode == kGemStdMode && std::find(families.begin(), families.end(), row->Ac) == families.end())
      offered.push_back(p);
    return true;
  });
  if (offered.empty()) {
    ExtentOfTips::Fly(kNoGem);
    return;
  }
  engine::Ref<HeroPage> self(this);
  TipsManager::GetInstance().ItemShowFunctionWin(
      offered, kGemQuestion,
      [self, hero, socket](std::shared_ptr<LogicSer::Item> picked) {
        if (!picked) return;
        // The socket gets its own copy with a count of 1, so a picked stack of 20 keeps its count
        // in the bag data and is not shared with the hero.
        std::shared_ptr<LogicSer::Item> copy = Serializer::Proto::CloneObject(*picked);
        copy->Count = 1;
        SocketTcp* net = LogicService::GameNet("HeroPage: the gem request");
        if (!net) return;
        const int32_t num = heroId;
        net->SendAndListen<LogicSer::ReqPutOnHeroSkillRune, LogicSer::ResPutOnHeroSkillRune>(
            LogicSer::MsgId::PutOnHeroSkillRune,
            [num, socket, copy](LogicSer::ReqPutOnHeroSkillRune& r) {
              r.HeroId = num;
              r.RuneIndex = socket;
              r.RuneUid = copy->ItemUUID;
            },
            [self, hero, socket, copy](std::shared_ptr<LogicSer::ResPutOnHeroSkillRune>) {
              // The gem enters SkillRune only after the reply, replacing what the socket held, and
              // the redraw then updates both the socket and the tip text.
              hero->SkillRune.Set(socket, copy);
              if (self) self->LoadHeroSkillNode();
            },
            true);
      },
      nullptr);
}
