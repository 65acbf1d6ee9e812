/*
 * Draws one learnt skill as a list row and carries out its level-up and delete actions. Show is
 * the centre: it binds the children on first use, looks up the table row for the record's skill id
 * and fills icon, texts, buttons and mark from it. The buttons lead to LevelUp and Delete, which
 * ask the player first, then send a request, and change the player model only once the reply
 * arrives. After that the skill page, if there is one, is told to reload what depends on the
 * model.
 */
#include "pages/character/skill_slot.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "shell/items/item_show.h"
#include "table_store/cell_reader.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "pages/character/skill_page.h"
#include "protocol/logic/msg_id.h"
#include "protocol/logic/skills.h"
#include "shell/assets/resources_loader.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"
#include "tables/skills/magic.h"

namespace {

constexpr std::string_view kSkillIconRoot = "common_p/skillIcon/";
constexpr const char* kTopLevel = "技能无法继续升级";
constexpr const char* kLevelledUp = "升级成功";
constexpr const char* kTooLowToDelete = "技能等级太低，无法删除重置";
// Appended directly to the skill's name in Delete, so it is only the tail of a sentence.
constexpr const char* kDeleteQuestion = "即将被删除，但是会返还你之前消耗的一半";
// Training progress is shown up to this skill level; deleting needs a level above kLowestKept.
constexpr int32_t kLastTrainedLevel = 2;
constexpr int32_t kLowestKept = 3;

// 32-bit arithmetic as the tables use it: products and sums wrap, divisions truncate toward zero.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
// The percentage is taken of the attack and added to the base: base 10, attack 30 and percent 150
// give 4500 / 100 = 45, so 55. The product wraps before the division, so the order of the two
// steps matters for very large values.
int32_t Scaled(int32_t base, int32_t attack, int32_t percent) {
  const int32_t product = Wrap(static_cast<int64_t>(attack) * percent);
  return Wrap(static_cast<int64_t>(base) + product / 100);
}

// Null when no row has the id; the callers rely on that both to reject a record and to detect that
// a skill has no next level.
const PlanTable::Magic* MagicRow(int32_t id) { return extendOfConfig::GetConfigById<PlanTable::Magic>(id); }

SkillPage* Page() { return UIManager::GetUI<SkillPage>(UIManager::UIType::SkillPage); }

}  // namespace

// The division stays in float because to_chars then writes the shortest digits that read back as
// that same float; going through double would expose digits such as 0.9200000166893005. Fixed
// format rules out an exponent, so 1500 gives "1.5" and 2000 gives "2".
std::string SkillSlot::Seconds(int32_t delayMs) {
  const float seconds = static_cast<float>(delayMs) / 1000.0f;
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
  if (ec != std::errc()) return fmt::format("{}", seconds);
  return std::string(buffer, end);
}

// A null attribute counts as attack 0, so the range falls back to the bare Power1 and Power2. The
// first part ends with a newline even when no damage range follows it.
std::string SkillSlot::DamageLine(const PlanTable::Magic& cnf, const LogicSer::Attribute* a) {
  std::string line = fmt::format("{} 耗蓝 {} 点\t冷却{}秒\t施法距离{}\n", UtilsExtend::ColorText(cnf.MagName, "green"),
                                 cnf.CostMp, Seconds(cnf.Delay), cnf.CastRange);
  if (cnf.SkillType != 2 && cnf.EffectType == 1) {
    const int32_t atkMin = a ? a->Atkmin : 0;
    const int32_t atkMax = a ? a->Atkmax : 0;
    line += fmt::format("技能伤害{}-{}", Scaled(cnf.Power1, atkMin, cnf.FixPower1),
                        Scaled(cnf.Power2, atkMax, cnf.FixPower2));
  }
  return line;
}

Serializer::OrderedMap<int32_t, int32_t>* SkillSlot::GetCurPos() { return SkillPage::GetCurPos(); }

// Searches the map's values, which are skill ids; the keys are positions. Without a loadout map no
// skill counts as placed.
bool SkillSlot::checkSkillOnPos(int32_t skillId) {
  const Serializer::OrderedMap<int32_t, int32_t>* pos = GetCurPos();
  if (!pos) return false;
  return std::any_of(pos->begin(), pos->end(), [skillId](const auto& e) { return e.second == skillId; });
}

