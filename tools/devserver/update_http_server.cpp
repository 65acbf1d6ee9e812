/*
 * Serves an update manifest and package files from one folder over HTTP, on a thread of its own.
 * Start registers the routes, binds the port and only then launches the thread, so a bind failure
 * is reported to the caller directly. Request handlers read the files anew each time and use
 * members of this object, which is why Stop joins the thread before the server is destroyed.
 */
#include "tools/devserver/update_http_server.h"

#include <httplib.h>

#include <chrono>

#include "tools/devserver/data_files.h"
#include "tools/devserver/dev_server.h"

namespace devserver {
namespace {

void Serve(const std::filesystem::path& file, const char* type, httplib::Response& res) {
  std::error_code ec;
  // The error code overload reports a failed lookup as false instead of throwing, so it ends as
  // 404; 500 is left for a file that exists but cannot be read.
  if (!std::filesystem::is_regular_file(file, ec)) {
    res.status = 404;
    return;
  }
  auto content = ReadWholeFile(file, nullptr);
  if (!content) {
    res.status = 500;
    return;
  }
  res.set_content(std::move(*content), type);
}

}  // namespace

UpdateHttpServer::UpdateHttpServer(std::filesystem::path assetFolder, int failManifest)
    : folder_(std::move(assetFolder)), failManifest_(failManifest) {}

UpdateHttpServer::~UpdateHttpServer() { Stop(); }

bool UpdateHttpServer::SafePackageName(const std::string& name) {
  // The dot names pass the character rule below, so they are refused here. With no separator
  // allowed either, a name stays directly inside the package folder.
  if (name.empty() || name == "." || name == ".." || name.size() > 128) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool UpdateHttpServer::Start(const std::string& host, uint16_t port, std::string& error) {
  server_ = std::make_unique<httplib::Server>();
  // Every route exists twice, with and without the update path in front.
  for (const std::string& prefix : {std::string(kUpdatePath), std::string()}) {
    server_->Get(prefix + "/Android/UpdateManifest.txt",
                 [this](const httplib::Request&, httplib::Response& res) {
                   // fetch_sub returns the value before the decrement: starting at 2, two manifest
                   // requests get 503 and the third is served. Both prefixes share the counter.
                   if (failManifest_.fetch_sub(1) > 0) {
                     res.status = 503;
                     return;
                   }
                   Serve(folder_ / "UpdateManifest.txt", "text/plain; charset=utf-8", res);
                 });
    server_->Get(prefix + R"(/Android/AssetBundles/([^/]+))",
                 [this](const httplib::Request& req, httplib::Response& res) {
                   const std::string name = req.matches[1];
                   if (!SafePackageName(name)) {
                     res.status = 404;
                     return;
                   }
                   Serve(folder_ / "AssetBundles" / name, "application/octet-stream", res);
                 });
  }
  if (port == 0) {
    const int chosen = server_->bind_to_any_port(host);
    if (chosen <= 0) {
      error = "the update server cannot listen on " + host;
      server_.reset();
      return false;
    }
    port_ = static_cast<uint16_t>(chosen);
  } else {
    if (!server_->bind_to_port(host, port)) {
      error = "the update server cannot listen on " + host + ":" + std::to_string(port);
      server_.reset();
      return false;
    }
    port_ = port;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop before the listen loop runs would be missed; wait until it does.
  for (int i = 0; i < 2000 && !server_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void UpdateHttpServer::Stop() {
  // Stopping ends the listen loop, without which the join would wait forever. A second call finds
  // nothing to do, so the destructor may follow an explicit Stop.
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

}  // namespace devserver
