#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_log.h"
#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/platform/ad_network.h"
#include "foundation/host/task_helper.h"
#include "shell/ads/ad_doors.h"
#include "shell/ads/reward_ad_client.h"
#include "shell/ads/reward_ad_gate.h"
#include "shell/ads/video_ad.h"
#include "tests/support/harness/harness.h"

using engine::LogLevel;
using engine::ads::VideoAdNetwork;
using Viewing = VideoAdNetwork::Viewing;

namespace {

VideoAdNetwork& Net() { return VideoAdNetwork::Get(); }

class AdTest : public ::testing::Test {
 protected:
  struct Mask {
    std::string text;
    float seconds = 0;
    int64_t openedAtMs = 0;
    int ends = 0;
    bool endedOnMain = true;
  };

  void SetUp() override {
    Net().Reset();
    Net().SetDefaultPlayMillis(0);
    TaskHelper::ClearAll();
    engine::GameObject::Create("runner")->AddComponent<TaskHelper>();
    client = engine::GameObject::Create("UIManager")->AddComponent<RewardAdClient>();
    AdDoors::fly.Set([this](std::string_view line) { toasts.emplace_back(line); });
    AdDoors::loading.Set([this](std::string_view text, float seconds) {
      masks.push_back({std::string(text), seconds, nowMs});
      const size_t id = masks.size() - 1;
      return [this, id] {
        ++masks[id].ends;
        masks[id].endedOnMain = masks[id].endedOnMain && h.engine().IsMainThread();
      };
    });
  }
  void TearDown() override {
    EXPECT_TRUE(Net().WaitUntilIdle());
    Net().Reset();
    AdDoors::fly.Unset();
    AdDoors::loading.Unset();
    TaskHelper::ClearAll();
  }

  void Run(int ms) {
    for (int t = 0; t < ms; t += 20) {
      nowMs += 20;
      h.wallClock().AdvanceMillis(20);
      h.Frames(1);
    }
  }
  // Lets the network's thread and the main thread pass the work back and forth until both are
  // done: a load, its hand-over, the show, the close's hand-over.
  void Settle() {
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(Net().WaitUntilIdle());
      Run(20);
    }
  }
  // A request through the gate whose actions count and note the thread they ran on.
  void Ask() {
    gate.GetAd(
        client,
        [this] {
          ++completes;
          onMain = onMain && h.engine().IsMainThread();
        },
        [this](const std::string& text) {
          errors.push_back(text);
          onMain = onMain && h.engine().IsMainThread();
        });
  }

  harness::Harness h;
  RewardAdClient* client = nullptr;
  RewardAdGate gate;
  std::vector<std::string> toasts;
  std::vector<Mask> masks;
  int64_t nowMs = 0;
  int completes = 0;
  std::vector<std::string> errors;
  bool onMain = true;
};

TEST_F(AdTest, OneAcceptedRequestPerSixtySecondsExactlySixtyAccepted) {
  Ask();
  Settle();
  EXPECT_EQ(completes, 1);
  ASSERT_EQ(masks.size(), 1u);
  EXPECT_EQ(masks[0].text, "加载广告ing");
  EXPECT_EQ(masks[0].seconds, 5);
  EXPECT_EQ(masks[0].ends, 1);
  const int64_t first = gate.lastClickATime();
  EXPECT_GT(first, 0);

  Run(30000 - nowMs);
  Ask();
  EXPECT_EQ(toasts, (std::vector<std::string>{"请等待60秒"}));
  Settle();
  EXPECT_EQ(completes, 1) << "a refused request runs neither action";
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(masks.size(), 1u) << "and shows no mask";
  EXPECT_EQ(Net().loads().size(), 1u);

  Run(60000 - nowMs);
  ASSERT_EQ(engine::Time::unixTimeSeconds() - first, 60);
  Ask();
  Settle();
  EXPECT_EQ(completes, 2) << "exactly 60 s later is accepted";
  EXPECT_EQ(gate.lastClickATime(), first + 60);
  EXPECT_TRUE(onMain);
  EXPECT_TRUE(masks[1].endedOnMain);
}

TEST_F(AdTest, AFailedLoadGivesTheStampBackAndReportsTheSdkText) {
  Net().ScriptLoad({false, 40020, "no fill"});
  Ask();
  Settle();
  EXPECT_EQ(errors, (std::vector<std::string>{"errorCode:40020,msg:no fill"}));
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(masks.at(0).ends, 1);
  EXPECT_EQ(gate.lastClickATime(), 0) << "the stamp is given back";
  EXPECT_EQ(client->rewardAd, nullptr);

  Ask();
  EXPECT_TRUE(toasts.empty()) << "an immediate retry is accepted";
  Settle();
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(onMain);
}

