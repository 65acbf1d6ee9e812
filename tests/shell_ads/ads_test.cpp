#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_log.h"
#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/platform/ad_network.h"
#include "engine/ui/text.h"
#include "foundation/host/task_helper.h"
#include "shell/ads/reward_ad_client.h"
#include "shell/ads/reward_ad_gate.h"
#include "shell/ads/video_ad.h"
#include "shell/ui/tips_manager.h"
#include "tests/support/page/page_harness.h"

using engine::LogLevel;
using engine::ads::VideoAdNetwork;
using Viewing = VideoAdNetwork::Viewing;

namespace {

VideoAdNetwork& Net() { return VideoAdNetwork::Get(); }

// The gate's toast and loading mask are the interface framework's, read as the player sees them.
class AdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Net().Reset();
    Net().SetDefaultPlayMillis(0);
    client = engine::SceneObject::Create("adClient")->AddComponent<RewardAdClient>();
    h.ClearLogs();
  }
  void TearDown() override {
    EXPECT_TRUE(Net().WaitUntilIdle());
    Net().Reset();
  }

  // The texts of the loading masks open now.
  static std::vector<std::string> Masks() {
    std::vector<std::string> out;
    for (TipsNode* n : TipsManager::OpenWindows()) {
      if (n->kind() != TipsNode::Kind::Loading) continue;
      engine::Transform* msg = n->loadingNode ? n->loadingNode->Find("msg") : nullptr;
      auto* text = msg ? msg->sceneObject()->GetComponent<engine::Text>() : nullptr;
      out.push_back(text ? text->text : "<no text>");
    }
    return out;
  }
  std::vector<std::string> Toasts() const { return h.ToastTexts(); }

  void Run(int ms) {
    for (int t = 0; t < ms; t += 20) {
      nowMs += 20;
      h.Step(20);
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

  harness::PageHarness h;
  RewardAdClient* client = nullptr;
  RewardAdGate gate;
  int64_t nowMs = 0;
  int completes = 0;
  std::vector<std::string> errors;
  bool onMain = true;
};

TEST_F(AdTest, OneAcceptedRequestPerSixtySecondsExactlySixtyAccepted) {
  Ask();
  EXPECT_EQ(Masks(), (std::vector<std::string>{"加载广告ing"}));
  Settle();
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(Masks().empty()) << "the closed video ends the mask";
  const int64_t first = gate.lastClickATime();
  EXPECT_GT(first, 0);

  Run(30000 - nowMs);
  Ask();
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"请等待60秒"}));
  EXPECT_TRUE(Masks().empty()) << "a refused request shows no mask";
  Settle();
  EXPECT_EQ(completes, 1) << "a refused request runs neither action";
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(Net().loads().size(), 1u);

  Run(60000 - nowMs);
  ASSERT_EQ(engine::Time::unixTimeSeconds() - first, 60);
  Ask();
  // The mask ends at a pass of the main thread, never on the network's thread: whenever that
  // thread has nothing left to do, the masks stand as the last pass left them.
  for (int i = 0; i < 4; ++i) {
    const size_t before = Masks().size();
    ASSERT_TRUE(Net().WaitUntilIdle());
    EXPECT_EQ(Masks().size(), before) << "changed on the network's thread";
    Run(20);
  }
  EXPECT_EQ(completes, 2) << "exactly 60 s later is accepted";
  EXPECT_TRUE(Masks().empty());
  EXPECT_EQ(gate.lastClickATime(), first + 60);
  EXPECT_TRUE(onMain);
}

TEST_F(AdTest, AFailedLoadGivesTheStampBackAndReportsTheSdkText) {
  Net().ScriptLoad({false, 40020, "no fill"});
  Ask();
  Settle();
  EXPECT_EQ(errors, (std::vector<std::string>{"errorCode:40020,msg:no fill"}));
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(Masks().empty()) << "the failure ends the mask";
  EXPECT_EQ(gate.lastClickATime(), 0) << "the stamp is given back";
  EXPECT_EQ(client->rewardAd, nullptr);

  Ask();
  EXPECT_TRUE(Toasts().empty()) << "an immediate retry is accepted";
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
  Run(4900 - static_cast<int>(nowMs));
  EXPECT_EQ(Masks().size(), 1u) << "the mask stays up to 5 s";
  Run(40000 - static_cast<int>(nowMs));
  EXPECT_EQ(completes, 0) << "still watching after 40 s";
  EXPECT_TRUE(Masks().empty()) << "the mask has ended itself by time (after 5 s)";
  EXPECT_TRUE(h.Logged("rewardVideoAd verify:true amount:1 name:reward"));

  // The late end of the gate's mask leaves the window alone that now serves another use.
  TipsManager::GetInstance().Loading("其他", 60);
  ASSERT_EQ(Masks(), (std::vector<std::string>{"其他"}));
  ASSERT_TRUE(Net().ReleaseClose());
  Settle();
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Masks(), (std::vector<std::string>{"其他"}));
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
  client->sceneObject()->AddComponent<VideoAd>();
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
  engine::DestroyAtOnce(client->sceneObject());
  client = nullptr;
  Settle();
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(h.ErrorCount(), 0);
}

}  // namespace
