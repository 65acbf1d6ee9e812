/*
 * Places a gap at random and tests where the dragged piece is let go. OnWake binds the nodes,
 * works out the travel in sizeRect and calls Check, which scales the gap by it and stores the
 * position test in valChangeAction. The slider listener keeps piecePos_ current; Release passes it
 * to the test, which arms rightAction on a hit, and then runs what was armed.
 */
#include "shell/widgets/code_mark.h"

#include <cmath>
#include <exception>

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/tween_shortcuts.h"
#include "foundation/host/utils_extend_names.h"
#include "foundation/host/utils_extend_ui.h"

namespace {
// Room for the rounding of the slider's value: a piece the player put 5 units off counts.
constexpr float kRounding = 1e-3f;

template <class T>
T* At(engine::Transform* base, std::string_view path) {
  engine::Transform* t = base ? base->Find(path) : nullptr;
  return t ? t->sceneObject()->GetComponent<T>() : nullptr;
}
}  // namespace

void CodeMark::OnWake() {
  engine::Transform* root = transform()->Find("bigImg");
  bigImg = At<engine::Image>(transform(), "bigImg");
  emptyMarkNode = root ? root->Find("Empty") : nullptr;
  emptyColor = At<engine::Image>(root, "Empty/color");
  piece_ = root ? root->Find("ShowNode") : nullptr;
  bigImgShow = At<engine::Image>(root, "ShowNode/bigImg");
  slider_ = At<engine::Slider>(root, "Slider");
  auto* bigRect = bigImg ? bigImg->rectNode() : nullptr;
  auto* pieceRect = piece_ ? dynamic_cast<engine::RectNode*>(piece_.get()) : nullptr;
  if (!bigRect || !pieceRect || !emptyMarkNode || !emptyColor || !bigImgShow || !slider_) {
    engine::EngineLog::LogError("CodeMark on " + sceneObject()->Path() + ": missing nodes under \"bigImg\"");
    return;
  }
  sizeRect = {bigRect->rect().width - pieceRect->rect().width, bigRect->rect().height - pieceRect->rect().height};

  engine::Ref<CodeMark> self(this);
  auto place = [self](float v) {
    if (!self || !self->piece_) return;
    const float x = (v - 0.5f) * self->sizeRect.x;
    self->piece_->positionInParent.x = x;
    self->piecePos_ = x;
  };
  slider_->valueChanged.AddListener(place);
  slider_->SetValue(0);
  // Called directly so that the starting position does not depend on SetValue raising
  // valueChanged. With a travel of 400 the piece starts at x = -200.
  place(slider_->value());
  UtilsExtend::OnEvent(slider_->sceneObject(), engine::PointerKind::TouchUp, [self](engine::PointerEvent&) {
    if (self) self->Release();
  });
  Check([] { engine::EngineLog::LogError("1"); });
}

void CodeMark::Check(std::function<void()> action) {
  if (!emptyMarkNode || !emptyColor || !bigImgShow) return;
  emptyColor->color = engine::Color{UtilsExtend::RandomRange(0.0f, 1.0f), UtilsExtend::RandomRange(0.0f, 1.0f),
                                    UtilsExtend::RandomRange(0.0f, 1.0f), 1};
  // With a travel of 400 the gap lies between -120 and 200, which the slider reaches at values
  // from 0.2 to 1, so it never coincides with the start.
  const float gapX = sizeRect.x * UtilsExtend::RandomRange(-0.3f, 0.5f);
  engine::Vector3& mark = emptyMarkNode->positionInParent;
  mark.x = gapX;
  // Reads mark after its new x is written; the opposite offset brings the part of the picture at
  // the gap into the piece.
  bigImgShow->transform()->positionInParent = engine::Vector3{-mark.x, -mark.y, -mark.z};
  engine::Ref<CodeMark> self(this);
  valChangeAction = [self, gapX, action = std::move(action)](float p) {
    // The action is copied, not moved, so that a later hit can arm it again.
    if (self && std::abs(gapX - p) <= kTolerance + kRounding) self->rightAction = action;
  };
}

void CodeMark::ChangeImg(engine::SpritePtr sprite) {
  if (auto* img = bigImg.get()) img->sprite = std::move(sprite);
}

void CodeMark::Release() {
  // Tests the position of the release, so it must come before the tween that takes the slider back
  // to 0.
  if (valChangeAction) valChangeAction(piecePos_);
  if (auto* s = slider_.get()) engine::TweenValue(s, 0, 0.2f);
  if (!rightAction) return;
  // Taken out and cleared before the call: the action may call Check, which replaces the stored
  // test, while this local copy stays alive until it returns.
  auto action = std::move(rightAction);
  rightAction = nullptr;
  action();
}
