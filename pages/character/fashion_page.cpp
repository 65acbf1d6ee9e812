/*
 * Lists the owned appearances of one kind and lets the player wear one or take it off. A tab picks
 * a Kind, a table of texts and a picture source, and LoadList combines it with the player model's
 * records into rows, so the kinds differ only in their tables. Loading also notes the worn record
 * in onInfo, which the reply handler of WearOrTakeOff needs to clear the old Used flag. The row
 * buttons keep pointers to the tables, which is why these are static.
 */
#include "pages/character/fashion_page.h"

#include <fmt/format.h>

#include "config/extend_cells.h"
#include "config/config_manager.h"
#include "table_store/cell_reader.h"
#include "engine/core/engine_log.h"
#include "engine/ui/toggle.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "net/request/socket_tcp.h"
#include "services/logic_service.h"
#include "pages/character/page_parts.h"
#include "protocol/logic/items.h"
#include "protocol/logic/msg_id.h"
#include "shell/assets/resources_loader.h"
#include "shell/host_widgets/src_animator.h"
#include "shell/items/item_show_cell.h"
#include "shell/ui/tips_manager.h"
#include "tables/items/exterior.h"
#include "shell/ui/ui_manager.h"

namespace {

using Sprites = std::vector<engine::SpritePtr>;

// Every sprite of the atlas folder + the row's picture name, in frame order.
std::function<Sprites(const PlanTable::Exterior&)> AtlasPicture(std::string folder) {
  // The folder is moved into the returned function, so it outlives this call. With folder
  // "ring_p/" and Effects "a" the atlas "ring_p/a" is loaded; a null result becomes an empty list.
  return [folder = std::move(folder)](const PlanTable::Exterior& row) {
    auto sprites = ScriptHost::ResourcesLoader::LoadAtlas(folder + row.Effects);
    return sprites ? *sprites : Sprites();
  };
}

// A frame has a single picture, wrapped in a list of one to fit the same signature as the atlas
// kinds. Without a picture the list is empty, not a list holding null.
Sprites FramePicture(const PlanTable::Exterior& row) {
  engine::SpritePtr sprite = ScriptHost::ResourcesLoader::GetRoleFrameImage(row.Effects);
  if (!sprite) return {};
  return {sprite};
}

LogicSer::Attribute BonusOf(const PlanTable::Exterior& row) {
  LogicSer::Attribute bonus;
  // Each cell gives one attribute and its amount. A cell that yields no pair is skipped, and the
  // others still count.
  for (const std::string& cell : row.Attribute1)
    if (auto pair = PlanTable::LenientPair(cell)) Extend::Add(bonus, pair->first, pair->second);
  return bonus;
}

// A null row, a missing child and a missing component all give null, so callers need one test. The
// reply handler relies on this, as its row may be gone by then.
engine::Toggle* ToggleOf(engine::Transform* row) {
  engine::Transform* node = row ? row->Find("toggle") : nullptr;
  return node ? node->sceneObject()->GetComponent<engine::Toggle>() : nullptr;
}

// Unlike ToggleOf, this needs a row that is not null; a missing child is simply passed over.
void SetChildText(engine::Transform* row, const char* child, std::string value) {
  if (engine::Transform* node = row->Find(child)) PageParts::SetText(node->sceneObject()->GetComponent<engine::Text>(), std::move(value));
}

}  // namespace

// ---- the list routine ----

void FashionList::BindList() {
  if (bound_) return;
  bound_ = true;
  fashionLayoutContent = Utils::Find<engine::Transform>(transform(), "FrameView/Viewport/Content");
  attributeContent = Utils::Find<engine::Text>(transform(), "Attribute");
}

