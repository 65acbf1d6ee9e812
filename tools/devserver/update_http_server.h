// The update server: plain HTTP GET (and HEAD) of the built asset folder, laid out as the client
// asks for it under its update address:
//
//   <prefix>/Android/UpdateManifest.txt          the folder's "UpdateManifest.txt"
//   <prefix>/Android/AssetBundles/<package>      the folder's "AssetBundles/<package>"
//
// with prefix "/download/quorin" and, for a client configured with a bare host and port, also
// the empty prefix. A package name is one path part of letters, digits, "_", "-" and "."
// (never "." or ".."); anything else, or a file that is not there, is 404. Files are read at
// each request, so a rebuilt asset folder is served at once. The first failManifest manifest
// requests are answered 503, as a server that is down, for trying the client's retry. The
// server runs on its own threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace devserver {

class UpdateHttpServer {
 public:
  explicit UpdateHttpServer(std::filesystem::path assetFolder, int failManifest = 0);
  ~UpdateHttpServer();

  // Listens on host:port (0: a free port); false with the reason when it cannot.
  bool Start(const std::string& host, uint16_t port, std::string& error);
  void Stop();
  uint16_t port() const { return port_; }

  // Whether a package name may be served (one safe path part).
  static bool SafePackageName(const std::string& name);

 private:
  std::filesystem::path folder_;
  std::atomic<int> failManifest_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  uint16_t port_ = 0;
};

}  // namespace devserver
