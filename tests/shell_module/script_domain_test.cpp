// The script domain: loading the module from bytes behind its signature, fresh statics on every
// load, types by name, calls by name, and the failure states.
#include "engine/core/engine_log.h"
#include "shell/host/module_signature.h"
#include "tests/shell_module/module_fixture.h"

namespace moduletest {
namespace {

using ScriptHost::ArgumentError;
using ScriptHost::InvalidCastError;
using ScriptHost::KeyNotFoundError;
using ScriptHost::TypeInitializationError;

class Domain : public ModuleTest {};

TEST_F(Domain, WithoutADomainEveryDoorRaisesTypeInitialization) {
  ASSERT_FALSE(ScriptDomain::IsInit());
  EXPECT_FALSE(ScriptDomain::HasModule());
  EXPECT_EQ(ScriptDomain::Current(), nullptr);
  const std::vector<std::function<void()>> doors = {
      [] { ScriptDomain::Call("ScriptHost", "HUResources", "Backup", nullptr); },
      [] { ScriptDomain::Call("Probe.Build", "Variant", nullptr); },
      [] { ScriptDomain::Invoke<int>("Probe", "Build", "Variant", nullptr); },
      [] { ScriptDomain::Invoke(nullptr, nullptr); },
      [] { ScriptDomain::GetType("Probe.Build"); },
      [] { ScriptDomain::FindType(typeid(int)); },
      [] { ScriptDomain::Instantiate("Probe.Recorder"); },
  };
  for (size_t i = 0; i < doors.size(); ++i) {
    try {
      doors[i]();
      ADD_FAILURE() << "door " << i << " raised nothing";
    } catch (const TypeInitializationError& e) {
      EXPECT_EQ(e.typeName(), "ScriptDomain") << i;
    }
  }
}

TEST_F(Domain, EmptyBytesRaiseAndLeaveNoDomain) {
  LoadProbe(1);
  try {
    ScriptDomain::LoadAssembly("", Probe(1).signature);
    ADD_FAILURE() << "no error";
  } catch (const ArgumentError& e) {
    EXPECT_NE(std::string(e.what()).find("dllBytes"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(ScriptDomain::IsInit()) << "the old domain was dropped first";
}

// Every module the host must not run: refused with the logged error, nothing raised, and a domain
// that holds no types, so that by-name calls do nothing and lookups find nothing.
TEST_F(Domain, RefusedModulesLogAndLeaveAnEmptyDomain) {
  const Module& m = Probe(1);
  std::string damaged = m.bytes;
  damaged[damaged.size() / 2] ^= 0x20;
  const std::string notAModule = "plain text, not a shared library";
  struct Case {
    const char* what;
    std::string bytes, signature;
    std::string key;  // trusted key setting; "-" for none at all
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"unsigned", m.bytes, "", Trusted().PublicHex(), "not signed"},
      {"signed by another key", m.bytes, Stranger().Sign(m.bytes), Trusted().PublicHex(), "does not match"},
      {"damaged after signing", damaged, m.signature, Trusted().PublicHex(), "does not match"},
      {"cut signature", m.bytes, m.signature.substr(0, 40), Trusted().PublicHex(), "40 bytes"},
      {"trusted key missing", m.bytes, m.signature, "-", "no module-signing key"},
      {"signed, but no module", notAModule, Trusted().Sign(notAModule), Trusted().PublicHex(), "not a loadable module"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.key == "-") TrustNoSetting();  // and the asset folder has no key file
    else {
      engine::Settings s = engine::Settings::Current();
      s.moduleSigningKey = c.key;
      engine::Settings::SetCurrent(s);
    }
    h.ClearLogs();
    EXPECT_NO_THROW(ScriptDomain::LoadAssembly(c.bytes, c.signature, [] { ADD_FAILURE() << "finish ran"; }));
    EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "加载程序集失败"));
    EXPECT_TRUE(h.Logged(engine::LogLevel::Error, c.reason)) << testing::PrintToString(h.LogTexts(engine::LogLevel::Error));
    EXPECT_TRUE(ScriptDomain::IsInit());
    EXPECT_FALSE(ScriptDomain::HasModule());
    EXPECT_NO_THROW(ScriptDomain::Call("ScriptHost", "HUResources", "AddAssetBundle", nullptr, {engine::AssetPackagePtr()}));
    EXPECT_FALSE(ScriptDomain::Invoke("Probe.Build", "Variant", nullptr).has_value());
    EXPECT_EQ(ScriptDomain::Instantiate("Probe.Recorder"), nullptr);
    EXPECT_THROW(ScriptDomain::GetType("Probe.Build"), KeyNotFoundError);
  }
  for (const auto& line : h.LogTexts(engine::LogLevel::Error))
    EXPECT_EQ(line.find(Trusted().PublicHex()), std::string::npos) << "the key is never logged";
}

TEST_F(Domain, TheKeyFileBesideTheBuiltInPackagesIsTrustedWhenTheSettingIsEmpty) {
  TrustNoSetting();
  WriteFile(ScriptHost::ModuleSignature::KeyFile(), Trusted().PublicHex() + "\n");
  LoadProbe(1);
  EXPECT_EQ(Variant(), 1);
  WriteFile(ScriptHost::ModuleSignature::KeyFile(), "not a key");
  ScriptDomain::LoadAssembly(Probe(1).bytes, Probe(1).signature);
  EXPECT_FALSE(ScriptDomain::HasModule());
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "does not hold a key"));
}

