// Hands a web address to the device's browser. The headless engine has no browser: an address it
// accepts is posted as a notice of kind kNoticeKind (the console presenter prints it, tests read
// it). Only "http://" and "https://" addresses with something after the scheme and no space or
// control character are accepted; anything else is refused with a logged error, so an address a
// server sends can never name a local file or a command. Safe from any thread.
#pragma once

#include <string_view>

namespace engine {

class UrlOpener {
 public:
  static constexpr const char* kNoticeKind = "browser";

  // True when the address was handed on.
  static bool Open(std::string_view url);
  // Whether Open would accept the address.
  static bool IsWebAddress(std::string_view url);
};

}  // namespace engine
