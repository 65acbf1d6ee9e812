// Listeners that destroy their own control at once, in the middle of the control's work.
#include "engine/core/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

TEST_F(UiTest, AnEventTriggerEntryMayDestroyItsObject) {
  auto* trigger = Control<engine::EventTrigger>("close");
  int later = 0;
  for (int i = 0; i < 2; ++i) {
    engine::EventTrigger::Entry e;
    e.eventID = engine::EventTriggerType::PointerClick;
    e.callback.AddListener([&later, i, go = trigger->gameObject()](engine::PointerEventData&) {
      if (i == 0) engine::DestroyImmediate(go);
      else ++later;
    });
    trigger->triggers.push_back(std::move(e));
  }
  engine::Ref<engine::GameObject> alive(trigger->gameObject());
  h_.Click("Canvas/close");
  EXPECT_FALSE(alive);
  EXPECT_EQ(later, 0);
}

TEST_F(UiTest, AnInputFieldMayBeDestroyedByItsChangeListener) {
  auto* field = Control<engine::InputField>("name");
  int ended = 0;
  field->onValueChanged.AddListener([go = field->gameObject()](const std::string&) { engine::DestroyImmediate(go); });
  field->onEndEdit.AddListener([&ended](const std::string&) { ++ended; });
  engine::Ref<engine::GameObject> alive(field->gameObject());
  field->ActivateInputField();
  field->ProcessTyping("abc\n");  // the line break ends the edit after the change
  EXPECT_FALSE(alive);
  EXPECT_LE(ended, 1);
}

// Turning tab b on turns tab a off, and a's listener closes the whole tab strip.
TEST_F(UiTest, AToggleTurnedOffMayDestroyTheToggleThatTurnedItOff) {
  auto* strip = engine::GameObject::CreateUI("tabs");
  strip->transform()->SetParent(canvas_->transform(), false);
  auto* group = strip->AddComponent<engine::ToggleGroup>();
  auto* a = Control<engine::Toggle>("a", strip);
  auto* b = Control<engine::Toggle>("b", strip);
  a->SetGroup(group);
  b->SetIsOnWithoutNotify(false);
  b->SetGroup(group);
  a->onValueChanged.AddListener([strip](bool on) {
    if (!on) engine::DestroyImmediate(strip);
  });
  engine::Ref<engine::GameObject> alive(strip);
  h_.Click("Canvas/tabs/b");
  EXPECT_FALSE(alive);
}

}  // namespace
