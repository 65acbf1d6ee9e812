// Readers shared by the component appliers of object templates: enumeration members by name and
// the paths by which one node refers to another.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/object_template.h"

namespace engine {

// An enumeration member by name, numbered from 0 in the order of names; a name not among them
// fails the template. An absent field leaves out as it is.
template <class E, size_t N>
void ReadEnum(const TemplateFields& f, const char* key, const char* const (&names)[N], E& out) {
  if (!f.Has(key)) return;
  const std::string name = f.String(key);
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) {
      out = static_cast<E>(i);
      return;
    }
  f.context().Fail(std::string(key) + ": unknown value " + name);
}

// The transform a reference path names: relative to object ("" itself, "Text", "../Group"), or
// from the root being built with a leading "/"; null when nothing is there.
Transform* ResolveTemplatePath(SceneObject* object, SceneObject* root, std::string_view path);

}  // namespace engine
