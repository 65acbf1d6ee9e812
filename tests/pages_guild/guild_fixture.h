// A hub sub-page made from its own template under the page group and shown, with short ways to
// press, type and read what a node shows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/event_router.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/text_input.h"
#include "shell/assets/resources_loader.h"
#include "tests/pages_hub/hub_fixture.h"

namespace guildtest {

class SubPageTest : public hubtest::HubTest {
 protected:
  // Makes the template under the page group and shows it; the root's path.
  std::string MakePage(const std::string& templatePath, const std::string& name) {
    auto tmpl = ScriptHost::ResourcesLoader::LoadPrefab(templatePath);
    EXPECT_NE(tmpl, nullptr) << templatePath;
    if (!tmpl) return {};
    engine::SceneObject* page = tmpl->Instantiate(UIManager::instance->uiGroup.get());
    EXPECT_NE(page, nullptr);
    if (!page) return {};
    page->SetShown(true);
    root_ = "Canvas/ROOT/uiGroup/" + name;
    h.Step(20);
    return root_;
  }
  std::string P(std::string_view rest) const { return root_ + "/" + std::string(rest); }
  bool Tap(std::string_view rest) { return Press(P(rest)); }
  bool TapNode(engine::Transform* node) {
    const bool ok = node && engine::EventRouter::Click(node->sceneObject());
    h.Step(100);
    return ok;
  }
  void Type(std::string_view rest, const std::string& text) {
    engine::SceneObject* go = h.Find(P(rest));
    ASSERT_NE(go, nullptr) << rest;
    auto* input = go->GetComponent<engine::TextInput>();
    ASSERT_NE(input, nullptr) << rest;
    input->SetText(text);
  }
  std::string TextOf(std::string_view rest) const { return TextAt(P(rest)); }
  bool On(std::string_view rest) const { return Shown(P(rest)); }
  // The direct children of the node that are shown.
  int ShownChildren(std::string_view rest) const {
    engine::SceneObject* go = h.Find(P(rest));
    if (!go) return -1;
    int n = 0;
    for (engine::Transform* c : go->transform()->children()) n += c->sceneObject()->ownShown() ? 1 : 0;
    return n;
  }
  engine::Transform* Child(std::string_view rest, int i) const {
    engine::SceneObject* go = h.Find(P(rest));
    return go ? go->transform()->NthChild(i) : nullptr;
  }

  std::string root_;
};

}  // namespace guildtest
