/*
 * Shows how full the hero experience ball is and lists the unlocked heroes it can be released to.
 * Redraw paints everything from the shared ServerData::roleInfo, and the page keeps no numbers of
 * its own. Release and Upgrade each send a request; the reply is written into the shared records
 * first, and then the page and the battle page's bar are refreshed from them. Replies may arrive
 * after the page is gone, so the callbacks hold a reference and test it before touching the page.
 */
#include "battle/xiang_lu_page.h"

#include <string>

#include <fmt/format.h>

#include "battle/battle_page.h"
#include "config/config_manager.h"
#include "config/extend_cells.h"
#include "config/rows/furnace.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "engine/ui/tween_shortcuts.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "net/player/server_data.h"
#include "services/logic_service.h"
#include "protocol/logic/movement.h"
#include "protocol/logic/msg_id.h"
#include "shell/ui/tips_manager.h"
#include "shell/ui/ui_manager.h"
#include "state/hero_records.h"

namespace {

constexpr float kBarSeconds = 0.5f;


// Does nothing when there is no battle page to be had, so the reply handlers can call it
// unconditionally.
void FlashBattleBar() {
  if (BattlePage* page = UIManager::GetUI<BattlePage>(UIManager::UIType::BattlePage)) page->FlashDanLuExp();
}

}  // namespace

void XiangLuPage::OnWake() {
  engine::Transform* self = transform();
  expBarVal = Utils::Find<engine::Image>(self, "page/expBar/val");
  expText = Utils::Find<engine::Text>(self, "page/expBar/Text");
  heroListNode = Utils::Find<engine::Transform>(self, "page/heroList");
  if (engine::Transform* list = heroListNode.get()) {
    auto* row = UtilsExtend::TryFindComponent<engine::RowStack>(list);
    row->stretchWidth = false;
    row->stretchHeight = false;
    row->alignChildren = engine::TextAlign::MiddleCenter;
  }
  if (engine::Transform* bg = Utils::Find<engine::Transform>(self, "bg")) {
    engine::Ref<engine::SceneObject> page(sceneObject());
    Extend::Btn(bg, [page] {
      if (page) page->SetShown(false);
    });
  }
}

void XiangLuPage::OnActivate() {
  Redraw();
  UIManager::PostPageShown(sceneObject());
}

void XiangLuPage::Redraw() {
  // The local shared pointer keeps this record alive to the end of the redraw, even if roleInfo is
  // replaced meanwhile.
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  if (!role) return;
  engine::Ref<XiangLuPage> self(this);
  if (engine::Transform* list = heroListNode.get()) {
    int index = 0;
    // The index advances only for unlocked heroes, so the rows stay packed: if just the second and
    // fourth ids are unlocked, they take rows 0 and 1.
    for (int32_t id = kFirstHero; id <= kLastHero; ++id) {
      // The hero lookup makes the record of an unlocked hero the first time it is asked for.
      if (!HeroRecords::GetHeroData(id)) continue;
      // Tested inside the loop so that an empty list is reported only when there is a hero to
      // show.
      if (list->childTotal() == 0) {
        engine::EngineLog::LogError("XiangLuPage: the hero list has no row template");
        break;
      }
      index = UtilsExtend::ReloadViewListWithOldChild(list, index, [&](engine::Transform* row) {
        if (auto* text = Utils::Find<engine::Text>(row, "Text")) text->text = std::to_string(id);
        // The id is captured by value, and the button is set again on each redraw, so a reused row
        // releases to the hero it currently shows.
        Extend::Btn(row, [self, id] {
          if (XiangLuPage* page = self.get()) page->Release(id);
        }, true);
      });
    }
    // No hero unlocked: no row is left over from an earlier showing.
    if (index == 0) UtilsExtend::CloseAllChild(list, false);
  }

  // An empty ball size shows an empty bar instead of dividing by it.
  const float fill = role->HeroExpBallMax > 0
                         ? static_cast<float>(role->HeroExpBall) / static_cast<float>(role->HeroExpBallMax)
                         : 0.0f;
  // A ball of 30 out of 120 fills the bar to 0.25; without the casts above, integer division would
  // give 0 until the ball is full. The old tween is stopped first, or two of them would pull the
  // bar towards different values.
  if (engine::Image* bar = expBarVal.get()) {
    engine::Tweens::Kill(bar);
    engine::TweenFillPart(bar, fill, kBarSeconds);
  }
  if (engine::Text* text = expText.get()) {
    // A level without a furnace row counts as the highest one, and the label then replaces the
    // numbers. Upgrade makes the same lookup before it offers anything.
    const bool hasRow = extendOfConfig::GetConfigById<PlanTable::Furnace>(role->HeroExpBallLevel) != nullptr;
    text->text = hasRow ? fmt::format("{0}/{1}", role->HeroExpBall, role->HeroExpBallMax) : std::string(kMaxLevel);
    Extend::Btn(text->transform(), [self] {
      if (XiangLuPage* page = self.get()) page->Upgrade();
    }, true);
  }
}

