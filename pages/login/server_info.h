// One row of the login page's server list: the server's name, a coloured state badge with a
// one-character mark, and the marker of the server the account last played on.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class ServerInfo : public engine::BehaviourComponent {
 public:
  // The row's nodes: the name text (child "name"), the badge (child "state", whose child
  // "Text" holds the mark) and the last-played marker (child "last").
  engine::Ref<engine::Text> serverName;
  engine::Ref<engine::Image> state;
  engine::Ref<engine::SceneObject> last;
  // The three nodes are bound (once, at the first Show).
  bool load = false;

  // Binds the row's nodes; a missing one is logged and its part of the row left out.
  void init();
  // Shows the server: its name, the badge's colour and mark by state (0 正常 green "畅",
  // 1 爆满 red "火", 2 维护 gray "维", 3 拥挤 yellow "满"; any other state leaves the badge as it
  // was), the last-played marker exactly when last is set. Returns the state text: the state's
  // word in colour markup, or the plain "维" for an unknown state.
  std::string Show(const std::string& name, int32_t stateValue, bool lastPlayed);

 private:
  // The row the three nodes were bound on: a row cloned from a bound one carries the original's
  // bindings, which must not be written through.
  const engine::Transform* boundTo_ = nullptr;
};
