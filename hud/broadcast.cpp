/*
 * Takes lines out of LogicService::lineMsg when the event arrives and plays them from Update with
 * two states: Stoped starts the next line or closes the strip, Playing moves the text until its
 * distance is used up. While _closed is set Update does nothing, and PlayBroadcast is what clears
 * it, so a line queued without the event waits for the next one.
 */
#include "hud/broadcast.h"

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/core/notices.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/tween_shortcuts.h"
#include "foundation/event_manager.h"
#include "services/logic_service.h"

void Broadcast::OnWake() {
  // Registered before the child is looked up, so lines are still taken and timed when "Message" is
  // missing.
  EventManager::Add(kEvent, EventListener(this, &Broadcast::PlayBroadcast));
  engine::Transform* message = transform()->Find("Message");
  if (!message) {
    engine::EngineLog::LogError("Broadcast " + sceneObject()->Path() + ": no child \"Message\"");
    return;
  }
  _textMsg = message->sceneObject()->GetComponent<engine::Text>();
  _textPosotion = message->IsRect() ? static_cast<engine::RectNode*>(message) : nullptr;
  if (!_textMsg) engine::EngineLog::LogError("Broadcast " + sceneObject()->Path() + ": \"Message\" has no text");
}

void Broadcast::OnTeardown() { EventManager::Remove(kEvent, EventListener(this, &Broadcast::PlayBroadcast)); }

void Broadcast::Fade(float alpha) {
  if (auto* strip = sceneObject()->GetComponent<engine::Image>()) engine::TweenFade(strip, alpha, kFadeSeconds);
}

void Broadcast::PlayBroadcast() {
  while (!LogicService::lineMsg.empty()) {
    _broadcastList.push_back(std::move(LogicService::lineMsg.front()));
    LogicService::lineMsg.pop_front();
  }
  if (_closed) {
    Fade(Alpha);
    _closed = false;
  }
}

void Broadcast::Update() {
  if (_closed) return;
  if (_playState == PlayState::Stoped) {
    if (_broadcastList.empty()) {
      Fade(0);
      if (_textMsg) _textMsg->text.clear();
      _closed = true;
      return;
    }
    _currentMsg = std::move(_broadcastList.front());
    _broadcastList.pop_front();
    if (_textPosotion) _textPosotion->SetAnchorOffset({kStartX, 0});
    if (_textMsg) _textMsg->text = _currentMsg;
    // A text 220 wide gets an offset of 1000 and a start of -250, so x runs from 750 down to about
    // -250, in 10 s at Speed 100.
    _textOffset = (_textMsg ? _textMsg->preferredWidth() : 0) + kExtraTravel;
    _textStart = kStartX - _textOffset;
    _playState = PlayState::Playing;
    engine::Notices::Post(kNoticeKind, engine::Text::StripTags(_currentMsg));
    return;
  }
  if (_textOffset > 0) {
    _textOffset -= engine::Time::stepSeconds() * static_cast<float>(Speed);
    if (_textPosotion) _textPosotion->SetAnchorOffset({_textStart + _textOffset, 0});
  } else {
    // The next line starts one frame later, when Update finds Stoped.
    _playState = PlayState::Stoped;
  }
}
