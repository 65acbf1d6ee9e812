/*
 * Supplies the helpers that need no template: node and root lookups, button removal, and long
 * presses, which are handed to ShellDoors. The two fallbacks at the end build a sprite or clip
 * from its name alone.
 */
#include "foundation/utils.h"

#include "engine/ui/button.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/shell_doors.h"

namespace Utils {

namespace detail {
// Reached from the transform overload of Find; the scene-object overload throws instead. The
// transform must not be null.
void LogMissingChild(const engine::Transform* transform, std::string_view path) {
  engine::EngineLog::LogError(std::string(path) + " of parent " + transform->sceneObject()->name +
                          " not found in root,please check for child Path");
}
}  // namespace detail

engine::Transform* Find(engine::SceneObject* obj, std::string_view path) { return obj->transform()->Find(path); }

engine::SceneObject* GetCanvas() { return UtilsExtend::GetRootObjInScene("Canvas"); }

engine::Component* OnPress(engine::Transform* obj, std::function<void()> call, int gap) {
  return ShellDoors::onPress(obj, std::move(call), gap);
}

// Destroys the button component alone; the node stays.
void ButtonUnset(engine::Transform* obj) {
  if (auto* button = obj->sceneObject()->GetComponent<engine::Button>()) engine::Destroy(button);
}

}  // namespace Utils

engine::SpritePtr ShellDoors::PlainSprite(std::string_view path) { return engine::Sprite::Make(std::string(path)); }

engine::SoundClipPtr ShellDoors::SilentClip(std::string_view path) { return engine::SoundClip::Make(std::string(path), 0); }
