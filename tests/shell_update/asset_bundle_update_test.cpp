/*
 * Runs the package update against a served set of files and a temporary application folder, and
 * checks where packages are loaded from, what is registered and cached, and what the preference
 * "Version" holds afterwards. A test installs built-in packages, serves others, starts the update
 * as a frame routine through Begin or RunToEnd, and reads the reports gathered in an Outcome.
 * Preferences, the package cache and the registry are shared state, so a test with several runs
 * calls Reset between them. Manifest parsing and address building are tested without running the
 * update.
 */
#include <fmt/format.h>

#include "engine/core/settings.h"
#include "shell/update/asset_bundle_update.h"
#include "tests/shell_update/update_fixture.h"

using engine::AssetBundleCache;
using engine::Hash128;
using ScriptHost::AssetBundleUpdate;
using ScriptHost::LoadingItem;
using ScriptHost::UpdateManifest;
using namespace updatetest;

namespace {

// One run of the update with its reports.
struct Outcome {
  std::vector<LoadingItem> progress;
  // Read inside the report callback, so entry i shows what was stored at the moment of report i;
  // this is how the tests see that "Version" changes before or after the loading.
  std::vector<std::string> versionAtReport;  // "Version" as each report saw it
  int completes = 0;
  std::string versionAtComplete;
  std::vector<std::string> errors;
};

// Adds to the fixture a way to start the update with its three callbacks recorded, and a way to
// return the shared state to a first start.
class Update : public UpdateFixture {
 protected:
  // Starts the update on the runner; the test drives the frames.
  engine::RoutineHandle Begin(AssetBundleUpdate& update, Outcome& o) {
    // The callbacks keep a reference to o, so the Outcome has to live as long as the routine can
    // still report.
    return runner_->StartRoutine(update.Start(
        [&o](LoadingItem& p) {
          // Copied, because the report is passed as a reference and the test compares the entries
          // after the run.
          o.progress.push_back(p);
          o.versionAtReport.push_back(StoredVersion());
        },
        [&o] {
          ++o.completes;
          o.versionAtComplete = StoredVersion();
        },
        [&o](const std::string& e) { o.errors.push_back(e); }));
  }
  // False when the routine is still running once RunUntil gives up, so a hanging update fails the
  // caller's ASSERT_TRUE.
  bool RunToEnd(AssetBundleUpdate& update, Outcome& o) {
    auto handle = Begin(update, o);
    return RunUntil([&] { return !handle.IsRunning(); });
  }
  // Clears what a run leaves behind, including the request counts and the logs, so later counts
  // belong to the next run alone. The application folder and the served files stay as they are; a
  // test that needs them different changes them itself.
  void Reset() {
    engine::PreferenceStore::DeleteAll();
    AssetBundleCache::ClearCache();
    ScriptHost::HUResources::RemoveAllAssetBundle(false);
    ForgetRequests();
    h.ClearLogs();
  }
};

// The same three names exist in three editions whose texts differ, so their bytes and hashes
// differ too. The text starts with its source ("app ", "server ", "cache ") and ends with the
// first letter of the name, which lets a test tell from Registered("a_p") where the package came
// from.
const Pkg kAppA = MakePkg("a_p", "app a");
const Pkg kAppB = MakePkg("b_p", "app b");
const Pkg kAppC = MakePkg("c_p", "app c");
const Pkg kSrvA = MakePkg("a_p", "server a");
const Pkg kSrvB = MakePkg("b_p", "server b");
const Pkg kSrvC = MakePkg("c_p", "server c");
const Pkg kOldA = MakePkg("a_p", "cache a");
const Pkg kOldB = MakePkg("b_p", "cache b");
const Pkg kOldC = MakePkg("c_p", "cache c");

TEST(UpdateManifestJson, ChecksEveryItemAndWritesItsMembersInOrder) {
  const std::string hash(32, 'a');
  // Accepted although Items precedes Version, the members of an item are shuffled and one is
  // unknown. The numbers sit on the limits: CRC 4294967295 is the largest 32-bit value, CRC and
  // Size may be 0, and Version may be negative.
  const std::string good = R"({"Items": {"b_p": {"Size": 7, "CRC": 4294967295, "Hash": ")" + hash +
                           R"(", "Name": "b_p", "Extra": 1}, "a_p": {"Name": "a_p", "Hash": ")" + std::string(32, 'F') +
                           R"(", "CRC": 0, "Size": 0}}, "Version": -3})";
  auto m = UpdateManifest::FromJson(good);
  ASSERT_TRUE(m);
  // Writing puts Version first and each item's members as Name, Hash, CRC, Size, and drops Extra.
  // The items keep the order of the text, b_p before a_p, and the hash keeps its upper-case
  // digits.
  EXPECT_EQ(m->ToJson(), R"({"Version":-3,"Items":{"b_p":{"Name":"b_p","Hash":")" + hash +
                             R"(","CRC":4294967295,"Size":7},"a_p":{"Name":"a_p","Hash":")" + std::string(32, 'F') +
                             R"(","CRC":0,"Size":0}}})");
  EXPECT_EQ(m->Items[0].GetHash(), *Hash128::Parse(hash));

  const auto item = [&](const std::string& key, const std::string& body) {
    return R"({"Version": 1, "Items": {")" + key + R"(": )" + body + "}}";
  };
  // Each argument is raw JSON, so a string brings its own quotes; that lets a row put the number 5
  // where a hash belongs, or a quoted "1" where a size belongs.
  const auto fields = [&](const std::string& name, const std::string& h, const std::string& crc, const std::string& size) {
    return R"({"Name": )" + name + R"(, "Hash": )" + h + R"(, "CRC": )" + crc + R"(, "Size": )" + size + "}";
  };
  const std::string q = "\"" + hash + "\"";
  // Every row breaks one rule and names a piece of the expected error. Version 2147483648 and CRC
  // 4294967296 are each one past the largest value allowed, and hashes of 31 and 33 digits lie on
  // both sides of the required 32. Names with a slash, a backslash, only dots or no characters are
  // refused, since a name becomes part of a path and an address.
  const struct {
    std::string text;
    const char* error;
  } bad[] = {
      {"{\"Version\": 1, \"Items\": {", "not JSON"},
      {"[1]", "not a JSON object"},
      {R"({"Items": {}})", "Version"},
      {R"({"Version": 2147483648, "Items": {}})", "Version"},
      {R"({"Version": 1.5, "Items": {}})", "Version"},
      {R"({"Version": 1})", "Items"},
      {item("a_p", "[]"), "item \"a_p\""},
      {item("../a_p", fields("\"../a_p\"", q, "1", "1")), "item \"../a_p\": Name"},
      {item("a/b", fields("\"a/b\"", q, "1", "1")), "item \"a/b\": Name"},
      {item("a\\\\b", fields("\"a\\\\b\"", q, "1", "1")), "Name"},
      {item("", fields("\"\"", q, "1", "1")), "Name"},
      {item("..", fields("\"..\"", q, "1", "1")), "Name"},
      {item("a_p", fields("\"b_p\"", q, "1", "1")), "differs from its key"},
      {item("a_p", fields("\"a_p\"", "\"" + std::string(31, 'a') + "\"", "1", "1")), "item \"a_p\": Hash"},
      {item("a_p", fields("\"a_p\"", "\"" + std::string(31, 'a') + "g\"", "1", "1")), "Hash"},
      {item("a_p", fields("\"a_p\"", "\"" + std::string(33, 'a') + "\"", "1", "1")), "Hash"},
      {item("a_p", fields("\"a_p\"", "5", "1", "1")), "Hash"},
      {item("a_p", fields("\"a_p\"", q, "-1", "1")), "CRC"},
      {item("a_p", fields("\"a_p\"", q, "4294967296", "1")), "CRC"},
      {item("a_p", fields("\"a_p\"", q, "1", "-1")), "Size"},
      {item("a_p", fields("\"a_p\"", q, "1", "\"1\"")), "Size"},
  };
  for (const auto& c : bad) {
    std::string error;
    EXPECT_FALSE(UpdateManifest::FromJson(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
  }
}

TEST_F(Update, AddressesBelowTheConfiguredBase) {
  AssetBundleUpdate plain("host:8080/download/quorin/", "/app");
  EXPECT_EQ(plain.RemoteAddress, "http://host:8080/download/quorin");
  EXPECT_EQ(plain.RemoteAssetBundle, "http://host:8080/download/quorin/Android/AssetBundles/");
  EXPECT_EQ(plain.RemoteAssetBundleConfig, "http://host:8080/download/quorin/Android/UpdateManifest.txt");
  EXPECT_EQ(plain.UpdateManifest, "/app/UpdateManifest.txt");
  AssetBundleUpdate secure("https://host/download/quorin", "/app/");
  // A scheme already present is kept, and the application folder gives the same path with or
  // without its closing slash.
  EXPECT_EQ(secure.RemoteAssetBundleConfig, "https://host/download/quorin/Android/UpdateManifest.txt");
  EXPECT_EQ(secure.UpdateManifest, "/app/UpdateManifest.txt");
  AssetBundleUpdate http("HTTP://host/download/quorin", "/app");
  EXPECT_EQ(http.RemoteAddress, "HTTP://host/download/quorin");
  // The built-in default names the update server's files below "/download/quorin" as well.
  AssetBundleUpdate byDefault(engine::Settings{}.updateServerBase, "/app");
  EXPECT_EQ(byDefault.RemoteAssetBundleConfig, "http://127.0.0.1:6080/download/quorin/Android/UpdateManifest.txt");
}

// Every row of the version decision, against the server, the application folder and the cache.
TEST_F(Update, EveryRowOfTheDecisionLoadsFromTheRightPlaceAndStoresVersionAsItShould) {
  enum From { Server, App, Cached };
  // The application is version 2 in every row. A stored version below 2 empties the cache and then
  // counts as none. With none, the server wins when it is at least as new as the application (2
  // against 2 is remote, 1 against 2 is local). With a stored version that still counts, the
  // server must be strictly newer: stored 2 and server 3 is remote, stored 2 and server 2 stays
  // with the cache.
  const struct {
    const char* what;
    int stored;  // 0: nothing stored
    int server;
    From from;
    bool clears;
    const char* log;
  } rows[] = {
      {"first start, server equal to the application", 0, 2, Server, false, "Load From Remote"},
      {"first start, server older", 0, 1, App, false, "Load From Local"},
      {"stored older, server newer", 1, 3, Server, true, "Load From Remote"},
      {"stored older, server older still", 1, 1, App, true, "Load From Local"},
      {"stored equal to both", 2, 2, Cached, false, "Load From Cache"},
      {"stored newer than both", 3, 2, Cached, false, "Load From Cache"},
      {"server newer than stored", 2, 3, Server, false, "Load From Remote"},
  };
  // b_p is listed first but depends on a_p, so a load from the application has to register a_p
  // ahead of its turn.
  const std::vector<Pkg> app = {kAppB, kAppA, kAppC};
  InstallBuiltin(2, app, {{"b_p", {"a_p"}}});
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    const std::vector<Pkg> srv = {kSrvB, kSrvA, kSrvC};
    ServeSet(row.server, srv);
    // The server's a_p is cached already; the stored set is cached entirely.
    Cache({kSrvA});
    std::string stored;
    if (row.stored) {
      // The stored manifest describes the "cache" editions, so a load that follows it registers
      // texts different from those of the server and the application.
      stored = ManifestOf(row.stored, {kOldB, kOldA, kOldC}).ToJson();
      Cache({kOldB, kOldA, kOldC});
      ASSERT_TRUE(engine::PreferenceStore::SetString("Version", stored));
    }

    AssetBundleUpdate update(Address(), app_.string());
    Outcome o;
    ASSERT_TRUE(RunToEnd(update, o));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(o.errors.empty()) << o.errors.front();
    EXPECT_EQ(h.ErrorCount(), 0);
    EXPECT_TRUE(h.Logged(engine::LogLevel::Log, row.log));
    EXPECT_EQ(h.Logged(engine::LogLevel::Log, "ClearCache"), row.clears);
    EXPECT_EQ(o.completes, 1);
    // An assertion that stops the test, because the loop below indexes the reports. Three are
    // expected in each row, also where a package was pulled in early as a dependency.
    ASSERT_EQ(o.progress.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(o.progress[i].Index, i);
      EXPECT_EQ(o.progress[i].Length, 3);
    }
    // The server's manifest is needed for the decision, so it is fetched once even when everything
    // then comes from the application or the cache.
    EXPECT_EQ(Requests("UpdateManifest.txt"), 1);

    const char* prefix = row.from == Server ? "server " : row.from == App ? "app " : "cache ";
    // For a_p in a server row this expects "server " followed by "a".
    for (const char* name : {"a_p", "b_p", "c_p"}) EXPECT_EQ(Registered(name), prefix + std::string(1, name[0])) << name;
    const std::string serverText = ManifestOf(row.server, srv).ToJson();
    const std::string appText = ManifestOf(2, app).ToJson();
    switch (row.from) {
      case Server:
        EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"b_p", "a_p", "c_p"}));
        // A package cached under its name and hash is not asked for.
        EXPECT_EQ(Requests("AssetBundles/a_p"), row.clears ? 1 : 0);
        EXPECT_EQ(Requests("AssetBundles/b_p"), 1);
        EXPECT_EQ(Requests("AssetBundles/c_p"), 1);
        EXPECT_EQ(o.versionAtComplete, row.clears ? "" : row.stored ? stored : "<none>") << "stored after onComplete";
        EXPECT_EQ(StoredVersion(), serverText);
        break;
      case App:
        // Dependencies first; the one pulled in early is reported in its turn, not loaded again.
        EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"a_p", "b_p", "c_p"}));
        EXPECT_EQ(AllRequests(), 1) << "only the server's manifest";
        EXPECT_EQ(StoredVersion(), appText);
        EXPECT_TRUE(AssetBundleCache::IsVersionCached("b_p", Hash128::Of(kAppB.bytes))) << "built-in packages are cached too";
        break;
      case Cached:
        EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"b_p", "a_p", "c_p"}));
        EXPECT_EQ(AllRequests(), 1);
        EXPECT_EQ(StoredVersion(), stored) << "a load through the cache stores nothing";
        break;
    }
    if (row.clears) {
      EXPECT_EQ(o.versionAtReport.front(), "") << "Version is emptied before anything is loaded";
      // The emptied cache has not been refilled with the old edition; what is in it now came from
      // the new load.
      EXPECT_FALSE(AssetBundleCache::IsVersionCached("a_p", Hash128::Of(kOldA.bytes)));
    }
  }
}

