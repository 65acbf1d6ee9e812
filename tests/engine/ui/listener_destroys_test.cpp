// Listeners that destroy their own control at once, in the middle of the control's work.
#include "engine/core/event_router.h"
#include "engine/ui/pointer_callbacks.h"
#include "engine/ui/text_input.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

TEST_F(UiTest, APointerCallbackEntryMayDestroyItsObject) {
  auto* trigger = Control<engine::PointerCallbacks>("close");
  int later = 0;
  for (int i = 0; i < 2; ++i) {
    engine::PointerCallbacks::Entry e;
    e.pointerKind = engine::PointerKind::Tap;
    e.callback.AddListener([&later, i, go = trigger->sceneObject()](engine::PointerEvent&) {
      if (i == 0) engine::DestroyAtOnce(go);
      else ++later;
    });
    trigger->triggers.push_back(std::move(e));
  }
  engine::Ref<engine::SceneObject> alive(trigger->sceneObject());
  h_.Click("Canvas/close");
  EXPECT_FALSE(alive);
  EXPECT_EQ(later, 0);
}

TEST_F(UiTest, ATextInputMayBeDestroyedByItsChangeListener) {
  auto* field = Control<engine::TextInput>("name");
  int ended = 0;
  field->valueChanged.AddListener([go = field->sceneObject()](const std::string&) { engine::DestroyAtOnce(go); });
  field->onEditEnded.AddListener([&ended](const std::string&) { ++ended; });
  engine::Ref<engine::SceneObject> alive(field->sceneObject());
  field->BeginEdit();
  field->ProcessTyping("abc\n");  // the line break ends the edit after the change
  EXPECT_FALSE(alive);
  EXPECT_LE(ended, 1);
}

// Turning tab b on turns tab a off, and a's listener closes the whole tab strip.
TEST_F(UiTest, AToggleTurnedOffMayDestroyTheToggleThatTurnedItOff) {
  auto* strip = engine::SceneObject::CreateUI("tabs");
  strip->transform()->AttachTo(canvas_->transform(), false);
  auto* group = strip->AddComponent<engine::TabGroup>();
  auto* a = Control<engine::Toggle>("a", strip);
  auto* b = Control<engine::Toggle>("b", strip);
  a->SetGroup(group);
  b->SetTurnedOnQuietly(false);
  b->SetGroup(group);
  a->valueChanged.AddListener([strip](bool on) {
    if (!on) engine::DestroyAtOnce(strip);
  });
  engine::Ref<engine::SceneObject> alive(strip);
  h_.Click("Canvas/tabs/b");
  EXPECT_FALSE(alive);
}

}  // namespace
