/*
 * Checks helpers that search scene trees, reuse list rows, walk children, visit containers and
 * convert values. The scene tests build small trees with Child, and their callbacks record names,
 * so that both the order and the stopping point can be compared. Some calls answer a failure with
 * null, false or a default and others throw; the tests fix which does which, even between
 * overloads of one name.
 */
#include <deque>
#include <map>
#include <memory>
#include <queue>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "foundation/event_manager.h"
#include "foundation/extend.h"
#include "foundation/host/r_utils.h"
#include "foundation/host/utils_extend_lookup.h"
#include "foundation/utils.h"
#include "tests/support/harness/harness.h"

// Names for the conversion from text tested below. The specialization has to stand before the
// first use of EnumNames with this type, which would otherwise instantiate the general template.
template <>
struct EnumNames<EventManager::EType> {
  // The size must grow with the list: too many entries do not compile, and too few leave an empty
  // name with value 0 at the end.
  static constexpr std::array<std::pair<std::string_view, EventManager::EType>, 2> members{{
      {"NewChat", EventManager::EType::NewChat},
      {"LevelUp", EventManager::EType::LevelUp},
  }};
};

namespace {

using engine::SceneObject;
using engine::Transform;

// Returns the new child, so calls can be nested to build a path from the outside in.
SceneObject* Child(SceneObject* parent, const char* name) {
  SceneObject* go = SceneObject::Create(name);
  go->transform()->AttachTo(parent->transform(), false);
  return go;
}

// A component type of the test's own, so a search finds it only where the test put it.
struct Marker : engine::BehaviourComponent {};

class LookupTest : public ::testing::Test {
 protected:
  harness::Harness h;
};

TEST_F(LookupTest, FindByPathLogsTheBrokenPath) {
  SceneObject* page = SceneObject::Create("Page");
  SceneObject* ok = Child(Child(page, "panel"), "okBtn");
  ok->AddComponent<Marker>();
  EXPECT_EQ(Utils::Find<Marker>(page->transform(), "panel/okBtn"), ok->GetComponent<Marker>());
  EXPECT_EQ(Utils::Find<Transform>(page->transform(), "panel/okBtn"), ok->transform());
  EXPECT_EQ(Utils::Find(page, "panel/okBtn"), ok->transform());
  EXPECT_EQ(Utils::Find(page, "okBtn"), nullptr);  // no search by name

  EXPECT_EQ(Utils::Find<Marker>(page->transform(), "panel/cancel"), nullptr);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error,
                       "panel/cancel of parent Page not found in root,please check for child Path"));
  // The same broken path, but starting from the object: this overload throws, while the one for a
  // transform logs and returns null.
  EXPECT_THROW(Utils::Find<Marker>(page, "panel/cancel"), std::out_of_range);

  EXPECT_EQ(UtilsExtend::GetRootObjInScene("Page"), page);
  EXPECT_EQ(Utils::GetCanvas(), nullptr);
  SceneObject* canvas = SceneObject::Create("Canvas");
  EXPECT_EQ(Utils::GetCanvas(), canvas);
  // The page has no Marker yet, so the first call adds one; the second must return that one and
  // not add another.
  Marker* added = UtilsExtend::TryFindComponent<Marker>(page->transform());
  EXPECT_NE(added, nullptr);
  EXPECT_EQ(UtilsExtend::TryFindComponent<Marker>(page->transform()), added);

  EXPECT_EQ(Utils::StringConvertToEnum<EventManager::EType>("LevelUp"), EventManager::EType::LevelUp);
  // Digits are read as the enum's value, while names must match in case, so "levelup" throws.
  EXPECT_EQ(Utils::StringConvertToEnum<EventManager::EType>("4"), EventManager::EType::NewChat);
  EXPECT_THROW(Utils::StringConvertToEnum<EventManager::EType>("levelup"), std::invalid_argument);
}