TEST_F(Update, WrittenVersionKeepsTheManifestOrderNotTheTextsLayout) {
  InstallBuiltin(1, {kAppA});
  const auto hashOf = [](const Pkg& p) { return Hash128::Of(p.bytes).ToString(); };
  // Members in another order, an unknown member, upper-case digits: read by name, written in order.
  std::string upper = hashOf(kSrvC);
  // The cast to unsigned char comes first because toupper is undefined for negative values other
  // than EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Serve("UpdateManifest.txt",
        fmt::format(R"({{"Items": {{"c_p": {{"Size": {}, "CRC": {}, "Hash": "{}", "Name": "c_p", "Note": "x"}},)"
                    R"( "a_p": {{"Name": "a_p", "Size": {}, "Hash": "{}", "CRC": {}}}}}, "Version": 5, "Note": []}})",
                    kSrvC.bytes.size(), engine::Crc32Of(kSrvC.bytes), upper, kSrvA.bytes.size(), hashOf(kSrvA),
                    engine::Crc32Of(kSrvA.bytes)));
  Serve("AssetBundles/c_p", kSrvC.bytes);
  Serve("AssetBundles/a_p", kSrvA.bytes);
  AssetBundleUpdate update(Address(), app_.string());
  Outcome o;
  ASSERT_TRUE(RunToEnd(update, o));
  // The upper-case hash is written back as it was read, although the package was accepted by it;
  // comparing hashes ignores letter case, while storing them preserves it.
  EXPECT_EQ(StoredVersion(),
            fmt::format(R"({{"Version":5,"Items":{{"c_p":{{"Name":"c_p","Hash":"{}","CRC":{},"Size":{}}},)"
                        R"("a_p":{{"Name":"a_p","Hash":"{}","CRC":{},"Size":{}}}}}}})",
                        upper, engine::Crc32Of(kSrvC.bytes), kSrvC.bytes.size(), hashOf(kSrvA),
                        engine::Crc32Of(kSrvA.bytes), kSrvA.bytes.size()));
  EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"c_p", "a_p"}));
}

