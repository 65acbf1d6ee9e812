// Start-up through the loader: the three start paths, the fallbacks when a module is refused, the
// reload when the first scene unloads, and the persistent Updateable.
#include "engine/platform/preference_store.h"
#include "foundation/host/task_helper.h"
#include "shell/host/asset_bundle_cache.h"
#include "shell/host/hash128.h"
#include "shell/host/package_refusal.h"
#include "shell/host/script_loader.h"
#include "shell/host/updateable.h"
#include "tests/shell_module/module_fixture.h"

namespace moduletest {
namespace {

using ScriptHost::ScriptLoader;
using ScriptHost::StartScenes;
using ScriptHost::Updateable;
using Strings = std::vector<std::string>;

class Loader : public ModuleTest {
 protected:
  Loader() { StartScenes::Register(); }

  std::filesystem::path BuiltIn() const { return engine::Folders::AssetFolder(); }
  void BuiltInManifest(int version) {
    WriteFile(BuiltIn() / "UpdateManifest.txt", R"({"Version": )" + std::to_string(version) + R"(, "Items": {}})");
  }
  void BuiltInPackage(const std::string& name, const std::string& bytes) {
    WriteFile(BuiltIn() / "AssetBundles" / name, bytes);
  }
  static void Cached(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(engine::AssetBundleCache::Store(name, engine::Hash128::Of(bytes), bytes));
  }
  static void Stored(const std::string& versionText) { engine::PreferenceStore::SetString("Version", versionText); }
  static std::string StoredVersion(int version) {
    return R"({"Version": )" + std::to_string(version) + R"(, "Items": {}})";
  }

  // Built-in: module 1 and the template marked "builtin"; cache: module 2 and "cached".
  void BothSources(int builtInVersion = 3) {
    BuiltInManifest(builtInVersion);
    BuiltInPackage("scripts_p", ScriptsPackage(1));
    BuiltInPackage("prefab_p", TemplatePackage("builtin"));
    Cached("scripts_p", ScriptsPackage(2));
    Cached("prefab_p", TemplatePackage("cached"));
  }

  // Opens the first scene and runs frames until start-up has ended.
  void StartUp() {
    engine::SceneDirector::LoadScene(StartScenes::kFirstScene);
    ASSERT_TRUE(RunUntil([] { return Updateable::Singleton() != nullptr; })) << "start-up did not end";
    h.Frames(1);  // the update screen's first frame
  }
  // The marker child of the update screen, or "" when there is no update screen.
  std::string Screen() const {
    engine::SceneObject* screen = h.Find("ScriptLoader/hotupdate");
    if (!screen || screen->transform()->childTotal() == 0) return "";
    return screen->transform()->NthChild(0)->sceneObject()->name;
  }
};

struct StartPath {
  const char* what;
  const char* stored;  // the preference "Version"; null for none
  int module;          // which module runs: 1 built-in, 2 cached
  const char* screen;
  bool cacheEmptied;
};

class StartPaths : public Loader, public testing::WithParamInterface<StartPath> {};

TEST_P(StartPaths, ChooseTheStartPackages) {
  const StartPath& p = GetParam();
  BothSources(3);
  if (p.stored) Stored(p.stored);
  StartUp();
  ASSERT_TRUE(ScriptDomain::HasModule()) << testing::PrintToString(h.LogTexts(engine::LogLevel::Error));
  EXPECT_EQ(Variant(), p.module);
  EXPECT_EQ(Screen(), p.screen);
  EXPECT_EQ(Packages(), (Strings{"scripts_p", "prefab_p"})) << "scripts first, each registered once";
  EXPECT_TRUE(h.Logged(engine::LogLevel::Log, "stand-in update screen on module " + std::to_string(p.module)));
  EXPECT_EQ(engine::AssetBundleCache::GetCachedVersions("scripts_p").empty(), p.cacheEmptied);
  EXPECT_EQ(engine::PreferenceStore::GetString("Version"), p.stored ? p.stored : "") << "left for the update";
  EXPECT_EQ(h.ErrorCount(), 0) << testing::PrintToString(h.LogTexts(engine::LogLevel::Error));
}

INSTANTIATE_TEST_SUITE_P(
    Loader, StartPaths,
    testing::Values(StartPath{"first start", nullptr, 1, "builtin", false},
                    StartPath{"stored version equal", R"({"Version": 3, "Items": {}})", 2, "cached", false},
                    StartPath{"stored version newer", R"({"Version": 4, "Items": {}})", 2, "cached", false},
                    StartPath{"stored version older", R"({"Version": 2, "Items": {}})", 1, "builtin", true},
                    StartPath{"stored text not a manifest", "{broken", 1, "builtin", false}),
    [](const testing::TestParamInfo<StartPath>& info) {
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

// Each failure is logged, and start-up still ends (Updateable is made) instead of hanging.
TEST_F(Loader, WithoutABuiltInManifestNoModuleIsLoaded) {
  BuiltInPackage("scripts_p", ScriptsPackage(1));
  StartUp();
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "localManifest is null"));
  EXPECT_FALSE(ScriptDomain::IsInit());
  EXPECT_EQ(h.Find("ScriptLoader/hotupdate"), nullptr);
}

TEST_F(Loader, AMissingScriptsPackageLeavesNoDomainAndNoUpdateScreen) {
  BuiltInManifest(3);
  BuiltInPackage("prefab_p", TemplatePackage("builtin"));
  StartUp();
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "Load scripts_p Failed " + (BuiltIn() / "AssetBundles" / "scripts_p").string()));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Exception, "ScriptDomain")) << "the template package's registration fails";
  EXPECT_EQ(h.Find("ScriptLoader/hotupdate"), nullptr);
}

