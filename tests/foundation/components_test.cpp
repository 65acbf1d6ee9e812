/*
 * Checks small scene components: a bar laid between two points, a listener for showing and hiding,
 * an action that runs once and a placeholder that hides itself. Each test builds its own objects,
 * calls the component and reads the result from the object or from a captured variable.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "foundation/animation_helper.h"
#include "foundation/extend.h"
#include "foundation/game_object_active_listener.h"
#include "foundation/load_hepler.h"
#include "foundation/root_mark.h"
#include "tests/support/harness/harness.h"

namespace {

using engine::SceneObject;

class ComponentsTest : public ::testing::Test {
 protected:
  harness::Harness h;
};

TEST_F(ComponentsTest, RootMarkLaysABarBetweenItsPoints) {
  SceneObject* marker = SceneObject::CreateUI("marker");
  SceneObject* label = SceneObject::CreateUI("label");
  label->transform()->AttachTo(marker->transform(), false);
  auto* mark = marker->AddComponent<RootMark>();
  // One unit between the points makes 100 of bar length. From (0, 0) to (3, 4) the distance is 5,
  // so the size is 500 × 12, the middle (1.5, 2) and the angle atan2(4, 3) = 53.13 degrees. Equal
  // points give length 0 and angle 0.
  struct Case {
    engine::Vector2 start, end;
    engine::Vector2 size;
    engine::Vector3 position;
    float degrees;
  } cases[] = {
      {{0, 0}, {3, 4}, {500, 12}, {1.5f, 2, 0}, 53.130f},
      {{2, 2}, {2, 2}, {0, 12}, {2, 2, 0}, 0},
      {{1, 1}, {-1, 1}, {200, 12}, {0, 1, 0}, 180},
  };
  for (const Case& c : cases) {
    mark->SetStartPoint(c.start);
    mark->SetEndPoint(c.end);
    mark->FlashPosition();
    EXPECT_EQ(mark->rect->rectSize, c.size);
    EXPECT_NEAR(mark->rect->positionInParent.x, c.position.x, 1e-4);
    EXPECT_NEAR(mark->rect->positionInParent.y, c.position.y, 1e-4);
    float z = mark->rect->anglesInParent().z;
    // Adding 360 before the remainder makes -180 and 180 compare as the same angle.
    EXPECT_NEAR(std::fmod(z + 360, 360), std::fmod(c.degrees + 360, 360), 1e-2);
    float child = label->transform()->anglesInParent().z;
    EXPECT_NEAR(std::fmod(child + z + 360, 360), 0, 1e-2) << "the child turns back";
  }
}

TEST_F(ComponentsTest, ActiveListenerOneShotAnimationActionAndPlaceholder) {
  SceneObject* go = SceneObject::Create("watched");
  std::vector<bool> reports;
  go->AddComponent<GameObjectActiveListener>()->ListenEnableDisableEvent([&](bool on) { reports.push_back(on); });
  go->SetShown(false);
  go->SetShown(true);
  // Listening to an object that is already shown reports nothing; only the two later changes
  // arrive.
  EXPECT_EQ(reports, (std::vector<bool>{false, true}));

  int runs = 0;
  AnimationHelper* helper = Extend::AddAnimationEvent(go, nullptr, [&] { ++runs; });
  EXPECT_NE(Extend::AddAnimationEvent(go, nullptr, [] {}), helper);  // always a new one
  helper->Call();
  helper->Call();
  EXPECT_EQ(runs, 1);

  SceneObject* placeholder = SceneObject::Create("placeholder");
  placeholder->AddComponent<LoadHepler>();
  EXPECT_TRUE(placeholder->ownShown());
  h.Frames(1);
  // The placeholder stays shown when the component is added and is hidden within the next frame.
  EXPECT_FALSE(placeholder->ownShown());
}

}  // namespace