void XiangLuPage::Release(int32_t heroId) {
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  if (!role) return;
  // Checked against the local record to spare a request: 119 of 120 only shows the tip, 120 of 120
  // goes to the server.
  if (role->HeroExpBall < role->HeroExpBallMax) {
    ExtentOfTips::Fly(std::string(kNotFull));
    return;
  }
  SocketTcp* net = LogicService::GameNet("XiangLuPage: the release of the ball");
  if (!net) return;
  engine::Ref<XiangLuPage> self(this);
  net->SendAndListen<LogicSer::ReqReleaseYuShenExpBall, LogicSer::ResReleaseYuShenExpBall>(
      LogicSer::MsgId::ReleaseYuShenExpBall, [heroId](LogicSer::ReqReleaseYuShenExpBall& r) { r.HeroId = heroId; },
      [self](std::shared_ptr<LogicSer::ResReleaseYuShenExpBall> res) {
        if (!res) return;
        // Level and experience are taken from the reply as they are, for the hero the reply names
        // and not the one that was tapped.
        if (auto hero = HeroRecords::GetHeroData(res->HeroId)) {
          hero->Level = res->Level;
          hero->Exp = res->ExpNum;
        } else {
          engine::EngineLog::LogError("XiangLuPage: the release reply names hero " + std::to_string(res->HeroId) +
                                      ", which is not unlocked; its record is left alone");
        }
        // Read afresh because the record may have been replaced or dropped while the request was
        // under way. It must be zeroed before Redraw, which would otherwise paint the full ball
        // again.
        if (ServerData::roleInfo) ServerData::roleInfo->HeroExpBall = 0;
        if (XiangLuPage* page = self.get()) page->Redraw();
        FlashBattleBar();
        ExtentOfTips::Fly(std::string(kReleased));
      },
      false);
}

void XiangLuPage::Upgrade() {
  const std::shared_ptr<LogicSer::AccountInfo> role = ServerData::roleInfo;
  if (!role) return;
  const auto* row = extendOfConfig::GetConfigById<PlanTable::Furnace>(role->HeroExpBallLevel);
  if (!row) {
    engine::EngineLog::LogError("XiangLuPage: no censer row for level " + std::to_string(role->HeroExpBallLevel) +
                                "; nothing to upgrade");
    if (engine::Text* text = expText.get()) text->text = std::string(kMaxLevel);
    return;
  }
  ItemList items;
  for (auto& item : Extend::ItemList(row->Needitem))
    if (item) items.push_back(std::move(item));
  engine::Ref<XiangLuPage> self(this);
  TipsManager::GetInstance().ItemShowWindows(
      items, std::string(kUpgradeLine),
      [self] {
        // The request leaves only from this callback of the window, so opening the window changes
        // nothing. The connection is looked up now because the window may have stayed open for a
        // while.
        SocketTcp* net = LogicService::GameNet("XiangLuPage: the censer upgrade");
        if (!net) return;
        net->SendAndListen<LogicSer::ReqLevelUpYuanShenExpBall, LogicSer::ResLevelUpYuanShenExpBall>(
            LogicSer::MsgId::LevelUpYuanShenExpBall,
            [self](std::shared_ptr<LogicSer::ResLevelUpYuanShenExpBall> res) {
              if (!res || !ServerData::roleInfo) return;
              // The new capacity comes from the reply, while the level is counted up here, so each
              // reply must be applied exactly once. The charge stays as it was: a ball at 100/100
              // whose capacity grows to 150 shows 100/150, and Release refuses it until it fills
              // again.
              ServerData::roleInfo->HeroExpBallMax = res->Max;
              ServerData::roleInfo->HeroExpBallLevel += 1;
              FlashBattleBar();
              if (XiangLuPage* page = self.get()) page->Redraw();
            },
            true);
      },
      [] {});
}