void FashionList::LoadList(const Kind& kind) {
  BindList();
  PageParts::HideChildren(fashionLayoutContent.get());
  // Cleared before the early returns, so a load that stops there does not keep the worn record of
  // the list shown before.
  onInfo = nullptr;
  attributeVal = nullptr;
  const auto& role = ServerData::roleInfo;
  if (!role || !fashionLayoutContent) return;
  if (fashionLayoutContent->childTotal() == 0) {
    engine::EngineLog::LogError("appearance list: the list has no row template");
    return;
  }
  // Read once, so all rows are measured against the same moment.
  const int64_t now = UtilsExtend::CurTimeOfSeconds();
  engine::Ref<FashionList> self(this);
  int index = 0;
  for (const std::shared_ptr<LogicSer::FashionInfo>& record : role->FashionList) {
    if (!record) continue;
    const PlanTable::Exterior* row = extendOfConfig::GetConfigById<PlanTable::Exterior>(record->FId);
    if (!row) {
      engine::EngineLog::LogError(fmt::format("appearance list: owned appearance {} has no appearance row; left out", record->FId));
      continue;
    }
    // The kind is known only from the row, so the error above is logged for an owned record of
    // whatever kind, not just the one being listed.
    if (row->Type1 != kind.type1) continue;
    // The returned index is the place for the next row, so after the loop it equals the number of
    // rows and serves as the count in the summary.
    index = UtilsExtend::ReloadViewListWithOldChild(fashionLayoutContent.get(), index, [&](engine::Transform* line) {
      SetChildText(line, "Name", row->Name);
      if (engine::Transform* image = line->Find("Image")) {
        auto* animator = UtilsExtend::TryFindComponent<SrcAnimator>(image);
        animator->SetClips(kind.picture ? kind.picture(*row) : Sprites(), 10, true)->setNativeSize(1);
      }
      // With EndTime 1000, a list drawn at 1000 has 0 left and shows kExpired, while one drawn at
      // 999 still shows remaining time. WearOrTakeOff uses the same bound.
      const int64_t left = record->EndTime - now;
      SetChildText(line, "Time", left <= 0 ? std::string(kExpired) : "剩余 " + UtilsExtend::GetDay(left) + " 到期");
      if (engine::Toggle* toggle = ToggleOf(line)) toggle->SetTurnedOnQuietly(record->Used);
      auto bonus = std::make_shared<LogicSer::Attribute>(BonusOf(*row));
      // onInfo and attributeVal are set together, so the summary describes the worn record. Should
      // several records of the kind be marked Used, the last one listed wins.
      if (record->Used) {
        onInfo = record;
        attributeVal = bonus;
      }
      const std::string bonusText = extendItemShowCell::GetAttributeText(*bonus, "\n");
      SetChildText(line, "Attribute", bonusText);
      engine::Ref<engine::Transform> lineRef(line);
      // Only the address is kept, since the button runs long after this call. The Kind passed in
      // must therefore outlive the rows: the static tables do, a temporary would not.
      const Kind* kindOf = &kind;
      Extend::Btn(line, [self, kindOf, record, lineRef, bonusText] {
        if (self) self->WearOrTakeOff(*kindOf, record, lineRef, bonusText);
      }, true);
    });
  }
  if (attributeContent) {
    if (attributeVal) {
      const std::string worn = UtilsExtend::ColorText(extendItemShowCell::GetAttributeText(*attributeVal, "\t"), "green");
      // The format comes from the table at run time, hence fmt::runtime. {0} takes the row count
      // and {1} the coloured bonus; summaryNone may use {0} only.
      attributeContent->text = fmt::format(fmt::runtime(kind.summaryWorn), index, worn);
    } else {
      attributeContent->text = fmt::format(fmt::runtime(kind.summaryNone), index);
    }
  }
}

void FashionList::WearOrTakeOff(const Kind& kind, const std::shared_ptr<LogicSer::FashionInfo>& record,
                                engine::Ref<engine::Transform> row, const std::string& bonusText) {
  // The time is read again at the tap, because a piece can expire while the list stays open. An
  // expired one can be neither worn nor taken off.
  if (UtilsExtend::CurTimeOfSeconds() >= record->EndTime) {
    ExtentOfTips::Fly(kExpiredTip);
    return;
  }
  // Fixed at the tap and carried through to the reply, so the question, the toggle and the flags
  // all follow the same direction.
  const bool takeOff = record->Used;
  const std::string question = takeOff ? std::string(kind.takeOffQuestion) : kind.wearQuestion + bonusText;
  engine::Ref<FashionList> self(this);
  ExtentOfTips::Confirm(question, [self, record, row, takeOff] {
    SocketTcp* net = LogicService::GameNet("appearance");
    if (!net) return;
    const int32_t fid = record->FId;
    net->SendAndListen<LogicSer::ReqChangeFashionWearing, LogicSer::ResChangeFashionWearing>(
        LogicSer::MsgId::ChangeFashionWearing, [fid](LogicSer::ReqChangeFashionWearing& req) { req.Cnf = fid; },
        [self, record, row, takeOff](std::shared_ptr<LogicSer::ResChangeFashionWearing>) {
          if (engine::Toggle* toggle = ToggleOf(row.get())) toggle->SetTurnedOn(!takeOff);
          if (self) {
            // The old flag is cleared before the new one is set. With B worn and A tapped, B
            // becomes unused, onInfo moves to A and A is marked below; taking A off leaves onInfo
            // null.
            if (self->onInfo) self->onInfo->Used = false;
            self->onInfo = takeOff ? nullptr : record;
          }
          // Outside the self check, because the record is shared with the player model and must
          // follow the reply even when the page is gone.
          record->Used = !takeOff;
        },
        true);
  }, nullptr);
}

