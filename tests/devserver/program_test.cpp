// The program: started with free ports, it writes the client settings, prints "ready", serves,
// and stops cleanly at the end of its input and on SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/settings.h"
#include "tests/devserver/devserver_fixture.h"
#include "tools/devserver/data_files.h"

// Drives the dev server from outside, as a child process joined to the test by two pipes, so only
// its output line, its settings file, its sockets and its exit status are checked. The tests of a
// good start wait for the ready line before they read the settings or send a signal, because
// nothing before that line says the servers are up. A child that was not seen to end is killed
// with its Program object, so a failed assertion leaves no process behind.
extern char** environ;

namespace devserver_test {
namespace {

// The program as a child with pipes on its standard input and output.
class Program {
 public:
  explicit Program(std::vector<std::string> args) {
    int in[2], out[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The child must not keep the write end of its own input: while a copy of it is open, closing
    // the parent's end would not give an end of input.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), QUORIN_DEVSERVER);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so the program path has to be inserted before
    // this loop and args left alone until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, QUORIN_DEVSERVER, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  ~Program() {
    CloseInput();
    // Once Wait has reaped the child its pid may belong to another process, so only a child not
    // yet reaped is killed.
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) ::close(output_);
  }

  // The first line of standard output, waiting at most the timeout.
  std::string Line(std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{output_, POLLIN, 0};
      // Short polls let the loop look at the deadline about every 50 ms even when the child prints
      // nothing.
      if (::poll(&p, 1, 50) <= 0) continue;
      char c;
      // Reading single bytes stops exactly at the newline. At the end of the output, the part of a
      // line read so far is returned.
      if (::read(output_, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return line;
  }
  void CloseInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }
  void Signal(int signal) { ::kill(pid_, signal); }
  // The exit status once the program has ended within the timeout, else -1.
  int Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        // A death by signal is told apart from an exit: an unhandled SIGTERM (15) gives 143, not
        // 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1, output_ = -1;
  bool exited_ = false;
};

class ProgramTest : public DevServerTest {
 protected:
  // Port 0 lets the system pick free ports, so the login port has to be read from the settings
  // file.
  std::vector<std::string> Args() const {
    return {"--data",         options.dataFolder.string(),
            "--assets",       BuiltAssets(),
            "--login-port",   "0",
            "--game-port",    "0",
            "--chat-port",    "0",
            "--http-port",    "0",
            "--settings-out", (h.dataFolder() / "settings.json").string(),
            "--client-data",  (h.dataFolder() / "client").string()};
  }
};

TEST_F(ProgramTest, WritesTheSettingsServesAndStopsAtTheEndOfItsInput) {
  auto args = Args();
  args.push_back("--stop-on-eof");
  Program program(args);
  ASSERT_EQ(program.Line(20s), "ready");

  // The settings file is one the client reads, and points at the servers.
  const auto file = h.dataFolder() / "settings.json";
  engine::Settings settings;
  std::string error;
  ASSERT_TRUE(engine::Settings::Load(file, settings, error)) << error;
  EXPECT_EQ(settings.loginHost, "127.0.0.1");
  EXPECT_EQ(settings.cipherKey, "12345678");
  EXPECT_EQ(settings.cipherIV, "87654321");
  EXPECT_EQ(settings.assetFolder, std::filesystem::path(BuiltAssets()).lexically_normal().string());
  EXPECT_EQ(settings.dataFolder, (h.dataFolder() / "client").string());
  // rfind from position 0 can match only at the start, so this is a prefix check; the port after
  // the colon varies.
  EXPECT_EQ(settings.updateServerBase.rfind("http://127.0.0.1:", 0), 0u);
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::none)
      << "the file holds the cipher key";

  // This connection stays open through the stop, so that its closing shows the server side went
  // away.
  FrameClient login;
  ASSERT_TRUE(login.Connect(settings.loginHost, static_cast<uint16_t>(settings.loginPort)));
  auto bulletin = Call<LoginSer::ResBulletin>(login, Id(LoginSer::MsgId::Bulletin), LoginSer::ReqBulletin{});
  ASSERT_TRUE(bulletin.reply);

  program.CloseInput();
  EXPECT_EQ(program.Wait(10s), 0);
  EXPECT_TRUE(login.WaitForClose()) << "the servers are gone";
}

TEST_F(ProgramTest, StopsOnSigterm) {
  // Without --stop-on-eof and with the input still open, the signal is what ends the program.
  Program program(Args());
  ASSERT_EQ(program.Line(20s), "ready");
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(10s), 0);
}

TEST_F(ProgramTest, ABadCommandLineOrAnAssetFolderWithoutManifestFails) {
  Program bad({"--data", options.dataFolder.string()});
  // Status 2 stands for a refused command line, 1 below for a start that failed with its arguments
  // given.
  EXPECT_EQ(bad.Wait(10s), 2);
  Program noAssets({"--data", options.dataFolder.string(), "--assets", h.dataFolder().string(),
                    "--login-port", "0", "--game-port", "0", "--chat-port", "0", "--http-port", "0"});
  EXPECT_EQ(noAssets.Wait(10s), 1);
}

}  // namespace
}  // namespace devserver_test
