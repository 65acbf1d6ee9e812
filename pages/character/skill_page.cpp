/*
 * Shows the learnt skills and the loadouts, and turns the player's clicks into server requests.
 * The player model is the shared state: replies patch it first, and flashSkillList and loadPosList
 * then redraw from it, so a redraw never runs ahead of the server's answer. The picked row travels
 * from the list to the positions through selected_, which decides whether a click on a position
 * places a skill or offers to clear it. The handler for the skill list has to be registered before
 * the list is asked for, which is the order OnWake keeps.
 */
#include "pages/character/skill_page.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "table_store/cell_reader.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/host/utils_extend_ui.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "pages/character/skill_slot.h"
#include "protocol/logic/msg_id.h"
#include "protocol/logic/skills.h"
#include "shell/assets/resources_loader.h"
#include "shell/items/item_show_cell.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"
#include "tables/skills/buff.h"
#include "tables/skills/magic.h"

using LogicSer::SkillOnPosIndex;
using PosMap = Serializer::OrderedMap<int32_t, int32_t>;

namespace {

constexpr const char* kClearQuestion = "是否确定下阵技能?";
constexpr std::string_view kSkillIconRoot = "common_p/skillIcon/";
constexpr const char* kEmptyIcon = "common_p/skillIcon/empty";

// The parts of a text split at every "#", each read as a number (0 when it is not one).
std::vector<int32_t> Numbers(std::string_view cell) {
  const PlanTable::CellReader reader(cell);
  std::vector<int32_t> out;
  for (size_t i = 0; i < reader.size(); ++i) out.push_back(reader.NumberOr0(i));
  return out;
}

// The readable cells of a bonus list: each with at least `parts` numbers; shorter cells are
// logged and left out.
std::vector<std::vector<int32_t>> Cells(const PlanTable::Magic& row, const std::vector<std::string>& list,
                                        size_t parts, std::string_view listName) {
  std::vector<std::vector<int32_t>> out;
  for (const std::string& cell : list) {
    std::vector<int32_t> n = Numbers(cell);
    // This is what lets BonusNote index its cells without further tests. With parts = 3, "7#10#20"
    // becomes {7, 10, 20}, while "7#10" is logged and dropped; extra numbers are kept and do no
    // harm.
    if (n.size() < parts) {
      engine::EngineLog::LogError(fmt::format("SkillPage: skill {} {} cell \"{}\" has fewer than {} parts", row.Id,
                                              listName, cell, parts));
      continue;
    }
    out.push_back(std::move(n));
  }
  return out;
}

// The name is read from the first row of the group. Null means an unknown group, an empty one or a
// null first row, and BonusNote then leaves that raise out of the note.
const std::string* SkillGroupName(int32_t group) {
  const auto& dic = PlanTable::ConfigManager::skillGroupDic();
  auto it = dic.find(group);
  if (it == dic.end() || it->second.empty() || !it->second.front()) return nullptr;
  return &it->second.front()->GroupName;
}

// Works like SkillGroupName on the buff groups, with the same null cases.
const std::string* BuffGroupName(int32_t group) {
  const auto& dic = PlanTable::ConfigManager::buffGroupDic();
  auto it = dic.find(group);
  if (it == dic.end() || it->second.empty() || !it->second.front()) return nullptr;
  return &it->second.front()->Name;
}

// Attribute raises gathered per name, in the order the names were first seen.
using Raises = std::vector<std::pair<std::string, LogicSer::Attribute>>;

// The search is linear because the list keeps first-seen order, which a map sorted by name would
// lose. Raises under one name gather in a single attribute block, so they end up on one line of
// the note.
void AddRaise(Raises& raises, const std::string& name, int32_t attributeId, int32_t value) {
  auto it = std::find_if(raises.begin(), raises.end(), [&name](const auto& r) { return r.first == name; });
  if (it == raises.end()) {
    raises.emplace_back(name, LogicSer::Attribute{});
    // emplace_back may move the vector's storage and leave the old iterator invalid, so it is
    // taken anew.
    it = std::prev(raises.end());
  }
  Extend::Add(it->second, attributeId, value);
}

// Hands out a shared pointer, so a caller that keeps it in a local holds the record while it
// works.
std::shared_ptr<LogicSer::AccountInfo> Role() { return ServerData::roleInfo; }


}  // namespace

