/*
 * Builds whole pages from JSON templates and checks that every setting named in the JSON reaches
 * the matching field of the created component, or that a wrong setting makes the build fail with a
 * message naming it. SetUp registers the component types before a test runs, since the JSON refers
 * to components by type name. Build then parses and instantiates in one call, and the tests look
 * up the resulting objects by path and read their fields directly.
 */
#include <string>

#include "engine/core/object_template.h"
#include "engine/ui/scroll_view.h"
#include "shell/host_widgets/host_widget_components.h"
#include "shell/host_widgets/infinite_scroll_list.h"
#include "shell/host_widgets/src_animator.h"
#include "shell/widgets/floating.h"
#include "shell/widgets/infinity_scroll_view.h"
#include "shell/widgets/widget_components.h"
#include "tests/shell_widgets/widget_fixture.h"

using namespace widgettest;

namespace {

class WidgetTemplateTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    RegisterHostWidgetComponents();
    RegisterWidgetComponents();
  }
  // Parsing and instantiating write to the same error string, so a null result from either step
  // leaves its reason in one place. Instantiate gets no parent, which makes the page a root.
  engine::SceneObject* Build(const std::string& json, std::string* error = nullptr) {
    auto tmpl = engine::ObjectTemplate::Parse("page", json, error);
    return tmpl ? tmpl->Instantiate(nullptr, error) : nullptr;
  }
};

TEST_F(WidgetTemplateTest, PagesCarryTheWidgetsWithTheirSettings) {
  // The two lists reach the same row in different ways: "/row" starts at the page, while "../row"
  // starts at the object that holds the component and goes up one level. Both must resolve to the
  // one row object, which is compared by pointer below.
  const std::string json = R"({"name": "page", "components": [{"type": "RectNode"}], "children": [
    {"name": "row", "components": [{"type": "RectNode", "rectSize": [300, 45]}]},
    {"name": "bag", "components": [
       {"type": "RectNode", "rectSize": [300, 500]},
       {"type": "ScrollView", "content": "Viewport/Content", "viewport": "Viewport", "horizontal": false},
       {"type": "InfinityScrollView", "prefab": "/row", "infinityType": "Vertical", "verticalType": "BottomToTop",
        "locationType": "OverrideLocation", "overrideX": 12, "extraContentLength": 30, "itemGap": 5}],
     "children": [{"name": "Viewport", "components": [{"type": "RectNode", "rectSize": [300, 500]}],
                   "children": [{"name": "Content", "components": [{"type": "RectNode"}]}]}]},
    {"name": "Rank", "components": [
       {"type": "RectNode", "rectSize": [300, 500]},
       {"type": "ScrollView", "content": "Content", "horizontal": false},
       {"type": "InfiniteScrollList", "rowTemplate": "../row", "pullDistance": 80}],
     "children": [{"name": "Content", "components": [{"type": "RectNode"}]}]},
    {"name": "wing", "components": [{"type": "RectNode"}, {"type": "SrcAnimator", "loop": false},
                                    {"type": "Floating", "y": true, "gap": 4, "time": 2}]}]})";
  std::string error;
  engine::SceneObject* page = Build(json, &error);
  ASSERT_NE(page, nullptr) << error;
  engine::SceneObject* row = page->transform()->Find("row")->sceneObject();

  auto* bag = page->transform()->Find("bag")->sceneObject()->GetComponent<InfinityScrollView>();
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->prefab.get(), row);
  EXPECT_EQ(bag->verticalType, VerticalType::BottomToTop);
  EXPECT_EQ(bag->locationType, DetemineLocationType::OverrideLocation);
  EXPECT_EQ(bag->overrideX, 12);
  // The 50 is the row height of 45 plus the itemGap of 5, and the 500 is the height of the
  // viewport.
  EXPECT_EQ(bag->itemGenerate, 12) << "bound when created: ceiling(500 / 50) + 2";
  bag->Setup(10);
  // Ten rows of 45 + 5 make 500, and extraContentLength adds 30. The gap counts for the last row
  // too; without it the height would be 525.
  EXPECT_EQ(bag->content->rectSize.y, 530);

  auto* rank = page->transform()->Find("Rank")->sceneObject()->GetComponent<InfiniteScrollList>();
  ASSERT_NE(rank, nullptr);
  EXPECT_EQ(rank->rowTemplate.get(), row);
  EXPECT_EQ(rank->pullDistance, 80);

  engine::SceneObject* wing = page->transform()->Find("wing")->sceneObject();
  EXPECT_FALSE(wing->GetComponent<SrcAnimator>()->loop);
  auto* floating = wing->GetComponent<Floating>();
  EXPECT_TRUE(floating->y);
  // The JSON leaves x out, so this checks the default next to the y that was set.
  EXPECT_FALSE(floating->x);
  EXPECT_EQ(floating->gap, 4);
  EXPECT_EQ(floating->time, 2);
}

TEST_F(WidgetTemplateTest, BadSettingsFailTheTemplateWithTheirName) {
  std::string error;
  EXPECT_EQ(Build(R"({"name": "p", "components": [{"type": "RectNode"}, {"type": "ScrollView"},
                      {"type": "InfinityScrollView", "verticalType": "Sideways"}]})", &error), nullptr);
  EXPECT_NE(error.find("verticalType: unknown value Sideways"), std::string::npos) << error;
  // The error string is reused from the first build. The text searched for next differs from the
  // first message, so a leftover cannot satisfy it.
  EXPECT_EQ(Build(R"({"name": "p", "components": [{"type": "RectNode"}, {"type": "ScrollView"},
                      {"type": "InfiniteScrollList", "rowTemplate": "nothing"}]})", &error), nullptr);
  EXPECT_NE(error.find("rowTemplate: no object at nothing"), std::string::npos) << error;
}

}  // namespace
