/*
 * Loads the frames when the object wakes, hands them to an animator added to the same object, and
 * from then on moves the object only from the animator's completion callback.
 */
#include "shell/widgets/fade_show.h"

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/world/screen.h"
#include "foundation/host/utils_extend_names.h"
#include "shell/assets/resources_loader.h"
#include "shell/host/asset.h"

namespace {
// The integer range leaves out its upper end, so the rate is a whole number from 3 to 19.
float RandomRate() { return static_cast<float>(UtilsExtend::RandomRange(3, 20)); }
}  // namespace

void FadeShow::OnWake() {
  SrcAnimator* animator = sceneObject()->AddComponent<SrcAnimator>();
  anima = animator;
  auto found = ScriptHost::ResourcesLoader::LoadAll<engine::SpriteAsset>(path, true, true);
  std::vector<engine::SpritePtr> frames;
  if (found)
    for (const auto& asset : *found)
      if (asset && asset->sprite) frames.push_back(asset->sprite);
  if (frames.empty()) {
    engine::EngineLog::LogError("FadeShow on " + sceneObject()->Path() + ": no frames under \"" + path + "\"");
    return;
  }
  animator->SetClips(frames, 0, true)->SetSpeed(RandomRate());
  // The callback tests a Ref, so a completion that comes after this component is gone does
  // nothing.
  engine::Ref<FadeShow> self(this);
  animator->OnComplete(
      [self] {
        if (self) self->Roam();
      },
      false);
}

void FadeShow::Roam() {
  // Integer halving: a width of 1081 gives 540, so x runs from -540 to 539.
  const int w = engine::Screen::width() / 2;
  const int h = engine::Screen::height() / 2;
  engine::Vector3& p = transform()->positionInParent;
  p.x = static_cast<float>(UtilsExtend::RandomRange(-w, w));
  p.y = static_cast<float>(UtilsExtend::RandomRange(-h, h));
  if (auto* a = anima.get()) a->SetSpeed(RandomRate());
}