TEST_F(Update, CacheLoadFetchesAMissingPackageFromTheServerWithoutAReport) {
  InstallBuiltin(1, {kAppA});
  ServeSet(2, {kSrvA});
  // Stored and server are both version 2, so the decision is to load from the cache, and the set
  // loaded is the stored one with b_p, which the server's own manifest does not list.
  const std::string stored = ManifestOf(2, {kOldA, kOldB}).ToJson();
  ASSERT_TRUE(engine::PreferenceStore::SetString("Version", stored));
  Cache({kOldA});
  Serve("AssetBundles/b_p", kOldB.bytes);  // the stored set's b_p, which the cache lacks
  AssetBundleUpdate update(Address(), app_.string());
  Outcome o;
  ASSERT_TRUE(RunToEnd(update, o));
  EXPECT_TRUE(o.errors.empty());
  EXPECT_EQ(o.completes, 1);
  EXPECT_EQ(Registered("b_p"), "cache b");
  EXPECT_EQ(Requests("AssetBundles/a_p"), 0);
  // Only the missing package is asked for; a_p is answered by the cache.
  EXPECT_EQ(Requests("AssetBundles/b_p"), 1);
  EXPECT_TRUE(AssetBundleCache::IsVersionCached("b_p", Hash128::Of(kOldB.bytes)));
  EXPECT_EQ(StoredVersion(), stored);
  // When the server lacks it too, the report comes.
  Reset();
  // Reset removed the b_p fetched by the first run from the cache, so the second run has to ask
  // for it again.
  ASSERT_TRUE(engine::PreferenceStore::SetString("Version", stored));
  Cache({kOldA});
  {
    // Reset leaves the served files alone, so b_p is taken away here, under the mutex that guards
    // files_.
    std::lock_guard lock(mutex_);
    files_.erase("AssetBundles/b_p");
  }
  AssetBundleUpdate again(Address(), app_.string());
  Outcome o2;
  // As the screen does: free to go on until the first report, then waiting for the player.
  again.TryContinue = [&o2] { return o2.errors.empty(); };
  Begin(again, o2);
  ASSERT_TRUE(RunUntil([&] { return !o2.errors.empty(); }));
  EXPECT_NE(o2.errors.front().find("b_p"), std::string::npos) << o2.errors.front();
  // Counted since Reset: one attempt, then the update waits instead of asking again.
  EXPECT_EQ(Requests("AssetBundles/b_p"), 1);
}