// The scripts packages the refusals use, made when a test needs them.
enum class Scripts { None, Strangers, Empty };
std::string ScriptsOf(Scripts kind) {
  switch (kind) {
    case Scripts::None: return "";
    case Scripts::Strangers: return StrangersPackage();
    case Scripts::Empty: return ScriptsPackage("", "");
  }
  return "";
}

struct Refusal {
  const char* what;
  bool fromCache;   // a stored version sends start-up to the cache first
  Scripts scripts;  // the scripts package refused
  const char* logged;
  int module;       // the module that runs after the fallback; 0 for none
  bool screen;      // the update screen exists (with a module or not)
};

class Refusals : public Loader, public testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, FallBackOrStopWithTheError) {
  const Refusal& r = GetParam();
  const std::string scripts = ScriptsOf(r.scripts);
  BuiltInManifest(3);
  BuiltInPackage("prefab_p", TemplatePackage("builtin"));
  if (r.fromCache) {
    BuiltInPackage("scripts_p", ScriptsPackage(1));
    if (!scripts.empty()) Cached("scripts_p", scripts);
    Cached("prefab_p", TemplatePackage("cached"));
    Stored(StoredVersion(3));
  } else {
    BuiltInPackage("scripts_p", scripts);
  }
  StartUp();
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, r.logged)) << testing::PrintToString(h.LogTexts(engine::LogLevel::Error));
  EXPECT_EQ(ScriptDomain::HasModule(), r.module != 0);
  if (r.module) {
    EXPECT_EQ(Variant(), r.module);
    EXPECT_EQ(Packages(), (Strings{"scripts_p", "prefab_p"}));
    EXPECT_EQ(Screen(), "builtin") << "the fallback takes the built-in packages";
  }
  EXPECT_EQ(h.Find("ScriptLoader/hotupdate") != nullptr, r.screen);
  if (r.screen && !r.module) {
    EXPECT_TRUE(h.Logged(engine::LogLevel::Exception, "no script class \"ScriptHost.HotUpdate\""));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Loader, Refusals,
    testing::Values(
        Refusal{"cached_wrongly_signed", true, Scripts::Strangers, "加载程序集失败: the module's signature does not match",
                1, true},
        Refusal{"cached_empty", true, Scripts::Empty, "holds no logic module", 1, true},
        Refusal{"cached_missing", true, Scripts::None, "Load scripts_p Failed", 1, true},
        Refusal{"built_in_wrongly_signed", false, Scripts::Strangers, "the module's signature does not match", 0,
                true},
        Refusal{"built_in_empty", false, Scripts::Empty, "holds no logic module", 0, false}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.what); });