TEST_F(LookupTest, ListRowsAreReused) {
  SceneObject* content = SceneObject::Create("content");
  SceneObject* prefab = SceneObject::Create("row");
  // Each call takes the row at index, or copies the prefab when there is none, and returns the
  // next index to pass in.
  auto fill = [&](int n) {
    int index = 0;
    for (int i = 0; i < n; ++i)
      index = UtilsExtend::ReloadViewListWithOldChild(content->transform(), index, prefab->transform(),
                                                      [i](Transform* row) { row->sceneObject()->name = "row" + std::to_string(i); });
    return index;
  };
  EXPECT_EQ(fill(5), 5);
  EXPECT_EQ(fill(3), 3);
  ASSERT_EQ(content->transform()->childTotal(), 5);
  // After five rows and then three, the last two are kept but hidden, ready for a longer list.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(content->transform()->NthChild(i)->sceneObject()->ownShown(), i < 3) << i;

  // With the first child as the template, the template is row 0.
  SceneObject* list = SceneObject::Create("list");
  SceneObject* templ = Child(list, "template");
  int index = 0;
  // Four calls on a list with one child make three copies, since the child itself serves as row 0.
  for (int i = 0; i < 4; ++i) index = UtilsExtend::ReloadViewListWithOldChild(list->transform(), index, nullptr);
  EXPECT_EQ(list->transform()->childTotal(), 4);
  EXPECT_EQ(list->transform()->NthChild(0)->sceneObject(), templ);
  for (Transform* row : list->transform()->children()) EXPECT_TRUE(row->sceneObject()->ownShown());
  // Without children there is no first one to serve as the template.
  EXPECT_THROW(UtilsExtend::ReloadViewListWithOldChild(SceneObject::Create("empty")->transform(), 0, nullptr),
               std::out_of_range);
  // Rows that exist are reused without a template; a new one needs it.
  EXPECT_EQ(UtilsExtend::ReloadViewListWithOldChild(list->transform(), 0, nullptr, nullptr), 1);
  // Index 4 would need a fifth row and there is nothing to copy, so the call throws and leaves the
  // four rows as they are.
  EXPECT_THROW(UtilsExtend::ReloadViewListWithOldChild(list->transform(), 4, nullptr, nullptr), std::invalid_argument);
  EXPECT_EQ(list->transform()->childTotal(), 4);

  // Destroyed children are still counted until the end of the frame.
  EXPECT_EQ(UtilsExtend::CloseAllChild(content->transform(), true), 5);
  h.Frames(1);
  EXPECT_EQ(content->transform()->childTotal(), 0);
}

TEST_F(LookupTest, WalksVisitChildrenAfterTheirDescendants) {
  SceneObject* a = SceneObject::Create("A");
  SceneObject* b = Child(a, "B");
  Child(b, "C");
  Child(a, "D");
  std::vector<std::string> seen;
  auto record = [&](Transform* t) {
    seen.push_back(t->sceneObject()->name);
    return t->sceneObject()->name != "C";  // false ends C's level only
  };
  UtilsExtend::FindAllChild(a, record);
  // The start A is not visited itself. C comes before its parent B, and the false for C stops
  // neither B nor D.
  EXPECT_EQ(seen, (std::vector<std::string>{"C", "B", "D"}));

  seen.clear();
  UtilsExtend::AllChild(a->transform(), [&](Transform* t) {
    seen.push_back(t->sceneObject()->name);
    return false;
  });
  // B comes without C before it, and the false for B keeps D from being visited.
  EXPECT_EQ(seen, (std::vector<std::string>{"B"}));

  // The scene walk goes on while the last answer of a root was true; a root without children
  // gives no answer and ends it.
  SceneObject* e = SceneObject::Create("E");
  Child(e, "F");
  SceneObject::Create("lonely");
  SceneObject* g = SceneObject::Create("G");
  Child(g, "H");
  seen.clear();
  UtilsExtend::GetAllChildInScene([&](Transform* t) {
    seen.push_back(t->sceneObject()->name);
    return true;
  });
  // Roots are not reported, only what lies below them. The walk ends at the childless root, so H
  // is never reached.
  EXPECT_EQ(seen, (std::vector<std::string>{"C", "B", "D", "F"}));
}