TEST_F(Domain, TypesAndCallsByName) {
  int finished = 0;
  ScriptDomain::LoadAssembly(Probe(1).bytes, Probe(1).signature, [&] { ++finished; });
  EXPECT_EQ(finished, 1);
  const ScriptHost::ScriptClass* recorder = ScriptDomain::GetType("Probe.Recorder");
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(recorder->FullName(), "Probe.Recorder");
  EXPECT_EQ(ScriptDomain::GetType("Probe", "Recorder"), recorder);
  try {
    ScriptDomain::GetType("Probe.Missing");
    ADD_FAILURE() << "found";
  } catch (const KeyNotFoundError& e) {
    EXPECT_EQ(e.key(), "Probe.Missing");
  }

  // Calls by name, in both name forms.
  EXPECT_EQ(ScriptDomain::Invoke<std::string>("Probe", "Args", "Concat", nullptr, {std::string("x"), 3}), "x3");
  EXPECT_EQ(ScriptDomain::Invoke<std::string>("Probe.Args", "Concat", nullptr, {std::string("y"), 4}), "y4");
  // Missing class, method name or parameter count: nothing runs, nothing is raised.
  EXPECT_FALSE(ScriptDomain::Invoke("Probe.Missing", "Concat", nullptr, {std::string("x"), 3}).has_value());
  EXPECT_FALSE(ScriptDomain::Invoke("Probe.Args", "Concat", nullptr, {std::string("x")}).has_value());
  EXPECT_NO_THROW(ScriptDomain::Call("Probe", "Args", "Missing", nullptr));
  // Arguments of the wrong type, a result read as the wrong type, an empty result.
  EXPECT_THROW(ScriptDomain::Call("Probe.Args", "Concat", nullptr, {3, std::string("x")}), ArgumentError);
  EXPECT_THROW(ScriptDomain::Invoke<int>("Probe.Args", "Concat", nullptr, {std::string("x"), 3}), InvalidCastError);
  EXPECT_EQ(ScriptDomain::Invoke<int>("Probe", "Road", "GoAhead", nullptr), 0);
  // An error raised in the module reaches the caller.
  try {
    ScriptDomain::Call("Probe.Args", "Fail", nullptr);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "probe failure");
  }

  // Objects by class name, with their constructors, and their methods by handle.
  auto value = ScriptDomain::Instantiate("Probe.Value", {5});
  ASSERT_TRUE(value);
  EXPECT_EQ(value->GetScriptClass(), ScriptDomain::GetType("Probe.Value"));
  const ScriptHost::ScriptMethod* scaled = value->GetScriptClass()->FindMethod("Scaled", 1);
  EXPECT_EQ(ScriptDomain::Invoke<int>(scaled, value.get(), {3}), 15);
  EXPECT_THROW(ScriptDomain::Invoke(scaled, value.get(), {}), ArgumentError) << "argument count";
  EXPECT_THROW(ScriptDomain::Invoke(scaled, nullptr, {3}), ArgumentError) << "an instance method without instance";
  EXPECT_THROW(ScriptDomain::Invoke(scaled, ScriptDomain::Instantiate("Probe.Recorder").get(), {3}), ArgumentError)
      << "an instance of another class";
  EXPECT_FALSE(ScriptDomain::Invoke(nullptr, value.get()).has_value());
  EXPECT_THROW(ScriptDomain::Instantiate("Probe.Value"), ArgumentError) << "no default constructor";
  EXPECT_EQ(ScriptDomain::Instantiate("Probe.Missing"), nullptr);
  EXPECT_TRUE(ScriptDomain::Instantiate("Probe", "Recorder", {}));
}