// A kept scripts package found damaged is removed, and the failure names the cache's file.
TEST_F(Loader, ADamagedCachedScriptsPackageIsNamedByItsFileAndTheBuiltInOneRuns) {
  BuiltInManifest(3);
  BuiltInPackage("scripts_p", ScriptsPackage(1));
  BuiltInPackage("prefab_p", TemplatePackage("builtin"));
  const std::string cached = ScriptsPackage(2);
  Cached("scripts_p", cached);
  Cached("prefab_p", TemplatePackage("cached"));
  Stored(StoredVersion(3));
  const std::filesystem::path file = engine::AssetBundleCache::FileOf("scripts_p", engine::Hash128::Of(cached));
  WriteFile(file, "damaged");
  StartUp();
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "Load scripts_p Failed " + file.string() + ": "))
      << testing::PrintToString(h.LogTexts(engine::LogLevel::Error));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(Variant(), 1);
  EXPECT_EQ(Screen(), "builtin");
}

TEST_F(Loader, ACachedTemplatePackageThatIsGoneIsTakenFromTheBuiltInPackages) {
  BuiltInManifest(3);
  BuiltInPackage("scripts_p", ScriptsPackage(1));
  BuiltInPackage("prefab_p", TemplatePackage("builtin"));
  Cached("scripts_p", ScriptsPackage(2));
  Stored(StoredVersion(3));
  StartUp();
  EXPECT_EQ(Variant(), 2);
  EXPECT_EQ(Screen(), "builtin");
  EXPECT_EQ(Packages(), (Strings{"scripts_p", "prefab_p"}));
}

// A cached template package whose update screen the template reader refuses (nested 50,000
// levels deep) leaves the cache, and the built-in screen stands in.
TEST_F(Loader, ACachedUpdateScreenTheReaderRefusesLeavesTheCacheAndTheBuiltInOneRuns) {
  BuiltInManifest(3);
  BuiltInPackage("scripts_p", ScriptsPackage(1));
  BuiltInPackage("prefab_p", TemplatePackage("builtin"));
  Cached("scripts_p", ScriptsPackage(2));
  std::string screen;
  for (int i = 0; i < 25000; ++i) screen += R"({"name": "hotupdate", "children": [)";
  for (int i = 0; i < 25000; ++i) screen += "]}";
  engine::AssetBundleWriter writer("prefab_p");
  writer.Add("prefab_p/hotupdate", engine::AssetKind::Template, screen);
  std::string refused, error;
  ASSERT_TRUE(writer.Build(&refused, &error)) << error;
  Cached("prefab_p", refused);
  Stored(StoredVersion(3));
  StartUp();
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "prefab_p: hotupdate: line 1: nested deeper than"));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Warning, "prefab_p of the package cache holds no usable update screen"));
  EXPECT_TRUE(engine::AssetBundleCache::GetCachedVersions("prefab_p").empty());
  EXPECT_FALSE(ScriptHost::PackageRefusal::Pending()) << "the update that follows fetches it, without a question";
  EXPECT_EQ(Variant(), 2);
  EXPECT_EQ(Screen(), "builtin");
  EXPECT_EQ(Packages(), (Strings{"scripts_p", "prefab_p"}));
}

