/*
 * Ties each component class to the name that templates use for it, and also connects the clip
 * event "Call" to AnimationHelper::Call, so an animation clip can trigger that method by name.
 */
#include "foundation/foundation_components.h"

#include "engine/core/object_template.h"
#include "foundation/animation_helper.h"
#include "foundation/game_object_active_listener.h"
#include "foundation/load_hepler.h"
#include "foundation/root_mark.h"

void RegisterFoundationComponents() {
  engine::RegisterComponent<RootMark>("RootMark");
  engine::RegisterComponent<GameObjectActiveListener>("GameObjectActiveListener");
  engine::RegisterComponent<AnimationHelper>("AnimationHelper");
  engine::ClipEvents::Register<AnimationHelper>("Call", &AnimationHelper::Call);
  engine::RegisterComponent<LoadHepler>("LoadHepler");
}
