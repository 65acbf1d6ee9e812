/*
 * Fills one item card from an item and its config row, and keeps the card's action buttons.
 * Activation triggers the drawing: Render sets slot, name and description, then hands over to the
 * consumable or the equipment branch, which fills the attribute blocks or closes them and shrinks
 * the card. Deactivation reverses this, so a card can be reused for another item. Callers may set
 * the item, the worn mark and buttons around that cycle, which is why the nodes are bound on
 * demand. Summary reads the finished card back as notice text.
 */
#include "shell/items/item_show_cell.h"

#include <fmt/format.h>

#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "shell/items/item_show.h"
#include "table_store/cell_reader.h"
#include "engine/core/engine_log.h"
#include "engine/core/notices.h"
#include "engine/core/scene_object.h"
#include "engine/core/object_template.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "shell/assets/resources_loader.h"
#include "shell/items/item_slot.h"
#include "tables/items/equip_slot.h"
#include "tables/items/item.h"
#include "tables/skills/magic.h"
#include "tables/skills/weapon_rune.h"

namespace {

using LogicSer::Attribute;

// A card layout that lacks the text node is tolerated: the value is dropped.
void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (text) text->text = std::move(value);
}

// One labelled statistic: the label form with {0} for the value (and {1} for a range's maximum).
struct AttributeLine {
  const char* label;  // "血量上限:{0}"
  int32_t Attribute::*value;
  int32_t Attribute::*second;  // the maximum of a range, else null
};

// The order here is the order on the card. A form that uses {1} needs a second member, since
// without one the maximum is formatted as 0.
constexpr AttributeLine kLines[] = {
    {"血量上限:{0}", &Attribute::Hpmax, nullptr},     {"蓝量上限:{0}", &Attribute::Mpmax, nullptr},
    {"攻击力:{0}-{1}", &Attribute::Atkmin, &Attribute::Atkmax}, {"防御:{0}-{1}", &Attribute::Defmin, &Attribute::Defmax},
    {"伤害加深:{0}%", &Attribute::DmgIncr, nullptr},  {"伤害减免:{0}%", &Attribute::DmgDesc, nullptr},
    {"暴击率:{0}%", &Attribute::Critical, nullptr},   {"暴击伤害:{0}%", &Attribute::CriticalDmg, nullptr},
    {"命中率:{0}%", &Attribute::Hit, nullptr},        {"幸运值:{0}", &Attribute::Luck, nullptr},
    {"攻击速度:{0}ms", &Attribute::AtkSpeed, nullptr}, {"经验增强:{0}%", &Attribute::ExpUp, nullptr},
    {"每秒回血:{0}", &Attribute::HpRecover, nullptr}, {"每秒回蓝:{0}", &Attribute::MpRecover, nullptr},
};

// A number of hundredths as a decimal number without trailing zeros (250 gives 2.5, 10 gives 0.1).
std::string Hundredths(int32_t value) { return fmt::format("{}", static_cast<double>(value) / 100.0); }

// The text component of a list row: on the row itself, or the first one below it.
engine::Text* RowText(engine::Transform* row) {
  if (auto* text = row->sceneObject()->GetComponent<engine::Text>()) return text;
  return row->sceneObject()->GetComponentBelow<engine::Text>(true);
}

// One text row per line under the list: rows reused in order and shown, every other row hidden,
// new rows made from the template (the list's first child when none is given). Without a
// template the rows the list has are all it shows (logged).
void FillRows(engine::Transform* list, engine::Transform* prefab, const std::vector<std::string>& lines) {
  if (!list) return;
  // The template is also the first row: it gets the first line, and further rows are made from it
  // once the existing ones run out.
  if (!prefab && list->childTotal() > 0) prefab = list->NthChild(0);
  UtilsExtend::CloseAllChild(list, false);
  int index = 0;
  for (const std::string& line : lines) {
    // Reached only with an empty list and no template given, because any existing child would have
    // become the template above.
    if (index >= list->childTotal() && !prefab) {
      engine::EngineLog::LogError("item card: the list " + list->sceneObject()->Path() + " has no row template");
      return;
    }
    engine::Transform* filled = nullptr;
    // The returned index is the next free position and feeds the next call; the callback only
    // hands the row out so that its text can be set here.
    index = UtilsExtend::ReloadViewListWithOldChild(list, index, prefab, [&filled](engine::Transform* row) { filled = row; });
    if (engine::Text* text = filled ? RowText(filled) : nullptr) text->text = line;
  }
}

}  // namespace

