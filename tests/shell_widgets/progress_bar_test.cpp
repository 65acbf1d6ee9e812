/*
 * Steps a countdown bar through simulated time and watches its text, its visibility and its
 * closing action. Time passes only through Frame and Run, so the moments of change can be checked
 * without real waiting.
 */
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shell/widgets/progress_bar.h"
#include "tests/shell_widgets/widget_fixture.h"

using engine::SceneObject;
using namespace widgettest;

namespace {

class ProgressBarTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    barObj = Node("progressBar");
    Node("val", Node("bar", barObj))->AddComponent<engine::Image>();
    text = Node("Text", barObj)->AddComponent<engine::Text>();
    bar = barObj->AddComponent<ProgressBar>();
    // Show therefore has to make the bar visible by itself.
    barObj->SetShown(false);  // hidden when the battle view is made
  }
  SceneObject* barObj = nullptr;
  engine::Text* text = nullptr;
  ProgressBar* bar = nullptr;
};

TEST_F(ProgressBarTest, CountsWholeSecondsDownThenHidesAndCallsOnce) {
  int calls = 0;
  // Starts as true so that only a call made with the bar hidden can turn it false.
  bool shownAtCall = true;
  bar->Show(10, [&] {
    ++calls;
    shownAtCall = barObj->ownShown();
  }, "复活中...");
  EXPECT_TRUE(barObj->ownShown());
  EXPECT_EQ(text->text, "剩余10秒后复活中...");

  std::vector<std::string> seen{text->text};
  int hiddenAt = 0;
  // Each frame counts as 20 ms. A text is noted only when it differs from the last one, and the
  // loop ends at the first hidden frame, with 11 s as its limit.
  for (int ms = 20; ms <= 11000 && !hiddenAt; ms += 20) {
    Frame();
    if (!barObj->ownShown()) hiddenAt = ms;
    else if (seen.back() != text->text) seen.push_back(text->text);
  }
  std::vector<std::string> expected;
  for (int s = 10; s >= 1; --s) expected.push_back("剩余" + std::to_string(s) + "秒后复活中...");
  EXPECT_EQ(seen, expected) << "second by second down to 1";
  // The bar goes after "1" has shown, before ten full seconds are over.
  EXPECT_GT(hiddenAt, 9000);
  EXPECT_LT(hiddenAt, 10000);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(shownAtCall) << "the action runs after the bar is hidden";
  Run(2000);
  EXPECT_EQ(calls, 1);
}

TEST_F(ProgressBarTest, ANewCountdownEndsTheRunningOneAndStaysVisible) {
  int first = 0, second = 0;
  bar->Show(10, [&] { ++first; }, "a");
  Run(3000);
  // The old countdown runs its action and ends first; its hiding must not carry over to the new
  // one.
  bar->Show(5, [&] { ++second; }, "b");
  EXPECT_EQ(first, 1) << "the running countdown completes at once";
  EXPECT_TRUE(barObj->ownShown());
  EXPECT_EQ(text->text, "剩余5秒后b");
  Run(6000);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 1);
  EXPECT_FALSE(barObj->ownShown());
  bar->Show(3, nullptr, "c");
  Run(4000);
  EXPECT_FALSE(barObj->ownShown()) << "no action is fine";
}

}  // namespace
