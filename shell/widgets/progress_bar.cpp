#include "shell/widgets/progress_bar.h"

#include <exception>
#include <memory>

#include <fmt/format.h>

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/tween.h"
#include "foundation/host/utils_extend.h"
#include "foundation/host/utils_extend_ui.h"

namespace {
std::string CountdownText(int64_t left, const std::string& tail) { return fmt::format("剩余{}秒后{}", left, tail); }
}  // namespace

void ProgressBar::load() {
  if (init) return;
  init = true;
  if (engine::Transform* t = transform()->Find("bar/val")) bar = t->sceneObject()->GetComponent<engine::Image>();
  if (engine::Transform* t = transform()->Find("Text")) line = t->sceneObject()->GetComponent<engine::Text>();
  if (!bar || !line) engine::EngineLog::LogError("ProgressBar on " + sceneObject()->Path() + ": missing \"bar/val\" or \"Text\"");
}

void ProgressBar::Show(int sec, std::function<void()> call, const std::string& tail) {
  load();
  engine::Text* text = line.get();
  if (!text) return;
  engine::Transform* node = text->transform();
  // A countdown still running ends now, its completion included, before this one shows.
  engine::Tweens::Kill(node, true);
  sceneObject()->SetShown(true);
  leftSec = totalSec = sec;
  text->text = CountdownText(leftSec, tail);
  const int64_t start = UtilsExtend::CurTimeOfSeconds();

  // The completion runs once, whether the tween ends or the update below stops it early.
  auto done = std::make_shared<bool>(false);
  // Set while the update stops the timer: stopping runs the update once more.
  auto stopping = std::make_shared<bool>(false);
  engine::Ref<ProgressBar> self(this);
  engine::Ref<engine::Text> label(text);
  auto timer = UtilsExtend::WaitForSeconds(node, static_cast<float>(sec));
  timer->OnUpdate([self, label, start, sec, tail, done, stopping] {
    if (*done || *stopping || !self || !label) return;
    const int64_t left = start + sec - UtilsExtend::CurTimeOfSeconds();
    label->text = CountdownText(left, tail);
    if (left >= 1) return;
    *stopping = true;
    engine::Tweens::Kill(label->transform(), true);
  });
  timer->OnComplete([self, call = std::move(call), done] {
    if (*done) return;
    *done = true;
    if (self) self->sceneObject()->SetShown(false);
    if (call) call();
  });
}