// Every load is a module of its own: its statics start afresh (also for the same bytes loaded
// twice, and for an inline function's static), by-name calls reach only the newest load, and
// objects of an older load keep working through their own class.
TEST_F(Domain, EachLoadHasFreshStaticsAndTakesTheCallsByName) {
  LoadProbe(1);
  EXPECT_EQ(ScriptDomain::Invoke<int>("Probe.Counter", "Increment", nullptr), 1);
  EXPECT_EQ(ScriptDomain::Invoke<int>("Probe.Counter", "Increment", nullptr), 2);
  ScriptDomain::Call("ScriptHost", "HUResources", "AddAssetBundle", nullptr, {LoadPackage(PlainPackage("a_p"))});
  EXPECT_EQ(Packages(), std::vector<std::string>{"a_p"});
  auto old = ScriptDomain::Instantiate("Probe.Value", {7});
  const ScriptHost::ScriptMethod* oldScaled = old->GetScriptClass()->FindMethod("Scaled", 1);
  const ScriptHost::ScriptMethod* oldAdd = ScriptDomain::GetType("Probe.Scripts")->FindMethod("AddRecorder", 1);

  LoadProbe(1);
  EXPECT_EQ(ScriptDomain::Invoke<int>("Probe.Counter", "Get", nullptr), 0) << "the same bytes, loaded again";
  EXPECT_TRUE(Packages().empty()) << "a fresh package registry";

  LoadProbe(2);
  EXPECT_EQ(Variant(), 2);
  EXPECT_EQ(ScriptDomain::Invoke<int>("Probe.Counter", "Get", nullptr), 0);
  EXPECT_EQ(ScriptDomain::Invoke<int>("Probe.Counter", "Increment", nullptr), 1);
  EXPECT_NE(ScriptDomain::GetType("Probe.Value"), old->GetScriptClass());

  EXPECT_EQ(ScriptDomain::Invoke<int>(oldScaled, old.get(), {2}), 14) << "an object of the first load still works";
  EXPECT_THROW(ScriptDomain::Invoke("Probe.Value", "Scaled", old.get(), {2}), ArgumentError)
      << "the newest load's method never takes an older load's object";
  // Code of an older load finds no class of the newest one: it never drives another load's objects.
  engine::SceneObject* go = engine::SceneObject::Create("probe");
  EXPECT_THROW(ScriptDomain::Invoke(oldAdd, nullptr, {go}), KeyNotFoundError);
}

// The shipped module, the real way: the built scripts package, checked against the key the build
// wrote beside the built-in packages, its registry reached by the fixed names.
TEST_F(Domain, TheBuiltScriptsPackageLoadsAndServesTheFixedNames) {
  TrustNoSetting();
  engine::Folders::SetAssetFolder(QUORIN_BUILTIN_ASSETS);
  auto package = engine::AssetPackage::LoadFile(std::filesystem::path(QUORIN_BUILTIN_ASSETS) / "AssetBundles" / "scripts_p");
  ASSERT_TRUE(package);
  auto module = package->LoadAsset<engine::TextAsset>("scripts_p/scripts");
  auto signature = package->LoadAsset<engine::TextAsset>("scripts_p/scripts.sig");
  ASSERT_TRUE(module && signature);
  EXPECT_EQ(module->bytes.substr(0, 4), "\x7f" "ELF");

  ScriptDomain::LoadAssembly(module->bytes, signature->bytes);
  ASSERT_TRUE(ScriptDomain::HasModule()) << testing::PrintToString(h.LogTexts(engine::LogLevel::Error));
  ASSERT_NE(ScriptDomain::GetType("ScriptHost.HUResources"), nullptr);
  auto backup = [] {
    return ScriptDomain::Invoke<std::vector<engine::AssetPackagePtr>>("ScriptHost", "HUResources", "Backup", nullptr);
  };
  ScriptDomain::Call("ScriptHost", "HUResources", "AddAssetBundle", nullptr, {package});
  EXPECT_TRUE(h.Logged(engine::LogLevel::Log, "scripts_p")) << "the registry logs what it registers";
  ASSERT_EQ(backup().size(), 1u);
  EXPECT_EQ(backup()[0], package);
  ScriptDomain::Call("ScriptHost", "HUResources", "RemoveAllAssetBundle", nullptr, {false});
  EXPECT_TRUE(backup().empty());
  ScriptDomain::Call("ScriptHost", "HUResources", "AddRangeAssetBundle", nullptr,
                     {std::vector<engine::AssetPackagePtr>{package, LoadPackage(PlainPackage("b_p"))}});
  EXPECT_EQ(backup().size(), 2u);

  // A module the build did not sign is refused under the build's key.
  ScriptDomain::LoadAssembly(Probe(1).bytes, Probe(1).signature);
  EXPECT_FALSE(ScriptDomain::HasModule());
}

}  // namespace
}  // namespace moduletest
