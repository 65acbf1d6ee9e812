// What a player would notice, posted by the pages and the shell (a page shown, a toast, an
// alert, a battle line) and printed by the console presenter; tests subscribe to check them.
// Safe from any thread; listeners run on the posting thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct Notice {
  std::string kind;
  // The text as a player reads it, without rich-text tags.
  std::string text;
  // The same text with its rich-text colours (printed so on a terminal); empty: as text.
  std::string rich;
  // The controls its poster named (Notices::Control), in order, by name and path. A text that
  // only reads like " [name: path]" (a server's or another player's) names none.
  std::vector<std::pair<std::string, std::string>> controls;
};

// The text of a notice as its poster builds it: plain text (from anywhere, a server's included)
// and the control groups the poster adds (Notices::Control), which carry their control beside
// the text. Joined with + and +=, in order; a plain text converts to one that names nothing.
struct NoticeText {
  std::string text;
  std::vector<std::pair<std::string, std::string>> controls;

  NoticeText() = default;
  NoticeText(std::string plain) : text(std::move(plain)) {}
  NoticeText(std::string_view plain) : text(plain) {}
  NoticeText(const char* plain) : text(plain) {}

  NoticeText& operator+=(const NoticeText& more) {
    text += more.text;
    controls.insert(controls.end(), more.controls.begin(), more.controls.end());
    return *this;
  }
};

inline NoticeText operator+(NoticeText a, const NoticeText& b) { return a += b; }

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

  // Posts text (and its controls); rich is the same text with its colours, its controls unread.
  static void Post(std::string_view kind, const NoticeText& text, const NoticeText& rich = {});

  // Notices that wait for what runs now to be done (a page being shown is read once showing it
  // has run through all of it): their owner adds a flusher that posts them, and runs it itself
  // at the end of a frame; Flush runs every flusher now (the console does before it runs a
  // command, so that what the last one brought comes before the next one's echo). Main thread.
  static int AddFlusher(std::function<void()> flush);
  static void RemoveFlusher(int id);
  static void Flush();

  // A control a notice names, shown in its text as " [name: path]" (path from a root object),
  // so that the console can press it or type into it by its name; Group is the same without
  // the leading space. Only such groups name controls: no text, however it reads, gives a
  // control's name to a path. A name that is no single word, or an empty path, names none.
  static NoticeText Control(std::string_view name, std::string_view path);
  static NoticeText Group(std::string_view name, std::string_view path);
  // Returns an id for Unsubscribe.
  static int Subscribe(std::function<void(const Notice&)> listener);
  static void Unsubscribe(int id);
};

}  // namespace engine