// Runs its lookups once per instance. A copied row starts with load_ false and empty references,
// so it finds its own children instead of drawing into the template's. Children that are not found
// stay empty, which is why Show tests each one before use.
void SkillSlot::Bind() {
  if (load_) return;
  load_ = true;
  engine::Transform* t = transform();
  skillIcon = Utils::Find<engine::Image>(t, "nameSlot");
  if (auto* on = Utils::Find<engine::Transform>(t, "nameSlot/skillOn")) skillOn = on->sceneObject();
  skillDesc = Utils::Find<engine::Text>(t, "info/desc");
  lvBtn = Utils::Find<engine::Transform>(t, "info/lvup");
  skillProgress = Utils::Find<engine::Text>(t, "info/progress");
  skillDamageText = Utils::Find<engine::Text>(t, "info/damageInfo");
  delbtn = Utils::Find<engine::Transform>(t, "del");
}

void SkillSlot::Show(std::shared_ptr<LogicSer::SkillInfo> info) {
  Bind();
  // Stored before the row lookup, since LevelUp and Delete later start from this record and look
  // its row up afresh.
  info_ = std::move(info);
  const PlanTable::Magic* cnf = info_ ? MagicRow(info_->SkillId) : nullptr;
  if (!cnf) {
    engine::EngineLog::LogError(fmt::format("SkillSlot: the learnt skill {} has no skill row; the row is left out",
                                            info_ ? info_->SkillId : 0));
    sceneObject()->SetShown(false);
    return;
  }
  if (skillProgress) {
    // Level 2 with 30 of 100 points shows "30/100"; from level 3 on the text is hidden.
    const bool trained = cnf->MagLevel <= kLastTrainedLevel;
    skillProgress->sceneObject()->SetShown(trained);
    if (trained) skillProgress->text = fmt::format("{}/{}", info_->CurExp, cnf->LvTrain);
  }
  if (skillIcon) {
    // The load callback may run after the image is gone, so it holds a reference it can test
    // instead of the raw pointer. A failed load leaves the present sprite in place.
    engine::Ref<engine::Image> target(skillIcon.get());
    ScriptHost::ResourcesLoader::Load<engine::SpriteAsset>(
        std::string(kSkillIconRoot) + cnf->Icon, [target](std::shared_ptr<engine::SpriteAsset> asset) {
          if (target && asset) target->sprite = asset->sprite;
        });
  }
  if (skillDamageText) {
    // The local shared pointer keeps the account record alive while DamageLine reads the raw
    // attribute pointer taken from it.
    const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
    skillDamageText->text = DamageLine(*cnf, role ? role->RoleAttribute.get() : nullptr);
  }
  engine::Ref<SkillSlot> self(this);
  if (delbtn) Extend::Btn(delbtn.get(), [self] {
    if (self) self->Delete();
  }, true);
  if (lvBtn) {
    // LvMagic is the id of the next level's row; when that row does not exist the button is
    // hidden.
    const bool more = MagicRow(cnf->LvMagic) != nullptr;
    lvBtn->sceneObject()->SetShown(more);
    if (more) Extend::Btn(lvBtn.get(), [self] {
      if (self) self->LevelUp();
    }, true);
  }
  if (skillDesc) skillDesc->text = cnf->Info;
  if (skillOn) skillOn->SetShown(checkSkillOnPos(info_->SkillId));
}

