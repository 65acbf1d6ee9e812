/*
 * Runs the update screen frame by frame against served package sets and checks what the player
 * sees, what is logged, and what is left in the package cache and stored version. The fixtures
 * register the scenes and put up a server set; a test then shows the screen and runs frames until
 * the game scene, an alert or the loss of the screen. Failures go through a question with retry
 * and quit buttons, pressed by object path or through the console presenter. Counters, settings,
 * cache and registered packages are process-wide, so tests that loop over cases reset them before
 * showing the next screen.
 */
#include <sodium.h>

#include <array>
#include <atomic>
#include <cmath>
#include <sstream>
#include <utility>

#include "engine/core/console_presenter.h"

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "shell/host/package_refusal.h"
#include "shell/host/start_scenes.h"
#include "shell/update/hot_update.h"
#include "tests/shell_update/update_fixture.h"
#include "tests/support/harness/raw_http_server.h"

using ScriptHost::AssetBundleUpdate;
using ScriptHost::HotUpdate;
using namespace updatetest;

namespace {

struct CarrierStandIn : engine::BehaviourComponent {};

// The retry question names its two buttons, so that the console presses them by name.
const std::string kQuestion =
    "资源下载失败，请检查网络后重试 [retry: hotupdate/Dialog/btnOk] [quit: hotupdate/Dialog/btnCancel]";

// This has the same package name as kSrvA but other contents, so the application's own a_p does
// not satisfy the server's manifest. That is why the full set counts three downloads and not two.
const Pkg kAppA = MakePkg("a_p", "app a");
const Pkg kSrvA = MakePkg("a_p", "server a");
const Pkg kSrvB = MakePkg("b_p", "server b");
const Pkg kSrvC = MakePkg("c_p", "server c");

// The screen made from the packed "hotupdate" template, with HotUpdate attached by its
// registered name, over a server set of three packages newer than the application's one.
class Screen : public UpdateFixture {
 protected:
  // The base set-up comes first, then the component types, because Show() attaches HotUpdate by
  // its registered name. The game scene is a stub that makes one object, "game", by which a test
  // can tell that the scene was really built.
  void SetUp() override {
    UpdateFixture::SetUp();
    engine::UiComponents::Register();
    ScriptHost::RegisterUpdateComponents();
    // The template's script carrier attaches the screen from the logic module; these tests have
    // no module and attach it themselves, so the carrier stands in as a plain component.
    engine::RegisterComponent<CarrierStandIn>("ScriptBehaviour");
    engine::SceneDirector::RegisterScene(HotUpdate::kGameScene, [](engine::Scene&) { engine::SceneObject::Create("game"); });
    InstallBuiltin(1, {kAppA});
    ServeSet(2, {kSrvA, kSrvB, kSrvC});
  }

  // Instantiates the screen; its first frame is the next one.
  HotUpdate* Show() {
    // Each step records its own failure and returns null, since a gtest ASSERT cannot be used in a
    // function that returns a value. Callers therefore check the pointer with ASSERT_TRUE before
    // going on. The final dynamic_cast also gives null if the registered name yields another type.
    std::string error;
    auto prefabs = engine::AssetPackage::LoadFile(std::filesystem::path(QUORIN_BUILTIN_ASSETS) / "AssetBundles" / "prefab_p", &error);
    EXPECT_TRUE(prefabs) << error;
    if (!prefabs) return nullptr;
    auto tmpl = prefabs->LoadAsset<engine::TemplateAsset>("prefab_p/hotupdate");
    EXPECT_TRUE(tmpl);
    if (!tmpl) return nullptr;
    engine::SceneObject* go = tmpl->objectTemplate->Instantiate(nullptr, &error);
    EXPECT_TRUE(go) << error;
    if (!go) return nullptr;
    return dynamic_cast<HotUpdate*>(engine::ComponentRegistry::AddTo(*go, HotUpdate::kTypeName));
  }

