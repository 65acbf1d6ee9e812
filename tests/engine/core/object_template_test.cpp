/*
 * Checks how a JSON text becomes a tree of live scene objects. The work has two stages: Parse
 * turns the text into a template or returns null with a message, and Instantiate builds the tree
 * from it or fails as a whole. A small behaviour, registered by name, reads text, integer, colour
 * and reference fields, so one type can provoke many of the field errors. A test creates its
 * harness first and registers that behaviour before it builds a template that names it. The tables
 * of bad input compare only the start of a message, so the wording after it may vary.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object_template.h"
#include "tests/support/harness/harness.h"

using engine::SceneObject;
using engine::ObjectTemplate;

namespace {

// OnWake freezes text and target into seenAtWake, which shows what had been assigned by that
// moment. A field set too late would still be right in the test's later checks but missing here.
// Without a target only the text is kept.
struct Label : engine::BehaviourComponent {
  std::string text;
  int size = 0;
  engine::Color colour;
  SceneObject* target = nullptr;
  std::string seenAtWake;
  void OnWake() override { seenAtWake = text + (target ? "->" + target->name : ""); }
};

// Has to run before any template naming Label is instantiated, or the build fails with an unknown
// component error. The reader function fills one new component from the JSON fields beside its
// type.
void RegisterLabel() {
  engine::RegisterComponent<Label>("Label", [](Label& l, const engine::TemplateFields& f) {
    l.text = f.String("text");
    l.size = f.Int("size", 0);
    l.colour = f.Colour("color");
    std::string target = f.String("target");
    // The lookup waits because the target may be listed after the node being read, as Icon comes
    // after Title. The name, root and context are captured by value because the callback outlives
    // this reader call. An empty target leaves the pointer null.
    if (!target.empty())
      f.context().Defer([&l, target, root = f.context().root(), ctx = f.context()] {
        // The search starts at the template's root, not at the label's own node, so "Icon" means a
        // child of the root.
        engine::Transform* t = root->transform()->Find(target);
        // The line below dereferences t, so this relies on Fail not returning.
        if (!t) ctx.Fail("no target " + target);
        l.target = t->sceneObject();
      });
  });
}

// Title refers forward to Icon, Hidden is an inactive node, and Off is an active node with a
// disabled component. The last two differ on waking, which the test below relies on.
constexpr const char* kPanel = R"({
  "name": "root", "layer": 5,
  "components": [{"type": "RectNode", "rectSize": [200, 80], "anchorOffset": [10, -4]}],
  "children": [
    {"name": "Title", "tag": "Head",
     "components": [{"type": "Label", "text": "你好", "color": "#ff000080", "target": "Icon"}]},
    {"name": "Icon"},
    {"name": "Hidden", "active": false, "components": [{"type": "Label", "text": "x"}]},
    {"name": "Off", "components": [{"type": "Label", "text": "y", "enabled": false}]}
  ]})";

// Covers a successful build from end to end: parent, layer, transform type, child order, field
// values and waking.
TEST(ObjectTemplate, BuildsLiveObjectsWithFieldsAppliedBeforeTheyWake) {
  harness::Harness h;
  RegisterLabel();
  std::string error;
  auto tpl = ObjectTemplate::Parse("panel", kPanel, &error);
  ASSERT_TRUE(tpl) << error;
  SceneObject* host = SceneObject::Create("host");
  SceneObject* root = tpl->Instantiate(host->transform(), &error);
  ASSERT_NE(root, nullptr) << error;

  EXPECT_EQ(root->transform()->parent(), host->transform());
  EXPECT_EQ(root->layer, 5);
  // The RectNode entry does not sit beside a plain transform: it is the object's transform, hence
  // the cast.
  auto* rect = dynamic_cast<engine::RectNode*>(root->transform());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->rectSize, (engine::Vector2{200, 80}));
  EXPECT_EQ(rect->anchorOffset(), (engine::Vector2{10, -4}));
  std::vector<std::string> names;
  // Siblings must keep the order of the JSON list.
  for (auto* t : root->transform()->children()) names.push_back(t->sceneObject()->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Title", "Icon", "Hidden", "Off"}));

  SceneObject* title = h.Find("host/root/Title");
  EXPECT_EQ(title->tag, "Head");
  auto* label = title->GetComponent<Label>();
  EXPECT_EQ(label->seenAtWake, "你好->Icon") << "fields and deferred references come before OnWake";
  // Each pair of hex digits is one channel over 255, with alpha last: ff gives 1, and 80 is 128,
  // so alpha is 128 / 255.
  EXPECT_EQ(label->colour, (engine::Color{1, 0, 0, 128 / 255.0f}));
  EXPECT_EQ(label->TypeName(), "Label");
  SceneObject* hidden = h.Find("host/root/Hidden");
  EXPECT_FALSE(hidden->ownShown());
  EXPECT_EQ(hidden->GetComponent<Label>()->seenAtWake, "") << "inactive nodes do not wake";
  auto* off = h.Find("host/root/Off")->GetComponent<Label>();
  // A disabled component on an active node still wakes, so its text was seen, but it is not live.
  // Hidden's label, on an inactive node, has not woken at all.
  EXPECT_FALSE(off->enabled());
  EXPECT_EQ(off->seenAtWake, "y");
  EXPECT_FALSE(off->isLive());

  // One template can be built repeatedly, each time as a new tree. With no parent given, the copy
  // is a top object.
  SceneObject* second = engine::Instantiate(*tpl);
  EXPECT_NE(second, root);
  EXPECT_EQ(second->transform()->parent(), nullptr);
}

TEST(ObjectTemplate, MalformedTemplatesAreRefusedNamingTemplateAndPath) {
  harness::Harness h;
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"{\"name\": \"root\",\n \"children\": [\n }", "hotupdate: line 3: "},
      {"[1, 2]", "hotupdate: <root>: a node must be an object"},
      {R"({"name": 5})", "hotupdate: <root>: the node has no name text"},
      {R"({"name": "root", "layer": 40})", "hotupdate: root: layer must be an integer from 0 to 31"},
      {R"({"name": "root", "active": "yes"})", "hotupdate: root: active must be true or false"},
      {R"({"name": "root", "components": {}})", "hotupdate: root: components must be a list"},
      {R"({"name": "root", "children": [{"name": "A", "components": [{"text": "x"}]}]})",
       "hotupdate: root/A: every component needs a type text"},
      {R"({"name": "root", "children": [{"name": "A"}, 3]})", "hotupdate: root/<child 1>: a node must be an object"},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_EQ(ObjectTemplate::Parse("hotupdate", c.text, &error), nullptr) << c.text;
    // Searching backwards from position 0 can match only at the start, so this means "error begins
    // with c.error".
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
  }
}

// A template nested n levels below its root: {"name": "n0", "children": [{"name": "n1", ...}]}.
std::string Nested(size_t levels) {
  std::string text;
  // Each round opens an object and its list, and the second loop closes both. Nested(2) gives n,
  // n, leaf: the argument counts the steps below the root, not the nodes.
  for (size_t i = 0; i < levels; ++i) text += R"({"name": "n", "children": [)";
  text += R"({"name": "leaf"})";
  for (size_t i = 0; i < levels; ++i) text += "]}";
  return text;
}

// Hostile templates are refused with a reason, never thrown or overflowing the stack: a number
// beyond the JSON reader's range, a float field beyond a float's, a tree nested deeper than the
// builder walks.
TEST(ObjectTemplate, HostileTemplatesAreRefusedWithAReason) {
  harness::Harness h;
  RegisterLabel();
  struct Case {
    std::string text;
    const char* error;
  };
  // 1e400 is beyond a double, whose largest value is about 1.8e308. The tree of 50000 levels is
  // stopped by the JSON reader's own limit of 512, before the builder's smaller one can apply.
  const Case cases[] = {
      {R"({"name": "root", "layer": 1e400})", "hotupdate: line 1: number out of range"},
      {"{\n\"name\": \"root\", \"components\": [{\"type\": \"Label\", \"size\": -1e99999}]}",
       "hotupdate: line 2: number out of range"},
      {Nested(50000), "hotupdate: line 1: nested deeper than 512 levels"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(ObjectTemplate::Parse("hotupdate", c.text, &error), nullptr) << c.error;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
  }
  std::string error;
  // One level too many for the builder but shallow enough for the JSON reader, so it is the
  // builder's limit that answers. The path in front of the message is long, so only the end is
  // compared.
  EXPECT_EQ(ObjectTemplate::Parse("hotupdate", Nested(ObjectTemplate::kMaxDepth + 1), &error), nullptr);
  EXPECT_TRUE(error.ends_with(": nested deeper than 64 levels")) << error;

  // As deep as allowed builds, every level of it.
  auto deepest = ObjectTemplate::Parse("hotupdate", Nested(ObjectTemplate::kMaxDepth), &error);
  ASSERT_TRUE(deepest) << error;
  SceneObject* root = deepest->Instantiate(nullptr, &error);
  ASSERT_TRUE(root) << error;
  size_t levels = 0;
  // Counts steps down the first children, so the leaf itself adds nothing and the total equals the
  // argument given to Nested.
  for (engine::Transform* t = root->transform(); t->childTotal() > 0; t = t->NthChild(0)) ++levels;
  EXPECT_EQ(levels, ObjectTemplate::kMaxDepth);

  // A float field beyond a float's range fails the build with the field's name.
  auto wide = ObjectTemplate::Parse("hotupdate", R"({"name": "root", "components": [{"type": "RectNode", "pivot": [1e300, 0]}]})");
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->Instantiate(nullptr, &error), nullptr);
  EXPECT_EQ(error, "hotupdate: root: field pivot must be [x, y]");
}

TEST(ObjectTemplate, InstantiationErrorsLeaveNothingBehind) {
  harness::Harness h;
  RegisterLabel();
  // These texts all parse; the faults show only when components are looked up and their fields
  // read. 4294967296 is 2 to the 32nd and would become 0 if cut to 32 bits, and -2147483649 is one
  // below the smallest 32-bit integer. The missing target is found in the deferred step.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"name": "root", "children": [{"name": "Panel", "children": [
           {"name": "Button", "components": [{"type": "Foo"}]}]}]})",
       "hotupdate: root/Panel/Button: unknown component Foo"},
      {R"({"name": "root", "components": [{"type": "Label", "text": 5}]})",
       "hotupdate: root: field text must be a text, not number"},
      {R"({"name": "root", "components": [{"type": "Label", "size": 4294967296}]})",
       "hotupdate: root: field size must be a 32-bit integer"},
      {R"({"name": "root", "components": [{"type": "Label", "size": -2147483649}]})",
       "hotupdate: root: field size must be a 32-bit integer"},
      {R"({"name": "root", "components": [{"type": "Label", "color": "red"}]})",
       "hotupdate: root: field color must be"},
      {R"({"name": "root", "components": [{"type": "RectNode", "pivot": [1]}]})",
       "hotupdate: root: field pivot must be [x, y]"},
      {R"({"name": "root", "children": [{"name": "L", "components": [{"type": "Label", "target": "Nope"}]}]})",
       "hotupdate: root/L: no target Nope"},
  };
  for (auto& c : cases) {
    auto tpl = ObjectTemplate::Parse("hotupdate", c.text);
    ASSERT_TRUE(tpl) << c.text;
    // Counted just before the build, so objects made before the failure, such as root and Panel
    // above Button, must be gone again when Instantiate returns.
    int before = h.engine().objectCount();
    std::string error;
    EXPECT_EQ(tpl->Instantiate(nullptr, &error), nullptr);
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    // The failure is logged as well as returned, so a caller that passes no error string still
    // leaves a trace.
    EXPECT_TRUE(h.Logged(engine::LogLevel::Error, c.error));
    EXPECT_EQ(h.engine().objectCount(), before);
  }
}

TEST(ComponentRegistry, AddsComponentsByName) {
  harness::Harness h;
  RegisterLabel();
  SceneObject* go = SceneObject::Create("go");
  EXPECT_NE(engine::ComponentRegistry::AddTo(*go, "Label"), nullptr);
  EXPECT_NE(go->GetComponent<Label>(), nullptr);
  // An unknown name gives null and an error naming the object, and the component added before it
  // is not affected.
  EXPECT_EQ(engine::ComponentRegistry::AddTo(*go, "Nope"), nullptr);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "go: unknown component Nope"));
}

}  // namespace