// ---- loadouts in the player model ----

std::shared_ptr<LogicSer::PosSkill> SkillPage::CurPosRecord() {
  const std::shared_ptr<LogicSer::AccountInfo> role = Role();
  if (!role) return nullptr;
  for (const auto& record : role->OnPosSkill)
    if (record && record->PosIndexNumber == role->PosIndexNumber) return record;
  // The new record goes into the model as well as to the caller, so that a later placing patches
  // the loadout the model holds and not a detached copy.
  auto record = std::make_shared<LogicSer::PosSkill>();
  record->PosIndexNumber = role->PosIndexNumber;
  role->OnPosSkill.push_back(record);
  return record;
}

// The pointer leads into a record that the role's OnPosSkill keeps alive. Use it at once; code
// that waits for a reply should hold the shared pointer from CurPosRecord, as ClickPosition does.
// Even a plain read through here can append a record.
PosMap* SkillPage::GetCurPos() {
  const std::shared_ptr<LogicSer::PosSkill> record = CurPosRecord();
  return record ? &record->OnPosSkill : nullptr;
}

// ---- hover notes ----

std::string SkillPage::BonusNote(const PlanTable::Magic& row) {
  // The returned instance is not needed; the call has to come before the name lookups, which read
  // the static group dictionaries.
  PlanTable::ConfigManager::GetInstance();  // the group indexes
  std::string note;
  // A cell holds the group and the two ends of the damage range: {7, 10, 20} prints the name of
  // group 7 followed by 10-20.
  for (const auto& c : Cells(row, row.DamgeSkillUp, 3, "DamgeSkillUp"))
    if (const std::string* name = SkillGroupName(c[0])) note += fmt::format("提升{} 伤害{}-{}\n", *name, c[1], c[2]);

  // Here a cell is group, attribute id and value. Two cells for one group, say {7, 1, 5} and {7,
  // 2, 8}, are gathered first and give one line with both raises instead of two lines.
  Raises summons;
  for (const auto& c : Cells(row, row.SummonSkillUp, 3, "SummonSkillUp"))
    if (const std::string* name = SkillGroupName(c[0])) AddRaise(summons, *name, c[1], c[2]);
  for (const auto& [name, attribute] : summons)
    note += "提升" + name + " 召唤物属性提升:" + extendItemShowCell::GetAttributeText(attribute, "\t") + "\n";

  Raises buffs;
  for (const auto& c : Cells(row, row.BuffSkillUp, 3, "BuffSkillUp"))
    if (const std::string* name = BuffGroupName(c[0])) AddRaise(buffs, *name, c[1], c[2]);
  for (const auto& [name, attribute] : buffs)
    note += "提升" + name + "附加属性:" + extendItemShowCell::GetAttributeText(attribute, "\t") + "\n";

  // These cells need two numbers, the buff group and the value, and are printed one by one without
  // gathering.
  for (const auto& c : Cells(row, row.BuffSkillHurt, 2, "BuffSkillHurt"))
    if (const std::string* name = BuffGroupName(c[0])) note += fmt::format("提升{}伤害:{}\n", *name, c[1]);
  return note;
}

// ---- page frame ----

