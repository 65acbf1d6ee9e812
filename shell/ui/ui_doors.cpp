/*
 * Gives callers a definite result while a door is unset: each function here answers at once or
 * does the bare minimum on the engine objects, so the interface code can call a door without
 * testing it.
 */
#include "shell/ui/ui_doors.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "shell/ui/tips_manager.h"

void UIDoors::PlainQuitQuestion() {
  std::string line = "大侠真的不再玩会儿了嘛?\n";
  if (auto role = roleInfo(); role && role->MonthCardUser) line += "您是月卡用户";
  ExtentOfTips::Confirm(line, [] {
    if (engine::Engine* e = engine::Engine::Current()) e->Quit(0);
  }, nullptr);
}

void UIDoors::NoRewardedVideo(UIManager&, std::function<void()>, std::function<void(const std::string&)> error) {
  if (error) error("no rewarded video");
}

engine::FrameRoutine UIDoors::NoLoadingSequence(UIManager&) { co_return; }

void UIDoors::SizeSlot(engine::Transform* slot, const LogicSer::Item&, int width, int height) {
  // The cast relies on the IsRect test; a plain transform keeps its size.
  if (slot && slot->IsRect())
    static_cast<engine::RectNode*>(slot)->rectSize = {static_cast<float>(width), static_cast<float>(height)};
}

void UIDoors::CheckChild(engine::Transform* slot, bool on) {
  if (!slot) return;
  if (engine::Transform* check = slot->Find("check")) check->sceneObject()->SetShown(on);
}