// ---- the attribute texts ----

namespace extendItemShowCell {

// Gives one line per statistic that is not zero, in table order. A range is kept when either end
// is set: a minimum of 0 and a maximum of 5 print as 0-5. Single-value forms receive the second
// argument too and ignore it.
std::vector<std::string> AttributeLines(const Attribute& a) {
  std::vector<std::string> out;
  for (const AttributeLine& line : kLines) {
    const int32_t value = a.*(line.value);
    const int32_t second = line.second ? a.*(line.second) : 0;
    if (value == 0 && second == 0) continue;
    out.push_back(fmt::format(fmt::runtime(line.label), value, second));
  }
  return out;
}

// Puts the separator before every line and then trims it from both ends: lines A and B with a tab
// become tab A tab B, then A tab B. Trimming looks at the separator's first character only, and an
// empty separator joins the lines directly.
std::string GetAttributeText(const Attribute& a, std::string_view separator) {
  std::string text;
  for (const std::string& line : AttributeLines(a)) {
    text += separator;
    text += line;
  }
  if (separator.empty()) return text;
  const char trim = separator.front();
  const size_t first = text.find_first_not_of(trim);
  // No attribute set means nothing is left after trimming, and the result is empty.
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(trim);
  return text.substr(first, last - first + 1);
}

void PutAttributeInContentView(const Attribute& a, engine::Transform* content, engine::Transform* prefab) {
  FillRows(content, prefab, AttributeLines(a));
}

// The same call with the list first; it only reorders the arguments.
void PutAttributeInContentView(engine::Transform* content, engine::Transform* prefab, const Attribute& a) {
  PutAttributeInContentView(a, content, prefab);
}

// Opens the window with a single card. A null item ends in the window's own check, which logs it
// and returns null.
ItemShowCell* OpenDialog(std::shared_ptr<LogicSer::Item> item) {
  ItemShow* window = ItemShow::GetInstance();
  if (!window) {
    engine::EngineLog::LogError("the item description window does not exist yet");
    return nullptr;
  }
  return window->OpenDailog({std::move(item)});
}

}  // namespace extendItemShowCell

// ---- the card ----

const std::map<int32_t, std::string>& ItemShowCell::specialTypeMap() {
  // Keyed by the Type of a hole effect. Type 0 has no entry because FillHoles prints such an
  // effect as plain attributes.
  static const std::map<int32_t, std::string> map = {
      {1, "概率技能连击"},
      {2, "概率.被攻击概率回10%最大生命"},
      {3, "概率秒杀小怪"},
      {4, "概率3秒内释放技能无需魔法"},
      {5, "碾压-概率2秒内无视敌人防御"},
      {6, "概率3秒内提高40%伤害最终输出"},
      {7, "概率斩杀低于15%血量的敌人（包括boss）"},
      {8, "概率降低敌人40%的伤害输出"},
      {9, "概率3秒内提高100%的防御"},
  };
  return map;
}

// Registers the window along with the card, so one call covers both components.
void ItemShowCell::Register() {
  engine::RegisterComponent<ItemShow>("ItemShow");
  engine::RegisterComponent<ItemShowCell>("ItemShowCell");
}

