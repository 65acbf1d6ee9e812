// Object templates: JSON trees of objects that are instantiated into live objects.
//
//   {"name": "Panel", "tag": "untagged", "active": true, "layer": 5,
//    "components": [{"type": "RectNode", "rectSize": [200, 80]},
//                   {"type": "Image", "sprite": "ui/frame", "enabled": false}],
//    "children": [ ...nodes of the same form... ]}
//
// Only "name" is required. Component types are found by name in the ComponentRegistry, which
// the toolkit and the logic module fill by explicit calls; "Transform" and "RectNode"
// are built in and set the object's transform. Errors name the template and the path of the
// node inside it: "hotupdate: root/Panel/Button: unknown component Foo".
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/math.h"

namespace engine {

class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where an applier works: the template, the node, the root being built.
class TemplateContext {
 public:
  const std::string& templateName() const { return templateName_; }
  // Names from the template's root to the node: "root/Panel/Button".
  const std::string& path() const { return path_; }
  SceneObject* object() const { return object_; }
  SceneObject* root() const { return root_; }
  // Work run once the whole tree is built (for references to other nodes), before it wakes.
  void Defer(std::function<void()> work) const { deferred_->push_back(std::move(work)); }
  // Throws a TemplateError "template: path: message".
  [[noreturn]] void Fail(std::string_view message) const;

 private:
  friend class ObjectTemplate;
  std::string templateName_;
  std::string path_;
  SceneObject* object_ = nullptr;
  SceneObject* root_ = nullptr;
  std::vector<std::function<void()>>* deferred_ = nullptr;
};

// The fields of one component entry, read with type checks; a wrong type fails the template
// with the field's name.
class TemplateFields {
 public:
  TemplateFields(const nlohmann::json& fields, const TemplateContext& context) : j_(fields), ctx_(context) {}
  const TemplateContext& context() const { return ctx_; }
  const nlohmann::json& json() const { return j_; }
  bool Has(const char* key) const { return j_.contains(key); }

  std::string String(const char* key, std::string fallback = {}) const;
  float Float(const char* key, float fallback = 0) const;
  int Int(const char* key, int fallback = 0) const;
  bool Bool(const char* key, bool fallback = false) const;
  // [x, y]
  Vector2 Vec2(const char* key, Vector2 fallback = {}) const;
  // [x, y] or [x, y, z]
  Vector3 Vec3(const char* key, Vector3 fallback = {}) const;
  // "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] in 0..1
  Color Colour(const char* key, Color fallback = Color::white()) const;
  std::vector<std::string> Strings(const char* key) const;

 private:
  const nlohmann::json& j_;
  const TemplateContext& ctx_;
};

// Component types by name, for templates and for adding components by name. Registering a
// name again replaces the entry (a reloaded logic module registers its types anew).
class ComponentRegistry {
 public:
  using Factory = std::function<Component*(SceneObject&)>;
  using Applier = std::function<void(Component&, const TemplateFields&)>;

  template <class T>
  static void Register(std::string name, std::function<void(T&, const TemplateFields&)> apply = {}) {
    Applier generic;
    if (apply) generic = [apply](Component& c, const TemplateFields& f) { apply(static_cast<T&>(c), f); };
    Add(std::move(name), typeid(T), [](SceneObject& go) -> Component* { return go.AddComponent<T>(); },
        std::move(generic));
  }
  static void Add(std::string name, const std::type_info& type, Factory factory, Applier apply);
  static bool Has(std::string_view name);
  // The registered name of a component type, or null.
  static const std::string* NameOf(const std::type_info& type);
  // Adds a component by registered name; null (and a logged error) when unknown.
  static Component* AddTo(SceneObject& go, std::string_view name);

 private:
  friend class ObjectTemplate;
  struct Entry {
    std::string name;
    Factory factory;
    Applier apply;
  };
  static const Entry* Lookup(std::string_view name);
};

template <class T>
void RegisterComponent(std::string name, std::function<void(T&, const TemplateFields&)> apply = {}) {
  ComponentRegistry::Register<T>(std::move(name), std::move(apply));
}

class ObjectTemplate {
 public:
  // Levels of children below the root that a template may have; checking and building walk the
  // tree recursively, so a deeper one is refused.
  static constexpr size_t kMaxDepth = 64;

  // Parses the text and checks the tree's structure. On failure null, with the reason in
  // *error ("name: line 3: ..." for bad JSON, "name: path: ..." for a bad node, a node nested
  // deeper than kMaxDepth included).
  static std::shared_ptr<ObjectTemplate> Parse(std::string name, std::string_view text, std::string* error = nullptr);
  static std::shared_ptr<ObjectTemplate> FromJson(std::string name, nlohmann::json tree, std::string* error = nullptr);

  const std::string& name() const { return name_; }
  const nlohmann::json& tree() const { return tree_; }

  // Builds the live objects as a child of parent (null: a root of the active scene), applies the
  // fields, runs the deferred work and then wakes the tree. On an error nothing is left behind:
  // null, the error logged and stored in *error.
  SceneObject* Instantiate(Transform* parent = nullptr, std::string* error = nullptr) const;

 private:
  ObjectTemplate(std::string name, nlohmann::json tree) : name_(std::move(name)), tree_(std::move(tree)) {}
  // root is set to the first object made, so that a failure can take the whole tree away.
  SceneObject* Build(const nlohmann::json& node, Transform* parent, const std::string& path, SceneObject*& root,
                    std::vector<std::function<void()>>& deferred) const;
  std::string name_;
  nlohmann::json tree_;
};

// Instantiate of a template, as for an object.
SceneObject* Instantiate(const ObjectTemplate& original, Transform* parent = nullptr);

}  // namespace engine
