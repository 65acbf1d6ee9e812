/*
 * Checks how the settings are read from a JSON file, from text in memory and from the command
 * line. Load and Parse fill a Settings that the caller passes in and report failure through a
 * false result and an error text, while ParseCommandLine returns the chosen file, the help flag
 * and the error together. Tests that need a file on disk put it in the data folder of a
 * harness::Harness. The two command-line tests change QUORIN_SETTINGS for the whole process, so
 * each clears it before its first check and again at its end.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <vector>

#include "engine/core/settings.h"
#include "tests/support/harness/harness.h"

using engine::Settings;

namespace {

TEST(Settings, MissingFileGivesTheDefaults) {
  harness::Harness h;
  Settings s;
  // Set to something other than the default, so that finding 6001 afterwards shows that Load puts
  // the defaults into s rather than leaving the caller's values alone.
  s.loginPort = 1;
  std::string error;
  // A missing file counts as success: Load returns true and the defaults stand.
  ASSERT_TRUE(Settings::Load(h.dataFolder() / "absent.json", s, error));
  EXPECT_EQ(s.loginHost, "127.0.0.1");
  EXPECT_EQ(s.loginPort, 6001);
  EXPECT_EQ(s.cipherKey, "12345678");
  EXPECT_EQ(s.cipherIV, "87654321");
  EXPECT_EQ(s.moduleSigningKey, "");
  EXPECT_FALSE(s.dataFolder.empty());
  EXPECT_TRUE(s.assetFolder.ends_with("builtin_assets"));
  // Loading into s does not change the settings in use: Settings::Current() still has the folder
  // of the harness.
  EXPECT_EQ(Settings::Current().dataFolder, h.dataFolder().string()) << "the harness's own folder";
}

TEST(Settings, FileOverridesOnlyTheMembersItNames) {
  harness::Harness h;
  auto file = h.dataFolder() / "settings.json";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before Load reads it. The first raw string ends just after an opening quote and the second
  // begins with the closing one, which puts the 64 letters inside a JSON text; 'a' is a hex digit,
  // so the key has the required form.
  std::ofstream(file) << R"({"loginHost": "10.0.0.2", "loginPort": 7100, "cipherKey": "abcdefgh",
    "moduleSigningKey": ")" << std::string(64, 'a') << R"(", "dataFolder": "/tmp/q"})";
  Settings s;
  std::string error;
  ASSERT_TRUE(Settings::Load(file, s, error)) << error;
  EXPECT_EQ(s.loginHost, "10.0.0.2");
  EXPECT_EQ(s.loginPort, 7100);
  EXPECT_EQ(s.cipherKey, "abcdefgh");
  // The file does not name cipherIV, so its default has to survive the load.
  EXPECT_EQ(s.cipherIV, "87654321");
  EXPECT_EQ(s.moduleSigningKey, std::string(64, 'a'));
  EXPECT_EQ(s.dataFolder, "/tmp/q");
}

// An error reads "name:line: message", where the name is the first argument of Parse. For a bad
// member the line is the one the member stands on: two newlines before cipherKey give "s.json:3:
// ".
TEST(Settings, MalformedFilesNameTheFileAndTheLine) {
  struct Case {
    std::string text;
    // The start of the expected error. Entries that stop after the line number leave the wording
    // of a syntax error open.
    const char* error;
  } cases[] = {
      {"{\n  \"loginHost\": \"a\",\n  \"loginPort\": ,\n}", "s.json:3: "},
      {"{\"loginHost\": \"a\"", "s.json:1: "},
      {"[1]", "s.json:1: the settings must be a JSON object"},
      {"{\n\"loginPort\": \"6001\"}", "s.json:2: loginPort must be an integer from 1 to 65535"},
      {"{\"loginPort\": 70000}", "s.json:1: loginPort must be an integer from 1 to 65535"},
      {"{\n\n\"cipherKey\": \"short\"}", "s.json:3: cipherKey must be 8 bytes"},
      {"{\"cipherIV\": \"123456789\"}", "s.json:1: cipherIV must be 8 bytes"},
      // Eight characters but more bytes: DES takes the bytes.
      {"{\"cipherKey\": \"short密钥\"}", "s.json:1: cipherKey must be 8 bytes"},
      // Weak DES keys are refused where the settings are read, not at every frame.
      {"{\"loginPort\": 6001,\n \"cipherKey\": \"\\u0001\\u0001\\u0001\\u0001\\u0001\\u0001\\u0001\\u0001\"}",
       "s.json:2: cipherKey is a weak DES key"},
      {"{\n\"cipherKey\": \"\\u001f\\u001f\\u001f\\u001f\\u000e\\u000e\\u000e\\u000e\"}",
       "s.json:2: cipherKey is a weak DES key"},
      // A number beyond the JSON reader's range is a clear error with the line, not a crash.
      {"{\n\"loginPort\": 1e400}", "s.json:2: number out of range"},
      {"{\"cipherKey\": \"short\", \"loginPort\": -1e99999}", "s.json:1: number out of range"},
      {"{\"moduleSigningKey\": \"xyz\"}", "s.json:1: moduleSigningKey must be 64 hex digits"},
      {"{\"loginHost\": 5}", "s.json:1: loginHost must be a text"},
      {"{\"dataFolder\": \"\"}", "s.json:1: dataFolder must not be empty"},
      {"{\"loginPort\": 1,\n\"cipherKey\": \"short", "s.json:2: "},
      // Texts and files of any length are bounded.
      {"{\"loginHost\": \"" + std::string(Settings::kMaxTextBytes + 1, 'h') + "\"}",
       "s.json:1: loginHost must be at most 4096 bytes"},
      {"{\n\"videoAdAppId\": \"" + std::string(Settings::kMaxTextBytes + 1, 'h') + "\"}",
       "s.json:2: videoAdAppId must be at most 4096 bytes"},
      {"{\"loginHost\": \"h\"" + std::string(Settings::kMaxFileBytes, ' ') + "}",
       "s.json:1: the settings file is larger than 64 KiB"},
  };
  for (auto& c : cases) {
    Settings s;
    std::string error;
    EXPECT_FALSE(Settings::Parse("s.json", c.text, s, error)) << c.text;
    // rfind with position 0 can match only at the start, so this is a prefix test: the result is 0
    // when error begins with c.error and npos otherwise.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
    // Several cases use "short" within the cipherKey value, including one where loginPort is at
    // fault and one where the text is cut off, so no kind of error may quote it.
    EXPECT_EQ(error.find("short"), std::string::npos) << "a secret is never repeated";
  }
}

// The update server's address is http or https; a bare "host:port/path" stays taken (the update
// reaches it over http), anything else that is plainly no such address is refused, as is a
// host with a control byte or a space.
TEST(Settings, AddressesAndHostsThatAreNoneAreRefused) {
  struct Case {
    const char* member;
    std::string value;
    const char* error;  // null: taken
  } cases[] = {
      {"updateServerBase", "http://127.0.0.1:6080/download/quorin", nullptr},
      {"updateServerBase", "HTTPS://updates.example.com/download/quorin/", nullptr},
      {"updateServerBase", "127.0.0.1:6080/download/quorin", nullptr},
      {"updateServerBase", "updates.example.com", nullptr},
      {"updateServerBase", "http://[::1]:6080/download/quorin", nullptr},
      {"updateServerBase", "http://user@host/d?x=1#y", nullptr},
      {"updateServerBase", "host/files://x", nullptr},
      {"updateServerBase", "ftp://127.0.0.1/y", "must be an http:// or https:// address"},
      {"updateServerBase", "file:///etc/passwd", "must be an http:// or https:// address"},
      {"updateServerBase", "mailto:me@example.com", "(its port must be a number from 1 to 65535)"},
      {"updateServerBase", "ftp:/127.0.0.1/y", "(its port must be a number from 1 to 65535)"},
      {"updateServerBase", "http://", "(it names no host)"},
      {"updateServerBase", "http:///download/quorin", "(it names no host)"},
      {"updateServerBase", "https://:6080/d", "(it names no host)"},
      {"updateServerBase", "http://host:0/d", "(its port must be a number from 1 to 65535)"},
      {"updateServerBase", "http://host:65536/d", "(its port must be a number from 1 to 65535)"},
      {"updateServerBase", "http://host:/d", "(its port must be a number from 1 to 65535)"},
      {"updateServerBase", "http://[::1/d", "(its host has no closing ])"},
      {"updateServerBase", "http://[::1]x/d", "must be an http:// or https:// address"},
      {"updateServerBase", "", "must not be empty"},
      {"updateServerBase", "http://127.0.0.1\\u0000/y", "holds a control byte"},
      {"updateServerBase", "http://127.0.0.1/a b", "holds a space"},
      {"loginHost", "10.0.0.2", nullptr},
      {"loginHost", "login.example.com", nullptr},
      {"loginHost", "127.0.0.1\\u0000evil", "holds a control byte"},
      {"loginHost", "127.0.0.1\\n", "holds a control byte"},
      {"loginHost", "\\u007f", "holds a control byte"},
      {"loginHost", "a b", "holds a space"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " " + c.value);
    const std::string text = "{\"loginPort\": 6001,\n\"" + std::string(c.member) + "\": \"" + c.value + "\"}";
    Settings s;
    std::string error;
    const bool taken = Settings::Parse("s.json", text, s, error);
    EXPECT_EQ(taken, c.error == nullptr) << error;
    if (c.error) {
      // The table holds only a part of each message; file, line and member name are checked here
      // as a prefix, and the reason may follow anywhere after it.
      EXPECT_EQ(error.rfind("s.json:2: " + std::string(c.member) + " ", 0), 0u) << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    } else if (std::string_view(c.member) == "loginHost") {
      EXPECT_EQ(s.loginHost, c.value);
    } else {
      // An accepted address is stored exactly as written: the upper-case HTTPS, the trailing slash
      // and a missing scheme are all kept.
      EXPECT_EQ(s.updateServerBase, c.value);
    }
  }
}

TEST(Settings, TextsAndFilesUpToTheirLimitsAreTaken) {
  harness::Harness h;
  const std::string host(Settings::kMaxTextBytes, 'h');
  const std::string text = "{\"loginHost\": \"" + host + "\"}";
  auto file = h.dataFolder() / "settings.json";
  // Fills the file to exactly kMaxFileBytes. With a host of 4096 bytes the JSON takes 4113, and
  // newlines make up the rest, since whitespace after the closing brace is valid JSON.
  std::ofstream(file) << text << std::string(Settings::kMaxFileBytes - text.size(), '\n');
  Settings s;
  std::string error;
  // The error is cut to 200 bytes so that a failure cannot flood the test output.
  ASSERT_TRUE(Settings::Load(file, s, error)) << error.substr(0, 200);
  EXPECT_EQ(s.loginHost, host);
  // One byte more, and the file is refused without being read whole.
  std::ofstream(file, std::ios::app) << std::string(1 << 20, ' ');
  EXPECT_FALSE(Settings::Load(file, s, error));
  EXPECT_EQ(error, file.string() + ":1: the settings file is larger than 64 KiB");
}

TEST(Settings, PathComesFromTheArgumentsThenTheEnvironment) {
  const char* a1[] = {"quorin", "--settings", "/x/a.json"};
  const char* a2[] = {"quorin", "--settings=/x/b.json"};
  const char* a3[] = {"quorin"};
  // A value inherited from the shell would make the nullopt check below fail.
  unsetenv("QUORIN_SETTINGS");
  EXPECT_EQ(Settings::PathFromCommandLine(3, a1), std::filesystem::path("/x/a.json"));
  EXPECT_EQ(Settings::PathFromCommandLine(2, a2), std::filesystem::path("/x/b.json"));
  EXPECT_EQ(Settings::PathFromCommandLine(1, a3), std::nullopt);
  setenv("QUORIN_SETTINGS", "/x/env.json", 1);
  EXPECT_EQ(Settings::PathFromCommandLine(1, a3), std::filesystem::path("/x/env.json"));
  // The argument wins even while the variable is set.
  EXPECT_EQ(Settings::PathFromCommandLine(3, a1), std::filesystem::path("/x/a.json"));
  unsetenv("QUORIN_SETTINGS");
}

TEST(Settings, CommandLineTakesTheSettingsAndHelpAndRefusesAnythingElse) {
  struct Case {
    // The arguments after the program name, which the loop puts in front.
    std::vector<const char*> args;
    bool help;
    const char* file;  // null: none
    const char* error;
  } cases[] = {
      {{}, false, nullptr, ""},
      {{"--help"}, true, nullptr, ""},
      {{"-h"}, true, nullptr, ""},
      {{"--settings", "/x/a.json"}, false, "/x/a.json", ""},
      {{"--settings=/x/b.json", "--help"}, true, "/x/b.json", ""},
      {{"--bogus"}, false, nullptr, "unknown option --bogus"},
      {{"--settings=/x/a.json", "-x"}, false, "/x/a.json", "unknown option -x"},
      {{"extra"}, false, nullptr, "unexpected argument extra"},
      {{"--settings"}, false, nullptr, "--settings needs a file"},
      {{"--settings="}, false, nullptr, "--settings needs a file"},
  };
  unsetenv("QUORIN_SETTINGS");
  for (auto& c : cases) {
    std::vector<const char*> argv = {"quorin"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto line = Settings::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    // Only the first argument labels a failure; the test for empty keeps args[0] from being read
    // in the row without arguments.
    std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(line.help, c.help) << shown;
    EXPECT_EQ(line.error, c.error) << shown;
    // The file is checked even when an error is expected: with "--settings=/x/a.json" followed by
    // "-x", the result carries both the path and the error. A row that expects an error and no
    // file leaves settingsFile unchecked.
    if (c.file) {
      EXPECT_EQ(line.settingsFile, std::filesystem::path(c.file)) << shown;
    } else if (line.error.empty()) {
      EXPECT_EQ(line.settingsFile, std::nullopt) << shown;
    }
  }
  // The same precedence as in PathFromCommandLine: the variable is used when no argument names a
  // file, and gives way when one does.
  setenv("QUORIN_SETTINGS", "/x/env.json", 1);
  const char* none[] = {"quorin"};
  EXPECT_EQ(Settings::ParseCommandLine(1, none).settingsFile, std::filesystem::path("/x/env.json"));
  const char* given[] = {"quorin", "--settings", "/x/a.json"};
  EXPECT_EQ(Settings::ParseCommandLine(3, given).settingsFile, std::filesystem::path("/x/a.json"));
  unsetenv("QUORIN_SETTINGS");
}

TEST(Settings, UsageListsEverySettingWithItsDefault) {
  std::string usage = Settings::Usage();
  Settings d = Settings::Defaults();
  // Names and defaults are looked up one by one anywhere in the text, so order and layout may
  // change freely. A new setting must be added here by hand to be covered.
  std::vector<std::string> parts = {"--settings FILE", "--help", "QUORIN_SETTINGS", "loginHost", d.loginHost,
                                    "loginPort", std::to_string(d.loginPort), "updateServerBase",
                                    d.updateServerBase, "cipherKey", d.cipherKey, "cipherIV", d.cipherIV,
                                    "moduleSigningKey", "dataFolder", d.dataFolder, "assetFolder", d.assetFolder,
                                    "rewardAdAppId", d.rewardAdAppId, "rewardAdAppName", d.rewardAdAppName,
                                    "rewardAdCodeId", d.rewardAdCodeId, "videoAdAppId", d.videoAdAppId};
  for (const std::string& part : parts)
    EXPECT_NE(usage.find(part), std::string::npos) << part;
}

}  // namespace
