// The quorin program against the development servers serving a package that passes every check
// of its download (hash, CRC, size and structure match the server's manifest) but that the
// client cannot use: each ends in the download-failure dialog with the refused copy gone from
// the package cache, and the retry fetches it again.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/host/asset_bundle_cache.h"
#include "shell/host/asset_bundle_writer.h"
#include "shell/host/hash128.h"
#include "tests/support/devserver/in_process.h"
#include "tests/support/harness/harness.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

constexpr const char* kQuestion = "[alert] 资源下载失败，请检查网络后重试";
constexpr const char* kRetry = "click ScriptLoader/hotupdate/Dialog/btnOk";
constexpr const char* kQuit = "click ScriptLoader/hotupdate/Dialog/btnCancel";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The object-template package as the build packs it, from the sources, with the login page
// replaced: nodes nested 25,000 deep, 50,000 levels of JSON, which the template reader refuses.
std::string TemplatesWithARefusedLoginPage() {
  const fs::path sources = fs::path(QUORIN_ASSET_SOURCES) / "prefab_p";
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(sources))
    if (entry.is_regular_file() && entry.path().extension() == ".prefab") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  engine::AssetBundleWriter writer("prefab_p");
  for (const fs::path& file : files) {
    const std::string name = "prefab_p/" + fs::relative(file, sources).replace_extension().generic_string();
    std::string page = ReadFile(file);
    if (name == "prefab_p/login/login") {
      page.clear();
      for (int i = 0; i < 25000; ++i) page += R"({"name": "n", "children": [)";
      page += R"({"name": "leaf"})";
      for (int i = 0; i < 25000; ++i) page += "]}";
    }
    writer.Add(name, engine::AssetKind::Template, std::move(page));
  }
  std::string bytes, error;
  EXPECT_TRUE(writer.Build(&bytes, &error)) << error;
  return bytes;
}

// A scripts package whose module is signed by no one: 64 bytes that are no signature of it.
std::string ScriptsSignedByNoOne() {
  engine::AssetBundleWriter writer("scripts_p");
  writer.Add("scripts_p/scripts", engine::AssetKind::Bytes, "the bytes of a logic module");
  writer.Add("scripts_p/scripts.sig", engine::AssetKind::Bytes, std::string(64, 's'));
  std::string bytes, error;
  EXPECT_TRUE(writer.Build(&bytes, &error)) << error;
  return bytes;
}

class RefusedPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = h.dataFolder();
    fs::copy(QUORIN_BUILTIN_ASSETS, served(), fs::copy_options::recursive);
    auto options = test_devserver::InProcessOptions(work_ / "server", served(), 60000);
    options.clientDataFolder = work_ / "client";
    test_devserver::StartInProcess(server_, options);
  }

  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0) ::close(input_);
    if (output_ >= 0) ::close(output_);
    if (server_) server_->Stop();
  }

  fs::path served() const { return work_ / "served"; }

  // Serves bytes as the package, with the server's manifest naming them at the version given.
  void Serve(const std::string& package, const std::string& bytes, int version) {
    std::ofstream(served() / "AssetBundles" / package, std::ios::binary | std::ios::trunc) << bytes;
    auto manifest = nlohmann::ordered_json::parse(ReadFile(served() / "UpdateManifest.txt"));
    manifest["Version"] = version;
    auto& item = manifest["Items"][package];
    item["Hash"] = engine::Hash128::Of(bytes).ToString();
    item["CRC"] = engine::Crc32Of(bytes);
    item["Size"] = static_cast<int64_t>(bytes.size());
    std::ofstream(served() / "UpdateManifest.txt", std::ios::trunc) << manifest.dump(2) << "\n";
  }

  // The client's cached copy of the package under the bytes' hash.
  fs::path CachedCopy(const std::string& package, const std::string& bytes) const {
    return work_ / "client" / "AssetBundleCache" / package / engine::Hash128::Of(bytes).ToString();
  }

  // Starts quorin on the servers' settings (the build's own built-in packages), its standard
  // input a pipe of the test's, its output and errors one pipe.
  void StartClient() {
    nlohmann::ordered_json settings = server_->ClientSettings();
    settings["assetFolder"] = QUORIN_BUILTIN_ASSETS;
    const std::string file = (work_ / "settings.json").string();
    std::ofstream(file) << settings.dump();
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = QUORIN_PROGRAM, option = "--settings";
    std::string settingsFile = file;
    char* argv[] = {program.data(), option.data(), settingsFile.data(), nullptr};
    ASSERT_EQ(posix_spawn(&pid_, QUORIN_PROGRAM, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
    ::fcntl(output_, F_SETFL, O_NONBLOCK);
  }

  void Type(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // Takes what the client printed, waiting at most `ms` for it; false once the client has ended
  // its output.
  bool Pump(int ms) {
    pollfd p{output_, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return true;
    char buffer[65536];
    const ssize_t n = ::read(output_, buffer, sizeof buffer);
    if (n > 0) printed_.append(buffer, static_cast<size_t>(n));
    return n != 0;
  }
  // Reads what the client prints until the text has stood there `times` times; false when the
  // time is up or the client has ended first.
  bool WaitFor(const std::string& text, int times, seconds limit = seconds(120)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (Count(text) < times)
      if (std::chrono::steady_clock::now() > deadline || !Pump(100)) return Count(text) >= times;
    return true;
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (size_t at = printed_.find(text); at != std::string::npos; at = printed_.find(text, at + 1)) ++n;
    return n;
  }
  // The client's exit code once it has ended by itself (within the limit); -1 otherwise.
  int ExitCode(seconds limit = seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      Pump(100);
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    return -1;
  }

  harness::Harness h;
  fs::path work_;
  std::unique_ptr<devserver::DevServer> server_;
  pid_t pid_ = -1;
  int input_ = -1, output_ = -1;
  std::string printed_;
};

// The login page cannot be read: the game scene gives up at once and the player is back on the
// update screen with the question; the retry fetches the package again (the server has not
// changed it: the question again), and once the server publishes a mended package the retry
// brings the login page up.
TEST_F(RefusedPackage, ALoginPageTheReaderRefusesEndsInTheQuestionAndTheRetryFetchesItAgain) {
  const std::string refused = TemplatesWithARefusedLoginPage();
  const std::string builtIn = ReadFile(served() / "AssetBundles" / "prefab_p");
  Serve("prefab_p", refused, 1);
  StartClient();
  ASSERT_TRUE(WaitFor(kQuestion, 1)) << printed_;
  EXPECT_EQ(Count("[error] prefab_p: login: line 1: nested deeper than"), 1) << printed_;
  EXPECT_EQ(Count("the game cannot go on without prefab_p"), 1) << printed_;
  EXPECT_EQ(Count("[page] 登录"), 0) << printed_;
  EXPECT_FALSE(fs::exists(CachedCopy("prefab_p", refused))) << "the refused copy left the cache";

  Type(kRetry);
  ASSERT_TRUE(WaitFor(kQuestion, 2)) << printed_;
  EXPECT_EQ(Count("prefab_p is not in the package cache: fetching it again"), 1) << printed_;
  EXPECT_EQ(Count("the game cannot go on without prefab_p"), 2) << printed_;
  EXPECT_FALSE(fs::exists(CachedCopy("prefab_p", refused)));

  Serve("prefab_p", builtIn, 2);
  Type(kRetry);
  ASSERT_TRUE(WaitFor("[page] 登录", 1)) << printed_;
  EXPECT_TRUE(fs::exists(CachedCopy("prefab_p", builtIn)));
  EXPECT_EQ(Count(kQuestion), 2);
  Type("quit");
  EXPECT_EQ(ExitCode(), 0) << printed_;
}

// A logic module whose signature does not match is refused by the update itself, on its dialog;
// its copy leaves the cache, so the retry fetches it again; the quit ends the program.
TEST_F(RefusedPackage, AModuleSignedByNoOneEndsInTheQuestionAndTheRetryFetchesItAgain) {
  const std::string refused = ScriptsSignedByNoOne();
  Serve("scripts_p", refused, 1);
  StartClient();
  ASSERT_TRUE(WaitFor(kQuestion, 1)) << printed_;
  const std::string why = "scripts_p: the logic module is refused: the module's signature does not match";
  EXPECT_GE(Count(why), 1) << printed_;
  EXPECT_FALSE(fs::exists(CachedCopy("scripts_p", refused)));
  const int before = Count(why);
  Type(kRetry);
  ASSERT_TRUE(WaitFor(kQuestion, 2)) << printed_;
  EXPECT_GT(Count(why), before) << "fetched and refused again";
  EXPECT_FALSE(fs::exists(CachedCopy("scripts_p", refused)));
  EXPECT_EQ(Count("[page] 登录"), 0);
  Type(kQuit);
  EXPECT_EQ(ExitCode(), 0) << printed_;
}

}  // namespace
