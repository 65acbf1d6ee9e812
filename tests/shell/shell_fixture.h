#pragma once
// A headless engine with a fresh data folder (the package cache lives there), an empty package
// registry, routines run to their end with a bound, small packages made in the test, and the
// packages the build packed from assets/.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/folders.h"
#include "shell/assets/hu_resources.h"
#include "shell/host/asset_package.h"
#include "shell/host/asset_bundle_writer.h"
#include "tests/support/harness/harness.h"

namespace shelltest {

struct Runner : engine::BehaviourComponent {};

struct AssetSource {
  std::string name;
  engine::AssetKind kind;
  std::string data;
};

// The bytes of a package made of the given assets; fails the test when it cannot be built.
inline std::string PackageBytes(const std::string& name, const std::vector<AssetSource>& assets) {
  engine::AssetBundleWriter writer(name);
  for (const auto& a : assets) writer.Add(a.name, a.kind, a.data);
  std::string bytes, error;
  EXPECT_TRUE(writer.Build(&bytes, &error)) << error;
  return bytes;
}

inline engine::AssetPackagePtr Package(const std::string& name, const std::vector<AssetSource>& assets) {
  std::string error;
  auto bundle = engine::AssetPackage::LoadFromBytes(PackageBytes(name, assets), &error);
  EXPECT_TRUE(bundle) << error;
  return bundle;
}

inline std::string SpriteJson(int w, int h) {
  return "{\"size\": [" + std::to_string(w) + ", " + std::to_string(h) + "]}";
}

inline std::string AtlasJson(const std::vector<std::string>& names) {
  std::string s = "{\"sprites\": [";
  for (size_t i = 0; i < names.size(); ++i) s += (i ? "," : "") + std::string("{\"name\": \"") + names[i] + "\", \"size\": [8, 8]}";
  return s + "]}";
}

// The folder the build packs assets/ into.
inline std::filesystem::path BuiltinAssets() { return QUORIN_BUILTIN_ASSETS; }

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Folders::SetDataFolder(h.dataFolder());
    ScriptHost::HUResources::RemoveAllAssetBundle(false);
    runner_ = engine::SceneObject::Create("runner")->AddComponent<Runner>();
  }
  void TearDown() override {
    ScriptHost::HUResources::RemoveAllAssetBundle(false);
    engine::Folders::SetDataFolder({});
  }

  // Starts the routine and runs frames until it has ended; network work runs in real time, so
  // frames are interleaved with short sleeps, bounded to about five seconds.
  bool Run(engine::FrameRoutine routine) {
    auto handle = runner_->StartRoutine(std::move(routine));
    for (int i = 0; i < 5000 && handle.IsRunning(); ++i) {
      h.Frames(1);
      if (handle.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return !handle.IsRunning();
  }

  harness::Harness h;
  Runner* runner_ = nullptr;
};

}  // namespace shelltest
