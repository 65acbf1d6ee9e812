/*
 * Turns attribute records into text and list rows, finds or makes item slots in cells, and
 * switches the interface to the battle view. Attribute cells are summed into one record, the
 * record becomes one line per non-zero value, and the lines are either joined into a string or
 * written into reused rows. Null transforms are tolerated throughout, and a failure is logged
 * rather than passed on to the page.
 */
#include "pages/character/character_common.h"

#include <exception>
#include <span>

#include "battle/battle_instance.h"
#include "battle/battle_page.h"
#include "config/extend_cells.h"
#include "config/rows/instance.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "foundation/host/utils_extend_lookup.h"
#include "shell/assets/resources_loader.h"
#include "shell/items/item_slot.h"
#include "shell/ui/ui_manager.h"

namespace CharacterPages {

void ShowMapInBattle(const PlanTable::Instance* row, int32_t sec) {
  if (UIManager* ui = UIManager::instance.get()) {
    if (engine::Toggle* battle = ui->BottomToggle(UIManager::UIType::BattlePage)) battle->SetTurnedOn(true);
  }
  // Looked up only after the toggle has been switched, and independently of it: a missing instance
  // skips its own step and not the others.
  if (BattleInstance* view = BattleInstance::GetBattleInstance()) {
    view->ChangeMap(row);
    view->ClearAllMon(false);
  }
  if (BattlePage* page = BattlePage::instance.get()) page->SetTimeInfo(sec);
}

LogicSer::Attribute SumAttributeCells(const std::vector<std::string>& cells, std::string_view what) {
  LogicSer::Attribute sum;
  for (const std::string& cell : cells) {
    // A span of length one adds a single cell per call, so a failure can be logged with the cell
    // that caused it and the rest still count.
    if (!Extend::Add(sum, std::span<const std::string>(&cell, 1)))
      engine::EngineLog::LogError(std::string(what) + ": attribute cell \"" + cell + "\" does not read; skipped");
  }
  return sum;
}

std::vector<std::string> AttributeLines(const LogicSer::Attribute& a) {
  std::vector<std::string> out;
  auto one = [&](int32_t v, const char* label, const char* unit = "") {
    // Only zero is left out, so a negative value still gets a line. Critical = 5 gives "暴击率:5%".
    if (v != 0) out.push_back(std::string(label) + ":" + std::to_string(v) + unit);
  };
  auto range = [&](int32_t lo, int32_t hi, const char* label) {
    // One non-zero bound is enough: 0 and 3 give "攻击力:0-3".
    if (lo != 0 || hi != 0) out.push_back(std::string(label) + ":" + std::to_string(lo) + "-" + std::to_string(hi));
  };
  one(a.Hpmax, "血量上限");
  one(a.Mpmax, "蓝量上限");
  range(a.Atkmin, a.Atkmax, "攻击力");
  range(a.Defmin, a.Defmax, "防御");
  one(a.DmgIncr, "伤害加深", "%");
  one(a.DmgDesc, "伤害减免", "%");
  one(a.Critical, "暴击率", "%");
  one(a.CriticalDmg, "暴击伤害", "%");
  one(a.Hit, "命中率", "%");
  one(a.Luck, "幸运值");
  one(a.AtkSpeed, "攻击速度", "ms");
  one(a.ExpUp, "经验增强", "%");
  one(a.HpRecover, "每秒回血");
  one(a.MpRecover, "每秒回蓝");
  return out;
}

std::string AttributeText(const LogicSer::Attribute& a, std::string_view spliter) {
  std::string text;
  for (const std::string& line : AttributeLines(a)) {
    // Added only before the second and later lines, so the text neither starts nor ends with the
    // separator.
    if (!text.empty()) text += spliter;
    text += line;
  }
  return text;
}

engine::Text* RowText(engine::Transform* row) {
  if (!row) return nullptr;
  if (auto* t = row->GetComponent<engine::Text>()) return t;
  // Depth first: everything below child 0 is searched before child 1 is looked at.
  for (int i = 0; i < row->childTotal(); ++i)
    if (auto* t = RowText(row->NthChild(i))) return t;
  return nullptr;
}

void SetRowLine(engine::Transform* content, int index, const std::string& line) {
  if (!content) return;
  try {
    UtilsExtend::ReloadViewListWithOldChild(content, index, [&](engine::Transform* row) {
      if (engine::Text* t = RowText(row)) t->text = line;
    });
  } catch (const std::exception& e) {
    engine::EngineLog::LogError(std::string("list row: ") + e.what());
  }
}

void PutAttributeInContentView(const LogicSer::Attribute& a, engine::Transform* content) {
  if (!content) return;
  // Hiding comes first so that rows of a longer, earlier list do not stay visible. With no
  // non-zero attribute the loop below does nothing and the list stays empty.
  UtilsExtend::CloseAllChild(content, false);
  int index = 0;
  for (const std::string& line : AttributeLines(a)) SetRowLine(content, index++, line);
}

namespace {

ItemSlot* NewSlot(engine::Transform* parent) {
  std::shared_ptr<engine::ObjectTemplate> tmpl = ScriptHost::ResourcesLoader::getItemSlotPrefab();
  // A missing template and a failed copy both end as null here and share the error path below.
  engine::SceneObject* made = tmpl ? tmpl->Instantiate(parent) : nullptr;
  if (!made) {
    engine::EngineLog::LogError("the item slot template could not be made under " + parent->sceneObject()->Path());
    return nullptr;
  }
  made->name = "itemSlot";
  return made->GetComponent<ItemSlot>();
}

}  // namespace

ItemSlot* SlotInCell(engine::Transform* cell, bool make) {
  if (!cell) return nullptr;
  for (int i = 0; i < cell->childTotal(); ++i)
    if (auto* slot = cell->NthChild(i)->GetComponent<ItemSlot>()) return slot;
  return make ? NewSlot(cell) : nullptr;
}

}  // namespace CharacterPages
