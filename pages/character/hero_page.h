// The hero page (child "heroPage" of the role window): the six heroes with their unlock rule,
// level, conversion rates, worn equipment, combined big skill and gem sockets, and the shared
// hero lookup over the player model's hero records (HeroRecords). Main thread only.
//
// Every action sends one request on the game connection; the reply patches the hero record held
// in the player model (ServerData::roleInfo->HeroList), then the page redraws. The page binds its
// controls when first shown and redraws each time it is shown.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "foundation/host/process_state.h"
#include "protocol/shared/account_info.h"
#include "protocol/shared/item.h"
#include "shell/items/item_slot.h"
#include "state/hero_records.h"

class InfinityScrollView;
namespace engine {
class Text;
}

class HeroPage : public engine::BehaviourComponent {
 public:
  HeroPage() = default;
  // A copy (a page made from a live one) binds its own controls when it wakes.
  HeroPage(const HeroPage& other) : engine::BehaviourComponent(other) {}
  HeroPage& operator=(const HeroPage&) = delete;

  // The page is the child kNode of the role window's template "role/rolePage".
  static constexpr const char* kNode = "page/heroPage";
  // Cells per bag row, and the fewest cells the bag grid offers.
  static constexpr int32_t oneCellCount = 7;
  static constexpr int32_t kMinCells = 300;
  // The most experience items fed at once.
  static constexpr int64_t kMaxFeedCount = 1000;

  // The hero shown (1 to 6); 1 when the process starts.
  static inline int32_t heroId = 1;
  // The four gem sockets of the page by socket key 1 to 4.
  static inline std::map<int32_t, engine::Ref<engine::Transform>> heroSkillNodeMap;
  // The eleven worn-equipment slot images of the page by slot.
  static inline std::map<LogicSer::EquipIndex, engine::Ref<engine::Image>> equipIndexMap;

  // The reroll panel "attributeConfirm", the big-skill icon "heroSkillNode/skillSlot" and the hover box "tips".
  engine::Ref<engine::Transform> attributeConfirm;
  engine::Ref<engine::Transform> heroSkillSlotNode;
  engine::Ref<engine::Transform> tipsPage;

  // The bag tab: 0 equipment, 1 levelling, 2 washing, 3 gems.
  int32_t packType = 0;

  // The player model's record of hero uid (created on first use), or null while the hero is
  // locked; whether hero uid is unlocked (HeroRecords).
  static std::shared_ptr<LogicSer::HeroData> GetHeroData(int32_t uid) { return HeroRecords::GetHeroData(uid); }
  static bool Unlocked(int32_t uid) { return HeroRecords::Unlocked(uid); }
  // The number of bag rows for n listed items: at least kMinCells cells, oneCellCount per row.
  static int32_t RowCount(size_t n);

  // The hero's attribute total.
  std::shared_ptr<LogicSer::Attribute> GetHeroAttribute(const LogicSer::HeroData& heroData);
  // Redraws the data panel of the shown hero.
  void LoadHeroDataPage();
  // Rebuilds the bag list for the current bag tab.
  void LoadPackage();
  // Redraws the worn-equipment slots from the hero's worn items (null clears them).
  void LoadWearingEquip(std::shared_ptr<LogicSer::HeroData> hero);
  // Writes the six conversion lines of rateMap over the attribute total into attributeContent.
  void PutAttributeRateInContent(const Serializer::OrderedMap<int32_t, int32_t>& rateMap,
                                 const LogicSer::Attribute& attribute, engine::Transform* attributeContent);
  // Redraws the big-skill icon and the four gem sockets of the shown hero.
  void LoadHeroSkillNode();
  // Shows a piece of equipment in its bag cell and binds the cell to wearing it on the shown hero.
  void EquipFunc(std::shared_ptr<LogicSer::Item> p, ItemSlot* slot);
  // Shows a hero experience item in its bag cell and binds the cell to levelling the shown hero.
  void LevelUpFunc(std::shared_ptr<LogicSer::Item> p, ItemSlot* slot);
  // Shows a wash item in its bag cell and binds the cell to rerolling the shown hero's rates.
  void WashFunc(std::shared_ptr<LogicSer::Item> p, ItemSlot* slot);

  void OnWake() override;
  void OnActivate() override;

 private:
  void BindHeroList();
  void BindBagTabs();
  void FillRow(engine::SceneObject* row, int32_t r);
  // A new item slot from the shared template under parent, or null (logged).
  static ItemSlot* NewSlot(engine::Transform* parent);
  // The first child's item slot of the node, made from the template when the node has none.
  static ItemSlot* SlotOf(engine::Transform* node);
  void OpenGemChooser(int32_t socket);
  void ShowRerollOffer(std::shared_ptr<LogicSer::HeroData> hero, Serializer::OrderedMap<int32_t, int32_t> offer);
  void ConfirmReroll(bool keep, Serializer::OrderedMap<int32_t, int32_t> offer);

  bool created_ = false;
  engine::Ref<InfinityScrollView> package_;
  engine::Ref<engine::Transform> wearingNode_;
  engine::Ref<engine::Transform> attributeContent_;  // "heroAttributeNode/attribute/Content"
  engine::Ref<engine::Image> expBar_;                // "heroAttributeNode/bar/val"
  engine::Ref<engine::Text> expText_;                // "heroAttributeNode/bar/ValText"
  engine::Ref<engine::Text> levelText_;              // "heroAttributeNode/bar/Level"
  engine::Ref<engine::Text> tipsText_;               // "tips/Text"
  // The items the bag grid lists now, in bag order.
  std::vector<std::shared_ptr<LogicSer::Item>> listed_;
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{heroId, heroSkillNodeMap, equipIndexMap};
};