  // There may be no active scene, so the pointer is tested before its name is read.
  bool InGame() const {
    auto* scene = engine::SceneDirector::ActiveScene();
    return scene && scene->name() == HotUpdate::kGameScene;
  }
  bool DialogShown() const { return h.FindActive("hotupdate/Dialog") != nullptr; }
  // Counts the alerts among all notices the harness holds. Tests that loop over cases take the
  // count beforehand and compare against it, so alerts from an earlier case do not satisfy a later
  // wait.
  int Alerts() const {
    int n = 0;
    for (const auto& notice : h.Notices()) n += notice.kind == engine::Notices::kAlert;
    return n;
  }
};

// The cases sit on both sides of each unit step: 1023 stays in b/s and 1024 becomes 1 k/s. The
// value is cut, not rounded: 1048575 / 1024 is just under 1024 and shows 1023, and 5000000 /
// 1048576 is about 4.77 and shows 4.
TEST(SpeedText, UnitsAndWholeNumbers) {
  AssetBundleUpdate::downloadSize = 512;
  AssetBundleUpdate::curDataSize = 2500;
  const struct {
    int64_t speed;
    const char* text;
  } cases[] = {
      {1023, "下载速率: (512/2.5K )  1023 b/s"},   {1024, "下载速率: (512/2.5K )  1 k/s"},
      {1048575, "下载速率: (512/2.5K )  1023 k/s"}, {1048576, "下载速率: (512/2.5K )  1 m/s"},
      {5000000, "下载速率: (512/2.5K )  4 m/s"},
  };
  for (const auto& c : cases) EXPECT_EQ(HotUpdate::Convert(c.speed), c.text) << c.speed;
  // Both counters are static and would otherwise carry these made-up sizes into the next test of
  // the process.
  AssetBundleUpdate::downloadSize = AssetBundleUpdate::curDataSize = 0;
}

TEST_F(Screen, CountsPackagesFillsTheBarThenLoadsTheGameScene) {
  HotUpdate* screen = Show();
  ASSERT_TRUE(screen);
  // The screen is destroyed with its scene when the game loads, so the raw pointer must not be
  // used after that. The Ref turns false instead, which the callback and the later check rely on.
  engine::Ref<HotUpdate> alive(screen);
  EXPECT_EQ(screen->transform()->Find("pgsDownloader/val")->sceneObject()->GetComponent<engine::Image>()->type,
            engine::Image::Type::Filled);
  std::vector<std::pair<std::string, float>> seen;  // count text and bar fill at each report
  // Count and speed notices share one kind. A slash at index 1 picks out counts such as "1/3",
  // which works for single-digit counts; in a speed line the slash comes much later. The label and
  // bar are read inside the callback, so the screen must have updated both before it sends the
  // notice.
  int id = engine::Notices::Subscribe([&](const engine::Notice& n) {
    if (n.kind == HotUpdate::kNoticeKind && n.text.find('/') == 1 && alive) {
      auto* count = alive->transform()->Find("pgsDownloader/txtProgress")->sceneObject()->GetComponent<engine::Text>();
      seen.emplace_back(count->text, alive->progressImage->fillPart());
    }
  });
  ASSERT_TRUE(RunUntil([&] { return InGame(); }));
  engine::Notices::Unsubscribe(id);
  ASSERT_EQ(seen.size(), 3u);
  // The pairs are compared exactly, with no tolerance, so the expected parts are divided as double
  // and then narrowed to float. The bar moves by finished packages and not by bytes: 1/3, 2/3,
  // then 1.
  const float third = static_cast<float>(1.0 / 3), twoThirds = static_cast<float>(2.0 / 3);
  EXPECT_EQ(seen[0], std::make_pair(std::string("1/3"), third));
  EXPECT_EQ(seen[1], std::make_pair(std::string("2/3"), twoThirds));
  EXPECT_EQ(seen[2], std::make_pair(std::string("3/3"), 1.0f));
  EXPECT_FALSE(alive) << "the first scene, the screen with it, is gone";
  EXPECT_TRUE(h.Find("game"));
  EXPECT_EQ(StoredVersion(), ManifestOf(2, {kSrvA, kSrvB, kSrvC}).ToJson());
  EXPECT_EQ(Requests("UpdateManifest.txt"), 1);
  EXPECT_EQ(Alerts(), 0);
  EXPECT_EQ(h.ErrorCount(), 0);
}

TEST_F(Screen, SpeedLineAppearsWithTheFirstMeasuredSpeed) {
  slices_ = true;
  const Pkg big = MakePkg("b_p", "server b", 400 * 1024);
  ServeSet(2, {kSrvA, big});
  HotUpdate* screen = Show();
  ASSERT_TRUE(screen);
  engine::Ref<engine::Text> speed =
      screen->transform()->Find("pgsDownloader/txtSpeed")->sceneObject()->GetComponent<engine::Text>();
  struct Frame {
    int64_t measured;
    bool shown;
    std::string text;
    std::string expected;
  };
  std::vector<Frame> frames;
  // Samples the label at the end of each frame, together with the text Convert gives for the
  // counters at that moment, because the counters are static and move on. Once the screen is gone
  // the Ref is empty and sampling stops.
  int hook = h.engine().AddEndOfFrameHook([&] {
    if (speed)
      frames.push_back({AssetBundleUpdate::downloadSpeed, speed->sceneObject()->ownShown(), speed->text,
                        HotUpdate::Convert(AssetBundleUpdate::downloadSpeed)});
  });
  ASSERT_TRUE(RunUntil([&] { return InGame(); }));
  h.engine().RemoveEndOfFrameHook(hook);
  int shown = 0;
  for (const Frame& f : frames) {
    // The hidden state is checked just for frames before the line was first shown. A measured
    // speed of zero after that is allowed, since the line may stay up with its last text.
    if (f.measured == 0 && !shown) {
      EXPECT_FALSE(f.shown) << "untouched while no speed is known";
      EXPECT_EQ(f.text, "");
    }
    if (f.shown) ++shown;
  }
  ASSERT_GT(shown, 0);
  // One frame in which the label equals the converted speed is enough. Label and counters need not
  // agree in each frame, so asking for more would tie the test to the order of updates within a
  // frame.
  bool matched = false;
  for (const Frame& f : frames) matched |= f.shown && f.text == f.expected && f.text.rfind("下载速率: (", 0) == 0;
  EXPECT_TRUE(matched);
  bool noticed = false;
  for (const auto& n : h.Notices()) noticed |= n.kind == HotUpdate::kNoticeKind && n.text.rfind("下载速率: (", 0) == 0;
  EXPECT_TRUE(noticed);
}

// Each failure shows the question and waits for its own press of the retry button.
TEST_F(Screen, FailedDownloadAsksAndEachRetryWaitsForItsOwnPress) {
  // The last two bytes are overwritten and the length is kept, so the package passes any check of
  // its size and fails on its checksum.
  Serve("AssetBundles/b_p", kSrvB.bytes.substr(0, kSrvB.bytes.size() - 2) + "!!");
  HotUpdate* screen = Show();
  ASSERT_TRUE(screen);
  // The failure number doubles as the expected count of alerts and of b_p requests. The idle
  // frames give the screen time to retry by itself; an unchanged request count shows that it
  // waited for the press. The good bytes go up after the second press, so the third request is the
  // one that succeeds.
  for (int failure = 1; failure <= 2; ++failure) {
    SCOPED_TRACE(failure);
    ASSERT_TRUE(RunUntil([&] { return Alerts() == failure; }));
    EXPECT_TRUE(DialogShown());
    EXPECT_TRUE(h.Noticed(engine::Notices::kAlert, kQuestion));
    EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "b_p: CRC Mismatch"));
    Idle(30);
    EXPECT_EQ(Requests("AssetBundles/b_p"), failure) << "waits for the player";
    EXPECT_FALSE(ScriptHost::HUResources::Contains("b_p"));
    ASSERT_TRUE(h.Click("hotupdate/Dialog/btnOk"));
    EXPECT_FALSE(DialogShown());
    if (failure == 2) Serve("AssetBundles/b_p", kSrvB.bytes);
  }
  ASSERT_TRUE(RunUntil([&] { return InGame(); }));
  EXPECT_EQ(Requests("AssetBundles/b_p"), 3);
  EXPECT_EQ(Alerts(), 2);
  EXPECT_EQ(StoredVersion(), ManifestOf(2, {kSrvA, kSrvB, kSrvC}).ToJson());
  EXPECT_FALSE(engine::SceneDirector::ActiveScene()->name().empty());
}

