/*
 * Shows short texts that rise beside a node and are reused instead of destroyed. TextFly takes one
 * from GetHitText, places it and starts a move whose completion hands it to PutHitText. The pool
 * is shared by all components here, so a text parked by one may next appear under another's
 * parent.
 */
#include "shell/host_widgets/fly_text.h"

#include <deque>

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/tween_shortcuts.h"
#include "foundation/host/process_state.h"

namespace {

// Parked texts of every role view; destroyed ones are skipped when taken. Emptied for every
// test (ProcessState::Reset).
std::deque<engine::Ref<engine::Text>> textPool;
const ProcessState::Kept keptPool{textPool};

}  // namespace

FlyText::FlyText() = default;

// Only the base is copied; textTemplate and parent start empty and must be set before the copy can
// show new texts.
FlyText::FlyText(const FlyText& other) : engine::BehaviourComponent(other) {}

FlyText::~FlyText() = default;

FlyText* FlyText::Of(engine::SceneObject* object) {
  if (!object) return nullptr;
  if (FlyText* fly = object->GetComponent<FlyText>()) return fly;
  return object->AddComponent<FlyText>();
}

engine::Text* FlyText::GetHitText() {
  engine::Transform* under = parent.get();
  if (!under) return nullptr;
  while (!textPool.empty()) {
    engine::Ref<engine::Text> parked = textPool.front();
    textPool.pop_front();
    engine::Text* text = parked.get();
    if (!text) continue;  // destroyed with its scene
    text->transform()->AttachTo(under, false);
    text->sceneObject()->SetShown(true);
    return text;
  }
  // The template matters only once the pool has no live text left.
  if (!textTemplate) return nullptr;
  engine::SceneObject* made = textTemplate->Instantiate(under);
  if (!made) return nullptr;
  engine::Text* text = made->GetComponent<engine::Text>();
  if (!text) text = made->GetComponentBelow<engine::Text>(true);
  if (!text) {
    engine::EngineLog::LogError("FlyText: the template " + textTemplate->name() + " holds no text");
    engine::Destroy(made);
  }
  return text;
}

void FlyText::PutHitText(engine::Text* text) {
  if (!text) return;
  text->sceneObject()->SetShown(false);
  textPool.push_back(text);
}

void FlyText::TextFly(const std::string& line, engine::Color colour) {
  engine::Text* text = GetHitText();
  if (!text) return;
  text->text = line;
  text->color = colour;
  engine::Transform* node = text->transform();
  // The role and the text share a parent, so the role's local position serves the text directly. A
  // role at (1, 2, 0) gives a start of (1, 2.1, 0) and an end of (1.2, 2.5, 0).
  engine::Vector3 start = transform()->positionInParent;
  start.y += kStartHeight;
  node->positionInParent = start;
  // A weak hold: a text destroyed during its rise is not parked.
  engine::Ref<engine::Text> shown(text);
  engine::TweenLocalMove(node, start + kRise, kRiseSeconds)
      ->WithEase(engine::Ease::Linear)
      .OnComplete([shown] {
        if (engine::Text* t = shown.get()) PutHitText(t);
      });
}
