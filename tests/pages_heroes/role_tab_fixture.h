// What the hero and skill page tests share: the page harness with a game connection whose
// refusals close the mask, the role window made from its template under the page group with one
// of its tabs shown, taps through the input path and the newest toast.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "config/config_manager.h"
#include "engine/core/event_router.h"
#include "engine/core/scene_object.h"
#include "net/request/error_policy.h"
#include "shell/assets/resources_loader.h"
#include "shell/ui/ui_manager.h"
#include "tests/support/page/page_harness.h"

namespace roletab {

class RoleTabTest : public ::testing::Test {
 protected:
  harness::PageHarness h;
  engine::SceneObject* roleWindow = nullptr;
  engine::SceneObject* page = nullptr;  // the tab page shown

  void SetUp() override {
    PlanTable::ConfigManager::GetInstance();
    h.ClearLogs();
    // Refusals as the game connection shows them: the mask closes, no reply handler runs.
    Extend::RegisterErrorMsg(h.Connect(harness::PageHarness::Connection::Game), nullptr);
    h.Step(20);
  }

  // The role window made under the page group, then the tab page at node (under the window)
  // shown by its toggle (under "page/titleBtnGroup"); null when either is missing.
  engine::SceneObject* OpenTab(const std::string& node, const std::string& toggle) {
    auto tmpl = ScriptHost::ResourcesLoader::LoadPrefab("role/rolePage");
    EXPECT_TRUE(tmpl);
    if (!tmpl) return nullptr;
    roleWindow = tmpl->Instantiate(UIManager::instance->uiGroup.get());
    h.Step(20);
    engine::Transform* tab = roleWindow->transform()->Find(node);
    engine::Transform* button = roleWindow->transform()->Find("page/titleBtnGroup/" + toggle);
    EXPECT_TRUE(tab && button) << node;
    if (!tab || !button) return nullptr;
    page = tab->sceneObject();
    EXPECT_TRUE(Tap(button->sceneObject()));
    EXPECT_TRUE(page->shownInTree());
    return page;
  }

  engine::SceneObject* At(const std::string& path) const {
    engine::Transform* t = page ? page->transform()->Find(path) : nullptr;
    return t ? t->sceneObject() : nullptr;
  }
  static bool Shown(const engine::SceneObject* go) { return go && go->shownInTree(); }

  // A tap through the input path, then the frames of the click punch.
  bool Tap(engine::SceneObject* target) {
    const bool taken = target && engine::EventRouter::Click(target);
    h.Step(120);
    return taken;
  }
  std::string LastToast() const {
    const auto texts = h.ToastTexts();
    return texts.empty() ? std::string() : texts.back();
  }
};

}  // namespace roletab
