// The application's settings: one JSON file, every member optional, defaults built in.
//
//   {"loginHost": "127.0.0.1", "loginPort": 6001, "updateServerBase": "http://127.0.0.1:6080/download/quorin",
//    "cipherKey": "12345678", "cipherIV": "87654321", "moduleSigningKey": "<64 hex digits>",
//    "dataFolder": "/home/me/.local/share/quorin", "assetFolder": "/opt/quorin/builtin_assets",
//    "rewardAdAppId": "...", "rewardAdAppName": "...", "rewardAdCodeId": "...", "videoAdAppId": "..."}
//
// The cipher key and IV and the signing key are never logged. Current() is safe from any thread.
#pragma once

#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace engine {

struct Settings {
  std::string loginHost = "127.0.0.1";
  int loginPort = 6001;
  // Base address of the update server: its host and port and the path "/download/quorin"; the
  // platform folder and the files are joined to it.
  std::string updateServerBase = "http://127.0.0.1:6080/download/quorin";
  // DES key and IV of the message bodies: exactly 8 bytes each (of their UTF-8 text), the key
  // not a weak DES key; must match the servers.
  std::string cipherKey = "12345678";
  std::string cipherIV = "87654321";
  // Ed25519 public key (hex) that the logic module's signature is checked against; empty: none.
  std::string moduleSigningKey;
  // Writable folder: preferences, protected store, package cache.
  std::string dataFolder;
  // The application's built-in asset folder (manifest "UpdateManifest.txt", "AssetBundles/").
  std::string assetFolder;
  // The rewarded-video network: app id, the app name given to it, and the code id of the
  // rewarded-video slot. The second ad network's app id.
  std::string rewardAdAppId = "quorin-reward-app";
  std::string rewardAdAppName = "quorin";
  std::string rewardAdCodeId = "quorin-reward-video";
  std::string videoAdAppId = "quorin-startup-app";

  // One member of the settings file: its name, the field it sets (a text, or a whole number
  // from `least` to `most`), whether it may be empty, and what it is for (the usage text).
  struct Member {
    const char* name;
    std::string Settings::*text = nullptr;
    int Settings::*number = nullptr;
    int least = 0, most = 0;
    bool mayBeEmpty = true;
    const char* what = "";
  };
  // Every member, in the order the usage lists them; the reader, the usage and the tools
  // that write settings take the members from here.
  static std::span<const Member> Members();

  // The most a settings file may hold, and the most any text member may hold (a path of
  // the system's longest, 4096 bytes); beyond either the file is refused.
  static constexpr size_t kMaxFileBytes = 64 * 1024;
  static constexpr size_t kMaxTextBytes = 4096;

  // The built-in defaults. The data folder is $XDG_DATA_HOME/quorin (or ~/.local/share/quorin);
  // the asset folder is the first folder named "builtin_assets" in the running program's folder
  // or one of its parents (the build puts the packed assets there).
  static Settings Defaults();

  // Reads file over the defaults. A missing file gives the defaults (true). A file larger than
  // kMaxFileBytes (not read further), one that is not valid JSON (a number beyond the JSON
  // reader's range included), or a member of the wrong kind, too long or out of range (a weak
  // DES key included), gives false and "<file>:<line>: <reason>" in error.
  static bool Load(const std::filesystem::path& file, Settings& out, std::string& error);
  // The same for text already read; name stands for the file in errors.
  static bool Parse(const std::string& name, const std::string& text, Settings& out, std::string& error);

  // The settings file named by "--settings FILE" or "--settings=FILE" in the arguments, else by
  // the environment variable QUORIN_SETTINGS; none when neither is given.
  static std::optional<std::filesystem::path> PathFromCommandLine(int argc, const char* const* argv);

  // The program's arguments: "--settings FILE" or "--settings=FILE" (the settings file, else the
  // environment variable QUORIN_SETTINGS), "--commands FILE" (console commands to run first),
  // "--help" or "-h" (print the usage and stop). Anything
  // else, or "--settings" without a file, is an error: its reason is in error.
  struct CommandLine {
    bool help = false;
    std::optional<std::filesystem::path> settingsFile;
    // "--commands FILE" or "--commands=FILE": console commands that run before standard input's.
    std::optional<std::filesystem::path> commandsFile;
    std::string error;  // empty when the arguments are good
  };
  static CommandLine ParseCommandLine(int argc, const char* const* argv);
  // The usage text: the options, then every member of the settings file with its built-in default.
  static std::string Usage();

  // The settings the application runs with (the defaults until SetCurrent).
  static Settings Current();
  static void SetCurrent(Settings settings);
  // Counts the calls of SetCurrent, so that what was derived from the settings can tell cheaply
  // whether they may have changed since. Safe from any thread.
  static uint64_t Generation();
};

}  // namespace engine
