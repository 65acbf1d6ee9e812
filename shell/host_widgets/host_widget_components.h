// Registers the compiled widgets by name, so object templates can carry them:
//   SrcAnimator: loop, path        BtnPress: none        MoveStick: none        FlyText: none
//   InfiniteScrollList: rowTemplate (a reference path), pullDistance
// Call once at start-up; calling again is harmless. ObjectRef reads a reference field of any
// widget: the object at a path relative to the component's object ("" itself, "Item",
// "../Item"), or from the template's root with a leading "/"; it is handed over once the whole
// tree is built, and a path that names nothing fails the template.
#pragma once

#include <functional>

#include "engine/core/object_template.h"

void RegisterHostWidgetComponents();

void ObjectRef(const engine::TemplateFields& fields, const char* key, std::function<void(engine::SceneObject*)> set);
