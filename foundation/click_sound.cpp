#include "foundation/click_sound.h"

#include "engine/core/game_object.h"
#include "engine/world/audio_source.h"
#include "foundation/shell_doors.h"

engine::Transform* ClickSound::Carrier(engine::Transform* control) {
  engine::Transform* root = control->root();
  for (engine::Transform* c : root->children())
    if (c->gameObject()->name == "BtnClickSoundObj") return c;
  engine::GameObject* go = engine::GameObject::CreateUI("BtnClickSoundObj");
  go->transform()->SetParent(root, false);
  return go->transform();
}

void ClickSound::Play(engine::Transform* control) {
  engine::GameObject* carrier = Carrier(control)->gameObject();
  engine::AudioSource* free = nullptr;
  for (engine::AudioSource* s : carrier->GetComponents<engine::AudioSource>()) {
    if (!s->isPlaying()) {
      free = s;
      break;
    }
  }
  if (!free) {
    free = carrier->AddComponent<engine::AudioSource>();
    free->playOnWake = false;
    free->clip = ShellDoors::loadClip("etc_p/click");
  }
  free->Play();
}