void ItemShowCell::Bind() {
  if (bound_) return;
  // Set before the lookups, so they run once per card; a node that is not found stays null, and
  // the code using it checks for that.
  bound_ = true;
  engine::Transform* t = transform();
  itemSlot = Utils::Find<engine::Transform>(t, "itemBg");
  itemName = Utils::Find<engine::Text>(t, "name");
  itemNeed = Utils::Find<engine::Text>(t, "level");
  luckText = Utils::Find<engine::Text>(t, "luck");
  btnGroup = Utils::Find<engine::Transform>(t, "btnGroup");
  rebornLevel = Utils::Find<engine::Text>(t, "rebornLevel");
  itemDesc = Utils::Find<engine::Text>(t, "desc/Viewport/Content/Text");
  baseAttribute = Utils::Find<engine::Transform>(t, "AName");
  superAttribute = Utils::Find<engine::Transform>(t, "AName1");
  slotAttribute = Utils::Find<engine::Transform>(t, "AName2");
  baseAttributeContent = Utils::Find<engine::Transform>(t, "AName/attribute");
  superAttributeContent = Utils::Find<engine::Transform>(t, "AName1/attribute");
  slotAttributeContent = Utils::Find<engine::Transform>(t, "AName2/attribute");
  if (engine::Transform* mark = Utils::Find<engine::Transform>(t, "wearing")) wearing = mark->sceneObject();
}

void ItemShowCell::OnWake() { Bind(); }

void ItemShowCell::OnActivate() {
  // Covers a card that becomes visible before anything else has bound it.
  Bind();
  if (equip) Render();
}

// Undoes what rendering and the caller added: the buttons with their actions, the reduced height
// and the closed blocks. The next item then starts from a full-size card.
void ItemShowCell::OnDeactivate() {
  if (btnGroup) UtilsExtend::CloseAllChild(btnGroup.get(), false);
  actionList.clear();
  curHeigh = normalSize;
  SetHeight(curHeigh);
  // The blocks have to be open again, since closePage ignores a hidden block and would not take
  // its height off for the next item.
  for (const auto& block : {baseAttribute, superAttribute, slotAttribute})
    if (block) block->sceneObject()->SetShown(true);
}

void ItemShowCell::SetHeight(float height) {
  // Changes the height and leaves the width alone; a node that is no RectNode is skipped.
  if (auto* rect = dynamic_cast<engine::RectNode*>(transform())) rect->rectSize.y = height;
}

void ItemShowCell::setWearing(bool on) {
  // The window sets the mark while the card is still hidden, possibly before it has ever woken.
  Bind();
  if (wearing) wearing->SetShown(on);
}

void ItemShowCell::closePage(engine::Transform* block) {
  // Without the test for an already hidden block a second close would subtract its height twice.
  // Closing a block of 120 on a card of 600 leaves 480, and a repeated call keeps it there.
  if (!block || !block->sceneObject()->ownShown()) return;
  const float height = block->IsRect() ? static_cast<engine::RectNode*>(block)->rect().height : 0;
  curHeigh -= height;
  SetHeight(curHeigh);
  block->sceneObject()->SetShown(false);
}

std::string ItemShowCell::GetRuneString(int32_t runeId) { return RuneDescription(runeId, "item card", false); }

// Builds the rune text from its row and the name of the first skill in its group. A rune id
// without a row gives an empty text with no log from here, while a group without skills is logged
// under the caller's name in who.
std::string ItemShowCell::RuneDescription(int32_t runeId, std::string_view who, bool breakBefore) {
  const PlanTable::WeaponRune* rune = extendOfConfig::GetConfigById<PlanTable::WeaponRune>(runeId);
  if (!rune) return {};
  // The group indexes are made with the store (a no-op once it stands).
  PlanTable::ConfigManager::GetInstance();
  const auto& groups = PlanTable::ConfigManager::skillGroupDic();
  const auto group = groups.find(rune->SkillId);
  if (group == groups.end() || group->second.empty() || !group->second.front()) {
    engine::EngineLog::LogError(fmt::format("{}: rune {} names the skill group {}, which has no skill rows", who,
                                            runeId, rune->SkillId));
    return {};
  }
  std::string skillName = group->second.front()->MagName;
  // Removes every digit 1 in the name, wherever it stands: a name ending in 1 loses that ending.
  std::erase(skillName, '1');
  // With breakBefore the line break comes ahead of each optional sentence and the text ends
  // without one; otherwise it follows the sentence. A count of 0 drops the sentence together with
  // its break.
  auto line = [breakBefore](const std::string& text) { return breakBefore ? "\n" + text : text + "\n"; };
  const std::string summons = rune->MonNumb > 0 ? line(fmt::format("召唤物增加{0}", rune->MonNumb)) : std::string();
  const std::string cooldown = rune->Cd > 0 ? line(fmt::format("减少技能CD时间{0}ms", rune->Cd)) : std::string();
  return fmt::format("{0}\n技能[<color=yellow>{1}</color>]伤害提升{2}-{3}(召唤技能附加给召唤兽,BUFF技能附加给BUFF伤害){4}{5}",
                     rune->Name, skillName, rune->DmgMin, rune->DmgMax, summons, cooldown);
}

