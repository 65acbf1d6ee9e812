// The slide-to-fit check: a picture shows a tinted gap at a random place, and the player drags a
// slider that moves a piece along the picture; letting go with the piece within 5 units of the
// gap runs the success action. The slider then springs back to the start (0.2 s). A release
// elsewhere does nothing else: the gap stays, and a later release on it succeeds again until
// Check draws a new gap. The component arms itself when created (its default success action
// writes "1" to the error log).
//
// Nodes: "bigImg" (the picture; its width minus the piece's is the travel W), and under it
// "Empty" (the gap marker, with the tint image "color"), "ShowNode" (the piece, holding the
// picture "bigImg" moved opposite to the gap) and "Slider" (0 to 1; the piece's x is
// (value - 0.5) x W). The gap's x is W x r, r uniform in -0.3 to 0.5.
#pragma once

#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"

class CodeMark : public engine::BehaviourComponent {
 public:
  static constexpr float kTolerance = 5;

  engine::Ref<engine::Image> bigImg;
  engine::Ref<engine::Image> bigImgShow;
  engine::Ref<engine::Image> emptyColor;
  engine::Ref<engine::Transform> emptyMarkNode;
  // The picture's size minus the piece's; x is the travel W.
  engine::Vector2 sizeRect;
  // The success action armed for the end of this release, or none.
  std::function<void()> rightAction;
  // The position test, given the piece's x.
  std::function<void(float)> valChangeAction;

  // Draws a new gap and arms the test with the success action.
  void Check(std::function<void()> action);
  void ChangeImg(engine::SpritePtr sprite);

  void OnWake() override;

 private:
  void Release();
  engine::Ref<engine::Slider> slider_;
  engine::Ref<engine::Transform> piece_;
  float piecePos_ = 0;
};
