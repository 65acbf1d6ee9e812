// The system clipboard (one text for the whole process). Safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Clipboard {
 public:
  static std::string GetText();
  static void SetText(std::string_view text);
};

}  // namespace engine
