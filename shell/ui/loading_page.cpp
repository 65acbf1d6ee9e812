// The interface manager's loading page and the doors to the game entry (GameEntry, on the
// module's top floor), which runs the game login and the loading sequence on it.
#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "engine/ui/image.h"
#include "engine/ui/tween.h"
#include "engine/ui/tween_shortcuts.h"
#include "shell/assets/resources_loader.h"
#include "shell/ui/ui_manager.h"
#include "shell/ui/ui_doors.h"

namespace {

constexpr float kBarSeconds = 0.2f;

void LogError(const std::string& line) { engine::EngineLog::LogError("UIManager: " + line); }

}  // namespace

// Returns null after logging when either the template or its copy is missing, so callers test the
// result and carry on with the other pages.
engine::SceneObject* UIManager::MakePage(const std::string& path, engine::Transform* parent) {
  std::shared_ptr<engine::ObjectTemplate> prefab = ScriptHost::ResourcesLoader::LoadPrefab(path);
  engine::SceneObject* page = prefab ? prefab->Instantiate(parent) : nullptr;
  if (!page) LogError("the page \"" + path + "\" could not be made; it is left out");
  return page;
}

void UIManager::MakeMainPage(const char* path, UIType type, bool hidden) {
  if (engine::Transform* group = uiGroup.get()) {
    if (engine::SceneObject* page = MakePage(path, group)) SetUI(page, type, hidden);
  }
  // Runs whether or not the page was made: a step that fails must still be counted, or completeCnt
  // would never reach loadingCnt and the run would not end.
  BindBottomBar(type);
  CompleteOneLoading();
}

engine::Image* UIManager::LoadingBar() const {
  engine::SceneObject* page = loadingPage.get();
  engine::Transform* bar = page ? page->transform()->Find("bar/val") : nullptr;
  return bar ? bar->sceneObject()->GetComponent<engine::Image>() : nullptr;
}

void UIManager::ShowLoadingPage() {
  engine::SceneObject* page = loadingPage.get();
  if (!page) {
    LogError("there is no loading page");
    return;
  }
  // Read before SetShown, so that the loading notice is posted on the change from hidden to shown
  // and not again when a later step shows a page that is already up.
  const bool shown = page->ownShown();
  page->SetShown(true);
  page->transform()->MoveToLast();
  if (!shown) engine::Notices::Post(engine::Notices::kLoading, kLoadingLine);
}

void UIManager::EnterGame() { UIDoors::enterGame(*this); }

void UIManager::StartLoadingPage() { StartRoutine(loadAllPage()); }

engine::FrameRoutine UIManager::loadAllPage() { return UIDoors::loadAllPage(*this); }

void UIManager::CompleteOneLoading() {
  // Also keeps the division below from having zero as its divisor.
  if (loadingCnt <= 0) {
    engine::EngineLog::LogWarning("UIManager: a load finished outside a loading run is not counted");
    return;
  }
  ++completeCnt;
  if (engine::Image* bar = LoadingBar()) {
    engine::Tweens::Kill(bar);
    engine::TweenFillPart(bar, static_cast<float>(completeCnt) / static_cast<float>(loadingCnt), kBarSeconds);
  }
  if (completeCnt < loadingCnt) return;
  // The callback is taken out and both counters are cleared before it runs, so it may start a new
  // run that counts from zero. Assigning null matters because a moved-from function has no
  // specified content.
  std::function<void()> done = std::move(completLoading);
  completLoading = nullptr;
  loadingCnt = 0;
  completeCnt = 0;
  if (done) done();
}
