/*
 * Open posts an address as a notice only after IsWebAddress accepts it, so both always give the
 * same verdict.
 */
#include "engine/platform/url_opener.h"

#include <string>

#include "engine/core/engine_log.h"
#include "engine/core/notices.h"

namespace engine {

bool UrlOpener::IsWebAddress(std::string_view url) {
  std::string_view rest;
  if (url.starts_with("http://")) {
    rest = url.substr(7);
  } else if (url.starts_with("https://")) {
    rest = url.substr(8);
  } else {
    return false;
  }
  if (rest.empty()) return false;
  // Unsigned, so that UTF-8 bytes from 0x80 up pass; as negative signed chars they would count as
  // <= 0x20.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool UrlOpener::Open(std::string_view url) {
  if (!IsWebAddress(url)) {
    // Only the length is logged, which keeps the refused text out of the log.
    EngineLog::LogError("UrlOpener: not a web address, not opened (" + std::to_string(url.size()) + " bytes)");
    return false;
  }
  Notices::Post(kNoticeKind, url);
  return true;
}

}  // namespace engine
