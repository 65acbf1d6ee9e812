// The scrolling marquee of the server's broadcast lines. The push handler of the game
// connection queues each line in LogicService::lineMsg and raises "New_Broadcast"; the marquee
// then takes every queued line, fades its strip in and plays the lines one after another from
// right to left, each entering at x = 750 and travelling its own width plus 780 units at Speed
// units per second; when none is left it fades out.
//
// The component sits on the strip (an image whose opacity fades; "stateUI/broadcast" of the
// interface root "ROOT") with the child text "Message". Each line that starts posts a "marquee"
// notice with its text. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"

class Broadcast : public engine::BehaviourComponent {
 public:
  enum class PlayState : int32_t { Playing = 0, Stoped = 1 };

  static constexpr const char* kEvent = "New_Broadcast";
  static constexpr const char* kNoticeKind = "marquee";
  static constexpr float kFadeSeconds = 0.4f;
  // Where a line enters, and the distance beyond its width it travels.
  static constexpr float kStartX = 750;
  static constexpr float kExtraTravel = 720 + 60;

  Broadcast() = default;
  Broadcast(const Broadcast& other) : engine::BehaviourComponent(other), Alpha(other.Alpha), Speed(other.Speed) {}
  Broadcast& operator=(const Broadcast&) = delete;

  // The strip's opacity while playing, and the scroll speed in units per second (template
  // fields "Alpha" and "Speed").
  float Alpha = 1;
  int32_t Speed = 100;

  // Takes every queued line and fades the strip in when it was closed.
  void PlayBroadcast();

  bool closed() const { return _closed; }
  PlayState playState() const { return _playState; }
  const std::deque<std::string>& waiting() const { return _broadcastList; }
  const std::string& currentMsg() const { return _currentMsg; }
  // The distance the current line still has to travel.
  float textOffset() const { return _textOffset; }

  void OnWake() override;
  void Update() override;
  void OnTeardown() override;

 private:
  void Fade(float alpha);

  bool _closed = true;
  PlayState _playState = PlayState::Stoped;
  std::deque<std::string> _broadcastList;
  std::string _currentMsg;
  engine::Ref<engine::Text> _textMsg;
  engine::Ref<engine::RectNode> _textPosotion;
  float _textStart = 0;
  float _textOffset = 0;
};
