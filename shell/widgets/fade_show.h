// A roaming flip-book sprite: when created it plays every sprite under `path` (asset cache,
// in name-number order) in a loop at a random 3 to 19 frames a second; each time its last frame
// shows, it jumps to a random place on the screen (local x in [-width / 2, width / 2), y in
// [-height / 2, height / 2), whole pixels) and draws a new rate.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "shell/host_widgets/src_animator.h"

class FadeShow : public engine::BehaviourComponent {
 public:
  engine::Ref<SrcAnimator> anima;
  // The asset path of the frames; set on the object.
  std::string path;

  void OnWake() override;

 private:
  void Roam();
};
