// The application's version text: the one place it is written. The login server is told its
// decimal digits read as one number (1.0.3 gives 103), so a release raises it here.
#pragma once

#include <string_view>

namespace engine {

inline constexpr std::string_view kApplicationVersion = "1.0.3";

}  // namespace engine
