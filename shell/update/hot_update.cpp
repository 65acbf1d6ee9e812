/*
 * Runs the update screen. Start binds the nodes, builds the protocol object and launches
 * RunUpdate, a frame routine that hands the protocol three callbacks and ends by asking for the
 * game scene. Failure and retry meet in one flag, tryContinue: OnException clears it and shows the
 * dialog, the ok button sets it, and the protocol reads it through TryContinue. The speed line
 * takes a separate path: Update polls the shared download counters every frame, whatever the
 * routine is waiting for.
 */
#include "shell/update/hot_update.h"

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "engine/core/engine_log.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "engine/core/object_template.h"
#include "engine/core/scene.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/folders.h"
#include "engine/ui/button.h"
#include "foundation/host/utils_extend.h"
#include "shell/host/package_refusal.h"

namespace ScriptHost {

using engine::FrameRoutine;
using engine::EngineLog;

namespace {

// A null root, a missing node and a node without the component all end in the same log line and a
// null result, so callers test only the pointer.
template <class T>
T* ComponentAt(engine::Transform* root, const char* path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  T* c = t ? t->sceneObject()->GetComponent<T>() : nullptr;
  if (!c) EngineLog::LogError(std::string("update screen: no ") + path);
  return c;
}

// Seconds between two speed notices: the line changes every frame while a package downloads.
constexpr float kSpeedNoticeGap = 1.0f;

}  // namespace

std::string HotUpdate::ServerAddress() { return engine::Settings::Current().updateServerBase; }

std::string HotUpdate::Convert(int64_t speed) {
  const std::string received = UtilsExtend::NumShow(AssetBundleUpdate::downloadSize);
  const std::string size = UtilsExtend::NumShow(AssetBundleUpdate::curDataSize);
  if (speed < 1024) return fmt::format("下载速率: ({0}/{1} )  {2} b/s", received, size, speed);
  // Integer division cuts the fraction: 1536 bytes per second shows as 1 k/s and 3000000 as 2 m/s.
  if (speed < 1048576) return fmt::format("下载速率: ({0}/{1} )  {2} k/s", received, size, speed / 1024);
  return fmt::format("下载速率: ({0}/{1} )  {2} m/s", received, size, speed / 1048576);
}

void HotUpdate::Start() {
  engine::Transform* root = transform();
  progressImage = ComponentAt<engine::Image>(root, "pgsDownloader/val");
  if (progressImage) progressImage->SetFillPart(0);
  engine::Transform* dialog = root->Find("Dialog");
  if (dialog) dialog_ = dialog->sceneObject();
  else EngineLog::LogError("update screen: no Dialog");
  // The button listeners hold this Ref and test it before use, because a tap may arrive when the
  // screen no longer exists.
  engine::Ref<HotUpdate> self(this);
  if (auto* ok = ComponentAt<engine::Button>(dialog, "btnOk")) {
    ok->tapped.ClearListeners();
    ok->tapped.AddListener([self] {
      if (!self) return;
      self->tryContinue = true;
      if (self->dialog_) self->dialog_->SetShown(false);
    });
  }
  if (auto* cancel = ComponentAt<engine::Button>(dialog, "btnCancel")) {
    cancel->tapped.AddListener([] {
      if (engine::Engine* e = engine::Engine::Current()) e->Quit(0);
    });
  }
  // Must stand before StartRoutine: RunUpdate uses the object without a null test.
  assetBundleUpdate = std::make_unique<AssetBundleUpdate>(ServerAddress(), engine::Folders::AssetFolder().string());
  StartRoutine(RunUpdate());
}

FrameRoutine HotUpdate::RunUpdate() {
  progressText_ = ComponentAt<engine::Text>(transform(), "pgsDownloader/txtProgress");
  // Sent back from the game by a package it could not use: the failure dialog comes first, and
  // the retry runs the update, which fetches that package again.
  if (std::optional<std::string> refused = PackageRefusal::Take()) {
    // Has to come before the wait: OnException is what installs TryContinue, which is still empty
    // on a new protocol object, and it clears the flag that the condition reads.
    OnException(*refused);
    engine::WaitForCondition retry{assetBundleUpdate->TryContinue};
    co_await retry;
  }
  FrameRoutine update = assetBundleUpdate->Start([this](LoadingItem& progress) { OnUpdate(progress); },
                                              [] { engine::SceneDirector::LoadScene(kGameScene); },
                                              [this](const std::string& error) { OnException(error); });
  co_await std::move(update);
}

void HotUpdate::OnUpdate(const LoadingItem& progress) {
  // Index counts from 0. The first of 4 packages gives done = 1, a bar filled to 0.25 and the text
  // "1/4"; the test on Length keeps an empty queue from dividing by zero.
  const int32_t done = progress.Index + 1;
  if (progress.Length > 0 && progressImage)
    progressImage->SetFillPart(static_cast<float>(static_cast<double>(done) / progress.Length));
  const std::string count = fmt::format("{0}/{1}", done, progress.Length);
  if (progressText_) progressText_->text = count;
  engine::Notices::Post(kNoticeKind, count);
}

void HotUpdate::OnException(const std::string& error) {
  EngineLog::Log(error);
  // Cleared at every failure, since the flag stays true after a retry; otherwise the next failed
  // step would repeat without asking the player.
  tryContinue = false;
  if (dialog_) dialog_->SetShown(true);
  // The same condition every time: the step that failed waits for the player's retry.
  if (!assetBundleUpdate->TryContinue) {
    engine::Ref<HotUpdate> self(this);
    assetBundleUpdate->TryContinue = [self] { return self && self->tryContinue; };
  }
  engine::Notices::Post(engine::Notices::kAlert, Question());
}

engine::NoticeText HotUpdate::Question() const {
  engine::NoticeText out;
  if (!dialog_) return out;
  for (engine::Text* text : dialog_->GetComponentsBelow<engine::Text>(true)) {
    // Button labels are left out because the buttons are added below as controls; the remaining
    // texts are joined with single spaces.
    if (text->text.empty() || text->GetComponentAbove<engine::Button>()) continue;  // a button's label
    if (!out.text.empty()) out += " ";
    out += text->plainText();
  }
  for (const auto& [name, path] : {std::pair{"retry", "btnOk"}, std::pair{"quit", "btnCancel"}})
    if (engine::Transform* button = dialog_->transform()->Find(path))
      out += engine::Notices::Control(name, button->sceneObject()->Path());
  return out;
}

void HotUpdate::Update() {
  // Looked up again each frame until it is found, then kept.
  if (!speedText) {
    if (engine::Transform* t = transform()->Find("pgsDownloader/txtSpeed")) speedText = t->sceneObject()->GetComponent<engine::Text>();
  }
  // A speed of 0 leaves the line as it is: hidden before the first download, or showing the last
  // known speed.
  if (AssetBundleUpdate::downloadSpeed == 0 || !speedText) return;
  if (!speedText->sceneObject()->ownShown()) speedText->sceneObject()->SetShown(true);
  speedText->text = Convert(AssetBundleUpdate::downloadSpeed);
  const float now = engine::Time::realSeconds();
  // The first line is posted at once. Later ones need both a changed text and a full gap since the
  // last post: a change after 0.4 s is held back, and whatever text stands when the gap is over
  // goes out if it still differs. The label itself is not throttled.
  if (speedText->text != lastSpeedNotice_ && (lastSpeedNotice_.empty() || now - lastSpeedNoticeAt_ >= kSpeedNoticeGap)) {
    lastSpeedNotice_ = speedText->text;
    lastSpeedNoticeAt_ = now;
    engine::Notices::Post(kNoticeKind, lastSpeedNotice_);
  }
}

void RegisterUpdateComponents() { engine::RegisterComponent<HotUpdate>(HotUpdate::kTypeName); }

}  // namespace ScriptHost