// The whole road: the update screen runs on the start module, replaces the scripts package and
// registers another package, asks for the game scene; the module is loaded again from the new
// scripts package before the game scene is built, with every package registered again in order,
// and the game scene's interface manager wakes on it.
TEST_F(Loader, TheFirstSceneUnloadingReloadsTheModuleFromTheRegisteredScriptsPackage) {
  BothSources(3);
  StartUp();
  ASSERT_EQ(Variant(), 1);
  Updateable* updateable = Updateable::Singleton();
  ScriptDomain::Invoke<int>("Probe.Counter", "Increment", nullptr);
  ScriptDomain::Call("Probe.Road", "ReplaceScripts", nullptr, {LoadPackage(ScriptsPackage(2))});
  ScriptDomain::Call("ScriptHost", "HUResources", "AddAssetBundle", nullptr, {LoadPackage(PlainPackage("extra_p"))});
  const Strings before = Packages();
  ASSERT_EQ(before, (Strings{"prefab_p", "scripts_p", "extra_p"}));

  ScriptDomain::Call("Probe.Road", "GoAhead", nullptr);
  ASSERT_TRUE(RunUntil([] { return engine::SceneDirector::ActiveScene()->name() == StartScenes::kGameScene; }));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Log, "Reread Assembly"));
  EXPECT_EQ(Variant(), 2) << "the game runs on the newest module";
  EXPECT_EQ(ScriptDomain::Invoke<int>("Probe.Counter", "Get", nullptr), 0) << "nothing of the old module is kept";
  EXPECT_EQ(Packages(), before);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Log, "stand-in interface manager on module 2 with prefab_p scripts_p extra_p"));
  EXPECT_EQ(Updateable::Singleton(), updateable) << "the persistent object survives";
  EXPECT_EQ(h.ErrorCount(), 0) << testing::PrintToString(h.LogTexts(engine::LogLevel::Error));

  // Once per process: leaving the game scene reloads nothing.
  h.ClearLogs();
  engine::SceneDirector::LoadScene("Game");
  EXPECT_FALSE(h.Logged("Reread Assembly"));
}

// The first scene entered again: the running module's registry is emptied first, so the start
// packages register again without clashing.
TEST_F(Loader, EnteringTheFirstSceneAgainEmptiesTheRegistryFirst) {
  BothSources(3);
  StartUp();
  engine::Ref<Updateable> first(Updateable::Singleton());
  ScriptDomain::Call("ScriptHost", "HUResources", "AddAssetBundle", nullptr, {LoadPackage(PlainPackage("extra_p"))});
  engine::SceneDirector::LoadScene(StartScenes::kFirstScene);
  ASSERT_TRUE(RunUntil([&] { return !first && Updateable::Singleton(); }));
  EXPECT_EQ(Packages(), (Strings{"scripts_p", "prefab_p"}));
  EXPECT_EQ(h.ErrorCount(), 0) << testing::PrintToString(h.LogTexts(engine::LogLevel::Error));
}

// A reload that finds no scripts package: the running module stays and the game runs on it.
struct Keep {
  const char* what;
  const char* logged;
};
class Keeps : public Loader, public testing::WithParamInterface<Keep> {};

TEST_P(Keeps, TheRunningModuleStays) {
  BothSources(3);
  StartUp();
  ASSERT_EQ(Variant(), 1);
  ScriptDomain::Call("ScriptHost", "HUResources", "RemoveAllAssetBundle", nullptr, {false});
  ScriptDomain::Call("Probe.Road", "GoAhead", nullptr);
  ASSERT_TRUE(RunUntil([] { return engine::SceneDirector::ActiveScene()->name() == StartScenes::kGameScene; }));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, GetParam().logged)) << testing::PrintToString(h.LogTexts(engine::LogLevel::Error));
  EXPECT_EQ(Variant(), 1);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Log, "stand-in interface manager on module 1"));
}

INSTANTIATE_TEST_SUITE_P(
    Loader, Keeps, testing::Values(Keep{"no_scripts_package", "no scripts package scripts_p is registered"}),
    [](const testing::TestParamInfo<Keep>& info) { return std::string(info.param.what); });

