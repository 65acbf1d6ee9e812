// The command line of quorin_devserver:
//
//   quorin_devserver --data DIR --assets DIR [--host 127.0.0.1] [--login-port N] [--game-port N]
//                    [--chat-port N] [--http-port N] [--key 12345678 --iv 87654321]
//                    [--settings-out FILE] [--client-data DIR] [--seed N] [--step-ms N]
//                    [--chat-every-ms N] [--guild NAME] [--new-role FILE] [--stop-on-eof]
//
// Ports 0 pick free ports. Both "--name value" and "--name=value" are read.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/devserver/dev_server.h"

namespace devserver {

struct CommandLine {
  DevServerOptions options;
  std::filesystem::path settingsOut;  // empty: no settings file
  bool stopOnEof = false;
  bool help = false;
};

// False with the reason for an unknown option, a missing or malformed value, or a missing
// --data or --assets.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

extern const char* const kUsage;

}  // namespace devserver
