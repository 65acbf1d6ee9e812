/*
 * Makes the widgets available to object templates by pairing each type name with its component
 * and, where it has settings, a reader that copies the template's fields into it. Readers pass the
 * member's present value as the fallback, so a field the template lacks keeps the default from the
 * class. A separate function fills the foundation's press hook, so that code there can start a
 * BtnPress without knowing the type.
 */
#include "shell/widgets/widget_components.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/object_template.h"
#include "engine/core/template_field_readers.h"
#include "foundation/shell_doors.h"
#include "shell/host_widgets/btn_press.h"
#include "shell/host_widgets/host_widget_components.h"
#include "shell/widgets/code_mark.h"
#include "shell/widgets/count_page.h"
#include "shell/widgets/fade_show.h"
#include "shell/widgets/floating.h"
#include "shell/widgets/infinity_scroll_view.h"
#include "shell/widgets/progress_bar.h"
#include "shell/widgets/punch_scale.h"
#include "shell/widgets/rolling.h"
#include "shell/widgets/shrink.h"

namespace {

using engine::ReadEnum;

// Shared by Floating and Rolling, whose axis members carry the same names.
void Axes(const engine::TemplateFields& f, bool& x, bool& y, bool& z) {
  x = f.Bool("x", x);
  y = f.Bool("y", y);
  z = f.Bool("z", z);
}

}  // namespace

void RegisterWidgetComponents() {
  using engine::TemplateFields;
  engine::RegisterComponent<Floating>("Floating", [](Floating& c, const TemplateFields& f) {
    Axes(f, c.x, c.y, c.z);
    c.gap = f.Int("gap", c.gap);
    c.time = f.Float("time", c.time);
  });
  engine::RegisterComponent<FadeShow>("FadeShow",
                                      [](FadeShow& c, const TemplateFields& f) { c.path = f.String("path", c.path); });
  engine::RegisterComponent<Shrink>(
      "Shrink", [](Shrink& c, const TemplateFields& f) { c.perUpdateAlpha = f.Float("perUpdateAlpha", c.perUpdateAlpha); });
  engine::RegisterComponent<PunchScale>("PunchScale",
                                        [](PunchScale& c, const TemplateFields& f) { c.speed = f.Float("speed", c.speed); });
  engine::RegisterComponent<Rolling>("Rolling", [](Rolling& c, const TemplateFields& f) {
    c.perAngle = f.Float("perAngle", c.perAngle);
    Axes(f, c.x, c.y, c.z);
  });
  // These three take no fields, so they have no reader; CountPage and ProgressBar look up their
  // controls themselves.
  engine::RegisterComponent<CodeMark>("CodeMark");
  engine::RegisterComponent<CountPage>("CountPage");
  engine::RegisterComponent<ProgressBar>("ProgressBar");
  engine::RegisterComponent<InfinityScrollView>("InfinityScrollView", [](InfinityScrollView& c, const TemplateFields& f) {
    // Each table lists the names in the order of its enum's members; change the two together. The
    // spellings, RigthToLeft included, are those the templates use.
    static const char* const kTypes[] = {"Vertical", "Horizontal"};
    static const char* const kVertical[] = {"TopToBottom", "BottomToTop"};
    static const char* const kHorizontal[] = {"LeftToRight", "RigthToLeft"};
    static const char* const kLocation[] = {"BaseOnObjectCreate", "OverrideLocation"};
    ReadEnum(f, "infinityType", kTypes, c.type);
    ReadEnum(f, "verticalType", kVertical, c.verticalType);
    ReadEnum(f, "horizontalType", kHorizontal, c.horizontalType);
    ReadEnum(f, "locationType", kLocation, c.locationType);
    c.overrideX = f.Float("overrideX", c.overrideX);
    c.overrideY = f.Float("overrideY", c.overrideY);
    c.extraContentLength = f.Float("extraContentLength", c.extraContentLength);
    c.itemGap = f.Float("itemGap", c.itemGap);
    c.totalNumberItem = f.Int("totalNumberItem", c.totalNumberItem);
    // The callback holds a Ref and not c itself, so it does nothing if the component is gone when
    // the object is delivered.
    engine::Ref<InfinityScrollView> self(&c);
    ObjectRef(f, "prefab", [self](engine::SceneObject* go) {
      if (self) self->prefab = go;
    });
  });
}

void InstallLongPressDoor() {
  ShellDoors::onPress.Set([](engine::Transform* node, std::function<void()> call, int gapMills) -> engine::Component* {
    engine::SceneObject* go = node->sceneObject();
    BtnPress* press = go->GetComponent<BtnPress>();
    // Reusing the component keeps a single BtnPress on the node: a second call hands the new
    // action and gap to the same one. The node must not be null.
    if (!press) press = go->AddComponent<BtnPress>();
    press->OnPressStart(std::move(call), gapMills);
    return press;
  });
}
