// The floating texts of a role view: a damage, heal or mana number that rises from the role and
// goes back to a pool shared by every role view. The component sits on the role's node; its
// texts hang under the role's parent, so a text stays where it was shown when the role moves
// on. A compiled component of the host half: every member is defined there. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/object_template.h"
#include "engine/ui/text.h"

class FlyText : public engine::BehaviourComponent {
 public:
  // How far a text rises and how long it takes.
  static constexpr engine::Vector3 kRise{0.2f, 0.4f, 0};
  static constexpr float kRiseSeconds = 0.8f;
  // A text starts this far above the role's position.
  static constexpr float kStartHeight = 0.1f;

  // The template of one text ("battle/battle_hit" on a map, "battle/battle_hit_no" on a panel).
  std::shared_ptr<engine::ObjectTemplate> textTemplate;
  // Where texts are placed: the role node's parent.
  engine::Ref<engine::Transform> parent;

  FlyText();
  // A copy (an instantiated role) binds its own template and parent.
  FlyText(const FlyText& other);
  FlyText& operator=(const FlyText&) = delete;
  ~FlyText() override;

  // The object's floating texts: its FlyText, added when it has none; null for no object.
  static FlyText* Of(engine::SceneObject* object);

  // Shows the line in the colour over the role and lets it rise; nothing when no text can be had.
  void TextFly(const std::string& line, engine::Color colour);
  // A parked text, activated under parent, or a new one from the template; null when neither.
  engine::Text* GetHitText();
  // Deactivates the text and parks it.
  static void PutHitText(engine::Text* text);
};
