/*
 * Ties two component types to their template names; a Broadcast field the template omits keeps the
 * member's default.
 */
#include "hud/hud_components.h"

#include "engine/core/object_template.h"
#include "hud/broadcast.h"
#include "hud/top_ui.h"

void RegisterHudComponents() {
  engine::RegisterComponent<TopUI>("TopUI");
  engine::RegisterComponent<Broadcast>("Broadcast", [](Broadcast& b, const engine::TemplateFields& f) {
    b.Alpha = f.Float("Alpha", b.Alpha);
    b.Speed = f.Int("Speed", b.Speed);
  });
}