TEST_F(AdTest, EveryClosedVideoCompletesOnTheMainThread) {
  struct Case {
    const char* what;
    Viewing viewing;
    const char* logged;
  };
  const Case cases[] = {
      {"watched", Viewing::Watched, "rewardVideoAd complete"},
      {"skipped", Viewing::Skipped, "rewardVideoAd skip"},
      {"broken", Viewing::VideoError, "rewardVideoAd error"},
  };
  int rewardRequests = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.ClearLogs();
    VideoAdNetwork::ViewScript view;
    view.viewing = c.viewing;
    Net().ScriptView(view);
    const int before = completes;
    // The page's complete action sends its reward request: once per closed video.
    gate.GetAd(
        client,
        [&] {
          ++rewardRequests;
          ++completes;
        },
        {});
    Settle();
    EXPECT_EQ(completes, before + 1);
    EXPECT_TRUE(h.Logged(c.logged));
    EXPECT_TRUE(h.Logged("rewardVideoAd show"));
    EXPECT_TRUE(h.Logged("rewardVideoAd close"));
    EXPECT_EQ(client->rewardAd, nullptr) << "the closed video is let go";
    Run(60000);
  }
  EXPECT_EQ(rewardRequests, 3);
  EXPECT_TRUE(h.Logged(LogLevel::Error, "rewardVideoAd error"));
}

TEST_F(AdTest, ALongVideoCompletesOnlyWhenClosed) {
  VideoAdNetwork::ViewScript view;
  view.holdClose = true;
  Net().ScriptView(view);
  Ask();
  Settle();
  EXPECT_EQ(Net().heldCloses(), 1);
  ASSERT_NE(client->rewardAd, nullptr) << "the shown video is held";
  Run(40000);
  EXPECT_EQ(completes, 0) << "still watching after 40 s";
  EXPECT_EQ(masks.at(0).ends, 0) << "the mask has ended itself by time (after 5 s), not by the gate";
  EXPECT_TRUE(h.Logged("rewardVideoAd verify:true amount:1 name:reward"));

  ASSERT_TRUE(Net().ReleaseClose());
  Settle();
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(masks[0].ends, 1);
  EXPECT_TRUE(masks[0].endedOnMain);
  EXPECT_TRUE(onMain);
}

TEST_F(AdTest, TheClientDescribesItsSlotAndKeepsOneVideo) {
  const engine::Settings saved = engine::Settings::Current();
  engine::Settings settings = saved;
  settings.rewardAdCodeId = "slot-42";
  engine::Settings::SetCurrent(settings);
  client->ShowRewardAd();
  EXPECT_TRUE(h.Logged(LogLevel::Error, "请先加载广告"));

  // Two loads: the second disposes of the first video, whose close then never comes.
  int firstPlayed = 0, secondPlayed = 0;
  VideoAdNetwork::ViewScript held;
  held.holdClose = true;
  Net().ScriptView(held);
  client->LoadRewardAd([&] { ++firstPlayed; }, {});
  Settle();
  auto firstVideo = client->rewardAd;
  ASSERT_NE(firstVideo, nullptr);
  client->LoadRewardAd([&] { ++secondPlayed; }, {});
  EXPECT_TRUE(firstVideo->disposed());
  Settle();
  Net().ReleaseClose();
  Settle();
  EXPECT_EQ(firstPlayed, 0);
  EXPECT_EQ(secondPlayed, 1);

  const auto loads = Net().loads();
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].codeId, "slot-42");
  EXPECT_TRUE(loads[0].supportDeepLink);
  EXPECT_EQ(loads[0].imageAcceptedWidth, 1080);
  EXPECT_EQ(loads[0].imageAcceptedHeight, 1920);
  EXPECT_EQ(loads[0].userId, "com.quorin.client");
  EXPECT_EQ(loads[0].orientation, engine::ads::AdOrientation::Vertical);
  EXPECT_EQ(Net().permissionRequests(), 2) << "every use of the loader asks for permissions";
  engine::Settings::SetCurrent(saved);
}

TEST_F(AdTest, StartUpInitialisesBothNetworksOnce) {
  engine::ads::StartupAdNetwork::Reset();
  client->gameObject()->AddComponent<VideoAd>();
  Run(20);
  Settle();
  EXPECT_TRUE(Net().initialised());
  EXPECT_TRUE(h.Logged("ad network init: true init quorin ok"));
  EXPECT_TRUE(engine::ads::StartupAdNetwork::initialised());
  EXPECT_EQ(engine::ads::StartupAdNetwork::appId(), engine::Settings::Current().videoAdAppId);
  VideoAd::InitSdk("another");
  EXPECT_EQ(engine::ads::StartupAdNetwork::appId(), engine::Settings::Current().videoAdAppId) << "once per process";
  engine::ads::StartupAdNetwork::Reset();
}

TEST_F(AdTest, AVideoThatPlaysInRealTimeAndAClientThatLeaves) {
  // The console's kind of video: it plays for a while on the network's thread.
  Net().SetDefaultPlayMillis(20);
  Ask();
  Settle();
  EXPECT_EQ(completes, 1);

  // The client goes away while its video loads: the video is let go, nothing runs.
  Run(60000);
  Ask();
  engine::DestroyAtOnce(client->gameObject());
  client = nullptr;
  Settle();
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(h.ErrorCount(), 0);
}

}  // namespace
