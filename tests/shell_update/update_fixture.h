/*
 * Runs update tests against a real HTTP server that answers on its own threads while the test
 * thread steps the frames. The two sides meet in files_ and requests_, both guarded by mutex_, and
 * in atomic switches that delay or slice the replies. Manifests are computed from the same package
 * bytes that are served, installed or cached, so hashes, checksums and sizes agree with them.
 * SetUp points the engine's static folders and settings at this instance; TearDown frees held
 * replies and joins the server before it clears that shared state. Packages have to be served or
 * installed before the code that asks for them runs.
 */
#pragma once
// A loopback update server (cpp-httplib) serving "/download/quorin/Android/<file>" from a map,
// a fresh data folder (package cache and preferences), an application asset folder that the
// test fills with packages, their package manifest and "UpdateManifest.txt", and routines run
// frame by frame with short real-time pauses, bounded.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/platform/folders.h"
#include "engine/platform/preference_store.h"
#include "shell/assets/asset_bundle_loader.h"
#include "shell/assets/hu_resources.h"
#include "shell/host/asset_package.h"
#include "shell/host/asset_bundle_cache.h"
#include "shell/host/asset_bundle_writer.h"
#include "shell/update/update_manifest.h"
#include "tests/support/harness/harness.h"

namespace updatetest {

struct Runner : engine::BehaviourComponent {};

// One package: its name and file bytes (one text asset "<name>/v" holding `content`).
struct Pkg {
  std::string name;
  std::string bytes;
};

// A failed build is a non-fatal EXPECT, so the caller still gets a Pkg, with whatever bytes then
// holds.
inline Pkg MakePkg(const std::string& name, const std::string& content, size_t padding = 0) {
  engine::AssetBundleWriter writer(name);
  writer.Add(name + "/v", engine::AssetKind::Text, content);
  if (padding) {
    // Bytes that do not compress, so that the file is as large as asked.
    std::string noise(padding, '\0');
    // The fixed start value gives the same noise on each call, so equal arguments ask for equal
    // content. The state wraps modulo 2^32 and its top byte is taken: the first step turns 7 into
    // 3429651764, whose top byte is 204.
    uint32_t x = 7;
    for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    writer.Add(name + "/noise", engine::AssetKind::Bytes, noise);
  }
  std::string bytes, error;
  EXPECT_TRUE(writer.Build(&bytes, &error)) << error;
  return {name, bytes};
}

// Items follow the order of pkgs. To test a mismatch, serve or store bytes other than those passed
// here.
inline ScriptHost::UpdateManifest ManifestOf(int version, const std::vector<Pkg>& pkgs) {
  ScriptHost::UpdateManifest m;
  m.Version = version;
  for (const Pkg& p : pkgs)
    m.Items.push_back({p.name, engine::Hash128::Of(p.bytes).ToString(), engine::Crc32Of(p.bytes),
                       static_cast<int64_t>(p.bytes.size())});
  return m;
}

// Binary mode keeps package bytes free of newline translation, and an existing file is replaced.
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The text of the package "<name>/v" in the registry, or "" when not registered.
inline std::string Registered(const std::string& name) {
  auto text = ScriptHost::HUResources::Load<engine::TextAsset>(name + "/v");
  return text ? text->text() : "";
}

inline std::vector<std::string> RegisteredNames() {
  std::vector<std::string> names;
  for (const auto& b : ScriptHost::HUResources::Backup()) names.push_back(b->name());
  return names;
}

class UpdateFixture : public ::testing::Test {
 protected:
  static constexpr const char* kPrefix = "/download/quorin/Android/";

  void SetUp() override {
    engine::Folders::SetDataFolder(h.dataFolder());
    // SetUp does not create this folder; WriteFile does so with the first installed file.
    app_ = h.dataFolder() / "app";
    engine::Folders::SetAssetFolder(app_);
    // The registry and the counters are static and outlive a fixture, so each test has to start by
    // emptying them.
    ScriptHost::HUResources::RemoveAllAssetBundle(false);
    ScriptHost::DownloadCounters::downloadSpeed = ScriptHost::DownloadCounters::downloadSize =
        ScriptHost::DownloadCounters::curDataSize = 0;
    runner_ = engine::SceneObject::Create("runner")->AddComponent<Runner>();

    // The key is the path after "Android/", for example "AssetBundles/a". The request is counted
    // before the wait and the lookup, so held requests and those answered with 404 count too.
    server_.Get(R"(/download/quorin/Android/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string file = req.matches[1];
      {
        // This lock ends before the wait below; holding it there would block Requests() and
        // Serve() on the test thread.
        std::lock_guard lock(mutex_);
        ++requests_[file];
      }
      // Holds the reply for at most 500 x 10 ms = 5 s. The file is looked up afterwards, so a test
      // may change it while the request is held.
      for (int i = 0; i < 500 && stall_ && !release_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::lock_guard lock(mutex_);
      auto it = files_.find(file);
      if (it == files_.end()) {
        res.status = 404;
        return;
      }
      // The provider runs after the handler has returned and dropped the lock, so it owns a copy
      // that a later Serve cannot change.
      auto data = std::make_shared<std::string>(it->second);
      const bool slices = slices_;
      // The library calls again with a higher offset until the whole size is sent. In slices,
      // 100000 bytes take 7 calls of at most 16384 bytes, hence at least 28 ms.
      res.set_content_provider(data->size(), "application/octet-stream",
                               [data, slices](size_t offset, size_t length, httplib::DataSink& sink) {
                                 if (slices) std::this_thread::sleep_for(std::chrono::milliseconds(4));
                                 sink.write(data->data() + offset, std::min<size_t>(length, slices ? 16384 : length));
                                 return true;
                               });
    });
    // Each connection ends after one request, so no server thread sits waiting on an idle one.
    server_.set_keep_alive_max_count(1);
    // Binding here, before the thread starts, makes port_ known to Base() and Address() without a
    // race.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() acts only on a running server; a very short test could otherwise stop it too early
    // and then hang in join().
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    engine::Settings settings = engine::Settings::Current();
    settings.updateServerBase = Base() + "/download/quorin";
    engine::Settings::SetCurrent(settings);
  }