// Collects the costs for the confirmation window, sends the request when the player agrees and
// patches the model on the reply. The cost list serves only the window: the request carries
// nothing but the old skill id.
void SkillSlot::LevelUp() {
  // The callbacks share this record, so the reply changes the skill that was asked about even if
  // the row is gone or shows another one by then.
  const std::shared_ptr<LogicSer::SkillInfo> info = info_;
  const PlanTable::Magic* cnf = info ? MagicRow(info->SkillId) : nullptr;
  if (!cnf) return;
  const PlanTable::Magic* next = MagicRow(cnf->LvMagic);
  if (!next) {
    ExtentOfTips::Fly(kTopLevel);
    return;
  }
  ItemList costs;
  for (const std::string& cell : cnf->LvItem) {
    // An unreadable cost cell is logged and left out; the window still opens with the remaining
    // costs.
    auto parts = PlanTable::LenientPair(cell);
    if (!parts) {
      engine::EngineLog::LogError(fmt::format("SkillSlot: skill {} has the unreadable level-up cost \"{}\"", cnf->Id, cell));
      continue;
    }
    auto item = std::make_shared<LogicSer::Item>();
    item->ItemId = parts->first;
    item->Count = parts->second;
    item->ItemType = ItemShow::GetItemType(item->ItemId);
    costs.push_back(std::move(item));
  }
  // Plain ids go into the callbacks, so none of them keeps a pointer into the skill table.
  const int32_t oldId = cnf->Id;
  const int32_t newId = next->Id;
  engine::Ref<SkillSlot> self(this);
  TipsManager::GetInstance().ItemShowWindows(
      costs, "升级" + cnf->MagName + "至" + next->MagName + "需要下列道具",
      [self, info, oldId, newId] {
        SocketTcp* net = LogicService::GameNet("SkillSlot: the skill level request");
        if (!net) return;
        net->SendAndListen<LogicSer::ReqLevelUpSkill, LogicSer::ResLevelUpSkill>(
            LogicSer::MsgId::LevelUpSkill, [oldId](LogicSer::ReqLevelUpSkill& r) { r.SkillId = oldId; },
            [self, info, oldId, newId](std::shared_ptr<LogicSer::ResLevelUpSkill>) {
              // Loadouts refer to skills by id, and each level has its own id. If 1001 becomes
              // 1002, every position entry still holding 1001 would point at the old level, so the
              // loadouts are rewritten too.
              if (const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo) {
                for (const auto& record : role->OnPosSkill) {
                  if (!record) continue;
                  for (auto& [pos, id] : record->OnPosSkill)
                    if (id == oldId) {
                      id = newId;
                      // Leaves only the present loadout; the outer loop goes on to the next one.
                      break;
                    }
                }
              }
              // The record must have its new id before Show, which reads the table row through it.
              // The loadouts must be patched by then as well, because Show searches the one in use
              // for the new id and would otherwise switch the placed mark off.
              info->SkillId = newId;
              if (self) self->Show(info);
              if (SkillPage* page = Page()) {
                page->loadPosList();
                page->flashSkillList();
              }
              ExtentOfTips::Fly(kLevelledUp);
            },
            true);
      },
      [] {});
}

// Refuses low levels, asks for confirmation, then removes the skill from the loadouts and the
// skill list on the reply. The refund named in the question is not booked here: no item amount is
// touched.
void SkillSlot::Delete() {
  const std::shared_ptr<LogicSer::SkillInfo> info = info_;
  const PlanTable::Magic* cnf = info ? MagicRow(info->SkillId) : nullptr;
  if (!cnf) return;
  if (cnf->MagLevel <= kLowestKept) {
    ExtentOfTips::Fly(kTooLowToDelete);
    return;
  }
  const int32_t skillId = cnf->Id;
  engine::Ref<SkillSlot> self(this);
  ExtentOfTips::Confirm(cnf->MagName + kDeleteQuestion, [self, info, skillId] {
    SocketTcp* net = LogicService::GameNet("SkillSlot: the skill delete request");
    if (!net) return;
    net->SendAndListen<LogicSer::ReqDelSkill, LogicSer::ResDelSkill>(
        LogicSer::MsgId::DelSkill, [skillId](LogicSer::ReqDelSkill& r) { r.SkillId = skillId; },
        [self, info, skillId](std::shared_ptr<LogicSer::ResDelSkill>) {
          // The row hides itself, so below only the position list is reloaded and not the whole
          // skill list.
          if (self) self->sceneObject()->SetShown(false);
          if (const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo) {
            for (const auto& record : role->OnPosSkill) {
              if (!record) continue;
              // Positions are gathered first and erased afterwards, because erasing inside the
              // range loop could invalidate the iterator it runs on. Unlike the level-up, this
              // handles several positions holding the same skill in one loadout.
              std::vector<int32_t> held;
              for (const auto& [pos, id] : record->OnPosSkill)
                if (id == skillId) held.push_back(pos);
              for (int32_t pos : held) record->OnPosSkill.Erase(pos);
            }
            // Compares pointers, not skill ids, so it relies on the row having been given the very
            // record that the role's list holds.
            std::erase(role->SkillList, info);
          }
          if (SkillPage* page = Page()) page->loadPosList();
        },
        true);
  }, nullptr);
}