// Needs equip to be set, which OnActivate checks. The description is written before the branch at
// the end, because RenderConsumable appends to it. Without an item row the card still shows what
// the item itself carries.
void ItemShowCell::Render() {
  const LogicSer::Item& item = *equip;
  const PlanTable::Item* row = extendOfConfig::GetConfigById<PlanTable::Item>(item.ItemId);
  if (!row) engine::EngineLog::LogError(fmt::format("item card: item {} has no item row", item.ItemId));

  // The slot: made once under "itemBg" and sized to it, reused afterwards; no click of its own.
  if (itemSlot) {
    ItemSlot* slot = nullptr;
    if (itemSlot->childTotal() == 0) {
      std::shared_ptr<engine::ObjectTemplate> slotTemplate = ScriptHost::ResourcesLoader::getItemSlotPrefab();
      engine::SceneObject* made = slotTemplate ? slotTemplate->Instantiate(itemSlot.get()) : nullptr;
      slot = made ? made->GetComponent<ItemSlot>() : nullptr;
      if (slot) slot->Show(equip)->SetSize();
    } else {
      slot = itemSlot->NthChild(0)->sceneObject()->GetComponent<ItemSlot>();
      if (slot) slot->Show(equip);
    }
  }

  if (itemName) {
    itemName->text = row ? row->Name : std::string();
    itemName->color = Extend::StarColor(item.Star);
  }
  // The rune text comes first, with price and row description after it; an item with neither rune
  // text nor row clears what the previous item left.
  std::string desc = GetRuneString(item.RuneId);
  if (row) desc += fmt::format("出售价格:{0}\n{1}", row->Price, row->Desc);
  SetText(itemDesc, std::move(desc));

  // The split relies on the order of the enum: kinds from ItemTypeRecoverRock upward are drawn as
  // consumables, so a new kind must be placed on the right side of that value.
  if (static_cast<int32_t>(item.ItemType) >= static_cast<int32_t>(LogicSer::EquipType::ItemTypeRecoverRock))
    RenderConsumable(row);
  else
    RenderEquipment(row);
}

void ItemShowCell::RenderConsumable(const PlanTable::Item* row) {
  using LogicSer::EquipType;
  // The card may have shown equipment before, so its texts are cleared and all three attribute
  // blocks closed before the kind is looked at. Without a row it stays that way.
  SetText(luckText, {});
  closePage(baseAttribute.get());
  closePage(superAttribute.get());
  closePage(slotAttribute.get());
  SetText(rebornLevel, {});
  SetText(itemNeed, {});
  if (!row) return;

  std::string extra;
  switch (equip->ItemType) {
    case EquipType::ItemTypeRecoverRock:
      SetText(itemNeed, fmt::format("需求等级:{0}", row->NeedLevel));
      // Opens with a line break because the text is appended to a description that is already in
      // place.
      extra = fmt::format("\n血量恢复{0}/s\n魔法恢复{1}/s", row->Ac, row->Ac2);
      break;
    case EquipType::ItemTypeDRUG:
      // Shape 0 restores over ten seconds, so the row's amount is divided by 10 for the rate: 500
      // shows as 50 per second. The division is whole-number, so 55 shows as 5.
      if (row->Shape == 0) {
        extra = "\n";
        if (row->Ac > 0) extra += fmt::format("血量恢复{0}/s\n", row->Ac / 10);
        if (row->Ac2 > 0) extra += fmt::format("魔法恢复{0}/s", row->Ac2 / 10);
        extra += "\n共10秒";
      } else {
        extra = "\n立即恢复\n";
        if (row->Ac > 0) extra += fmt::format("{0}血量\n", row->Ac);
        if (row->Ac2 > 0) {
          // Shape 1 prints the 10 second cooldown, and every other shape except 0 prints 0.5
          // seconds.
          extra += row->Shape == 1 ? fmt::format("{0}蓝量 10秒冷却", row->Ac2) : fmt::format("{0}蓝量 0.5秒冷却", row->Ac2);
        }
      }
      break;
    case EquipType::ItemTypeBOOK:
      SetText(itemNeed, fmt::format("需求等级:{0}", row->NeedLevel));
      break;
    default:
      break;
  }
  if (itemDesc) itemDesc->text += extra;
}

