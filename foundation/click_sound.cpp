/*
 * Keeps no pointers between clicks: each one searches the root's direct children for the carrier
 * by name, then the carrier for an idle player. Renaming or moving the carrier would lead to a
 * second one.
 */
#include "foundation/click_sound.h"

#include "engine/core/scene_object.h"
#include "engine/world/sound_player.h"
#include "foundation/shell_doors.h"

engine::Transform* ClickSound::Carrier(engine::Transform* control) {
  engine::Transform* root = control->root();
  for (engine::Transform* c : root->children())
    if (c->sceneObject()->name == "BtnClickSoundObj") return c;
  engine::SceneObject* go = engine::SceneObject::CreateUI("BtnClickSoundObj");
  go->transform()->AttachTo(root, false);
  return go->transform();
}

void ClickSound::Play(engine::Transform* control) {
  engine::SceneObject* carrier = Carrier(control)->sceneObject();
  engine::SoundPlayer* free = nullptr;
  for (engine::SoundPlayer* s : carrier->GetComponents<engine::SoundPlayer>()) {
    if (!s->isPlaying()) {
      free = s;
      break;
    }
  }
  if (!free) {
    free = carrier->AddComponent<engine::SoundPlayer>();
    // Play() does not mark the wake play as done, so with this on, a later activation would click
    // by itself.
    free->playOnWake = false;
    free->clip = ShellDoors::loadClip("etc_p/click");
  }
  free->Play();
}