  void TearDown() override {
    // Held handlers must be let go first, because the listening thread finishes only after its
    // workers do. The join then has to precede the destruction of the members that the handlers
    // use.
    release_ = true;
    server_.stop();
    thread_.join();
    ScriptHost::AssetBundleLoader::httpOptions = {};
    ScriptHost::HUResources::RemoveAllAssetBundle(false);
    engine::PreferenceStore::Close();
    engine::Folders::SetAssetFolder({});
    engine::Folders::SetDataFolder({});
  }

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The address the update object is given: no scheme, the update folder's path.
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_) + "/download/quorin"; }

  void Serve(const std::string& file, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_[file] = std::move(bytes);
  }
  // Files from earlier calls stay served even when pkgs leaves them out. The manifest and the
  // packages are replaced one by one, so call this while no update is running.
  void ServeSet(int version, const std::vector<Pkg>& pkgs) {
    Serve("UpdateManifest.txt", ManifestOf(version, pkgs).ToJson());
    for (const Pkg& p : pkgs) Serve("AssetBundles/" + p.name, p.bytes);
  }
  int Requests(const std::string& file) {
    std::lock_guard lock(mutex_);
    // Asking for an unknown file inserts a zero, which leaves the sum in AllRequests unchanged.
    return requests_[file];
  }
  int AllRequests() {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& [file, count] : requests_) n += count;
    return n;
  }
  void ForgetRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
  }

  // The application's packages, their dependencies and "UpdateManifest.txt".
  void InstallBuiltin(int version, const std::vector<Pkg>& pkgs,
                      const std::map<std::string, std::vector<std::string>>& deps = {}) {
    // With packages a and b, where b needs a, this becomes
    // {"AssetBundles":{"a":{"Dependencies":[]},"b":{"Dependencies":["a"]}}}. Entries of deps for
    // packages outside pkgs are ignored.
    nlohmann::ordered_json j;
    j["AssetBundles"] = nlohmann::ordered_json::object();
    for (const Pkg& p : pkgs) {
      WriteFile(app_ / "AssetBundles" / p.name, p.bytes);
      auto it = deps.find(p.name);
      j["AssetBundles"][p.name] = {{"Dependencies", it == deps.end() ? std::vector<std::string>{} : it->second}};
    }
    engine::AssetBundleWriter writer("AssetBundles");
    writer.Add("AssetBundleManifest", engine::AssetKind::Manifest, j.dump());
    std::string bytes, error;
    // A fatal failure leaves only this function, before either manifest is written; the calling
    // test goes on.
    ASSERT_TRUE(writer.Build(&bytes, &error)) << error;
    WriteFile(app_ / "AssetBundles" / "AssetBundles", bytes);
    WriteFile(app_ / "UpdateManifest.txt", ManifestOf(version, pkgs).ToJson());
  }

  // Each entry is stored under the hash of its own bytes, the same value that ManifestOf writes
  // for that package.
  static void Cache(const std::vector<Pkg>& pkgs) {
    for (const Pkg& p : pkgs) ASSERT_TRUE(engine::AssetBundleCache::Store(p.name, engine::Hash128::Of(p.bytes), p.bytes));
  }
  static std::string StoredVersion() { return engine::PreferenceStore::GetString("Version", "<none>"); }

  // Runs frames (with short real-time pauses for the loopback server) until done() or about
  // five seconds have passed; true when done() came true.
  bool RunUntil(const std::function<bool()>& done) {
    // The condition is tested before the first frame, so one that already holds costs no frame,
    // and once more after the last.
    for (int i = 0; i < 5000; ++i) {
      if (done()) return true;
      h.Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Frames for a while, to show that nothing moves.
  void Idle(int frames) {
    // The pauses give the server threads time to receive and count a request that should not have
    // been made.
    for (int i = 0; i < frames; ++i) {
      h.Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  harness::Harness h;
  Runner* runner_ = nullptr;
  std::filesystem::path app_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stall_{false};
  std::atomic<bool> release_{false};
  std::atomic<bool> slices_{false};
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::map<std::string, int> requests_;
};

}  // namespace updatetest