// A server that answers one file with no end, a lying length, a trickle, a stall or a huge
// header: each ends in the download failure question, and the retry after the server mends
// finishes the update.
TEST_F(Screen, HostileAnswersAskForARetryAndTheRetryFinishes) {
  // Shortens the wait for the trickle and stall cases, which end through this timeout and not
  // through a size limit.
  ScriptHost::AssetBundleLoader::httpOptions.stallTimeoutSec = 1;
  const std::vector<Pkg> set = {kSrvA, kSrvB};
  const std::string manifest = ManifestOf(2, set).ToJson();
  enum class Answer { EndlessChunks, TenGigabytes, Trickle, Stall, HugeHeader };
  struct Case {
    const char* what;
    std::string file;  // the file answered badly
    Answer answer;
    std::string error;  // a part of the logged error
  };
  // The manifest has a fixed limit of 1048576 bytes, while a package is limited to its own size,
  // so one byte too many is already refused. The lying length, 10 * 1024^3 = 10737418240, is
  // refused from the header before such a body could arrive.
  const Case cases[] = {
      {"endless manifest", "UpdateManifest.txt", Answer::EndlessChunks, "UpdateManifest.txt: response larger than the limit of 1048576 bytes"},
      {"endless package", "AssetBundles/b_p", Answer::EndlessChunks,
       "b_p: response larger than the limit of " + std::to_string(kSrvB.bytes.size()) + " bytes"},
      {"lying length", "AssetBundles/b_p", Answer::TenGigabytes, "b_p: response of 10737418240 bytes is larger than the limit"},
      {"trickle", "AssetBundles/b_p", Answer::Trickle, "b_p: Operation too slow"},
      {"stall", "UpdateManifest.txt", Answer::Stall, "UpdateManifest.txt: Operation too slow"},
      {"huge header", "AssetBundles/b_p", Answer::HugeHeader, "b_p: response header too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set by the test body and read in the server's handler, hence atomic. It is declared before
    // the server so that it outlives it: locals are destroyed in reverse order.
    std::atomic<bool> mended{false};
    harness::RawHttpServer server([&](harness::RawHttpServer::Exchange& x) {
      if (x.path.rfind(kPrefix, 0) != 0) return;
      const std::string file = x.path.substr(std::string_view(kPrefix).size());
      const std::string body = file == "UpdateManifest.txt" ? manifest : file == "AssetBundles/a_p" ? kSrvA.bytes : kSrvB.bytes;
      // Just the file of this case is answered badly, and just until the server is mended. The
      // others get a correct response, so the logged error can come from that one file.
      if (file != c.file || mended) {
        x.Write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        return;
      }
      switch (c.answer) {
        case Answer::EndlessChunks:
          if (!x.Write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
          // The chunk size is written in hex: 4000 is 0x4000 = 16384 bytes. No closing zero chunk
          // is sent, so the loop ends when a write fails because the client has hung up. For the
          // manifest, 64 chunks make exactly 1048576 bytes and the next one goes over the limit.
          while (x.Write("4000\r\n" + std::string(0x4000, 'x') + "\r\n")) {
          }
          return;
        case Answer::TenGigabytes:
          if (!x.Write("HTTP/1.1 200 OK\r\nContent-Length: 10737418240\r\n\r\n")) return;
          while (x.Write("ab") && x.Pause(1000)) {
          }
          return;
        case Answer::Trickle:
          if (!x.Write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n")) return;
          // Bytes keep arriving one at a time, so a timeout that looked for complete silence would
          // not end this download; the client has to judge the rate.
          for (size_t i = 0; i < body.size() && x.Write(body.substr(i, 1)) && x.Pause(100); ++i) {
          }
          return;
        case Answer::Stall:
          x.Pause(60000);
          return;
        case Answer::HugeHeader:
          x.Write("HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'h') + "\r\n\r\n");
          return;
      }
    });
    engine::Settings settings = engine::Settings::Current();
    settings.updateServerBase = server.Url("/download/quorin");
    engine::Settings::SetCurrent(settings);
    // Each case starts like a fresh install. Otherwise the update finished by the previous case
    // would leave a stored version and a registered b_p, and the checks below that neither exists
    // would fail.
    engine::PreferenceStore::DeleteAll();
    engine::AssetBundleCache::ClearCache();
    ScriptHost::HUResources::RemoveAllAssetBundle(false);
    h.ClearLogs();
    const int alertsBefore = Alerts();

    HotUpdate* screen = Show();
    ASSERT_TRUE(screen);
    engine::Ref<HotUpdate> alive(screen);
    ASSERT_TRUE(RunUntil([&] { return Alerts() > alertsBefore; }));
    EXPECT_TRUE(DialogShown());
    EXPECT_TRUE(h.Noticed(engine::Notices::kAlert, kQuestion));
    EXPECT_TRUE(h.Logged(engine::LogLevel::Error, c.error)) << ::testing::PrintToString(h.LogTexts(engine::LogLevel::Error));
    EXPECT_FALSE(ScriptHost::HUResources::Contains("b_p"));
    EXPECT_EQ(StoredVersion(), "<none>");

    // The server is mended before the press, so the requests of the retry get good answers.
    mended = true;
    ASSERT_TRUE(h.Click("hotupdate/Dialog/btnOk"));
    // Waits for the screen to go and not for InGame(): from the second case on, the game scene
    // loaded by the previous case is still active, so InGame() would be true at once.
    ASSERT_TRUE(RunUntil([&] { return !alive; }));
    EXPECT_EQ(Registered("b_p"), "server b");
    EXPECT_EQ(StoredVersion(), manifest);
    EXPECT_EQ(Alerts(), alertsBefore + 1);
  }
}

TEST_F(Screen, QuitFromTheQuestionStoresNothing) {
  std::ostringstream out, log;
  engine::ConsolePresenter console(out, log);
  Serve("UpdateManifest.txt", "not a manifest");
  HotUpdate* screen = Show();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(RunUntil([&] { return DialogShown(); }));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "/Android/UpdateManifest.txt: not JSON"));
  EXPECT_FALSE(h.engine().quitRequested());
  ASSERT_TRUE(h.Noticed(engine::Notices::kAlert, kQuestion));
  // Drops what the presenter has printed so far, the question included, so that the comparison
  // below sees just the answer to the command.
  out.str("");
  console.Execute("click quit");
  h.Frames(1);
  EXPECT_EQ(out.str(), "clicked\n");
  EXPECT_TRUE(h.engine().quitRequested());
  // A few more frames after the quit request show that nothing restarts the update: the manifest
  // count stays at 1 and the game scene is not loaded.
  Idle(5);
  EXPECT_EQ(Requests("UpdateManifest.txt"), 1);
  EXPECT_EQ(StoredVersion(), "<none>");
  EXPECT_FALSE(InGame());
}

// Packages that pass every check of their download but that the client cannot use.

// A package "t_p" whose page "t_p/page" is the template given.
Pkg PagePackage(const std::string& page) {
  // Building succeeds even for a page the reader will refuse, because the page is packed as given.
  // The refusal therefore comes when the game loads the template, after the download has passed
  // its checks.
  engine::AssetBundleWriter writer("t_p");
  writer.Add("t_p/v", engine::AssetKind::Text, "pages");
  writer.Add("t_p/page", engine::AssetKind::Template, page);
  std::string bytes, error;
  EXPECT_TRUE(writer.Build(&bytes, &error)) << error;
  return {"t_p", bytes};
}

// A page whose nodes nest 25,000 deep: 50,000 levels of JSON, which the template reader refuses.
std::string NestedPage() {
  std::string page;
  for (int i = 0; i < 25000; ++i) page += R"({"name": "n", "children": [)";
  page += R"({"name": "leaf"})";
  for (int i = 0; i < 25000; ++i) page += "]}";
  return page;
}

// The start scenes as the client has them: the first scene shows the update screen, the game
// scene makes the page of "t_p" (as the game makes its login page); an asset the reader refuses
// refuses its package, as the client's start-up wires it.
class SentBack : public Screen {
 protected:
  // Screen::SetUp registers the plain game scene, so it must run first for the registration here
  // to replace it. Loading the first scene calls Show(), so a return to that scene brings up a new
  // update screen without help from the test.
  void SetUp() override {
    Screen::SetUp();
    engine::SceneDirector::RegisterScene(ScriptHost::StartScenes::kFirstScene, [this](engine::Scene&) { Show(); });
    engine::SceneDirector::RegisterScene(HotUpdate::kGameScene, [](engine::Scene&) {
      engine::SceneObject* game = engine::SceneObject::Create("game");
      auto page = ScriptHost::HUResources::Load<engine::TemplateAsset>("t_p/page");
      if (page && page->objectTemplate) page->objectTemplate->Instantiate(game->transform());
    });
    engine::AssetPackage::SetRefusalListener([](const std::string& package, const std::string& reason) {
      ScriptHost::PackageRefusal::Report(package, reason);
    });
  }
  bool OnUpdateScreen() const {
    auto* scene = engine::SceneDirector::ActiveScene();
    return scene && scene->name() == ScriptHost::StartScenes::kFirstScene;
  }
};

// The page the game cannot read sends the player back to the update screen, which asks first; the
// refused copy is gone from the cache, so each retry fetches it again, and once the server mends
// it the game comes up with its page.
TEST_F(SentBack, ARefusedPageReturnsToTheFailureDialogAndEachRetryFetchesItAgain) {
  const Pkg refused = PagePackage(NestedPage());
  const Pkg mended = PagePackage(R"({"name": "page"})");
  ServeSet(2, {kSrvA, refused});
  engine::SceneDirector::LoadScene(ScriptHost::StartScenes::kFirstScene);
  // Each round is a whole circle: download, game scene, refused page, back to the first scene,
  // question. The round number is thus also the expected total of alerts, package requests and
  // manifest requests.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(RunUntil([&] { return Alerts() == round; }));
    EXPECT_TRUE(OnUpdateScreen());
    EXPECT_TRUE(DialogShown());
    EXPECT_TRUE(h.Noticed(engine::Notices::kAlert, "资源下载失败，请检查网络后重试"));
    EXPECT_EQ(h.Find("game"), nullptr) << "no page-less game runs on";
    EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "t_p: page: line 1: nested deeper than"));
    EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "the game cannot go on without t_p"));
    EXPECT_TRUE(engine::AssetBundleCache::GetCachedVersions("t_p").empty()) << "the refused copy left the cache";
    EXPECT_EQ(Requests("AssetBundles/t_p"), round);
    Idle(20);
    EXPECT_EQ(Requests("UpdateManifest.txt"), round) << "the dialog comes before the update runs again";
    EXPECT_FALSE(ScriptHost::PackageRefusal::Pending());
    // Then the server publishes a page that reads: the second retry brings the game up with it.
    if (round == 2) ServeSet(3, {kSrvA, mended});
    ASSERT_TRUE(h.Click("hotupdate/Dialog/btnOk"));
    // After the first press the server still offers the same set, so a second request for t_p can
    // only come from the copy having left the cache. The wait makes sure the retry has got that
    // far before its warning is looked for.
    if (round == 1) {
      ASSERT_TRUE(RunUntil([&] { return Requests("AssetBundles/t_p") == 2; }));
      EXPECT_TRUE(h.Logged(engine::LogLevel::Warning, "t_p is not in the package cache: fetching it again"));
    }
  }
  ASSERT_TRUE(RunUntil([&] { return h.Find("game/page") != nullptr; }));
  EXPECT_EQ(Alerts(), 2);
  EXPECT_EQ(StoredVersion(), ManifestOf(3, {kSrvA, mended}).ToJson());
  EXPECT_EQ(engine::AssetBundleCache::GetCachedVersions("t_p"), std::vector{engine::Hash128::Of(mended.bytes)});
}

