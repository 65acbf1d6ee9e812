/*
 * Tests numeric addresses and ports, and splits an "address:port" text. Split checks the port half
 * only, so a caller has to test the address itself.
 */
#include "services/server_address.h"

#include <arpa/inet.h>

#include <charconv>

namespace ServerAddress {

bool IsAddress(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  // inet_pton needs a terminated string, which a view does not promise.
  const std::string z(text);
  unsigned char buffer[16];
  return inet_pton(AF_INET, z.c_str(), buffer) == 1 || inet_pton(AF_INET6, z.c_str(), buffer) == 1;
}

bool IsPort(int64_t port) { return port > 0 && port <= 65535; }

bool Split(std::string_view endpoint, std::string& addr, int32_t& port) {
  // The last colon separates the port, so "::1:3568" gives "::1" and 3568.
  const size_t colon = endpoint.rfind(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view portText = endpoint.substr(colon + 1);
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
  // Parsing must reach the end of the text: "3568x" is refused.
  if (portText.empty() || ec != std::errc() || end != portText.data() + portText.size() || !IsPort(value)) {
    return false;
  }
  addr = std::string(endpoint.substr(0, colon));
  port = value;
  return true;
}

}  // namespace ServerAddress