// ---- frames, wings, air swirls, footprints ----

const FashionList::Kind* BianKuang::KindOf(FashionKind kind) {
  // The entries must stand in the order of FashionKind, whose value is the array index. The type1
  // numbers are separate: ChiBang is 1 in the enumeration, but its entry has type1 3.
  static const Kind kinds[] = {
      {1, FramePicture, "当前拥有{0}个边框\n边框拥有属性:{1}", "当前拥有{0}个边框\n未穿戴任何边框",
       "是否卸载该边框，你将失去边框带来的属性", "是否穿戴该边框，将获得炫酷外观和"},
      {3, AtlasPicture("common_p/wing/"), "当前拥有{0}个翅膀\n翅膀拥有属性:{1}", "当前拥有{0}个翅膀\n未穿戴任何翅膀",
       "是否卸载该翅膀，你将失去翅膀带来的属性", "是否穿戴该翅膀，将获得炫酷外观和"},
      {2, AtlasPicture("common_p/air/"), "当前拥有{0}个气旋\n气旋拥有属性:{1}", "当前拥有{0}个气旋\n未穿戴任何气旋",
       "是否卸载该气旋，你将失去气旋带来的属性", "是否穿戴该气旋，将获得炫酷外观和"},
      {5, AtlasPicture("ring_p/"), "当前拥有{0}个足迹\n足迹拥有属性:{1}", "当前拥有{0}个足迹\n未穿戴任何足迹",
       "是否卸载该足迹，你将失去足迹带来的属性", "是否穿戴该足迹，将获得炫酷外观和"},
  };
  // As size_t a negative value becomes very large, so one comparison covers both ends: -1 and 4
  // both give null.
  const auto i = static_cast<size_t>(kind);
  return i < std::size(kinds) ? &kinds[i] : nullptr;
}

void BianKuang::LoadPage(FashionKind kind) {
  const Kind* table = KindOf(kind);
  if (!table) {
    engine::EngineLog::LogError(fmt::format("appearance list: no kind {}", static_cast<int32_t>(kind)));
    return;
  }
  LoadList(*table);
}

// ---- titles ----

const FashionList::Kind& ChengHao::TitleKind() {
  static const Kind kind{4, AtlasPicture("common_p/title/"), "当前拥有{0}个称号\n称号拥有属性:{1}",
                         "当前拥有{0}个称号\n未穿戴任何称号", "是否卸载该称号，你将失去称号带来的属性",
                         "是否穿戴该称号，将获得炫酷外观和"};
  return kind;
}

void ChengHao::OnActivate() {
  LoadList(TitleKind());
  UIManager::PostPageShown(sceneObject());
}

// ---- the window ----

void FashionPage::OnActivate() {
  // The hub that opens the window posts its notice (GamePlay::OpenPage).
  if (!bound_) Bind();
}

void FashionPage::Bind() {
  bound_ = true;
  engine::Transform* t = transform();
  engine::Ref<engine::Transform> normal = Utils::Find<engine::Transform>(t, "Normal");
  engine::Ref<engine::Transform> titles = Utils::Find<engine::Transform>(t, "ChengHao");
  auto show = [](const engine::Ref<engine::Transform>& node, bool on) {
    if (node) node->sceneObject()->SetShown(on);
  };
  auto kindTab = [normal, show](const char* label, BianKuang::FashionKind kind) {
    return PageParts::Tab{label, [normal, show, kind](bool on) {
                            // The four list tabs share "Normal", so leaving one hides nothing; the
                            // tab turned on reloads the page with its own kind.
                            if (!on) return;
                            show(normal, true);
                            BianKuang* list = normal ? normal->sceneObject()->GetComponent<BianKuang>() : nullptr;
                            if (list) list->LoadPage(kind);
                            else engine::EngineLog::LogError("appearance window: \"Normal\" carries no BianKuang");
                          }};
  };
  std::vector<PageParts::Tab> tabs{
      kindTab("边框", BianKuang::FashionKind::BianKuang),
      kindTab("气旋", BianKuang::FashionKind::QiXuan),
      kindTab("翅膀", BianKuang::FashionKind::ChiBang),
      kindTab("足迹", BianKuang::FashionKind::JiaoDi),
      {"称号", [normal, titles, show](bool on) {
         // This tab acts in both directions: turning it on swaps "Normal" for the titles, and
         // turning it off swaps them back, which the list tabs count on because they never hide
         // the titles.
         show(normal, !on);
         show(titles, on);
       }},
  };
  if (engine::Transform* bar = Utils::Find<engine::Transform>(t, "btnGroup")) PageParts::BuildTabs(bar, tabs);
}
