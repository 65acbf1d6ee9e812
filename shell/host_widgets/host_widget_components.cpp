/*
 * Connects widget types to the names and fields that object templates use. Plain values are read
 * while the component is being set up, whereas object references go through ObjectRef, which
 * postpones the lookup.
 */
#include "shell/host_widgets/host_widget_components.h"

#include <string>

#include "engine/core/template_field_readers.h"
#include "shell/host_widgets/btn_press.h"
#include "shell/host_widgets/fly_text.h"
#include "shell/host_widgets/infinite_scroll_list.h"
#include "shell/host_widgets/move_stick.h"
#include "shell/host_widgets/src_animator.h"

// Reads the path now and resolves it in the deferred step, because the target may not exist yet. A
// missing field never calls `set`, so the widget keeps what it had.
void ObjectRef(const engine::TemplateFields& fields, const char* key, std::function<void(engine::SceneObject*)> set) {
  if (!fields.Has(key)) return;
  const std::string path = fields.String(key);
  const auto& ctx = fields.context();
  // Built up front so that the deferred error can still name the template, component path and
  // field.
  const std::string where = ctx.templateName() + ": " + ctx.path() + ": " + key + ": no object at " + path;
  engine::SceneObject* object = ctx.object();
  engine::SceneObject* root = ctx.root();
  ctx.Defer([=] {
    engine::Transform* t = engine::ResolveTemplatePath(object, root, path);
    if (!t) throw engine::TemplateError(where);
    set(t->sceneObject());
  });
}

void RegisterHostWidgetComponents() {
  engine::RegisterComponent<SrcAnimator>("SrcAnimator", [](SrcAnimator& a, const engine::TemplateFields& f) {
    a.loop = f.Bool("loop", a.loop);
    a.path = f.String("path", a.path);
  });
  engine::RegisterComponent<BtnPress>("BtnPress");
  engine::RegisterComponent<MoveStick>("MoveStick");
  engine::RegisterComponent<FlyText>("FlyText");
  engine::RegisterComponent<InfiniteScrollList>(
      "InfiniteScrollList", [](InfiniteScrollList& l, const engine::TemplateFields& f) {
        l.pullDistance = f.Float("pullDistance", l.pullDistance);
        // The deferred setter holds a reference rather than `l` itself, so it does nothing if the
        // list is gone by then.
        engine::Ref<InfiniteScrollList> self(&l);
        ObjectRef(f, "rowTemplate", [self](engine::SceneObject* go) {
          if (self) self->rowTemplate = go;
        });
      });
}
