// The local development servers: on one machine, the update server (HTTP: the server manifest
// and the packages of the build) and the login, game and chat servers (the client's real frames
// and body cipher), with a small canned world drawn from the design tables.
//
//   DevServerOptions o;
//   o.dataFolder = "/tmp/quorin-dev";  o.assetFolder = "build/builtin_assets";
//   o.loginPort = o.gamePort = o.chatPort = o.httpPort = 0;   // free ports
//   DevServer server(o);
//   std::string error;
//   if (!server.Start(error)) ...;          // then server.loginPort() ... are the chosen ports
//   server.WriteSettings("settings.json", error);
//   ...
//   server.Stop();                           // also done by the destructor
//
// Start and Stop are for one thread (the owner's); the servers run on threads of their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tools/devserver/canned_world.h"

namespace devserver {

// The shortest time between two battle steps. A client in real time plays one step every
// 20 ms, so shorter steps pile up in it; a test with a manual clock plays them as they come.
inline constexpr int kMinStepMs = 5;

struct DevServerOptions {
  std::filesystem::path dataFolder;   // accounts and roles; made when missing
  std::filesystem::path assetFolder;  // the built builtin_assets: "UpdateManifest.txt", "AssetBundles/"
  std::string host = "127.0.0.1";     // listened on, and handed to the client
  // 0: a free port is picked.
  uint16_t loginPort = 6001;
  uint16_t gamePort = 6002;
  uint16_t chatPort = 6003;
  uint16_t httpPort = 6080;
  std::string key = "12345678";  // DES key and IV of message bodies, 8 characters each
  std::string iv = "87654321";
  // The client's own data folder, written into the settings file when not empty.
  std::filesystem::path clientDataFolder;
  uint64_t seed = 1;       // of every battle's generator
  int stepMs = 1000;       // between two battle steps; at least kMinStepMs
  int chatLineMs = 20000;  // between two canned world chat lines (and guild lines)
  std::string guildName;   // new roles join this guild when not empty
  int failManifest = 0;    // the first this many manifest requests are refused (503)
  NewRoleStart newRole;    // the level, currencies and further items of a new role
  // Seconds since 1970 (UTC) as the servers see them: days, tokens, offline time, cooldowns;
  // the system clock when empty (tests give a fixed one so that no run crosses a midnight).
  std::function<int64_t()> clock;
  // How a role file is written (in the background, apart from a new role's): the atomic write of
  // data_files.h when empty; tests hold it up to see that no reply waits for the disk.
  std::function<bool(const std::filesystem::path& file, std::string_view content, std::string* error)> roleFileWrite;
  std::string bulletin = "欢迎来到本地开发服务器。这里的账号、角色和战斗都只在本机。";
};

// The path under the update server's address where the platform folder "Android" stands.
inline constexpr const char* kUpdatePath = "/download/quorin";

class DevServer {
 public:
  explicit DevServer(DevServerOptions options);
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Loads the data folder, builds the canned world and opens the four servers; false with the
  // reason when any of it fails (nothing is left running then).
  bool Start(std::string& error);
  // Saves every role in play and closes the servers. Idempotent.
  void Stop();

  uint16_t loginPort() const;
  uint16_t gamePort() const;
  uint16_t chatPort() const;
  uint16_t httpPort() const;
  // "http://<host>:<port>/download/quorin".
  std::string updateServerBase() const;
  // The client settings that point at these servers (members loginHost, loginPort,
  // updateServerBase, cipherKey, cipherIV, assetFolder and, when given, dataFolder).
  nlohmann::ordered_json ClientSettings() const;
  // Writes ClientSettings to the file (owner-only permissions: it holds the cipher key).
  bool WriteSettings(const std::filesystem::path& file, std::string& error) const;

  const DevServerOptions& options() const { return options_; }

 private:
  struct Core;
  DevServerOptions options_;
  std::unique_ptr<Core> core_;
};

}  // namespace devserver
