#pragma once
// A headless engine on the manual clock whose wall clock moves with the frames (the widgets time
// themselves by either), and helpers to build interface nodes.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_components.h"
#include "tests/support/harness/harness.h"

namespace widgettest {

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::UiComponents::Register(); }

  // Frames of 20 ms for ms milliseconds; the wall clock moves before each frame.
  void Run(int ms) {
    for (int t = 0; t < ms; t += 20) {
      h.wallClock().AdvanceMillis(20);
      h.Frames(1);
    }
  }
  void Frame() { Run(20); }

  // An interface node of the given size under parent (a root when null).
  static engine::SceneObject* Node(const std::string& name, engine::SceneObject* parent = nullptr,
                                  engine::Vector2 size = {100, 100}) {
    auto* go = engine::SceneObject::CreateUI(name);
    if (parent) go->transform()->AttachTo(parent->transform(), false);
    static_cast<engine::RectNode*>(go->transform())->rectSize = size;
    return go;
  }

  static std::vector<engine::SpritePtr> Frames(int n) {
    std::vector<engine::SpritePtr> out;
    for (int i = 0; i < n; ++i) out.push_back(engine::Sprite::Make("f" + std::to_string(i), {10.0f + i, 20}));
    return out;
  }

  harness::Harness h;
};

}  // namespace widgettest