void SkillPage::OnWake() {
  // Running this twice would register the list handler and bind the controls a second time.
  if (created_) return;
  created_ = true;
  tipsPage_ = Utils::Find<engine::Transform>(transform(), "skillTips");
  if (tipsPage_) tipsText_ = Utils::Find<engine::Text>(tipsPage_.get(), "Text");
  UIManager::SetUI(sceneObject(), UIManager::UIType::SkillPage, false);
  firstShow_ = true;
  engine::Ref<SkillPage> self(this);
  if (SocketTcp* net = LogicService::GameNet("SkillPage: the skill list handler")) {
    // A standing handler, not a callback tied to one request: the requests from OnWake and from
    // OnActivate both go out without one and rely on it.
    net->RegistFunc<LogicSer::ResOpenSkillPanel>(
        LogicSer::MsgId::OpenSkillPanel, [self](std::shared_ptr<LogicSer::ResOpenSkillPanel> res) {
          const std::shared_ptr<LogicSer::AccountInfo> role = Role();
          if (!role) return;
          std::vector<std::shared_ptr<LogicSer::SkillInfo>> skills;
          for (const auto& skill : res->Info) {
            if (skill) skills.push_back(skill);
            else engine::EngineLog::LogError("SkillPage: the skill list holds an empty entry; it is left out");
          }
          // Highest skill id first. The empty entries have to be gone by now, because the
          // comparison dereferences both sides.
          std::stable_sort(skills.begin(), skills.end(),
                           [](const auto& a, const auto& b) { return a->SkillId > b->SkillId; });
          // The model is updated even if the page is gone; only the redraw after it needs the
          // page.
          role->SkillList = std::move(skills);
          if (self) self->flashSkillList();
        });
  }
  loadPosList();
  BindLoadouts();
  AskSkillList();
}

void SkillPage::OnActivate() {
  // The page-table entry made at creation posted the notice of the first showing.
  if (!firstShow_) UIManager::PostPageShown(sceneObject());
  firstShow_ = false;
  AskSkillList();
}

void SkillPage::AskSkillList() {
  if (SocketTcp* net = LogicService::GameNet("SkillPage: the skill list request"))
    net->SendDataToServer<LogicSer::ReqOpenSkillPanel>(LogicSer::MsgId::OpenSkillPanel, {}, false);
}

void SkillPage::BindLoadouts() {
  engine::Transform* group = Utils::Find<engine::Transform>(transform(), "btnGroup");
  if (!group || group->childTotal() == 0) {
    engine::EngineLog::LogError("SkillPage: no loadout entries under \"btnGroup\"");
    return;
  }
  engine::Ref<SkillPage> self(this);
  std::vector<engine::Toggle*> toggles;
  for (int32_t k = 0; k < kLoadouts; ++k) {
    // The outer callback borrows the local toggles by reference and must finish before this method
    // returns. The listener set inside it outlives the method, so it captures just self and k.
    UtilsExtend::ReloadViewListWithOldChild(group, k, [self, k, &toggles](engine::Transform* entry) {
      if (auto* label = Utils::Find<engine::Text>(entry, "Text")) label->text = std::to_string(k + 1);
      auto* toggle = entry->sceneObject()->GetComponent<engine::Toggle>();
      if (!toggle) {
        engine::EngineLog::LogError("SkillPage: the loadout entry " + entry->sceneObject()->Path() + " has no toggle");
        return;
      }
      toggles.push_back(toggle);
      toggle->valueChanged.ClearListeners();
      toggle->valueChanged.AddListener([self, k](bool on) {
        const std::shared_ptr<LogicSer::AccountInfo> role = Role();
        // Switching loadouts also turns a toggle off, and that event is ignored. The loadout
        // already in use is ignored too, so turning its toggle on from code sends no request.
        if (!on || !role || static_cast<int32_t>(role->PosIndexNumber) == k) return;
        SocketTcp* net = LogicService::GameNet("SkillPage: the loadout switch");
        if (!net) return;
        const auto tp = static_cast<SkillOnPosIndex>(k);
        net->SendAndListen<LogicSer::ReqSwitchSkillPosIndex, LogicSer::ResSwitchSkillPosIndex>(
            LogicSer::MsgId::SwitchSkillPosIndex, [tp](LogicSer::ReqSwitchSkillPosIndex& r) { r.TpIndex = tp; },
            [self, tp](std::shared_ptr<LogicSer::ResSwitchSkillPosIndex>) {
              // The role is fetched again because it may have changed while the request was under
              // way. The index must be set before the redraw, since loadPosList picks the loadout
              // by it.
              if (const std::shared_ptr<LogicSer::AccountInfo> now = Role()) now->PosIndexNumber = tp;
              if (!self) return;
              self->flashSkillList();
              self->loadPosList();
            },
            true);
      });
    });
  }
  const std::shared_ptr<LogicSer::AccountInfo> role = Role();
  const auto inUse = static_cast<size_t>(role ? static_cast<int32_t>(role->PosIndexNumber) : 0);
  // Comes after the listeners are bound. With loadout 1 in use, the listener of k = 1 finds its
  // own index in the model and returns without a request.
  if (inUse < toggles.size()) toggles[inUse]->SetTurnedOn(true);
}

