/*
 * Turns JSON trees into live objects in two stages. Parse and FromJson check the structure of the
 * whole tree once, and Build then relies on that check while it creates nodes, adds components
 * through the shared registry and lets appliers read their fields. Unknown component types and
 * wrong field types show up only in Build, as exceptions that Instantiate turns into a logged
 * error after destroying the partial tree. Component types must therefore be registered before
 * Instantiate, but not before Parse.
 */
#include "engine/core/object_template.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdio>
#include <map>
#include <typeindex>

#include "engine/core/behaviour.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine.h"
#include "engine/core/json_text.h"

namespace engine {

using nlohmann::json;

// ---- context and fields ----

void TemplateContext::Fail(std::string_view message) const {
  throw TemplateError(templateName_ + ": " + path_ + ": " + std::string(message));
}

namespace {
const char* KindOf(const json& j) { return j.type_name(); }

// The caller works out ok, and Fail throws, so get<T> runs only on a value that passed its check.
// The message gives the JSON kind found, not the value.
template <class T>
T Checked(const json& j, const char* key, const TemplateContext& ctx, bool ok, const char* want) {
  if (!ok) ctx.Fail(std::string("field ") + key + " must be " + want + ", not " + KindOf(j));
  return j.get<T>();
}

// A number that a float holds: JSON numbers beyond it would turn into infinities.
bool IsFloat(const json& j) { return j.is_number() && std::abs(j.get<double>()) <= std::numeric_limits<float>::max(); }

// Both size limits are inclusive, and one element that is no number or lies beyond the float range
// rejects the whole array.
bool IsVector(const json& j, size_t min, size_t max) {
  if (!j.is_array() || j.size() < min || j.size() > max) return false;
  for (auto& v : j)
    if (!IsFloat(v)) return false;
  return true;
}

}  // namespace

// An explicit null counts as absent here; the number and bool readers let it reach their check and
// fail the template.
std::string TemplateFields::String(const char* key, std::string fallback) const {
  if (!j_.contains(key) || j_[key].is_null()) return fallback;
  return Checked<std::string>(j_[key], key, ctx_, j_[key].is_string(), "a text");
}

float TemplateFields::Float(const char* key, float fallback) const {
  if (!j_.contains(key)) return fallback;
  return Checked<float>(j_[key], key, ctx_, IsFloat(j_[key]), "a number within the float range");
}

// The parser stores non-negative integers as unsigned, so those are compared as uint64_t first;
// read as int64_t, a huge one could wrap to a negative number. 3000000000 fails, and so does 5.0,
// which is stored as a floating-point number.
int TemplateFields::Int(const char* key, int fallback) const {
  if (!j_.contains(key)) return fallback;
  const nlohmann::json& v = j_[key];
  // A larger number would be cut down to some other int without a word.
  const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                    : v.is_number_integer() ? v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX
                                            : false;
  return Checked<int>(v, key, ctx_, fits, "a 32-bit integer");
}

bool TemplateFields::Bool(const char* key, bool fallback) const {
  if (!j_.contains(key)) return fallback;
  return Checked<bool>(j_[key], key, ctx_, j_[key].is_boolean(), "true or false");
}

Vector2 TemplateFields::Vec2(const char* key, Vector2 fallback) const {
  if (!j_.contains(key)) return fallback;
  const nlohmann::json& v = j_[key];
  if (!IsVector(v, 2, 2)) ctx_.Fail(std::string("field ") + key + " must be [x, y]");
  return {v[0].get<float>(), v[1].get<float>()};
}

Vector3 TemplateFields::Vec3(const char* key, Vector3 fallback) const {
  if (!j_.contains(key)) return fallback;
  const nlohmann::json& v = j_[key];
  if (!IsVector(v, 2, 3)) ctx_.Fail(std::string("field ") + key + " must be [x, y] or [x, y, z]");
  return {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 0.0f};
}

Color TemplateFields::Colour(const char* key, Color fallback) const {
  if (!j_.contains(key)) return fallback;
  const nlohmann::json& v = j_[key];
  Color c;
  // A text that is no hex colour falls through to the array test, fails that too and ends in Fail.
  if (v.is_string() && ParseHexColour(v.get<std::string>(), c)) return c;
  if (IsVector(v, 3, 4)) return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.0f};
  ctx_.Fail(std::string("field ") + key + " must be \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
}

// An absent field gives an empty list, while a single element that is no text fails the template
// instead of being skipped.
std::vector<std::string> TemplateFields::Strings(const char* key) const {
  std::vector<std::string> out;
  if (!j_.contains(key)) return out;
  const nlohmann::json& v = j_[key];
  if (!v.is_array()) ctx_.Fail(std::string("field ") + key + " must be a list of texts");
  for (auto& s : v) {
    if (!s.is_string()) ctx_.Fail(std::string("field ") + key + " must be a list of texts");
    out.push_back(s.get<std::string>());
  }
  return out;
}

// ---- registry ----

namespace {
// std::less<> lets the lookups by name take a string_view without building a string. names runs
// the other way, from C++ type to name.
struct Registry {
  std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
  std::map<std::string, ComponentRegistry::Applier, std::less<>> appliers;
  std::map<std::type_index, std::string> names;
};
Registry& TheRegistry() {
  static Registry r;
  return r;
}
}  // namespace

// The name is moved only in the last statement, since the two before it still copy it. One type
// under two names keeps both factories, but NameOf then returns the later name. An empty applier
// is stored too, so callers must test it before the call.
void ComponentRegistry::Add(std::string name, const std::type_info& type, Factory factory, Applier apply) {
  Registry& r = TheRegistry();
  r.names[std::type_index(type)] = name;
  r.appliers[name] = std::move(apply);
  r.factories[std::move(name)] = std::move(factory);
}

bool ComponentRegistry::Has(std::string_view name) {
  // These two names count as known without a factory, because Build handles them itself.
  return TheRegistry().factories.contains(name) || name == "Transform" || name == "RectNode";
}

// The pointer leads into the registry's map, where other insertions do not move it; registering
// the type again changes the text it points to.
const std::string* ComponentRegistry::NameOf(const std::type_info& type) {
  Registry& r = TheRegistry();
  auto it = r.names.find(std::type_index(type));
  return it == r.names.end() ? nullptr : &it->second;
}

// Unlike Build, which throws for an unknown name, this logs and returns null, and it applies no
// fields to the new component.
Component* ComponentRegistry::AddTo(SceneObject& go, std::string_view name) {
  Registry& r = TheRegistry();
  auto it = r.factories.find(name);
  if (it == r.factories.end()) {
    EngineLog::LogError(go.Path() + ": unknown component " + std::string(name));
    return nullptr;
  }
  return it->second(go);
}

// ---- templates ----

namespace {
// Each field falls back to the current value or is skipped when absent, so an entry changes only
// what it names. The RectNode fields are read only when the transform really is one; on a plain
// Transform they are ignored without an error.
void ApplyTransform(Transform& t, const TemplateFields& f) {
  t.positionInParent = f.Vec3("positionInParent", t.positionInParent);
  if (f.Has("anglesInParent")) t.SetAnglesInParent(f.Vec3("anglesInParent"));
  t.scaleInParent = f.Vec3("scaleInParent", t.scaleInParent);
  if (auto* r = dynamic_cast<RectNode*>(&t)) {
    if (f.Has("anchorOffset")) r->SetAnchorOffset(f.Vec2("anchorOffset"));
    r->rectSize = f.Vec2("rectSize", r->rectSize);
    r->pivot = f.Vec2("pivot", r->pivot);
    r->anchorMin = f.Vec2("anchorMin", r->anchorMin);
    r->anchorMax = f.Vec2("anchorMax", r->anchorMax);
  }
}

// The node's name, or its place when it has none: "<root>", "<child 2>".
std::string NodeLabel(const json& node, int index) {
  // CheckNode's callers ask for this label before the node is checked, hence the is_object test.
  // Build uses the same labels, so both stages report the same path. Indexes count from 0: "<child
  // 2>" is the third child.
  if (node.is_object() && node.contains("name") && node["name"].is_string()) return node["name"].get<std::string>();
  return index < 0 ? "<root>" : "<child " + std::to_string(index) + ">";
}

// Checks the structure of one node and its children, `depth` levels below the root; returns
// the problem or "".
std::string CheckNode(const json& node, const std::string& path, size_t depth) {
  auto bad = [&](const std::string& what) { return path + ": " + what; };
  // Tested before anything else, so it also bounds this recursion and later the one in Build. The
  // root has depth 0, so depth 64 still passes and 65 is refused.
  if (depth > ObjectTemplate::kMaxDepth)
    return bad("nested deeper than " + std::to_string(ObjectTemplate::kMaxDepth) + " levels");
  if (!node.is_object()) return bad("a node must be an object");
  if (!node.contains("name") || !node["name"].is_string()) return bad("the node has no name text");
  if (node.contains("tag") && !node["tag"].is_string()) return bad("tag must be a text");
  if (node.contains("active") && !node["active"].is_boolean()) return bad("active must be true or false");
  // An unsigned value too large for int64_t turns negative in the conversion and is refused by the
  // test below 0. What passes fits the int that Build reads.
  if (node.contains("layer") &&
      (!node["layer"].is_number_integer() || node["layer"].get<int64_t>() < 0 || node["layer"].get<int64_t>() > 31))
    return bad("layer must be an integer from 0 to 31");
  if (node.contains("components")) {
    const json& list = node["components"];
    if (!list.is_array()) return bad("components must be a list");
    for (auto& c : list) {
      // Only the form of the type is checked here; whether it is registered is left to Build.
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        return bad("every component needs a type text");
      if (c.contains("enabled") && !c["enabled"].is_boolean()) return bad("enabled must be true or false");
    }
  }
  if (node.contains("children")) {
    const json& kids = node["children"];
    if (!kids.is_array()) return bad("children must be a list");
    for (size_t i = 0; i < kids.size(); ++i) {
      // The path already runs from the root, so the first problem found goes up through all levels
      // unchanged.
      std::string problem = CheckNode(kids[i], path + "/" + NodeLabel(kids[i], static_cast<int>(i)), depth + 1);
      if (!problem.empty()) return problem;
    }
  }
  return "";
}
}  // namespace

std::shared_ptr<ObjectTemplate> ObjectTemplate::Parse(std::string name, std::string_view text, std::string* error) {
  json tree;
  std::string why;
  if (!ParseJsonText(text, tree, why)) {
    if (error) *error = name + ": " + why;
    return nullptr;
  }
  return FromJson(std::move(name), std::move(tree), error);
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::FromJson(std::string name, json tree, std::string* error) {
  std::string problem = CheckNode(tree, NodeLabel(tree, -1), 0);
  if (!problem.empty()) {
    if (error) *error = name + ": " + problem;
    return nullptr;
  }
  // make_shared cannot reach the private constructor, hence the plain new.
  return std::shared_ptr<ObjectTemplate>(new ObjectTemplate(std::move(name), std::move(tree)));
}

// Creates the node, then its components in list order, then its children, so an applier finds its
// parents complete but its own children not yet made. node must have passed CheckNode: the const
// operator[] used here has no defined result for a missing key.
SceneObject* ObjectTemplate::Build(const json& node, Transform* parent, const std::string& path, SceneObject*& root,
                                  std::vector<std::function<void()>>& deferred) const {
  SceneObject* go = SceneObject::Create(node["name"].get<std::string>());
  // Set before any component is added, so that Instantiate can destroy the tree if a later step
  // throws.
  if (!root) root = go;
  go->transform()->AttachTo(parent, false);
  go->tag = node.value("tag", std::string("untagged"));
  go->layer = node.value("layer", 0);
  go->SetShown(node.value("active", true));

  // This context and the fields built on it end with this call, while deferred work runs after the
  // whole tree is built. An applier must copy what that work needs, the context included, and not
  // capture references to them.
  TemplateContext ctx;
  ctx.templateName_ = name_;
  ctx.path_ = path;
  ctx.object_ = go;
  ctx.root_ = root;
  ctx.deferred_ = &deferred;
  const Registry& reg = TheRegistry();
  if (node.contains("components")) {
    for (const json& entry : node["components"]) {
      std::string type = entry["type"].get<std::string>();
      TemplateFields fields(entry, ctx);
      if (type == "Transform" || type == "RectNode") {
        Transform* t = type == "RectNode" ? go->AddComponent<RectNode>() : go->transform();
        ApplyTransform(*t, fields);
        continue;
      }
      auto f = reg.factories.find(type);
      if (f == reg.factories.end()) ctx.Fail("unknown component " + type);
      Component* c = f->second(*go);
      // The enabled state is set before the applier runs, so the applier sees it and may still
      // change it. Components of other kinds ignore the field.
      if (auto* b = dynamic_cast<LifecycleComponent*>(c)) b->SetEnabled(fields.Bool("enabled", true));
      auto a = reg.appliers.find(type);
      // A type registered without an applier has an empty function here, and calling that would
      // throw.
      if (a != reg.appliers.end() && a->second) a->second(*c, fields);
    }
  }
  if (node.contains("children")) {
    const json& kids = node["children"];
    for (size_t i = 0; i < kids.size(); ++i)
      Build(kids[i], go->transform(), path + "/" + NodeLabel(kids[i], static_cast<int>(i)), root, deferred);
  }
  return go;
}

SceneObject* ObjectTemplate::Instantiate(Transform* parent, std::string* error) const {
  Engine& e = Engine::Get();
  std::vector<std::function<void()>> deferred;
  SceneObject* root = nullptr;
  std::string failure;
  e.SuspendWake();
  try {
    Build(tree_, parent, NodeLabel(tree_, -1), root, deferred);
    // Runs in the order queued, parents before children. Work must not call Defer itself, because
    // growing the vector would invalidate this loop.
    for (auto& work : deferred) work();
  } catch (const std::exception& ex) {
    failure = ex.what();
    // A TemplateError already names the template and the node; other exceptions, such as one from
    // a component's constructor, get at least the template's name.
    if (!dynamic_cast<const TemplateError*>(&ex)) failure = name_ + ": " + failure;
  }
  e.ResumeWake();
  if (!failure.empty()) {
    // root is null when creating the very first object failed.
    if (root) DestroyAtOnce(root);
    EngineLog::LogError(failure);
    if (error) *error = failure;
    return nullptr;
  }
  // Reached only on success, after the deferred work has linked the nodes, so waking components
  // find their references set.
  e.Wake(root);
  return root;
}

// Passes no error text, so a failure shows only as null and in the log.
SceneObject* Instantiate(const ObjectTemplate& original, Transform* parent) { return original.Instantiate(parent); }

void SceneDirector::RegisterScene(std::string name, std::shared_ptr<const ObjectTemplate> root) {
  // The lambda holds its own shared_ptr, which keeps the template alive for as long as the scene
  // stays registered. A null root registers a scene that starts empty.
  RegisterScene(std::move(name), [root](Scene&) {
    if (root) root->Instantiate(nullptr);
  });
}

}  // namespace engine
