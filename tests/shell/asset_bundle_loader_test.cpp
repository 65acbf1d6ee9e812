/*
 * Runs the package loader against a local HTTP server and the real on-disk cache. Each test puts
 * files on the server or in the cache, drives a load to its end with Run, and then looks at what
 * the callback received, which versions the cache holds and how many requests arrived. The request
 * counts are what prove that an answer came from the cache. The server works on its own threads,
 * so the file map and the counts are shared under one mutex, while the loader's counters and
 * options are static and have to be reset between tests.
 */
#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>

#include "shell/assets/asset_bundle_loader.h"
#include "shell/host/asset_bundle_cache.h"
#include "tests/shell/shell_fixture.h"

using engine::AssetBundleCache;
using engine::AssetKind;
using engine::Hash128;
using ScriptHost::AssetBundleLoader;
using ScriptHost::DownloadCounters;
using namespace shelltest;

namespace {

// A loopback update server: files under "/download/quorin/Android/AssetBundles/" from a map
// (sent in slices with short pauses, so that a download spans several frames), "/stall"
// answering only when released, and a count of the requests per path.
class PackageDownloads : public ShellTest {
 protected:
  // The order matters: the routes are set before the server listens, the port is bound before the
  // thread starts so that Base() can name it, and the test begins only once the server is running.
  void SetUp() override {
    ShellTest::SetUp();
    server_.Get(R"(/download/quorin/Android/AssetBundles/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      // Comes before the lock below because Count takes the same mutex, which can't be locked
      // twice by one thread. It also comes before the lookup, so requests answered with 404 are
      // counted too.
      Count(req.path);
      std::lock_guard lock(mutex_);
      auto it = files_.find(req.matches[1]);
      if (it == files_.end()) {
        res.status = 404;
        return;
      }
      // The content provider runs after this handler has returned and released the lock. Its own
      // shared copy keeps the bytes alive and unchanged even if Serve replaces the entry in the
      // meantime.
      auto data = std::make_shared<std::string>(it->second);
      res.set_content_provider(data->size(), "application/octet-stream",
                               [data, this](size_t offset, size_t length, httplib::DataSink& sink) {
                                 if (slices_) std::this_thread::sleep_for(std::chrono::milliseconds(4));
                                 // The server calls the provider again with a larger offset until
                                 // the whole length is sent. With slices on, 40000 bytes go out as
                                 // 16384, 16384 and 7232, with a pause before each.
                                 size_t n = std::min<size_t>(length, slices_ ? 16384 : length);
                                 sink.write(data->data() + offset, n);
                                 return true;
                               });
    });
    server_.Get("/text", [this](const httplib::Request& req, httplib::Response& res) {
      Count(req.path);
      res.set_content("版本 1", "text/plain");
    });
    server_.Get("/stall", [this](const httplib::Request& req, httplib::Response& res) {
      Count(req.path);
      // Waits at most 500 times 10 ms, about five seconds, so a test that never releases it can't
      // hang for good.
      for (int i = 0; i < 500 && !release_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.set_content("late", "text/plain");
    });
    server_.Get("/chunked", [this](const httplib::Request& req, httplib::Response& res) {
      Count(req.path);
      // Ends the body without writing anything. A chunked answer carries no Content-Length, which
      // is the case the size request needs.
      res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        sink.done();
        return true;
      });
    });
    // Each connection serves one request and is then closed, so stopping the server doesn't have
    // to wait for idle connections.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // These counters are static and would otherwise still hold the figures of an earlier test's
    // download.
    DownloadCounters::downloadSpeed = DownloadCounters::downloadSize = 0;
  }
  void TearDown() override {
    // Set first, so that a handler still waiting in "/stall" ends at once and join doesn't wait
    // out its five seconds.
    release_ = true;
    server_.stop();
    thread_.join();
    // Undoes the short time-out that one test sets, which would otherwise apply to the tests after
    // it.
    AssetBundleLoader::httpOptions = {};
    ShellTest::TearDown();
  }

  void Count(const std::string& path) {
    std::lock_guard lock(mutex_);
    ++requests_[path];
  }
  int Requests(const std::string& name) {
    std::lock_guard lock(mutex_);
    // Looking up a path that was not requested adds it with count 0. A test that checks
    // requests_.empty() must therefore not call this first.
    return requests_["/download/quorin/Android/AssetBundles/" + name];
  }
  void Serve(const std::string& name, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_[name] = std::move(bytes);
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string Folder() const { return Base() + "/download/quorin/Android/AssetBundles"; }

  // calls separates a callback that did not run from one that ran and reported no error, and also
  // shows a callback run twice.
  struct Outcome {
    std::optional<std::string> error;
    engine::AssetPackagePtr bundle;
    int calls = 0;
  };
  // The callback keeps a reference, so the Outcome must outlive the load. The tests ensure this by
  // declaring it before Run.
  AssetBundleLoader::BundleCallback Into(Outcome& o) {
    return [&o](const AssetBundleLoader::Error& e, engine::AssetPackagePtr b) {
      o.error = e;
      o.bundle = std::move(b);
      ++o.calls;
    };
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> release_{false};
  std::atomic<bool> slices_{false};
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::map<std::string, int> requests_;
};

// The two packages have the same name and asset path and differ only in the text. They thus stand
// for two versions of one package, each with its own hash and CRC.
const std::string kV1 = PackageBytes("a_p", {{"a_p/x", AssetKind::Text, "one"}});
const std::string kV2 = PackageBytes("a_p", {{"a_p/x", AssetKind::Text, "two"}});

TEST_F(PackageDownloads, CachedPackageIsServedWithoutARequest) {
  // Nothing is put on the server, so a load that went past the cache would end in a 404 and not in
  // a package.
  ASSERT_TRUE(AssetBundleCache::Store("a_p", Hash128::Of(kV1), kV1));
  Outcome o;
  ASSERT_TRUE(Run(AssetBundleLoader::LoadAssetBundle(Folder(), "a_p", Hash128::Of(kV1), engine::Crc32Of(kV1), Into(o))));
  EXPECT_EQ(o.calls, 1);
  EXPECT_EQ(o.error, std::string());
  ASSERT_TRUE(o.bundle);
  EXPECT_EQ(o.bundle->LoadAsset<engine::TextAsset>("a_p/x")->text(), "one");
  EXPECT_EQ(Requests("a_p"), 0);
}

TEST_F(PackageDownloads, DownloadIsKeptAndReplacesTheOtherVersions) {
  ASSERT_TRUE(AssetBundleCache::Store("a_p", Hash128::Of(kV1), kV1));
  Serve("a_p", kV2);
  // The first round finds only the old version in the cache, downloads the new one and drops the
  // old. The second round must find the new one there, which leaves the request count at 1.
  for (int round = 0; round < 2; ++round) {
    Outcome o;
    ASSERT_TRUE(Run(AssetBundleLoader::LoadAssetBundle(Folder(), "a_p", Hash128::Of(kV2), engine::Crc32Of(kV2), Into(o))));
    EXPECT_EQ(o.error, std::string()) << round;
    ASSERT_TRUE(o.bundle);
    EXPECT_EQ(o.bundle->LoadAsset<engine::TextAsset>("a_p/x")->text(), "two");
  }
  EXPECT_EQ(Requests("a_p"), 1) << "the second request is answered by the cache";
  EXPECT_EQ(AssetBundleCache::GetCachedVersions("a_p"), std::vector<Hash128>{Hash128::Of(kV2)});
}

TEST_F(PackageDownloads, ContentThatFailsItsChecksIsNeitherServedNorKept) {
  const std::string notAPackage = "plain text, not a zip";
  // Each case breaks one check and satisfies the others, so the error text shows which check
  // refused. Flipping the lowest bit guarantees a different CRC. The cut package is given the hash
  // of its cut bytes and a CRC of 0, which asks for no CRC check, so only opening it as a package
  // can fail.
  const struct {
    const char* what;
    std::string served;
    Hash128 hash;
    uint32_t crc;
    const char* error;
  } cases[] = {
      {"CRC mismatch", kV2, Hash128::Of(kV2), engine::Crc32Of(kV2) ^ 1, "CRC Mismatch"},
      {"hash mismatch", kV2, Hash128::Of(kV1), engine::Crc32Of(kV2), "hash mismatch"},
      {"not a package", notAPackage, Hash128::Of(notAPackage), engine::Crc32Of(notAPackage), "not a package"},
      {"cut short", kV2.substr(0, 100), Hash128::Of(kV2.substr(0, 100)), 0, "not a package"},
  };
  for (const auto& c : cases) {
    Serve("a_p", c.served);
    Outcome o;
    ASSERT_TRUE(Run(AssetBundleLoader::LoadAssetBundle(Folder(), "a_p", c.hash, c.crc, Into(o)))) << c.what;
    EXPECT_EQ(o.calls, 1) << c.what;
    ASSERT_TRUE(o.error) << c.what;
    EXPECT_NE(o.error->find(c.error), std::string::npos) << c.what << ": " << *o.error;
    EXPECT_FALSE(o.bundle) << c.what;
    // Also prepares the next case: a version kept by mistake could answer a later request from the
    // cache.
    EXPECT_TRUE(AssetBundleCache::GetCachedVersions("a_p").empty()) << c.what;
  }
  // The plain request checks the CRC too.
  Serve("a_p", kV2);
  Outcome plain;
  // This overload takes no hash, so the CRC is the only value the content can be compared with.
  ASSERT_TRUE(Run(AssetBundleLoader::LoadAssetBundle(Folder(), "a_p", engine::Crc32Of(kV2) + 1, Into(plain))));
  EXPECT_FALSE(plain.bundle);
  EXPECT_TRUE(AssetBundleCache::GetCachedVersions("a_p").empty());
}

// A CRC that does not match never costs a valid cached copy: a kept file that matches its hash
// is the package the hash names, whatever CRC a request gives, and a download that fails its
// checks leaves the kept versions alone.
TEST_F(PackageDownloads, ACrcThatFailsKeepsTheValidCachedCopies) {
  const std::string kV3 = PackageBytes("a_p", {{"a_p/x", AssetKind::Text, "three"}});
  ASSERT_TRUE(AssetBundleCache::Store("a_p", Hash128::Of(kV1), kV1));
  ASSERT_TRUE(AssetBundleCache::Store("a_p", Hash128::Of(kV2), kV2));
  // The full list is kept, not just its size, so that a later comparison notices a version lost as
  // well as one added.
  const auto kept = AssetBundleCache::GetCachedVersions("a_p");
  ASSERT_EQ(kept.size(), 2u);
  // The three cases cover a wrong CRC for a version already kept, a sound download under a wrong
  // CRC that must not be added, and a broken download for a version that is kept.
  const struct {
    const char* what;
    std::string served;
    Hash128 hash;
    uint32_t crc;
  } cases[] = {
      {"the cached version, a wrong CRC", kV1, Hash128::Of(kV1), engine::Crc32Of(kV1) ^ 1},
      {"a new version, a wrong CRC", kV3, Hash128::Of(kV3), engine::Crc32Of(kV3) ^ 1},
      {"the cached version, the download cut short", kV1.substr(0, 50), Hash128::Of(kV1), engine::Crc32Of(kV1) ^ 1},
  };
  for (const auto& c : cases) {
    Serve("a_p", c.served);
    Outcome o;
    ASSERT_TRUE(Run(AssetBundleLoader::LoadAssetBundle(Folder(), "a_p", c.hash, c.crc, Into(o)))) << c.what;
    ASSERT_TRUE(o.error) << c.what;
    EXPECT_FALSE(o.error->empty()) << c.what;
    EXPECT_FALSE(o.bundle) << c.what;
    EXPECT_EQ(AssetBundleCache::GetCachedVersions("a_p"), kept) << c.what;
  }
  // The kept copy still answers a request with its own CRC, without a download.
  const int before = Requests("a_p");
  Outcome o;
  // Names a version that was in the cache before the failed requests. The count is compared with
  // its earlier value and not with 0, because those requests may have reached the server.
  ASSERT_TRUE(Run(AssetBundleLoader::LoadAssetBundle(Folder(), "a_p", Hash128::Of(kV2), engine::Crc32Of(kV2), Into(o))));
  ASSERT_TRUE(o.bundle);
  EXPECT_EQ(o.bundle->LoadAsset<engine::TextAsset>("a_p/x")->text(), "two");
  EXPECT_EQ(Requests("a_p"), before);
}

TEST_F(PackageDownloads, NamesThatLeaveTheFolderAreRefusedBeforeAnyRequest) {
  for (const char* name : {"", "..", "../a_p", "x/../../a_p", "a\\b"}) {
    // Three ways to pass a name: with a hash, without one, and inside a cache key. In the keyed
    // call the URL itself is harmless and only the key's name is bad, so the key has to be checked
    // on its own.
    Outcome hashed, plain, keyed;
    ASSERT_TRUE(Run(AssetBundleLoader::LoadAssetBundle(Folder(), name, Hash128::Of(kV1), 0, Into(hashed))));
    ASSERT_TRUE(Run(AssetBundleLoader::LoadAssetBundle(Folder(), name, 0u, Into(plain))));
    ASSERT_TRUE(Run(AssetBundleLoader::LoadAssetBundle(Folder() + "/a_p", engine::CachedPackageKey{name, Hash128::Of(kV1)},
                                                       0, Into(keyed))));
    for (const Outcome* o : {&hashed, &plain, &keyed}) {
      ASSERT_TRUE(o->error) << name;
      EXPECT_NE(o->error->find("refused package name"), std::string::npos) << name;
      EXPECT_FALSE(o->bundle);
    }
  }
  // The server threads write to this map, so it is read under their mutex. An empty map is strong
  // proof, since even requests for unknown files are counted.
  std::lock_guard lock(mutex_);
  EXPECT_TRUE(requests_.empty());
}

TEST_F(PackageDownloads, DownloadReportsProgressAndSpeed) {
  // About 600 KiB that does not compress, sent in slices.
  std::string noise(600 * 1024, '\0');
  // A fixed generator, so the bytes are the same on each run. The top byte of each state is used:
  // the first state is 1103527590 = 0x41C67EA6, which gives 0x41. If the data compressed well, the
  // package would shrink and might arrive within one frame.
  uint32_t x = 1;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  const std::string big = PackageBytes("big_p", {{"big_p/noise", AssetKind::Bytes, noise}});
  Serve("big_p", big);
  // 600 KiB in slices of 16 KiB takes about 38 slices with 4 ms before each, some 150 ms in all,
  // which is long enough for several frames to see a partial count.
  slices_ = true;
  struct Seen {
    int64_t size, speed;
  };
  std::vector<Seen> seen;
  // Samples both counters at the end of each frame while Run drives the load.
  int hook = h.engine().AddEndOfFrameHook([&] { seen.push_back({DownloadCounters::downloadSize, DownloadCounters::downloadSpeed}); });
  Outcome o;
  ASSERT_TRUE(Run(AssetBundleLoader::LoadAssetBundle(Folder(), "big_p", Hash128::Of(big), engine::Crc32Of(big), Into(o))));
  // The hook refers to the local list, so it is taken off before the checks below, which can leave
  // the test early.
  h.engine().RemoveEndOfFrameHook(hook);
  ASSERT_TRUE(o.bundle) << o.error.value_or("");
  EXPECT_EQ(DownloadCounters::downloadSize, static_cast<int64_t>(big.size()));
  EXPECT_GT(DownloadCounters::downloadSpeed, 0);
  int partial = 0;
  // Starts at 1 because each sample is compared with the one before it. The size must not fall,
  // and samples strictly between 0 and the full size show that it was updated during the download
  // and not just at its end.
  for (size_t i = 1; i < seen.size(); ++i) {
    if (seen[i].size > 0 && seen[i].size < static_cast<int64_t>(big.size())) ++partial;
    EXPECT_GE(seen[i].size, seen[i - 1].size);
    // A frame without new bytes keeps the last speed.
    if (seen[i].size == seen[i - 1].size) {
      EXPECT_EQ(seen[i].speed, seen[i - 1].speed) << i;
    }
  }
  EXPECT_GT(partial, 0) << "the count grew over several frames";
}

TEST_F(PackageDownloads, RefusedConnectionAndTimeOutFailCleanly) {
  const int port = harness::ClosedLoopbackPort();
  ASSERT_NE(port, 0);
  const std::string closed = "http://127.0.0.1:" + std::to_string(port) + "/AssetBundles";

  Outcome refused;
  ASSERT_TRUE(Run(AssetBundleLoader::LoadAssetBundle(closed, "a_p", Hash128::Of(kV1), 0, Into(refused))));
  ASSERT_TRUE(refused.error);
  EXPECT_FALSE(refused.error->empty());
  EXPECT_FALSE(refused.bundle);

  // Far below the five seconds for which "/stall" holds its answer, so the time-out is what ends
  // the request.
  AssetBundleLoader::httpOptions.totalTimeoutMs = 200;
  std::optional<std::string> textError;
  // Starts with a value, so that finding none afterwards shows the callback itself delivered no
  // text.
  std::optional<std::string> text = "untouched";
  ASSERT_TRUE(Run(AssetBundleLoader::LoadTextAsset(Base() + "/stall", [&](auto e, auto t) {
    textError = e;
    text = t;
  })));
  ASSERT_TRUE(textError);
  EXPECT_FALSE(textError->empty());
  EXPECT_FALSE(text);
  EXPECT_TRUE(AssetBundleCache::GetCachedVersions("a_p").empty());
}

TEST_F(PackageDownloads, TextBytesAndSizeRequests) {
  Serve("a_p", kV1);
  // Filled beforehand, because success is reported here as no error at all. An error left empty
  // from the start would pass even if the callback had not run.
  std::optional<std::string> error = "unset", body;
  ASSERT_TRUE(Run(AssetBundleLoader::LoadTextAsset(Base() + "/text", [&](auto e, auto b) { error = e, body = b; })));
  EXPECT_FALSE(error) << "success carries no error text";
  EXPECT_EQ(body, "版本 1");
  ASSERT_TRUE(Run(AssetBundleLoader::LoadByteAsset(Folder() + "/a_p", [&](auto e, auto b) { error = e, body = b; })));
  EXPECT_FALSE(error);
  // Compares the whole package, so zero bytes inside it must survive the transfer.
  EXPECT_EQ(body, kV1);
  ASSERT_TRUE(Run(AssetBundleLoader::LoadTextAsset(Folder() + "/none", [&](auto e, auto b) { error = e, body = b; })));
  EXPECT_TRUE(error && !error->empty());
  EXPECT_FALSE(body);

  int64_t size = 0;
  // Success is reported differently from the text and byte requests: the error is an empty string
  // here, not an absent one. A failed size request gives -1, which keeps it apart from a size that
  // is merely unknown.
  ASSERT_TRUE(Run(AssetBundleLoader::LoadAssetBundleSize(Folder() + "/a_p", [&](auto e, int64_t s) { error = e, size = s; })));
  EXPECT_EQ(error, std::string());
  EXPECT_EQ(size, static_cast<int64_t>(kV1.size()));
  ASSERT_TRUE(Run(AssetBundleLoader::LoadAssetBundleSize(Folder() + "/none", [&](auto e, int64_t s) { error = e, size = s; })));
  EXPECT_TRUE(error && !error->empty());
  EXPECT_EQ(size, -1);
  // An answer without a length: success, size 0.
  size = -1;
  // size was set to -1 just before, so the 0 must come from the callback.
  ASSERT_TRUE(Run(AssetBundleLoader::LoadAssetBundleSize(Base() + "/chunked", [&](auto e, int64_t s) { error = e, size = s; })));
  EXPECT_EQ(error, std::string());
  EXPECT_EQ(size, 0);
}

// The size a server announces is a whole number of bytes, never below 0: the header lines as
// they arrive, the last length of a response in any case.
TEST(PackageSize, ContentLengthIsAWholeNumberOfBytesOrNothing) {
  // The name is matched without regard to case and blanks around the value are dropped. When the
  // header repeats, as after a redirect, the last one counts. A value is taken whole or not at
  // all: "12abc" gives 0 and not 12, and twenty nines give 0 because they exceed the 64-bit range.
  const struct {
    std::vector<std::string> lines;
    int64_t size;
  } cases[] = {
      {{"HTTP/1.1 200 OK\r\n", "Content-Length: 1234\r\n"}, 1234},
      {{"HTTP/1.1 200 OK\r\n", "content-length:\t 77 \r\n"}, 77},
      {{"HTTP/1.1 302 Found\r\n", "Content-Length: 5\r\n", "HTTP/1.1 200 OK\r\n", "Content-Length: 9\r\n"}, 9},
      {{"HTTP/1.1 200 OK\r\n", "Content-Length: 5\r\n", "CONTENT-LENGTH: 6\r\n"}, 6},
      {{"HTTP/1.1 200 OK\r\n", "Content-Length: -5\r\n"}, 0},
      {{"HTTP/1.1 200 OK\r\n", "Content-Length: 12abc\r\n"}, 0},
      {{"HTTP/1.1 200 OK\r\n", "Content-Length: 99999999999999999999\r\n"}, 0},
      {{"HTTP/1.1 200 OK\r\n", "Content-Length:\r\n"}, 0},
      {{"HTTP/1.1 200 OK\r\n", "Content-Type: text/plain\r\n"}, 0},
  };
  for (const auto& c : cases) {
    engine::HttpResponse res;
    // The lines are added one at a time and in order, since the last length has to win.
    for (const std::string& line : c.lines) res.AddHeaderLine(line);
    EXPECT_EQ(AssetBundleLoader::ContentLength(res), c.size) << c.lines.back();
  }
}

TEST_F(PackageDownloads, ManifestAndLocalAndCacheKeyedPackages) {
  const std::string manifest = PackageBytes("AssetBundles", {{"AssetBundleManifest", AssetKind::Manifest,
                                                              R"({"AssetBundles": {"a_p": {"Dependencies": []}}})"}});
  // The manifest package bears the name of its folder, so the loader asks for AssetBundles inside
  // AssetBundles.
  Serve("AssetBundles", manifest);
  Outcome m;
  ASSERT_TRUE(Run(AssetBundleLoader::LoadAssetBundleManifest(Folder(), Into(m))));
  ASSERT_TRUE(m.bundle) << m.error.value_or("");
  EXPECT_TRUE(m.bundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest"));
  EXPECT_EQ(Requests("AssetBundles"), 1) << "the file of the folder's name inside the folder";

  // A built-in package read from the application's folder.
  Outcome local;
  // The folder is a plain path without a scheme and the package is read from disk. A CRC of 0 asks
  // for no check, so the test needn't know the built-in file's CRC.
  ASSERT_TRUE(Run(AssetBundleLoader::LoadAssetBundle((BuiltinAssets() / "AssetBundles").string(), "prefab_p", 0u, Into(local))));
  ASSERT_TRUE(local.bundle) << local.error.value_or("");
  EXPECT_EQ(local.bundle->name(), "prefab_p");

  // By cache key: served from the cache; a key the cache lacks fails on the folder itself.
  ASSERT_TRUE(AssetBundleCache::Store("a_p", Hash128::Of(kV1), kV1));
  // The cache's own root is passed as the folder, so the server plays no part: a key that is not
  // stored has nowhere else to be found.
  const std::string cacheFolder = AssetBundleCache::GetAllCachePaths().front().string();
  Outcome hit, miss;
  ASSERT_TRUE(Run(AssetBundleLoader::LoadAssetBundle(cacheFolder, engine::CachedPackageKey{"a_p", Hash128::Of(kV1)}, 0, Into(hit))));
  EXPECT_TRUE(hit.bundle) << hit.error.value_or("");
  // No package was stored under this name, so the load must end with an error text and without a
  // bundle.
  ASSERT_TRUE(Run(AssetBundleLoader::LoadAssetBundle(cacheFolder, engine::CachedPackageKey{"b_p", Hash128::Of(kV2)}, 0, Into(miss))));
  EXPECT_FALSE(miss.bundle);
  EXPECT_TRUE(miss.error && !miss.error->empty());
}

}  // namespace