// ---- skill list ----

void SkillPage::flashSkillList() {
  engine::Transform* content = Utils::Find<engine::Transform>(transform(), "skillList/view/Content");
  if (!content) return;
  if (content->childTotal() == 0) {
    engine::EngineLog::LogError("SkillPage: the skill list has no row template");
    return;
  }
  // Rows are closed first and reused below, so rows left from a longer list do not stay on view.
  // Before login the list simply ends up empty.
  UtilsExtend::CloseAllChild(content, false);
  const std::shared_ptr<LogicSer::AccountInfo> role = Role();
  if (!role) return;
  engine::Ref<SkillPage> self(this);
  int index = 0;
  for (const std::shared_ptr<LogicSer::SkillInfo>& skill : role->SkillList) {
    if (!skill) continue;
    const PlanTable::Magic* row = extendOfConfig::GetConfigById<PlanTable::Magic>(skill->SkillId);
    if (!row) {
      engine::EngineLog::LogError(fmt::format("SkillPage: the learnt skill {} has no skill row; its row is left out",
                                              skill->SkillId));
      continue;
    }
    // The index moves on only when a row is drawn, so a skill left out above makes no gap: if the
    // second of three has no skill row, the third takes the second place.
    index = UtilsExtend::ReloadViewListWithOldChild(content, index, [&](engine::Transform* rowNode) {
      if (auto* slot = rowNode->sceneObject()->GetComponent<SkillSlot>()) slot->Show(skill);
      else engine::EngineLog::LogError("SkillPage: the skill row " + rowNode->sceneObject()->Path() + " has no SkillSlot");
      if (auto* toggle = rowNode->sceneObject()->GetComponent<engine::Toggle>()) {
        // The row may have served another skill before; its old listener would still select that
        // one.
        toggle->valueChanged.ClearListeners();
        toggle->valueChanged.AddListener([self, skill](bool on) {
          if (on && self) self->selected_ = skill;
        });
        // Compares the records themselves, not their ids. The quiet setter is used so that a
        // redraw does not count as a pick by the player.
        toggle->SetTurnedOnQuietly(selected_ == skill);
      }
      engine::Transform* nameSlot = Utils::Find<engine::Transform>(rowNode, "nameSlot");
      if (!nameSlot) return;
      const std::string note = BonusNote(*row);
      if (note.empty()) {
        // A reused row may still carry the hover handlers of an earlier skill, which would show
        // that skill's note.
        UtilsExtend::EventCancel(nameSlot);
        return;
      }
      UtilsExtend::OnEvent(nameSlot, engine::PointerKind::HoverIn, [self, note](engine::PointerEvent&) {
        if (!self || !self->tipsPage_) return;
        if (self->tipsText_) self->tipsText_->text = note;
        self->tipsPage_->sceneObject()->SetShown(true);
      });
      UtilsExtend::OnEvent(nameSlot, engine::PointerKind::HoverOut, [self](engine::PointerEvent&) {
        if (self && self->tipsPage_) self->tipsPage_->sceneObject()->SetShown(false);
      });
    });
  }
}

// ---- positions ----