TEST_F(LookupTest, VisitorsStopAtFalse) {
  std::vector<int> list{1, 2, 3};
  int calls = 0;
  Extend::Each(list, [&](int) {
    ++calls;
    return false;
  });
  EXPECT_EQ(calls, 1);
  std::vector<int> indexes;
  // With two parameters the visitor gets the index as well: 0 * 10 + 1 = 1, then 1 * 10 + 2 = 12.
  // There 2 < 2 is false, so the 3 is not visited.
  Extend::Each(list, [&](int i, int& v) {
    indexes.push_back(i * 10 + v);
    return v < 2;
  });
  EXPECT_EQ(indexes, (std::vector<int>{1, 12}));
  Extend::Each(list, std::function<bool(int)>());  // an empty visitor does nothing
  // A null list is taken like an empty one.
  Extend::Each(static_cast<const std::vector<int>*>(nullptr), [](int) { return true; });

  // The walk keeps the count of 3 it began with: after two calls only one element is left, so
  // index 2 is out of range and throws.
  EXPECT_THROW(Extend::Each(list, [&](int) { list.pop_back(); }), std::out_of_range);

  std::map<int, float> prices{{1, 0.5f}, {2, 1.5f}};
  float sum = 0;
  // The value comes by reference, and a visitor without a result walks to the end: 0.5 + 1.5 = 2.
  Extend::Each(prices, [&](int, float& p) { sum += p; });
  EXPECT_EQ(sum, 2.0f);
  EXPECT_THROW(Extend::Each(prices, [&](int k, float&) { prices.erase(k); }), std::logic_error);
}

// The virtual destructor makes the type polymorphic, which a checked cast down to ItemRow or
// SkillRow needs.
struct Row {
  virtual ~Row() = default;
  int id = 0;
};
struct ItemRow : Row {};
struct SkillRow : Row {};

TEST_F(LookupTest, SafeLookupsAndConversions) {
  std::unordered_map<std::string, int> counts{{"gold", 3}};
  EXPECT_EQ(UtilsExtend::GetValue(counts, "gold"), 3);
  EXPECT_EQ(UtilsExtend::GetValue(counts, "none"), 0);
  std::map<int, std::shared_ptr<Row>> rows{{1, std::make_shared<ItemRow>()}};
  EXPECT_EQ(UtilsExtend::GetValue(rows, 2), nullptr);
  // Looking up the missing key 2 did not insert it, as operator[] would have.
  EXPECT_EQ(UtilsExtend::Count(rows), 1);

  std::vector<std::shared_ptr<Row>> mixed{std::make_shared<ItemRow>(), nullptr};
  auto items = UtilsExtend::ToTypeList<std::shared_ptr<ItemRow>>(mixed);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_NE(items[0], nullptr);
  // A null entry stays null in its place, so the positions still match; only an object of another
  // type makes the conversion throw.
  EXPECT_EQ(items[1], nullptr);
  mixed.push_back(std::make_shared<SkillRow>());
  EXPECT_THROW(UtilsExtend::ToTypeList<std::shared_ptr<ItemRow>>(mixed), std::bad_cast);

  std::map<int, std::string> dic{{1, "a"}};
  EXPECT_FALSE(RUtils::TryAdd(dic, 1, std::string("b")));
  EXPECT_EQ(dic[1], "a");
  EXPECT_TRUE(RUtils::TryAdd(dic, 2, std::string("c")));
  std::string out = "x";
  EXPECT_TRUE(RUtils::Remove(dic, 2, out));
  EXPECT_EQ(out, "c");
  EXPECT_FALSE(RUtils::Remove(dic, 2, out));
  // A failed removal resets out, so the "c" of the call before does not linger.
  EXPECT_EQ(out, "");
  std::queue<int> q;
  int head = 5;
  EXPECT_FALSE(RUtils::TryPeek(q, head));
  // On an empty queue the 5 is overwritten with the default, not left standing.
  EXPECT_EQ(head, 0);
  q.push(7);
  EXPECT_TRUE(RUtils::TryPeek(q, head));
  // Peeking left the 7 in the queue, so it can still be taken out once, and the next attempt finds
  // nothing.
  EXPECT_TRUE(RUtils::TryDequeue(q, head));
  EXPECT_EQ(head, 7);
  EXPECT_FALSE(RUtils::TryDequeue(q, head));
}

}  // namespace