// Each way an update step can fail ends in the failure state: an error line naming what failed,
// one report, nothing kept, registered or stored, and no repeat until allowed; allowed after
// the fault is mended, the step repeats and the update completes.
TEST_F(Update, FailuresWaitForTheGoAheadKeepNothingAndResume) {
  InstallBuiltin(1, {kAppA});
  const std::vector<Pkg> srv = {kSrvA, kSrvB};
  const std::string goodManifest = ManifestOf(2, srv).ToJson();
  std::string badName = goodManifest, badHash = goodManifest;
  // The first match is the key in Items, and the next line changes the Name member. Both have to
  // change: with only one of them altered the manifest would be refused for a name that differs
  // from its key, not for the malformed name.
  badName.replace(badName.find("\"b_p\""), 5, "\"../b_p\"");
  badName.replace(badName.find("\"Name\":\"b_p\""), 12, "\"Name\":\"../b_p\"");
  // Still 32 characters long, so it is the "x", not the length, that makes the hash malformed.
  badHash.replace(badHash.find(Hash128::Of(kSrvB.bytes).ToString()), 32, std::string(31, '0') + "x");
  UpdateManifest noCrc = ManifestOf(2, srv);
  // A CRC of 0 means that no CRC is checked. The damaged package then gets as far as the hash
  // comparison, and the good one is accepted under this same manifest later on.
  noCrc.Items[1].CRC = 0;
  // Only the last byte is replaced, so the length still agrees with Size and the damage can show
  // only in the CRC or the hash.
  const std::string damaged = kSrvB.bytes.substr(0, kSrvB.bytes.size() - 1) + "!";

  // The first three cases and the time-out fail at the manifest, the two mismatches at the package
  // b_p. An empty "why" is found in any text, so the time-out row checks only the name of what
  // failed.
  const struct {
    const char* what;
    std::string manifest;
    std::string servedB;
    bool stall;
    const char* failed;  // what the error line names
    const char* why;
    std::string mendedManifest;
  } cases[] = {
      {"manifest not JSON", "{\"Version\": 2, \"Items\"", kSrvB.bytes, false, "UpdateManifest.txt", "not JSON", goodManifest},
      {"malformed name", badName, kSrvB.bytes, false, "../b_p", "Name", goodManifest},
      {"malformed hash", badHash, kSrvB.bytes, false, "b_p", "Hash", goodManifest},
      {"CRC mismatch", goodManifest, damaged, false, "b_p", "CRC Mismatch", goodManifest},
      {"hash mismatch", noCrc.ToJson(), damaged, false, "b_p", "hash mismatch", noCrc.ToJson()},
      {"time-out", goodManifest, kSrvB.bytes, true, "UpdateManifest.txt", "", goodManifest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    // The options are static and Reset does not touch them, so each case sets its own value and
    // the 300 ms limit applies only where the server stalls.
    ScriptHost::AssetBundleLoader::httpOptions.totalTimeoutMs = c.stall ? 300 : 0;
    Serve("UpdateManifest.txt", c.manifest);
    Serve("AssetBundles/a_p", kSrvA.bytes);
    Serve("AssetBundles/b_p", c.servedB);
    stall_ = c.stall;
    AssetBundleUpdate update(Address(), app_.string());
    bool allow = false;
    // Reads the flag anew at each call, so setting allow later releases the routine that is
    // already waiting.
    update.TryContinue = [&] { return allow; };
    Outcome o;
    auto handle = Begin(update, o);
    ASSERT_TRUE(RunUntil([&] { return !o.errors.empty(); }));
    ASSERT_EQ(o.errors.size(), 1u);
    EXPECT_NE(o.errors[0].find(c.failed), std::string::npos) << o.errors[0];
    EXPECT_NE(o.errors[0].find(c.why), std::string::npos) << o.errors[0];
    bool logged = false;
    for (const auto& line : h.LogTexts(engine::LogLevel::Error)) logged |= line == o.errors[0];
    EXPECT_TRUE(logged) << "the report is logged as an error";
    // Taken after the failure, so any request made during the 40 idle frames would show as a
    // difference.
    const int asked = AllRequests();
    Idle(40);
    EXPECT_EQ(AllRequests(), asked) << "no repeat before the go-ahead";
    EXPECT_EQ(o.errors.size(), 1u);
    // Only b_p is checked, because in the two mismatch cases a_p comes before it in the manifest
    // and may already have been loaded.
    EXPECT_FALSE(ScriptHost::HUResources::Contains("b_p"));
    EXPECT_TRUE(AssetBundleCache::GetCachedVersions("b_p").empty());
    EXPECT_EQ(StoredVersion(), "<none>");

    // The update is not started again: the waiting routine repeats the failed step and finds the
    // mended files, which must therefore be in place before allow is set.
    Serve("UpdateManifest.txt", c.mendedManifest);
    Serve("AssetBundles/b_p", kSrvB.bytes);
    stall_ = false;
    allow = true;
    ASSERT_TRUE(RunUntil([&] { return !handle.IsRunning(); }));
    EXPECT_EQ(o.errors.size(), 1u);
    EXPECT_EQ(o.completes, 1);
    EXPECT_EQ(Registered("b_p"), "server b");
    // Comparing the texts directly works because the mended manifests were themselves made by
    // ToJson.
    EXPECT_EQ(StoredVersion(), c.mendedManifest);
  }
}

TEST_F(Update, RefusedConnectionIsAFailureOfTheManifestStep) {
  InstallBuiltin(1, {kAppA});
  const int port = harness::ClosedLoopbackPort();
  // A port of 0 would mean that no closed port was found, and the test could not provoke a
  // refusal.
  ASSERT_NE(port, 0);
  AssetBundleUpdate update("127.0.0.1:" + std::to_string(port) + "/download/quorin", app_.string());
  // Never gives the go-ahead, so the update stays in its failure state and a repeated report
  // during the idle frames would be counted.
  update.TryContinue = [] { return false; };
  Outcome o;
  Begin(update, o);
  ASSERT_TRUE(RunUntil([&] { return !o.errors.empty(); }));
  EXPECT_NE(o.errors[0].find("/Android/UpdateManifest.txt"), std::string::npos) << o.errors[0];
  Idle(20);
  EXPECT_EQ(o.errors.size(), 1u);
  EXPECT_TRUE(RegisteredNames().empty());
  EXPECT_EQ(StoredVersion(), "<none>");
}

TEST_F(Update, UnreadableStoredVersionCountsAsNone) {
  InstallBuiltin(2, {kAppA});
  ServeSet(1, {kSrvA});
  // Version 9 would beat both the application's 2 and the server's 1 and lead to the cache. The
  // item "../x" makes the whole text unreadable, so the update behaves as on a first start, and
  // server 1 against application 2 loads locally.
  ASSERT_TRUE(engine::PreferenceStore::SetString("Version", "{\"Version\": 9, \"Items\": {\"../x\": {}}}"));
  AssetBundleUpdate update(Address(), app_.string());
  Outcome o;
  ASSERT_TRUE(RunToEnd(update, o));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Error, "stored Version ignored"));
  EXPECT_TRUE(h.Logged(engine::LogLevel::Log, "Load From Local"));
  EXPECT_EQ(Registered("a_p"), "app a");
  EXPECT_EQ(StoredVersion(), ManifestOf(2, {kAppA}).ToJson());
}