void SkillPage::loadPosList() {
  engine::Transform* list = Utils::Find<engine::Transform>(transform(), "posSkillList");
  if (!list) return;
  if (list->childTotal() == 0) {
    engine::EngineLog::LogError("SkillPage: the position list has no entry");
    return;
  }
  const PosMap* posDic = GetCurPos();
  if (!posDic) return;
  engine::Ref<SkillPage> self(this);
  for (int32_t p = 0; p < kPositions; ++p) {
    UtilsExtend::ReloadViewListWithOldChild(list, p, [&](engine::Transform* entry) {
      // A position without a skill and one whose skill has no row are both drawn as empty; only
      // the second is logged.
      const int32_t* held = posDic->Find(p);
      const PlanTable::Magic* row = held ? extendOfConfig::GetConfigById<PlanTable::Magic>(*held) : nullptr;
      if (held && !row)
        engine::EngineLog::LogError(fmt::format("SkillPage: position {} holds the skill {}, which has no skill row", p, *held));
      const std::string icon = row ? std::string(kSkillIconRoot) + row->Icon : std::string(kEmptyIcon);
      if (auto* image = entry->sceneObject()->GetComponent<engine::Image>()) {
        engine::Ref<engine::Image> target(image);
        // The entry's image may be gone by the time the icon arrives, and an icon that fails to
        // load leaves the present sprite in place.
        ScriptHost::ResourcesLoader::Load<engine::SpriteAsset>(icon, [target](std::shared_ptr<engine::SpriteAsset> asset) {
          if (target && asset) target->sprite = asset->sprite;
        });
      }
      // The entry's first child is shown exactly when no skill is drawn there.
      if (entry->childTotal() > 0) entry->NthChild(0)->sceneObject()->SetShown(row == nullptr);
      Extend::Btn(entry, [self, p] {
        if (self) self->ClickPosition(p);
      }, true);
    });
  }
}

// Record and loadout index are taken at the click and carried through to the reply. If the player
// switches loadouts in between, the request and the patch still concern the loadout that was
// clicked, while the redraw shows the one then in use.
void SkillPage::ClickPosition(int32_t p) {
  const std::shared_ptr<LogicSer::PosSkill> record = CurPosRecord();
  const std::shared_ptr<LogicSer::AccountInfo> role = Role();
  if (!record || !role) return;
  const SkillOnPosIndex tp = role->PosIndexNumber;
  engine::Ref<SkillPage> self(this);
  auto redraw = [self] {
    if (!self) return;
    self->loadPosList();
    self->flashSkillList();
  };
  // Points into the map, which a reply may change, so the callbacks take copied values and not
  // this pointer.
  const int32_t* held = record->OnPosSkill.Find(p);
  // A picked skill takes precedence: the click places it, replacing whatever the position holds.
  // Clearing is offered only when no skill is picked.
  if (selected_) {
    const int32_t skillId = selected_->SkillId;
    if (held && *held == skillId) return;
    SocketTcp* net = LogicService::GameNet("SkillPage: the placing request");
    if (!net) return;
    net->SendAndListen<LogicSer::ReqSetSkillOnPos, LogicSer::ResSetSkillOnPos>(
        LogicSer::MsgId::SetSkillOnPos,
        [p, skillId, tp](LogicSer::ReqSetSkillOnPos& r) {
          r.Index = p;
          r.SkillId = skillId;
          r.Tp = tp;
        },
        [record, p, skillId, redraw](std::shared_ptr<LogicSer::ResSetSkillOnPos>) {
          // Placing a skill that already sits elsewhere moves it. With {0: 11, 2: 12}, placing 11
          // at position 2 finds it at 0, erases that entry and overwrites 12, leaving {2: 11}. The
          // position is noted first and erased after the loop, so the map does not change while it
          // is being walked.
          std::optional<int32_t> was;
          for (const auto& [pos, id] : record->OnPosSkill)
            if (id == skillId) {
              was = pos;
              break;
            }
          if (was) record->OnPosSkill.Erase(*was);
          record->OnPosSkill.Set(p, skillId);
          redraw();
        },
        true);
    return;
  }
  if (!held) return;
  ExtentOfTips::Confirm(kClearQuestion, [record, p, tp, redraw] {
    // The connection is fetched when the player confirms, since it may have changed while the
    // question stood open.
    SocketTcp* net = LogicService::GameNet("SkillPage: the clearing request");
    if (!net) return;
    net->SendAndListen<LogicSer::ReqSetSkillOnPos, LogicSer::ResSetSkillOnPos>(
        LogicSer::MsgId::SetSkillOnPos,
        [p, tp](LogicSer::ReqSetSkillOnPos& r) {
          // Clearing uses the same message as placing, with skill id 0.
          r.SkillId = 0;
          r.Index = p;
          r.Tp = tp;
        },
        [record, p, redraw](std::shared_ptr<LogicSer::ResSetSkillOnPos>) {
          // The model is patched through the captured record, so this works without the page;
          // redraw tests for the page itself.
          record->OnPosSkill.Erase(p);
          redraw();
        },
        true);
  }, nullptr);
}
