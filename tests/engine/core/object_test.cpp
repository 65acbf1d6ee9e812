/*
 * Checks the object tree without templates: path lookups, sibling order, world positions,
 * reparenting, component searches, copying, survival across scene loads and the clocks. Most tests
 * build a small fixed tree, whose one inactive branch shows which lookups skip inactive objects.
 * The harness has to exist before an object is created, so it is the first local in each test.
 * Refused operations are checked twice, by the unchanged state and by the logged message.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "tests/engine/core/recorder.h"
#include "tests/support/harness/harness.h"

using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

namespace {

// Passing false keeps the child's local values as they are; the default would keep its world
// position instead.
SceneObject* Child(SceneObject* parent, const char* name) {
  SceneObject* go = SceneObject::Create(name);
  go->transform()->AttachTo(parent->transform(), false);
  return go;
}

// Members are initialised in the order they are declared, so each parent must stand above its
// children. The same order fixes the sibling order that the depth first searches depend on.
struct Tree {
  // root / a / b / c, root / a / b2, root / d (inactive)
  SceneObject* root = SceneObject::Create("root");
  SceneObject* a = Child(root, "a");
  SceneObject* b = Child(a, "b");
  SceneObject* c = Child(b, "c");
  SceneObject* b2 = Child(a, "b2");
  SceneObject* d = Child(root, "d");
  // Hidden only after the whole tree is built. Some lookups pass over d because of this, while
  // Transform::Find still reaches it.
  Tree() { d->SetShown(false); }
};

TEST(TransformFind, RelativePathsHitDirectChildrenOnly) {
  harness::Harness h;
  Tree t;
  // An empty path means the transform itself. Each further step must name a direct child, so "b"
  // fails from root although root/a/b exists, and an empty step from a leading, doubled or
  // trailing slash matches nothing.
  struct Case {
    const char* path;
    SceneObject* expected;
  } cases[] = {
      {"a", t.a},          {"a/b", t.b},   {"a/b/c", t.c}, {"a/b2", t.b2}, {"d", t.d},
      {"", t.root},        {"b", nullptr}, {"c", nullptr}, {"a/c", nullptr}, {"a/x", nullptr},
      {"a/", nullptr},     {"a//b", nullptr}, {"/a", nullptr}, {"a/b/c/d", nullptr},
  };
  for (auto& c : cases) {
    Transform* hit = t.root->transform()->Find(c.path);
    EXPECT_EQ(hit ? hit->sceneObject() : nullptr, c.expected) << c.path;
  }
}

TEST(TransformFind, ObjectPathsStartAtARootObject) {
  harness::Harness h;
  Tree t;
  EXPECT_EQ(SceneObject::Find("root/a/b/c"), t.c);
  // Unlike Transform::Find, this lookup accepts a leading slash.
  EXPECT_EQ(SceneObject::Find("/root/a"), t.a);
  EXPECT_EQ(SceneObject::Find("root/d"), nullptr) << "inactive";
  // The harness lookup also reaches inactive objects, which SceneObject::Find leaves out.
  EXPECT_EQ(h.Find("root/d"), t.d);
  EXPECT_EQ(SceneObject::Find("b2"), t.b2) << "a plain name searches every active object";
  EXPECT_EQ(SceneObject::Find("a/b"), nullptr) << "no root named a";
  EXPECT_EQ(t.c->Path(), "root/a/b/c");
}

// Rows copied from one template share its name: each still has a path that reaches it, which
// the child lookups of the game's code (Transform::Find) do not see.
TEST(TransformFind, RowsOfOneNameHaveAPathEach) {
  harness::Harness h;
  SceneObject* list = SceneObject::Create("list");
  SceneObject* rows[] = {Child(list, "row"), Child(list, "other"), Child(list, "row"), Child(list, "row")};
  SceneObject* literal = Child(list, "row#9");  // a name that looks like a step
  Child(rows[2], "label");
  rows[3]->SetShown(false);

  const char* paths[] = {"list/row", "list/other", "list/row#2", "list/row#3"};
  // The first of several equal names keeps the plain path and later ones get their number among
  // the siblings of that name. "other" is not counted, so rows[2], the third child, is row#2.
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(rows[i]->Path(), paths[i]);
    EXPECT_EQ(h.Find(paths[i]), rows[i]) << paths[i];
  }
  EXPECT_EQ(literal->Path(), "list/row#9");
  // The number counts from one, so row#1 is the plain row, while row#0 and row#4 miss because
  // three rows exist. A sign, trailing letters or a missing name or number are refused as well.
  // row#9 is found by its literal name, not as a ninth row.
  struct Case {
    const char* path;
    SceneObject* expected;
  } cases[] = {
      {"list/row#1", rows[0]},  {"list/row#2/label", rows[2]->transform()->NthChild(0)->sceneObject()},
      {"list/row#3", nullptr},  // inactive
      {"list/row#9", literal},  {"list/row#4", nullptr}, {"list/row#0", nullptr}, {"list/row#", nullptr},
      {"list/row#-1", nullptr}, {"list/row#2x", nullptr}, {"list/#2", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(SceneObject::FindByPath(c.path), c.expected) << c.path;
  EXPECT_EQ(list->transform()->Find("row#2"), nullptr) << "the game's own lookups go by names alone";
}

TEST(TransformTree, SiblingIndexMovesAndClamps) {
  harness::Harness h;
  SceneObject* p = SceneObject::Create("p");
  SceneObject* x = Child(p, "x");
  SceneObject* y = Child(p, "y");
  SceneObject* z = Child(p, "z");
  // Joins the children's names, so an expected order reads as one word.
  auto order = [&] {
    std::string s;
    for (Transform* t : p->transform()->children()) s += t->sceneObject()->name;
    return s;
  };
  EXPECT_EQ(z->transform()->IndexAmongSiblings(), 2);
  z->transform()->MoveToIndex(0);
  EXPECT_EQ(order(), "zxy");
  // An index past the end means the last place, giving xyz again.
  z->transform()->MoveToIndex(99);
  EXPECT_EQ(order(), "xyz");
  x->transform()->MoveToLast();
  EXPECT_EQ(order(), "yzx");
  // A negative index means the first place. y is there already, so the order stays yzx.
  y->transform()->MoveToIndex(-5);
  EXPECT_EQ(order(), "yzx");
  EXPECT_EQ(p->transform()->NthChild(1), z->transform());
  EXPECT_EQ(p->transform()->NthChild(3), nullptr);
}

TEST(TransformTree, WorldPositionFollowsParentAndAttachToKeepsWorldByDefault) {
  harness::Harness h;
  SceneObject* p = SceneObject::Create("p");
  p->transform()->positionInParent = {10, 0, 0};
  p->transform()->scaleInParent = {2, 2, 2};
  p->transform()->SetAnglesInParent({0, 0, 90});
  SceneObject* c = SceneObject::Create("c");
  c->transform()->positionInParent = {1, 0, 0};
  c->transform()->AttachTo(p->transform(), false);
  // The local (1, 0, 0) is doubled to (2, 0, 0), turned by 90 degrees to (0, 2, 0) and then moved
  // by the parent's 10, which gives (10, 2, 0).
  Vector3 w = c->transform()->position();
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);

  SceneObject* other = SceneObject::Create("other");
  // Without the second argument the world position and scale are kept, so the local values have to
  // change: the new parent has neither the offset nor the scale of 2.
  c->transform()->AttachTo(other->transform());
  EXPECT_NEAR(c->transform()->position().x, 10, 1e-4);
  EXPECT_NEAR(c->transform()->position().y, 2, 1e-4);
  EXPECT_NEAR(c->transform()->overallScale().x, 2, 1e-4);

  c->transform()->SetPosition({3, 4, 0});
  EXPECT_EQ(c->transform()->position(), (Vector3{3, 4, 0}));
}

TEST(TransformTree, RefusesCyclesAndReparentingUpdatesTheScene) {
  harness::Harness h;
  Tree t;
  // c lies below a, so this would close a loop. The call must leave a under root and log an error.
  t.a->transform()->AttachTo(t.c->transform());
  EXPECT_EQ(t.a->transform()->parent(), t.root->transform());
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "a child of itself"));
  // A null parent makes b a top object, listed after root, and c goes along with it.
  t.b->transform()->AttachTo(nullptr);
  auto roots = h.engine().activeScene()->TopObjects();
  EXPECT_EQ(roots, (std::vector<SceneObject*>{t.root, t.b}));
  EXPECT_EQ(t.c->scene(), h.engine().activeScene());
}

TEST(TransformTree, RectNodeReplacesTheTransformInPlace) {
  harness::Harness h;
  Tree t;
  t.a->transform()->positionInParent = {5, 6, 0};
  // Adding a RectNode replaces the transform object itself, so a reference to the old one becomes
  // empty. Code that keeps a transform across this call has to fetch it again.
  engine::Ref<Transform> old(t.a->transform());
  auto* rect = t.a->AddComponent<engine::RectNode>();
  EXPECT_FALSE(old);
  EXPECT_EQ(t.a->transform(), rect);
  EXPECT_EQ(rect->anchorOffset(), (engine::Vector2{5, 6}));
  EXPECT_EQ(t.root->transform()->Find("a/b/c"), t.c->transform());
  EXPECT_EQ(t.b->transform()->parent(), rect);
  // A second request returns the existing RectNode instead of replacing it again.
  EXPECT_EQ(t.a->AddComponent<engine::RectNode>(), rect);
  EXPECT_TRUE(SceneObject::CreateUI("ui")->transform()->IsRect());
}

struct Marker : engine::Component {
  int value = 0;
};

// The unique_ptr makes this type impossible to copy, which the Instantiate test needs.
struct Unique : engine::Component {
  std::unique_ptr<int> p;
};

TEST(Components, LookupsInChildrenSkipInactiveUnlessAsked) {
  harness::Harness h;
  Tree t;
  t.c->AddComponent<Marker>()->value = 3;
  t.d->AddComponent<Marker>()->value = 4;
  t.b2->AddComponent<Marker>()->value = 2;
  // c is deeper than b2 but lies in the earlier branch under b, so its 3 comes before the 2.
  EXPECT_EQ(t.root->GetComponentBelow<Marker>()->value, 3) << "depth first";
  std::vector<int> active, all;
  for (Marker* m : t.root->GetComponentsBelow<Marker>()) active.push_back(m->value);
  for (Marker* m : t.root->GetComponentsBelow<Marker>(true)) all.push_back(m->value);
  EXPECT_EQ(active, (std::vector<int>{3, 2}));
  EXPECT_EQ(all, (std::vector<int>{3, 2, 4}));
  // The object searched from is tested too: d is inactive, so even its own marker is not found.
  EXPECT_EQ(t.d->GetComponentBelow<Marker>(), nullptr);
  // The upward search begins with the object itself, not with its parent.
  EXPECT_EQ(t.c->GetComponentAbove<Transform>(), t.c->transform());
  EXPECT_EQ(t.c->GetComponent<Marker>()->GetComponent<Transform>(), t.c->transform());
}

TEST(Instantiate, CopiesTheTreeWithComponentsAndWakesTheCopy) {
  harness::Harness h;
  CallLog log;
  Tree t;
  t.c->AddComponent<Marker>()->value = 7;
  t.b->transform()->positionInParent = {1, 2, 3};
  t.b->tag = "Player";
  Record(t.b, log, "orig");
  t.b->AddComponent<Unique>();
  // Drops the original's own calls, so what follows in the log comes from the copy.
  log.calls.clear();
  SceneObject* host = SceneObject::Create("host");
  SceneObject* copy = engine::Instantiate(t.b, host->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "b");
  EXPECT_EQ(copy->tag, "Player");
  EXPECT_EQ(copy->transform()->parent(), host->transform());
  EXPECT_EQ(copy->transform()->positionInParent, (Vector3{1, 2, 3}));
  EXPECT_EQ(copy->transform()->Find("c")->GetComponent<Marker>()->value, 7);
  EXPECT_NE(copy->transform()->Find("c")->GetComponent<Marker>(), t.c->GetComponent<Marker>());
  // The component that cannot be copied is left out with an error, and the rest of the object is
  // still copied.
  EXPECT_EQ(copy->GetComponent<Unique>(), nullptr);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "cannot be copied"));
  // The copy takes over the recorder's id and log pointer, so its calls also appear under "orig".
  EXPECT_EQ(log.calls, (std::vector<std::string>{"orig.OnWake", "orig.OnActivate"})) << "the copy wakes";

  t.d->AddComponent<Marker>();
  SceneObject* inactive = engine::Instantiate(t.d, nullptr);
  EXPECT_FALSE(inactive->ownShown());
  EXPECT_EQ(inactive->transform()->parent(), nullptr);
}

TEST(SurviveSceneLoads, MovesRootsOnly) {
  harness::Harness h;
  Tree t;
  // a has a parent, so this only logs a warning. The call on root then moves the whole tree, c
  // included.
  engine::SurviveSceneLoads(t.a);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Warning, "a root object survives scene loads"));
  engine::SurviveSceneLoads(t.root);
  EXPECT_EQ(t.c->scene(), h.engine().survivorScene());
  EXPECT_EQ(SceneObject::Find("root/a/b/c"), t.c);
}

TEST(Time, ClocksAndCounters) {
  harness::Harness h({.frameLengthMs = 20, .unixMillis = 1'700'000'000'123});
  h.Frames(3);
  EXPECT_EQ(engine::Time::frameCount(), 3);
  // Three frames of 20 ms make 0.06 s. The wall clock does not move with them and is advanced
  // separately below.
  EXPECT_FLOAT_EQ(engine::Time::time(), 0.06f);
  EXPECT_FLOAT_EQ(engine::Time::stepSeconds(), 0.02f);
  EXPECT_EQ(engine::Time::unixTimeMillis(), 1'700'000'000'123);
  EXPECT_EQ(engine::Time::unixTimeSeconds(), 1'700'000'000);
  h.wallClock().AdvanceMillis(1000);
  EXPECT_EQ(engine::Time::unixTimeSeconds(), 1'700'000'001);
  // Three days of uptime keep microsecond resolution.
  int64_t threeDays = 3LL * 24 * 3600 * 1'000'000;
  h.clock().AdvanceMicros(threeDays);
  // The 60000 are the three frames of 20000 microseconds run above. A float near 259200 seconds
  // can only step by 1/64 s, so a check this fine needs the integer and double clocks.
  EXPECT_EQ(engine::Time::realtimeMicros(), threeDays + 60000);
  EXPECT_DOUBLE_EQ(engine::Time::realSecondsDouble(), (threeDays + 60000) / 1e6);
}

}  // namespace