// A scripts package whose module is refused at the reload: its cached copy goes, the game scene
// made meanwhile on the running module gives way at once, and the player is back on the update
// screen (of the built-in packages, the cached scripts package being gone), whose failure
// dialog is waiting to be shown; the timed tasks of the game left behind are dropped.
TEST_F(Loader, ARefusedModuleAtTheReloadSendsThePlayerBackToTheUpdateScreen) {
  BothSources(3);
  StartUp();
  ASSERT_EQ(Variant(), 1);
  engine::Ref<Updateable> first(Updateable::Singleton());
  ScriptDomain::Call("Probe.Road", "ReplaceScripts", nullptr, {LoadPackage(StrangersPackage())});
  TaskHelper::NewTask(60000.0f, [] { ADD_FAILURE() << "a task of the game left behind ran"; });
  ScriptDomain::Call("Probe.Road", "GoAhead", nullptr);
  ASSERT_TRUE(RunUntil([&] { return !first && Updateable::Singleton(); }));
  EXPECT_EQ(TaskHelper::liveTaskCount(), 0);
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "the running logic module stays"));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Log, "stand-in interface manager on module 1"));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "the game cannot go on without scripts_p"));
  EXPECT_FALSE(h.Logged("Reread Assembly"));
  EXPECT_EQ(engine::SceneDirector::ActiveScene()->name(), StartScenes::kFirstScene);
  EXPECT_TRUE(engine::AssetBundleCache::GetCachedVersions("scripts_p").empty());
  EXPECT_TRUE(ScriptHost::PackageRefusal::Pending()) << "for the update screen to show";
  EXPECT_EQ(Variant(), 1);
  EXPECT_EQ(Screen(), "builtin");
}

// A scene other than the first one unloading reloads nothing, and the subscription stays for the
// first scene's unload.
TEST_F(Loader, AnotherSceneUnloadingFirstReloadsNothing) {
  BothSources(3);
  engine::SceneDirector::RegisterScene("Lobby", [](engine::Scene&) {
    engine::SceneObject::Create("ScriptLoader")->AddComponent<ScriptLoader>();
  });
  engine::SceneDirector::LoadScene("Lobby");
  ASSERT_TRUE(RunUntil([] { return Updateable::Singleton() != nullptr; }));
  engine::Ref<Updateable> first(Updateable::Singleton());
  engine::SceneDirector::LoadScene(StartScenes::kFirstScene);
  EXPECT_FALSE(h.Logged("Reread Assembly"));
  ASSERT_TRUE(RunUntil([&] { return !first && Updateable::Singleton(); }));
  h.Frames(1);
  ScriptDomain::Call("Probe.Road", "GoAhead", nullptr);
  ASSERT_TRUE(RunUntil([] { return engine::SceneDirector::ActiveScene()->name() == StartScenes::kGameScene; }));
  int rereads = 0;
  for (const auto& line : h.LogTexts(engine::LogLevel::Log)) rereads += line == "Reread Assembly";
  EXPECT_EQ(rereads, 1);
}

TEST_F(Loader, UpdateableIsOneAndOnlyAndRunsRoutinesAcrossScenes) {
  for (auto door : {std::function<void()>([] { Updateable::RunRoutine(engine::FrameRoutine(nullptr)); }),
                    std::function<void()>([] { Updateable::CloseRoutine({}); })}) {
    try {
      door();
      ADD_FAILURE() << "no error";
    } catch (const ScriptHost::TypeInitializationError& e) {
      EXPECT_EQ(e.typeName(), "Updateable");
    }
  }
  Updateable::Attach();
  engine::Ref<Updateable> first(Updateable::Singleton());
  ASSERT_TRUE(first);
  Updateable::Attach();
  ASSERT_NE(Updateable::Singleton(), nullptr);
  EXPECT_FALSE(first) << "the earlier object was destroyed at once";
  const auto& kept = h.engine().survivorScene()->TopObjects();
  EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [](engine::SceneObject* go) { return go->name == "Updateable"; }), 1);

  int ticks = 0;
  auto routine = [](int* n) -> engine::FrameRoutine {
    for (;;) {
      ++*n;
      co_await engine::NextFrame{};
    }
  };
  engine::RoutineHandle handle = Updateable::RunRoutine(routine(&ticks));
  engine::SceneDirector::LoadScene(StartScenes::kGameScene);
  h.Frames(3);
  EXPECT_EQ(ticks, 4);
  Updateable::CloseRoutine(handle);
  h.Frames(2);
  EXPECT_EQ(ticks, 4);
}

}  // namespace
}  // namespace moduletest
