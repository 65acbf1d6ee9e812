// The development servers started in-process for a test: every port chosen free, over a data
// folder of the test's own, with the built packages and a battle step every 100 ms.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tools/devserver/dev_server.h"

namespace test_devserver {

// The options of an in-process run; a canned chat line every chatLineMs.
inline devserver::DevServerOptions InProcessOptions(const std::filesystem::path& dataFolder,
                                                    const std::filesystem::path& assetFolder, int chatLineMs) {
  devserver::DevServerOptions o;
  o.dataFolder = dataFolder;
  o.assetFolder = assetFolder;
  o.loginPort = o.gamePort = o.chatPort = o.httpPort = 0;
  o.stepMs = 100;
  o.chatLineMs = chatLineMs;
  return o;
}

// Makes the servers of the options into server and starts them; a failed start is a fatal
// failure of the test, with the servers' error. server is set either way.
inline void StartInProcess(std::unique_ptr<devserver::DevServer>& server, const devserver::DevServerOptions& options) {
  server = std::make_unique<devserver::DevServer>(options);
  std::string error;
  ASSERT_TRUE(server->Start(error)) << error;
}

}  // namespace test_devserver
