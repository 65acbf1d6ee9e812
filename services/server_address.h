// Server endpoints as the client is given them: IP addresses in text form (no name lookup) and
// ports, from the settings or from a login server's answer. Checked before a connection is
// opened, because the transport ends the application on an empty address.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ServerAddress {

// An IPv4 or IPv6 address in text form.
bool IsAddress(std::string_view text);
// 1 to 65535.
bool IsPort(int64_t port);
// An address and a port that a connection can be opened to.
inline bool IsEndpoint(std::string_view addr, int64_t port) { return IsAddress(addr) && IsPort(port); }

// "address:port" split at its last colon, the port read as a decimal number. False, with addr
// and port unchanged, when the text is not of that form or the port is out of range; the
// address part is not checked here.
bool Split(std::string_view endpoint, std::string& addr, int32_t& port);

}  // namespace ServerAddress