// Fills or closes each block according to what the item has, and collects the base values on the
// way, because the luck line needs them after the list is drawn.
void ItemShowCell::RenderEquipment(const PlanTable::Item* row) {
  const LogicSer::Item& item = *equip;
  SetText(itemNeed, row ? fmt::format("需求等级:{0}", row->NeedLevel) : std::string());
  SetText(rebornLevel, row ? fmt::format("需求转生:{0}", row->ReincLevel) : std::string());

  // Base attributes: the row's six base values plus its attribute cells.
  Attribute base;
  if (row) {
    Extend::ReadItemCnf(base, *row);
    for (const std::string& cell : row->Attribute) {
      const auto pair = PlanTable::LenientPair(cell);
      // A cell that cannot be split is logged and left out, and the other cells still count.
      if (!pair) {
        engine::EngineLog::LogError(fmt::format("item card: item {}: attribute cell \"{}\" has no \"#\"", row->Id, cell));
        continue;
      }
      Extend::Add(base, pair->first, pair->second);
    }
    extendItemShowCell::PutAttributeInContentView(base, baseAttributeContent.get(), nullptr);
  } else {
    closePage(baseAttribute.get());
  }

  // Extra (rolled) attributes.
  if (item.AttributeSuper) {
    extendItemShowCell::PutAttributeInContentView(*item.AttributeSuper, superAttributeContent.get(), nullptr);
  } else {
    closePage(superAttribute.get());
  }

  // Luck over both blocks plus the luck added to this piece.
  Attribute total;
  // The second entry is null for an item without rolled attributes.
  const Attribute* blocks[] = {&base, item.AttributeSuper.get()};
  Extend::Add(total, blocks);
  // Added in 64 bits so that two large 32-bit values cannot overflow. A base luck of 1, a rolled
  // luck of 2 and a LuckPlus of 3 show as 6; a total of 0 or less empties the text.
  const int64_t luck = static_cast<int64_t>(total.Luck) + item.LuckPlus;
  SetText(luckText, luck > 0 ? fmt::format("幸运值:{0}", luck) : std::string());

  if (item.SlotIdArray.empty()) closePage(slotAttribute.get());
  else FillHoles();
}

// Writes one line per hole effect in the item's order. An id without a row is logged and skipped,
// so there can be fewer lines than holes.
void ItemShowCell::FillHoles() {
  std::vector<std::string> lines;
  for (int32_t id : equip->SlotIdArray) {
    const PlanTable::EquipSlot* effect = extendOfConfig::GetConfigById<PlanTable::EquipSlot>(id);
    if (!effect) {
      engine::EngineLog::LogError(fmt::format("item card: item {}: hole effect {} has no row", equip->ItemId, id));
      continue;
    }
    // Type 0 is a plain bonus, with its attributes on one line separated by tabs. Other types
    // print name, description and trigger chance, where a Rate of 1250 reads 12.5%; a type missing
    // from the map leaves its description empty.
    if (effect->Type == 0) {
      Attribute bonus;
      if (!Extend::Add(bonus, effect->Attribute))
        engine::EngineLog::LogError(fmt::format("item card: hole effect {} has a malformed attribute cell", id));
      lines.push_back("附加:" + extendItemShowCell::GetAttributeText(bonus, "\t"));
    } else {
      const auto& types = specialTypeMap();
      const auto type = types.find(effect->Type);
      lines.push_back(fmt::format("<color=yellow>{0}:{1}  触发概率{2}%</color>", effect->Name,
                                  type == types.end() ? std::string() : type->second, Hundredths(effect->Rate)));
    }
  }
  // When every id was skipped the list is empty: the old rows are hidden, while the block itself
  // stays open.
  FillRows(slotAttributeContent.get(), nullptr, lines);
}

