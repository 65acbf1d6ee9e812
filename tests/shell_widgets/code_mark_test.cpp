/*
 * Plays a slider puzzle through its scene nodes: the slider's value moves the piece, and letting
 * go compares the piece with a gap that Check places at random. The tests read positions back from
 * the nodes, so they cover the link from slider to piece as well as the verdict. The success
 * action given to Check stays armed after a success, until the next Check.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/engine_log.h"
#include "engine/core/event_router.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "foundation/host/utils_extend_names.h"
#include "shell/widgets/code_mark.h"
#include "tests/shell_widgets/widget_fixture.h"

using engine::EventRouter;
using engine::SceneObject;
using namespace widgettest;

namespace {

// A picture 400 wide and a piece 100 wide: the travel W is 300.
class CodeMarkTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    SceneObject* root = Node("codeMark", nullptr, {400, 300});
    SceneObject* big = Node("bigImg", root, {400, 200});
    big->AddComponent<engine::Image>();
    SceneObject* empty = Node("Empty", big, {100, 100});
    empty->transform()->positionInParent = {0, 20, 0};
    Node("color", empty)->AddComponent<engine::Image>();
    piece = Node("ShowNode", big, {100, 200});
    Node("bigImg", piece, {400, 200})->AddComponent<engine::Image>();
    sliderObj = Node("Slider", big, {400, 20});
    slider = sliderObj->AddComponent<engine::Slider>();
    // The widget is handed no nodes, so the tree with its names has to be complete before it is
    // added.
    mark = root->AddComponent<CodeMark>();
  }
  float Gap() const { return mark->emptyMarkNode->positionInParent.x; }
  // Drags the piece to x and lets go.
  void ReleaseAt(float x) {
    // Turns a position from -150 to 150 into a slider value from 0 to 1: x = 75 gives 75 / 300 +
    // 0.5 = 0.75.
    slider->SetValue(x / 300 + 0.5f);
    EventRouter::TouchUp(sliderObj);
  }

  SceneObject* piece = nullptr;
  SceneObject* sliderObj = nullptr;
  engine::Slider* slider = nullptr;
  CodeMark* mark = nullptr;
};

TEST_F(CodeMarkTest, TheGapAndThePieceStayInTheirRanges) {
  EXPECT_EQ(mark->sizeRect.x, 300);
  EXPECT_EQ(piece->transform()->positionInParent.x, -150) << "the piece starts at -W / 2";
  slider->SetValue(1);
  EXPECT_EQ(piece->transform()->positionInParent.x, 150);

  // Fixed seeds make the spread repeatable. The checks after the loop need both the hard limits of
  // -90 and 150 and values near each end, so a gap stuck in the middle would fail.
  float lowest = 1e9f, highest = -1e9f;
  for (uint32_t seed = 0; seed < 300; ++seed) {
    UtilsExtend::SeedRandom(seed);
    mark->Check({});
    lowest = std::min(lowest, Gap());
    highest = std::max(highest, Gap());
    // The gap node sits at y = 20, so the picture inside the piece is shifted by -20 as well as by
    // minus the gap's x; that way it shows the part of the picture cut out at the gap.
    const engine::Vector3 inner = mark->bigImgShow->transform()->positionInParent;
    ASSERT_EQ(inner, (engine::Vector3{-Gap(), -20, 0})) << "the piece's picture moves opposite to the gap";
    ASSERT_EQ(mark->emptyColor->color.a, 1);
  }
  EXPECT_GE(lowest, -90);
  EXPECT_LE(highest, 150);
  EXPECT_LT(lowest, -80);
  EXPECT_GT(highest, 140);
}

TEST_F(CodeMarkTest, WithinFiveSucceedsBeyondFails) {
  // The check armed at creation writes 1 to the error log on success.
  ReleaseAt(Gap());
  EXPECT_EQ(h.LogTexts(engine::LogLevel::Error), (std::vector<std::string>{"1"}));

  int successes = 0;
  mark->Check([&] { ++successes; });
  const float gap = Gap();
  ReleaseAt(gap + 5);
  EXPECT_EQ(successes, 1) << "5 units off succeeds";
  // 220 ms outlasts the 0.2 s spring, so the values below are read at rest.
  Run(220);
  EXPECT_EQ(slider->value(), 0) << "the slider springs back in 0.2 s";
  EXPECT_EQ(piece->transform()->positionInParent.x, -150);

  // The piece is back at -150 while the lowest gap is -90, so it is at least 60 units off.
  EventRouter::TouchUp(sliderObj);
  EXPECT_EQ(successes, 1) << "a release at the start is outside the gap's range";
  ReleaseAt(gap + 5.1f);
  Run(220);
  EXPECT_EQ(successes, 1) << "5.1 units off fails";
  EXPECT_EQ(Gap(), gap) << "a failed release keeps the gap";
  ReleaseAt(gap - 5);
  EXPECT_EQ(successes, 2) << "the same gap succeeds again until a new Check";
  Run(220);
  ReleaseAt(gap - 5.1f);
  EXPECT_EQ(successes, 2);
}

}  // namespace