// A scripts package whose logic module would be refused when the game loads it is refused by the
// update itself, on its dialog: the copy leaves the cache and the retry fetches it again. A
// module signed by the trusted key goes through.
TEST_F(Screen, AScriptsPackageWhoseModuleWouldBeRefusedAsksForARetry) {
  // sodium_init returns 0 on the first call, 1 if the library is already set up and -1 on failure,
  // so anything from 0 up is good. It has to come before the key pairs are made.
  ASSERT_GE(sodium_init(), 0);
  auto keyPair = [] {
    std::pair<std::array<unsigned char, crypto_sign_PUBLICKEYBYTES>, std::array<unsigned char, crypto_sign_SECRETKEYBYTES>> k;
    crypto_sign_keypair(k.first.data(), k.second.data());
    return k;
  };
  const auto trusted = keyPair(), stranger = keyPair();
  // sodium_bin2hex writes two digits per byte and a closing NUL: 32 * 2 + 1 = 65 characters. The
  // NUL is then popped, leaving the 64 digits that go into the settings.
  std::string hex(crypto_sign_PUBLICKEYBYTES * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), trusted.first.data(), trusted.first.size());
  hex.pop_back();
  engine::Settings settings = engine::Settings::Current();
  settings.moduleSigningKey = hex;
  engine::Settings::SetCurrent(settings);
  const std::string module = "the bytes of a logic module";
  auto signedBy = [&](const std::array<unsigned char, crypto_sign_SECRETKEYBYTES>& secret) {
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(module.data()), module.size(), secret.data());
    return signature;
  };
  // An empty signature leaves out the .sig entry altogether instead of packing an empty one, which
  // is how the "not signed" case differs from a signature that does not match.
  auto scripts = [&](const std::string& signature) {
    engine::AssetBundleWriter writer("scripts_p");
    writer.Add("scripts_p/scripts", engine::AssetKind::Bytes, module);
    if (!signature.empty()) writer.Add("scripts_p/scripts.sig", engine::AssetKind::Bytes, signature);
    std::string bytes, error;
    EXPECT_TRUE(writer.Build(&bytes, &error)) << error;
    return Pkg{"scripts_p", bytes};
  };
  const struct {
    const char* what;
    std::string signature;
    const char* refused;  // null: taken
  } cases[] = {
      {"signed by a stranger", signedBy(stranger.second), "the module's signature does not match"},
      {"not signed", "", "the module is not signed"},
      {"signed by the trusted key", signedBy(trusted.second), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Pkg package = scripts(c.signature);
    // The cases reuse version 2 and the same package name, so stored version, cache and registered
    // packages are cleared each time. The request count is cleared too, because the rounds below
    // expect it to start from zero.
    ServeSet(2, {kSrvA, package});
    engine::PreferenceStore::DeleteAll();
    engine::AssetBundleCache::ClearCache();
    ScriptHost::HUResources::RemoveAllAssetBundle(false);
    ForgetRequests();
    h.ClearLogs();
    const int alertsBefore = Alerts();
    HotUpdate* screen = Show();
    ASSERT_TRUE(screen);
    engine::Ref<HotUpdate> alive(screen);
    if (!c.refused) {
      ASSERT_TRUE(RunUntil([&] { return !alive; }));
      EXPECT_TRUE(ScriptHost::HUResources::Contains("scripts_p"));
      EXPECT_EQ(Alerts(), alertsBefore);
      continue;
    }
    for (int round = 1; round <= 2; ++round) {
      ASSERT_TRUE(RunUntil([&] { return Alerts() == alertsBefore + round; }));
      EXPECT_TRUE(h.Logged(engine::LogLevel::Error, std::string("scripts_p: the logic module is refused: ") + c.refused));
      EXPECT_FALSE(ScriptHost::HUResources::Contains("scripts_p"));
      EXPECT_TRUE(engine::AssetBundleCache::GetCachedVersions("scripts_p").empty());
      EXPECT_EQ(Requests("AssetBundles/scripts_p"), round) << "each retry fetches it again";
      ASSERT_TRUE(h.Click("hotupdate/Dialog/btnOk"));
    }
    // The second press has left this screen in place with another attempt ahead of it. It is
    // removed, and the wait lasts until it is really gone, so that the next case has a single
    // screen and a single dialog to press.
    engine::Destroy(screen->sceneObject());
    ASSERT_TRUE(RunUntil([&] { return !alive; }));
  }
}

}  // namespace
