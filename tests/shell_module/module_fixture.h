#pragma once
// Test builds of the logic module loaded the real way: signed with a key pair made for this test
// run (the settings trust it), packed into scripts packages, loaded from bytes. Probe classes of
// the test builds record what reaches them in a journal that the test reads by name.

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/platform/folders.h"
#include "shell/host/asset_package.h"
#include "shell/host/asset_bundle_writer.h"
#include "shell/host/script_domain.h"
#include "shell/host/start_scenes.h"
#include "tests/support/harness/harness.h"

namespace moduletest {

using ScriptHost::ScriptArgs;
using ScriptHost::ScriptDomain;

class Signer {
 public:
  Signer() {
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(public_.data(), secret_.data());
  }
  std::string PublicHex() const {
    std::string hex(public_.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), public_.data(), public_.size());
    hex.pop_back();
    return hex;
  }
  std::string Sign(const std::string& bytes) const {
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), secret_.data());
    return signature;
  }

 private:
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret_{};
};

// The key the tests' settings trust, and one they do not.
inline const Signer& Trusted() {
  static const Signer signer;
  return signer;
}
inline const Signer& Stranger() {
  static const Signer signer;
  return signer;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.flush()) << path;
}

// The bytes of test build 1 or 2 of the module, and their signature by the trusted key.
struct Module {
  std::string bytes;
  std::string signature;
};
inline const Module& Probe(int variant) {
  static const Module one = [] {
    std::string b = ReadFile(PROBE_MODULE_1);
    return Module{b, Trusted().Sign(b)};
  }();
  static const Module two = [] {
    std::string b = ReadFile(PROBE_MODULE_2);
    return Module{b, Trusted().Sign(b)};
  }();
  return variant == 1 ? one : two;
}

// A scripts package holding the module and, unless it is empty, the signature.
inline std::string ScriptsPackage(const std::string& module, const std::string& signature) {
  engine::AssetBundleWriter writer("scripts_p");
  writer.Add("scripts_p/scripts", engine::AssetKind::Bytes, module);
  if (!signature.empty()) writer.Add("scripts_p/scripts.sig", engine::AssetKind::Bytes, signature);
  std::string bytes, error;
  EXPECT_TRUE(writer.Build(&bytes, &error)) << error;
  return bytes;
}
// The signed package of test build 1 or 2, packed once (packing takes a while).
inline const std::string& ScriptsPackage(int variant) {
  static const std::string one = ScriptsPackage(Probe(1).bytes, Probe(1).signature);
  static const std::string two = ScriptsPackage(Probe(2).bytes, Probe(2).signature);
  return variant == 1 ? one : two;
}
// Test build 2 signed by a key the settings do not trust, packed once.
inline const std::string& StrangersPackage() {
  static const std::string bytes = ScriptsPackage(Probe(2).bytes, Stranger().Sign(Probe(2).bytes));
  return bytes;
}

inline engine::AssetPackagePtr LoadPackage(const std::string& bytes) {
  std::string error;
  auto package = engine::AssetPackage::LoadFromBytes(bytes, &error);
  EXPECT_TRUE(package) << error;
  return package;
}

// An object-template package whose update screen carries the update screen's carrier and one
// child named marker, to tell the packages apart.
inline std::string TemplatePackage(const std::string& marker) {
  engine::AssetBundleWriter writer("prefab_p");
  writer.Add("prefab_p/hotupdate", engine::AssetKind::Template,
             R"({"name": "hotupdate", "components": [{"type": "ScriptBehaviour", "Name": "ScriptHost.HotUpdate"}],
                 "children": [{"name": ")" + marker + R"("}]})");
  std::string bytes, error;
  EXPECT_TRUE(writer.Build(&bytes, &error)) << error;
  return bytes;
}

inline std::string PlainPackage(const std::string& name) {
  engine::AssetBundleWriter writer(name);
  writer.Add(name + "/note", engine::AssetKind::Text, "note");
  std::string bytes, error;
  EXPECT_TRUE(writer.Build(&bytes, &error)) << error;
  return bytes;
}

class ModuleTest : public ::testing::Test {
 protected:
  ModuleTest() {
    engine::Settings settings = engine::Settings::Current();
    settings.moduleSigningKey = Trusted().PublicHex();
    engine::Settings::SetCurrent(settings);
    engine::Folders::SetAssetFolder(h.dataFolder() / "app");
    ScriptHost::StartScenes::RegisterComponents();
  }
  ~ModuleTest() override {
    // A replaced module stays loaded, and with it its package registry: emptied here, the
    // current module no longer holds this test's packages (the scripts package among them)
    // for the rest of the run.
    if (ScriptDomain::HasModule()) {
      try {
        ScriptDomain::Call("ScriptHost", "HUResources", "RemoveAllAssetBundle", nullptr, {false});
      } catch (const std::exception& e) {
        ADD_FAILURE() << "emptying the package registry: " << e.what();
      }
    }
    ScriptDomain::Dispose();
    engine::Folders::SetAssetFolder({});
  }

  void TrustNoSetting() {
    engine::Settings settings = engine::Settings::Current();
    settings.moduleSigningKey.clear();
    engine::Settings::SetCurrent(settings);
  }

  void LoadProbe(int variant) {
    ScriptDomain::LoadAssembly(Probe(variant).bytes, Probe(variant).signature);
    ASSERT_TRUE(ScriptDomain::HasModule()) << "test build " << variant << " did not load";
  }
  // What the probes recorded since the last call, on the current module.
  static std::vector<std::string> Journal() {
    return ScriptDomain::Invoke<std::vector<std::string>>("Probe", "Journal", "Take", nullptr);
  }
  static int Variant() { return ScriptDomain::Invoke<int>("Probe", "Build", "Variant", nullptr); }
  static std::vector<std::string> Packages() {
    return ScriptDomain::Invoke<std::vector<std::string>>("Probe", "Road", "Packages", nullptr);
  }

  // Runs frames until done() holds; file reads run on the HTTP worker in real time, so frames
  // are interleaved with short sleeps, bounded to about five seconds.
  bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
      if (done()) return true;
      h.Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  harness::Harness h;
};

}  // namespace moduletest
