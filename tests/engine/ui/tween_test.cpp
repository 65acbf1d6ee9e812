#include <cmath>
#include <stdexcept>

#include "engine/ui/scroll_view.h"
#include "engine/ui/tween_shortcuts.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Ease;
using engine::Tweens;
using engine::Vector3;

class TweenTest : public UiTest {};

TEST_F(TweenTest, PunchScaleSwingsAndReturnsToItsStart) {
  auto* go = engine::SceneObject::CreateUI("btn");
  go->transform()->scaleInParent = {2, 2, 2};
  bool done = false;
  engine::TweenPunchScale(go->transform(), {0.1f, 0.1f, 0.1f}, 0.5f, 10, 1)->OnComplete([&] { done = true; });
  float largest = 0, smallest = 10;
  for (int frame = 0; frame < 40 && !done; ++frame) {
    h_.Frames(1);
    largest = std::max(largest, go->transform()->scaleInParent.x);
    smallest = std::min(smallest, go->transform()->scaleInParent.x);
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(go->transform()->scaleInParent, (Vector3{2, 2, 2}));
  EXPECT_GT(largest, 2.05f);   // swings out ...
  EXPECT_LT(smallest, 1.99f);  // ... and back past the start
  EXPECT_LE(largest, 2.1f + 1e-5f);
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, ASequenceWithADelayFinishesOnTime) {
  auto* go = engine::SceneObject::CreateUI("panel");
  std::vector<std::string> order;
  auto seq = Tweens::NewChain();
  auto move = engine::TweenLocalMove(go->transform(), {100, 0, 0}, 0.1f);
  move->WithEase(Ease::Linear).OnComplete([&] { order.push_back("moved"); });
  seq->AppendWait(0.04f).Append(move).AppendCall([&] { order.push_back("callback"); });
  seq->WithDelay(0.06f).OnComplete([&] { order.push_back("sequence"); });
  EXPECT_FLOAT_EQ(seq->TotalDuration(), 0.2f);

  h_.Step(100);  // 0.1 s: delay over, 0.04 s into the timeline: the move has just begun
  EXPECT_FLOAT_EQ(go->transform()->positionInParent.x, 0.0f);
  h_.Step(60);   // 0.16 s: 60% of the move
  EXPECT_NEAR(go->transform()->positionInParent.x, 60.0f, 1e-3f);
  EXPECT_TRUE(order.empty());
  h_.Step(20);   // 0.18 s
  EXPECT_TRUE(order.empty());
  h_.Step(20);   // 0.2 s: the end, to the frame
  EXPECT_EQ(order, (std::vector<std::string>{"moved", "callback", "sequence"}));
  EXPECT_FLOAT_EQ(go->transform()->positionInParent.x, 100.0f);
  h_.Step(100);
  EXPECT_EQ(order.size(), 3u);
}

TEST_F(TweenTest, KillingByTargetStopsItsCallbacks) {
  auto* a = engine::SceneObject::CreateUI("a");
  auto* b = engine::SceneObject::CreateUI("b");
  int aUpdates = 0, aDone = 0, aKilled = 0, bDone = 0;
  engine::TweenScale(a->transform(), 3, 0.1f)->OnUpdate([&] { ++aUpdates; }).OnComplete([&] { ++aDone; }).WhenKilled([&] {
    ++aKilled;
  });
  engine::TweenScale(a->transform(), 2, 0.1f)->WithId("pulse");
  engine::TweenScale(b->transform(), 2, 0.1f)->OnComplete([&] { ++bDone; });
  h_.Frames(2);
  const int updatesBefore = aUpdates;
  EXPECT_GT(updatesBefore, 0);
  EXPECT_EQ(Tweens::Kill(a->transform()), 2);
  h_.Frames(10);
  EXPECT_EQ(aUpdates, updatesBefore);
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(aKilled, 1);
  EXPECT_EQ(bDone, 1);
  EXPECT_EQ(Tweens::KillById("pulse"), 0);  // already gone with its target's kill

  // Killing with complete jumps to the end first; a destroyed target ends its tweens silently.
  auto* c = engine::SceneObject::CreateUI("c");
  int cDone = 0;
  engine::TweenLocalMove(c->transform(), {5, 0, 0}, 1)->OnComplete([&] { ++cDone; });
  Tweens::Kill(c->transform(), true);
  EXPECT_EQ(c->transform()->positionInParent.x, 5.0f);
  EXPECT_EQ(cDone, 1);
  engine::TweenLocalMove(c->transform(), {9, 0, 0}, 1)->OnComplete([&] { ++cDone; });
  engine::Destroy(c);
  h_.Frames(60);
  EXPECT_EQ(cDone, 1);
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, LoopsPausesAndTheUsualTargets) {
  auto* go = engine::SceneObject::CreateUI("float");
  auto* image = go->AddComponent<engine::Image>();
  auto* label = go->AddComponent<engine::Text>();
  auto yoyo = engine::TweenLocalMoveAxis(go->transform(), 1, 10, 0.1f);
  yoyo->WithEase(Ease::Linear).WithLoops(-1, engine::LoopType::PingPong);
  engine::TweenFade(image, 0, 0.2f)->WithEase(Ease::Linear);
  engine::TweenFillPart(image, 0.25f, 0.2f);
  engine::TweenCount(label, 1200, 1500, 0.2f);
  h_.Step(100);
  EXPECT_FLOAT_EQ(go->transform()->positionInParent.y, 10.0f);
  h_.Step(100);
  EXPECT_FLOAT_EQ(go->transform()->positionInParent.y, 0.0f);  // back the way it came
  EXPECT_FLOAT_EQ(image->color.a, 0.0f);
  EXPECT_FLOAT_EQ(image->fillPart(), 0.25f);
  EXPECT_EQ(label->text, "1500");

  Tweens::Pause(go->transform());  // paused while hidden, resumed where it was
  h_.Step(40);
  EXPECT_FLOAT_EQ(go->transform()->positionInParent.y, 0.0f);
  Tweens::Play(go->transform());
  h_.Step(40);
  EXPECT_NEAR(go->transform()->positionInParent.y, 4.0f, 1e-4f);
  EXPECT_TRUE(yoyo->Running());
  EXPECT_EQ(yoyo->LoopsDone(), 2);
}

TEST_F(TweenTest, ScrollPositionAndLateCalls) {
  auto* view = Control<engine::ScrollView>("list");
  dynamic_cast<engine::RectNode*>(view->transform())->rectSize = {100, 100};
  auto* content = engine::SceneObject::CreateUI("content");
  content->transform()->AttachTo(view->transform(), false);
  dynamic_cast<engine::RectNode*>(content->transform())->rectSize = {100, 500};
  view->content = dynamic_cast<engine::RectNode*>(content->transform());
  engine::TweenVerticalScrollPosition(view, 1, 0.1f);
  int called = 0;
  Tweens::CallAfter(0.1f, [&] { ++called; });
  h_.Step(80);
  EXPECT_EQ(called, 0);
  h_.Step(20);
  EXPECT_EQ(called, 1);
  EXPECT_FLOAT_EQ(view->verticalScrollPosition(), 1.0f);
}

// A setter that throws (a broken page handler) loses its own tween, never the others.
TEST_F(TweenTest, ATweenWhoseSetterThrowsIsKilledAndTheOthersRunOn) {
  int bad = 0;
  float good = 0;
  auto broken = Tweens::To<float>([] { return 0.0f; }, [&bad](float) { ++bad; throw std::runtime_error("setter broke"); },
                                  1.0f, 0.1f);
  auto fine = Tweens::To<float>([&good] { return good; }, [&good](float v) { good = v; }, 1.0f, 0.1f);
  h_.Step(200);
  EXPECT_EQ(bad, 1);
  EXPECT_FALSE(broken->IsActive());
  EXPECT_TRUE(fine->IsComplete());
  EXPECT_FLOAT_EQ(good, 1.0f);
  EXPECT_TRUE(h_.Logged(engine::LogLevel::Exception, "setter broke"));
}

// What one tween's setter does to the tweens after it in the middle of a pass: one it kills gets
// no further step, one it moves into a new sequence is stepped by that sequence only, one it
// adds starts with the next pass, and the queries in between see no emptied entry.
TEST_F(TweenTest, TweensKilledMovedAndAddedDuringAPass) {
  auto* target = engine::SceneObject::CreateUI("target");
  int first = 0, killed = 0, moved = 0, added = 0;
  engine::TweenPtr second, third, made;
  engine::TweenChainPtr sequence;
  auto counter = [](int& n) { return [&n](float) { ++n; }; };
  auto zero = [] { return 0.0f; };
  Tweens::To<float>(zero, [&](float) {
    if (++first > 1) return;
    second->Kill();
    sequence = Tweens::NewChain();
    sequence->Append(third);
    third = nullptr;  // the sequence holds it now
    made = Tweens::To<float>(zero, counter(added), 1.0f, 0.1f);
    EXPECT_FALSE(Tweens::HasTweens(target));
    EXPECT_EQ(Tweens::Count(), 3);  // this one, the sequence and the one just made
  }, 1.0f, 0.1f);
  second = Tweens::To<float>(zero, counter(killed), 1.0f, 0.1f);
  third = Tweens::To<float>(zero, counter(moved), 1.0f, 0.1f);
  h_.Frames(1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(killed, 0);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(added, 0);
  h_.Frames(1);
  EXPECT_EQ(killed, 0);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(added, 1);
  h_.Frames(10);
  EXPECT_EQ(killed, 0);
  EXPECT_TRUE(sequence->IsComplete());
  EXPECT_TRUE(made->IsComplete());
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST(EaseTest, EveryEaseRunsFromZeroToOne) {
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(engine::EaseValue(static_cast<Ease>(e), 0), 0.0f);
    EXPECT_EQ(engine::EaseValue(static_cast<Ease>(e), 1), 1.0f);
    EXPECT_NEAR(engine::EaseValue(static_cast<Ease>(e), 0.999f), 1.0f, 0.05f);
  }
  EXPECT_FLOAT_EQ(engine::EaseValue(Ease::InOutExpo, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(engine::EaseValue(Ease::Linear, 0.3f), 0.3f);
  EXPECT_LT(engine::EaseValue(Ease::InBack, 0.2f), 0.0f);  // backs up before it goes
}

}  // namespace
