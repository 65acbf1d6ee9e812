#pragma once
// A harness with a canvas root "Canvas" and helpers to build controls under it.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "tests/support/harness/harness.h"

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::UiComponents::Register();
    canvas_ = engine::SceneObject::CreateUI("Canvas");
    canvas_->AddComponent<engine::Canvas>();
  }

  // A child interface object of parent (the canvas when null) with an image, and a T.
  template <class T>
  T* Control(const std::string& name, engine::SceneObject* parent = nullptr) {
    auto* go = engine::SceneObject::CreateUI(name);
    go->transform()->AttachTo((parent ? parent : canvas_)->transform(), false);
    go->AddComponent<engine::Image>();
    return go->AddComponent<T>();
  }

  // A full-screen image drawn above everything made so far (a mask).
  engine::SceneObject* Blocker(const std::string& name, int drawOrder = 0) {
    auto* go = engine::SceneObject::CreateUI(name);
    go->transform()->AttachTo(canvas_->transform(), false);
    auto* rt = dynamic_cast<engine::RectNode*>(go->transform());
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->rectSize = {0, 0};
    go->AddComponent<engine::Image>();
    if (drawOrder != 0) {
      auto* c = go->AddComponent<engine::Canvas>();
      c->overrideSorting = true;
      c->drawOrder = drawOrder;
    }
    return go;
  }

  harness::Harness h_;
  engine::SceneObject* canvas_ = nullptr;
};