// Adds a button and lays out the whole group again from actionList, in the order the buttons were
// added. The label is the key: a repeated one is logged and ignored, so the first action stays.
void ItemShowCell::AddBtnEvent(Action action, std::string label) {
  Bind();
  for (const auto& entry : actionList) {
    if (entry.first == label) {
      engine::EngineLog::LogError("item card: the button \"" + label + "\" is on the card already");
      return;
    }
  }
  actionList.emplace_back(std::move(label), std::move(action));
  if (!btnGroup) return;
  if (btnGroup->childTotal() == 0) {
    engine::EngineLog::LogError("item card: " + btnGroup->sceneObject()->Path() + " has no button template");
    return;
  }
  // The first child is both the template and the first button. With three entries it takes
  // position 0, and positions 1 and 2 are reused or made from it.
  engine::Transform* prefab = btnGroup->NthChild(0);
  int index = 0;
  // Plain references, not structured bindings: clang 14 (the fuzzing builds) cannot
  // capture those in a lambda.
  for (const auto& entry : actionList) {
    const std::string& text = entry.first;
    const Action& call = entry.second;
    index = UtilsExtend::ReloadViewListWithOldChild(btnGroup.get(), index, prefab, [&](engine::Transform* button) {
      if (engine::Transform* val = button->Find("val")) {
        if (auto* labelText = val->sceneObject()->GetComponent<engine::Text>()) labelText->text = text;
      }
      Extend::Btn(
          button,
          [call] {
            // Closing comes first, so an action that opens the window again is not undone by it.
            if (ItemShow* window = ItemShow::GetInstance()) window->Close();
            if (call) call();
          },
          true);
    });
  }
}

// Collects the card's texts line by line, then one group per visible button. It reads the nodes as
// they are at the time of the call, so it has to run after rendering and after the buttons were
// added.
engine::NoticeText ItemShowCell::Summary() const {
  engine::NoticeText out;
  auto add = [&out](const engine::NoticeText& line) {
    if (line.text.empty()) return;
    // Lines after the first are indented by two spaces, and empty ones are dropped, so cleared
    // texts leave no gaps.
    if (!out.text.empty()) out += "\n  ";
    out += line;
  };
  engine::Transform* slotNode = itemSlot.get();
  engine::Transform* buttons = btnGroup.get();
  for (engine::Text* text : sceneObject()->GetComponentsBelow<engine::Text>(false)) {
    engine::Transform* t = text->transform();
    // Texts inside the slot are left out, and button labels are skipped here because the loop
    // below adds them together with their object paths.
    if ((slotNode && t->IsChildOf(slotNode)) || (buttons && t->IsChildOf(buttons))) continue;
    std::string plain = text->plainText();
    // One line per line of the text.
    size_t start = 0;
    // For "a\nb", of size 3, start runs 0, 2, 4: it yields a and b, then stops. An empty text
    // gives one empty piece, which add drops.
    while (start <= plain.size()) {
      size_t end = plain.find('\n', start);
      if (end == std::string::npos) end = plain.size();
      add(std::string_view(plain).substr(start, end - start));
      start = end + 1;
    }
  }
  if (buttons) {
    for (engine::Transform* button : buttons->children()) {
      // Buttons hidden for reuse from an earlier opening are not reported.
      if (!button->sceneObject()->shownInTree()) continue;
      engine::Transform* val = button->Find("val");
      auto* label = val ? val->sceneObject()->GetComponent<engine::Text>() : nullptr;
      // A button without a label node is still passed on, with an empty label and its path.
      add(engine::Notices::Group(label ? label->plainText() : std::string(), button->sceneObject()->Path()));
    }
  }
  return out;
}
