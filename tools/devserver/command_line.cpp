#include "tools/devserver/command_line.h"

#include <charconv>
#include <cstdint>

namespace devserver {

const char* const kUsage =
    "usage: quorin_devserver --data DIR --assets DIR [--host 127.0.0.1] [--login-port N] [--game-port N]\n"
    "                        [--chat-port N] [--http-port N] [--key 12345678 --iv 87654321]\n"
    "                        [--settings-out FILE] [--client-data DIR] [--seed N] [--step-ms N]\n"
    "                        [--chat-every-ms N] [--guild NAME] [--stop-on-eof]\n"
    "Ports 0 pick free ports. With --settings-out the client settings are written there before\n"
    "\"ready\" is printed. Stops on SIGINT or SIGTERM, and at the end of standard input with\n"
    "--stop-on-eof.\n";

namespace {

template <class T>
bool Number(const std::string& text, T lo, T hi, T& out) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) return false;
  out = value;
  return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  DevServerOptions& o = out.options;
  bool haveData = false, haveAssets = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool inlineValue = false;
    if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    if (name == "--help" || name == "-h") {
      out.help = true;
      continue;
    }
    if (name == "--stop-on-eof") {
      out.stopOnEof = true;
      continue;
    }
    static const char* const kValued[] = {"--data",      "--assets",        "--host",        "--login-port",
                                          "--game-port", "--chat-port",     "--http-port",   "--key",
                                          "--iv",        "--settings-out",  "--client-data", "--seed",
                                          "--step-ms",   "--chat-every-ms", "--guild"};
    bool known = false;
    for (const char* k : kValued) known = known || name == k;
    if (!known) {
      error = "unknown option " + name;
      return false;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
      }
      value = args[++i];
    }
    auto port = [&](uint16_t& field) {
      if (Number<uint16_t>(value, 0, 65535, field)) return true;
      error = name + " must be a port number from 0 to 65535";
      return false;
    };
    if (name == "--data") {
      o.dataFolder = value;
      haveData = !value.empty();
    } else if (name == "--assets") {
      o.assetFolder = value;
      haveAssets = !value.empty();
    } else if (name == "--host") {
      o.host = value;
    } else if (name == "--login-port") {
      if (!port(o.loginPort)) return false;
    } else if (name == "--game-port") {
      if (!port(o.gamePort)) return false;
    } else if (name == "--chat-port") {
      if (!port(o.chatPort)) return false;
    } else if (name == "--http-port") {
      if (!port(o.httpPort)) return false;
    } else if (name == "--key" || name == "--iv") {
      if (value.size() != 8) {
        error = name + " must be 8 characters";
        return false;
      }
      (name == "--key" ? o.key : o.iv) = value;
    } else if (name == "--settings-out") {
      out.settingsOut = value;
    } else if (name == "--client-data") {
      o.clientDataFolder = value;
    } else if (name == "--seed") {
      if (!Number<uint64_t>(value, 0, UINT64_MAX, o.seed)) {
        error = "--seed must be a whole number";
        return false;
      }
    } else if (name == "--step-ms") {
      if (!Number<int>(value, kMinStepMs, 600000, o.stepMs)) {
        error = "--step-ms must be from " + std::to_string(kMinStepMs) + " to 600000";
        return false;
      }
    } else if (name == "--chat-every-ms") {
      if (!Number<int>(value, 100, 86400000, o.chatLineMs)) {
        error = "--chat-every-ms must be from 100 to 86400000";
        return false;
      }
    } else if (name == "--guild") {
      o.guildName = value;
    }
  }
  if (out.help) return true;
  if (!haveData || !haveAssets) {
    error = "--data and --assets are needed";
    return false;
  }
  return true;
}

}  // namespace devserver
