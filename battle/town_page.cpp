/*
 * Fills the tab list of a town from its config row and switches between the service pages below
 * it. Each activation runs Rebuild, which needs curTown set beforehand and the nodes that OnWake
 * looked up. It hides the optional pages, refills the rows and opens the shop; after that the
 * toggles' listeners drive ShowService, which gets its page from ServicePage. Rebuild leaves the
 * number of rows in use in usedRows_, and OnLevelUp relies on it to hide the rest.
 */
#include "battle/town_page.h"

#include <memory>
#include <vector>

#include "config/config_manager.h"
#include "config/rows/game_town.h"
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/object_template.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "foundation/event_manager.h"
#include "foundation/extend.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "shell/assets/resources_loader.h"
#include "shell/ui/ui_manager.h"

namespace {

void LogError(const std::string& line) { engine::EngineLog::LogError("TownPage: " + line); }

// Both texts point at literals or static constants, so a listener may keep a copy of the page name
// after the vector of tabs is gone.
struct Tab {
  const char* label;
  std::string_view page;
  bool gated;  // behind the unlock gate of the blacksmith feature
};

}  // namespace

void TownPage::OnWake() {
  instance = engine::Ref<TownPage>(this);
  tabList_ = Utils::Find<engine::Transform>(transform(), "btnGroup/Viewport/Content");
  contentView_ = Utils::Find<engine::Transform>(transform(), "contentView");
  EventManager::Add(EventManager::EType::LevelUp, EventListener(this, &TownPage::OnLevelUp));
}

void TownPage::OnActivate() {
  Rebuild();
  UIManager::PostPageShown(sceneObject());
}

void TownPage::OnTeardown() {
  EventManager::Remove(EventManager::EType::LevelUp, EventListener(this, &TownPage::OnLevelUp));
  // Another hub may have taken over the static reference in its own OnWake; only the current
  // holder clears it.
  if (instance.get() == this) instance = engine::Ref<TownPage>();
}

engine::Transform* TownPage::ServicePage(std::string_view name, bool mount) {
  engine::Transform* view = contentView_.get();
  if (!view) return nullptr;
  // An existing child wins, so a page is loaded at most once; a failed name goes into missing_ and
  // is neither loaded nor logged again.
  if (engine::Transform* page = view->Find(name)) return page;
  if (!mount || missing_.count(name)) return nullptr;
  auto tpl = ScriptHost::ResourcesLoader::LoadPrefab("town/" + std::string(name));
  engine::SceneObject* made = tpl ? tpl->Instantiate(view) : nullptr;
  if (!made) {
    LogError("no service page " + std::string(name) + ", neither in the hub nor as a template");
    missing_.emplace(name);
    return nullptr;
  }
  // The lookup above finds pages by this name. Without it every turn of the tab would make another
  // copy.
  made->name = std::string(name);
  return made->transform();
}

void TownPage::ShowService(std::string_view name, bool on) {
  // Passing on as the mount flag means that hiding a page never loads it first.
  if (engine::Transform* page = ServicePage(name, on)) page->sceneObject()->SetShown(on);
}

void TownPage::Rebuild() {
  const auto* town = extendOfConfig::GetConfigById<PlanTable::GameTown>(curTown);
  if (!town) {
    engine::EngineLog::LogWarning("TownPage: no town " + std::to_string(curTown));
    return;
  }
  engine::Transform* content = tabList_.get();
  if (!content) return;
  if (content->childTotal() == 0) {
    LogError("the tab list has no row template");
    return;
  }
  UtilsExtend::CloseAllChild(content, false);
  for (std::string_view page : {kStrength, kStorage, kRefine})
    if (engine::Transform* node = ServicePage(page, false)) node->sceneObject()->SetShown(false);

  // The order here is the order of the rows. A town with storage and refining but no blacksmith
  // gets three tabs, and only the last is gated.
  std::vector<Tab> tabs{{"商店", kShop, false}};
  if (town->Storage) tabs.push_back({"仓库", kStorage, false});
  if (town->CanStrength) tabs.push_back({"铁匠铺", kStrength, true});
  if (town->HasEquipRefine) tabs.push_back({"神秘人", kRefine, true});

  engine::Ref<TownPage> self(this);
  engine::Toggle* first = nullptr;
  int index = 0;
  for (const Tab& tab : tabs) {
    index = UtilsExtend::ReloadViewListWithOldChild(content, index, [&](engine::Transform* row) {
      if (auto* text = Utils::Find<engine::Text>(row, "Text")) text->text = tab.label;
      Extend::SetLockOff(row);  // a reused row may carry the mark of an earlier town's tab
      auto* toggle = row->sceneObject()->GetComponent<engine::Toggle>();
      if (!toggle) {
        LogError(std::string("the tab ") + tab.label + " has no toggle");
        return;
      }
      // A reused row still has the listener of the previous rebuild, which would go on switching
      // that tab's page.
      toggle->valueChanged.ClearListeners();
      toggle->SetTurnedOnQuietly(false);
      const std::string_view page = tab.page;
      toggle->valueChanged.AddListener([self, page](bool on) {
        if (TownPage* hub = self.get()) hub->ShowService(page, on);
      });
      if (!first) first = toggle;
      if (tab.gated)
        if (UIManager* ui = UIManager::instance.get())
          ui->CheckUnlockSystem(row, UIManager::SystemType::EquipStrength, true);
    });
  }
  usedRows_ = index;
  // The shop opens on every showing, whether or not its toggle was on already.
  if (first) first->SetTurnedOnQuietly(true);
  ShowService(kShop, true);
}

void TownPage::OnLevelUp() {
  engine::Ref<TownPage> self(this);
  // The unlock gates' own listeners run after this one; the correction waits for them.
  UIManager::NewTask(0, [self] {
    TownPage* hub = self.get();
    engine::Transform* content = hub ? hub->tabList_.get() : nullptr;
    if (!content) return;
    // With four rows in the list and two in use, this hides children 2 and 3.
    for (int i = hub->usedRows_; i < content->childTotal(); ++i) content->NthChild(i)->sceneObject()->SetShown(false);
  });
}