TEST_F(Update, BuiltInPackageMissingFromTheApplicationComesFromTheServer) {
  InstallBuiltin(2, {kAppA, kAppB});
  // The built-in manifest still lists b_p; only its file is gone. The server is older, so the load
  // is local, and b_p alone falls back to a download while a_p is read from the application.
  std::filesystem::remove(app_ / "AssetBundles" / "b_p");
  ServeSet(1, {kSrvA});
  Serve("AssetBundles/b_p", kAppB.bytes);
  AssetBundleUpdate update(Address(), app_.string());
  Outcome o;
  ASSERT_TRUE(RunToEnd(update, o));
  EXPECT_TRUE(o.errors.empty());
  EXPECT_EQ(Registered("b_p"), "app b");
  EXPECT_EQ(Requests("AssetBundles/b_p"), 1);
  EXPECT_EQ(Requests("AssetBundles/a_p"), 0);
}

TEST_F(Update, PackageSizesInOrder) {
  ServeSet(1, {kSrvA, kSrvB});
  AssetBundleUpdate update(Address(), app_.string());
  const UpdateManifest m = ManifestOf(1, {kSrvB, kSrvA});
  std::vector<int64_t> sizes;
  std::vector<std::string> errors;
  // The sizes arrive together in one vector, so they are compared only after the routine has
  // ended.
  auto handle = runner_->StartRoutine(update.PackageSize(
      m.Items, [&](std::vector<int64_t> s) { sizes = std::move(s); }, [&](const std::string& e) { errors.push_back(e); }));
  ASSERT_TRUE(RunUntil([&] { return !handle.IsRunning(); }));
  // The casts are needed because size() is unsigned and a braced list does not allow the narrowing
  // to int64_t.
  EXPECT_EQ(sizes, (std::vector<int64_t>{static_cast<int64_t>(kSrvB.bytes.size()), static_cast<int64_t>(kSrvA.bytes.size())}));
  EXPECT_TRUE(errors.empty());
}

}  // namespace
