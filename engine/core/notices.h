// What a player would notice, posted by the pages and the shell (a page shown, a toast, an
// alert, a battle line) and printed by the console presenter; tests subscribe to check them.
// Safe from any thread; listeners run on the posting thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

struct Notice {
  std::string kind;
  std::string text;
};

class Notices {
 public:
  static constexpr const char* kPage = "page";
  static constexpr const char* kToast = "toast";
  static constexpr const char* kAlert = "alert";
  // A question to answer (yes/no, or a text to type), with the paths of its controls.
  static constexpr const char* kQuestion = "question";
  // A window listing items.
  static constexpr const char* kItems = "items";
  // A loading panel that has come up over the screen.
  static constexpr const char* kLoading = "loading";
  static constexpr const char* kBattle = "battle";

  static void Post(std::string_view kind, std::string_view text);
  // Returns an id for Unsubscribe.
  static int Subscribe(std::function<void(const Notice&)> listener);
  static void Unsubscribe(int id);
};

}  // namespace engine
