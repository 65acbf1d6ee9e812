#include "engine/core/console_presenter.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/core/engine.h"
#include "engine/core/event_router.h"
#include "engine/core/input.h"
#include "engine/core/notices.h"
#include "engine/core/rich_text.h"
#include "engine/core/time.h"

namespace engine {

namespace {
struct Reader {
  int id;
  ConsolePresenter::TextReader read;
};
std::vector<Reader>& Readers() {
  static std::vector<Reader> r;
  return r;
}
int g_lastReader = 0;

struct Shared {
  int id;
  std::string name;
  std::string help;
  ConsolePresenter::SharedCommand run;
};
std::vector<Shared>& SharedCommands() {
  static std::vector<Shared> s;
  return s;
}
int g_lastShared = 0;

ConsolePresenter::CoverFinder& Covers() {
  static ConsolePresenter::CoverFinder finder;
  return finder;
}

ConsolePresenter::NoteReader& Notes() {
  static ConsolePresenter::NoteReader reader;
  return reader;
}

// The text with every line after the first begun by indent, unless it begins with a blank
// already (or is empty): a line of its own can then begin with nothing that reads as a notice
// or an echo. The text's line breaks are newlines only (the other ones are escaped).
std::string Continued(std::string_view text, std::string_view indent) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] != '\n' || i + 1 == text.size()) continue;
    const char next = text[i + 1];
    if (next != ' ' && next != '\t' && next != '\n') out += indent;
  }
  return out;
}

void TreeLines(const SceneObject* go, int depth, bool colours, std::string& out) {
  if (!go->shownInTree()) return;
  // The marks of its components' states, and the texts of those that draw them.
  std::string marks, texts;
  bool graphic = false, drawn = false;
  const std::string indent(static_cast<size_t>(depth + 1) * 2, ' ');
  for (Component* c : go->GetComponents()) {
    const ConsolePresenter::TreeNote note = Notes() ? Notes()(*c) : ConsolePresenter::TreeNote{};
    if (!note.state.empty()) marks += " " + note.state;
    graphic = graphic || note.graphic;
    drawn = drawn || note.drawn;
    if (note.graphic && !note.drawn) continue;  // a text switched off is not read either
    for (auto& r : Readers()) {
      if (auto text = r.read(*c)) {
        texts += " \"" + Continued(ConsolePresenter::Shown(*text, colours), indent) + "\"";
        break;
      }
    }
  }
  // A picture switched off (a toggle's check mark while it is off) is not drawn: left out, or
  // marked where it still holds what is drawn.
  const bool hidden = graphic && !drawn;
  const auto& children = go->transform()->children();
  if (hidden && std::none_of(children.begin(), children.end(),
                             [](Transform* t) { return t->sceneObject()->shownInTree(); }))
    return;
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += ConsolePresenter::Escaped(go->PathStep()) + marks + (hidden ? " hidden" : "") + texts + '\n';
  for (Transform* child : children) TreeLines(child->sceneObject(), depth + 1, colours, out);
}

std::pair<std::string_view, std::string_view> SplitWord(std::string_view s) {
  size_t start = s.find_first_not_of(' ');
  if (start == std::string_view::npos) return {{}, {}};
  s.remove_prefix(start);
  size_t end = s.find(' ');
  if (end == std::string_view::npos) return {s, {}};
  std::string_view rest = s.substr(end + 1);
  size_t restStart = rest.find_first_not_of(' ');
  return {s.substr(0, end), restStart == std::string_view::npos ? std::string_view{} : rest.substr(restStart)};
}

// The text with every control byte (and every byte that is not part of valid UTF-8) written as
// \xNN, so that an echo of typed input cannot drive the terminal; with keepLines, newlines and
// tabs stay.
std::string EscapedText(std::string_view text, bool keepLines = false) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  auto escape = [&](unsigned char c) {
    out += "\\x";
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  };
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (keepLines && (c == '\n' || c == '\t')) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7f) {
      escape(c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A whole, valid UTF-8 sequence stays, unless it is a C1 control (U+0080 to U+009F).
    const size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    bool valid = n != 0 && i + n <= text.size();
    for (size_t k = 1; valid && k < n; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      unsigned char lo = 0x80, hi = 0xBF;
      if (k == 1 && c == 0xE0) lo = 0xA0;
      if (k == 1 && c == 0xED) hi = 0x9F;
      if (k == 1 && c == 0xF0) lo = 0x90;
      if (k == 1 && c == 0xF4) hi = 0x8F;
      valid = b >= lo && b <= hi;
    }
    // U+2028 and U+2029 break a line as a newline does on some terminals: escaped as well.
    const bool lineBreak = valid && c == 0xE2 && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                           (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xA8;
    if (valid && !lineBreak && !(c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      escape(c);
      ++i;
    }
  }
  return out;
}

constexpr double kDefaultWaitSeconds = 30;
// A finger's rest between a tap and the next press: the repeat gap of the hold-to-repeat
// buttons (100 ms on the count page), which must pass between two presses for both to step.
constexpr int64_t kFingerRestMicros = 100000;

// The text without the blanks (spaces and tabs) at its end: a line typed or written by hand may
// end in one after its last word.
std::string_view TrimEnd(std::string_view text) {
  const size_t end = text.find_last_not_of(" \t");
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// A time in seconds (or a count) written as a plain decimal number, blanks after it aside; the
// fallback for no text, -1 for text that is no such number.
double ParseSeconds(std::string_view text, double fallback) {
  text = TrimEnd(text);
  if (text.empty()) return fallback;
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || !(value >= 0) || value > 86400) return -1;
  return value;
}

// Runs a call that needs an engine; prints a note without one.
template <class F>
void WithEngine(std::ostream& out, F&& call) {
  if (Engine::Current()) call(Engine::Get());
  else out << "no engine\n";
}
}  // namespace

ConsolePresenter::ConsolePresenter(std::ostream& out, std::ostream& log) : out_(out), log_(log) {
  sinkId_ = EngineLog::AddSink([this](LogLevel type, std::string_view text) {
    std::lock_guard lock(logMutex_);
    log_ << LogLines(LogLevelName(type), text);
    log_.flush();
  });
  noticeId_ = Notices::Subscribe([this](const Notice& n) {
    std::lock_guard lock(logMutex_);
    out_ << NoticeLines(n.kind, colours_ && !n.rich.empty() ? n.rich : n.text, colours_);
    out_.flush();
    ++noticeCounts_[n.kind];
    for (auto& [name, path] : n.controls) controls_[name] = path;
  });
  AddCommand("help", "list the commands", [this](std::string_view, std::ostream& o) {
    std::map<std::string, std::string, std::less<>> all;
    for (auto& [name, entry] : commands_) all[name] = entry.help;
    for (auto s = SharedCommands().rbegin(); s != SharedCommands().rend(); ++s) all.try_emplace(s->name, s->help);
    for (auto& [name, help] : all) o << name << " - " << help << '\n';
  });
  AddCommand("tree", "tree [path]: the active objects and their texts", [this](std::string_view args, std::ostream& o) {
    o << Tree(args, colours_);
  });
  AddCommand("quit", "leave the application", [this](std::string_view, std::ostream& o) {
    quit_ = true;
    WithEngine(o, [](Engine& e) { e.Quit(0); });
  });
  AddCommand("click", "click <path|name>: tap a control (held for a frame)", [this](std::string_view args, std::ostream&) {
    Touch([this, what = std::string(args)] { Tap(what, 0, "clicked\n", "not clicked\n"); });
  });
  AddCommand("hold", "hold <path|name> <seconds>: press a control, keep it held that long, then let go",
             [this](std::string_view args, std::ostream& o) {
               auto [what, time] = SplitWord(args);
               const double seconds = ParseSeconds(time, -1);
               if (what.empty() || seconds < 0) o << "hold: give a path and a time in seconds\n";
               else Touch([this, what = std::string(what), seconds] { Tap(what, seconds, "held\n", "not held\n"); });
             });
  AddCommand("type", "type <path|name> <text>: type into a text field and submit",
             [this](std::string_view args, std::ostream& o) {
               auto [path, text] = SplitWord(args);
               const std::string resolved = Resolve(path);
               SceneObject* target = SceneObject::FindByPath(resolved);
               if (target && Blocked(*target)) return;
               const bool typed = target ? EventRouter::Type(target, text) : EventRouter::Type(resolved, text);
               o << (typed ? "typed\n" : "not typed\n");
             });
  AddScriptCommands();
  AddCommand("back", "press the back key", [](std::string_view, std::ostream&) { Input::PressKey(InputKey::Escape); });
  AddCommand("focus", "give the application focus", [](std::string_view, std::ostream& o) {
    WithEngine(o, [](Engine& e) { e.SetApplicationFocus(true); });
  });
  AddCommand("unfocus", "take the focus away", [](std::string_view, std::ostream& o) {
    WithEngine(o, [](Engine& e) { e.SetApplicationFocus(false); });
  });
  AddCommand("pause", "pause the application", [](std::string_view, std::ostream& o) {
    WithEngine(o, [](Engine& e) { e.SetApplicationPause(true); });
  });
  AddCommand("resume", "resume the application", [](std::string_view, std::ostream& o) {
    WithEngine(o, [](Engine& e) { e.SetApplicationPause(false); });
  });
}

ConsolePresenter::~ConsolePresenter() {
  if (fingerHook_ && Engine::Current()) Engine::Current()->RemoveEndOfFrameHook(fingerHook_);
  EngineLog::RemoveSink(sinkId_);
  Notices::Unsubscribe(noticeId_);
}

int64_t ConsolePresenter::NowMicros() { return Engine::Current() ? Engine::Get().clock().NowMicros() : 0; }

void ConsolePresenter::AddScriptCommands() {
  AddCommand("wait", "wait <path|name>[|<path|name>...] [seconds]: hold the next commands until one of the objects is up (30 s at most)",
             [this](std::string_view args, std::ostream& o) {
               auto [what, limit] = SplitWord(args);
               limit = TrimEnd(limit);
               const double seconds = ParseSeconds(limit, kDefaultWaitSeconds);
               if (what.empty() || seconds < 0) {
                 o << "wait: give a path and a time in seconds\n";
                 return;
               }
               // "a|b": whichever comes up first. A name is looked up at each check: a notice
               // that comes while the wait holds may give it the control waited for.
               std::vector<std::string> names;
               std::string_view rest = what;
               while (true) {
                 const size_t bar = rest.find('|');
                 names.emplace_back(rest.substr(0, bar));
                 if (bar == std::string_view::npos) break;
                 rest = rest.substr(bar + 1);
               }
               const std::string path = std::string(what);
               hold_ = Hold{[this, names] {
                              for (const std::string& n : names)
                                if (SceneObject::FindByPath(Resolve(n))) return true;
                              return false;
                            },
                            NowMicros() + static_cast<int64_t>(seconds * 1e6),
                            "wait: " + EscapedText(path) + " did not come up within " + std::string(limit.empty() ? "30" : limit) +
                                " s\n"};
             });
  AddCommand("waitfor", "waitfor <kind> [seconds]: hold the next commands until a notice of the kind (30 s at most)",
             [this](std::string_view args, std::ostream& o) {
               auto [kind, limit] = SplitWord(args);
               limit = TrimEnd(limit);
               const double seconds = ParseSeconds(limit, kDefaultWaitSeconds);
               if (kind.empty() || seconds < 0) {
                 o << "waitfor: give a notice kind and a time in seconds\n";
                 return;
               }
               int seen = 0;
               {
                 std::lock_guard lock(logMutex_);
                 seen = noticeCounts_[std::string(kind)];
               }
               hold_ = Hold{[this, k = std::string(kind), seen] {
                              std::lock_guard lock(logMutex_);
                              return noticeCounts_[k] > seen;
                            },
                            NowMicros() + static_cast<int64_t>(seconds * 1e6),
                            "waitfor: no " + EscapedText(kind) + " notice within " + std::string(limit.empty() ? "30" : limit) +
                                " s\n"};
             });
  AddCommand("sleep", "sleep <seconds>: hold the next commands for that long", [this](std::string_view args, std::ostream& o) {
    const double seconds = ParseSeconds(args, -1);
    if (seconds < 0) {
      o << "sleep: give a time in seconds\n";
      return;
    }
    hold_ = Hold{nullptr, NowMicros() + static_cast<int64_t>(seconds * 1e6), ""};
  });
  AddCommand("if", "if <path|name> <command...>: run the command only while the object is up",
             [this](std::string_view args, std::ostream& o) {
               auto [what, command] = SplitWord(args);
               if (what.empty() || command.empty()) {
                 o << "if: give a path and a command\n";
                 return;
               }
               if (!SceneObject::FindByPath(Resolve(what))) return;
               // An echoed "if" shows only the command it runs.
               if (echoing_) {
                 const std::string echo = EchoOf(command);
                 std::lock_guard lock(logMutex_);
                 out_ << "> " << echo << '\n';
               }
               Execute(command);
             });
  AddCommand("pick", "pick <path|name> <n>: tap the n-th shown row of a list (from 1)",
             [this](std::string_view args, std::ostream& o) {
               auto [what, number] = SplitWord(args);
               const double n = ParseSeconds(number, -1);
               if (what.empty() || n < 1 || n != static_cast<int>(n)) {
                 o << "not picked\n";
                 return;
               }
               Touch([this, what = std::string(what), n = static_cast<int>(n)] {
                 SceneObject* list = SceneObject::FindByPath(Resolve(what));
                 int left = n;
                 for (Transform* child : list ? list->transform()->children() : std::vector<Transform*>{}) {
                   if (!child->sceneObject()->shownInTree() || --left > 0) continue;
                   SceneObject* row = child->sceneObject();
                   if (!Blocked(*row)) Press(*row, 0, "picked " + EscapedText(row->PathStep()) + "\n", "not picked\n");
                   return;
                 }
                 out_ << (list ? "not picked: the list shows fewer rows\n" : "not picked\n");
               });
             });
}

SceneObject* ConsolePresenter::CoverOf(const SceneObject& target) { return Covers() ? Covers()(target) : nullptr; }

bool ConsolePresenter::Blocked(const SceneObject& target) const { return Blocked(target, out_); }

void ConsolePresenter::Touch(std::function<void()> press) {
  // One finger: a press still waiting is made and a control still held let go first.
  if (auto earlier = std::exchange(pendingPress_, nullptr)) earlier();
  Lift();
  pendingPress_ = std::move(press);
  MoveFinger();
  if (!pendingPress_ && !finger_) return;
  hold_ = Hold{[this] { return !pendingPress_ && !finger_; }, INT64_MAX, ""};
  if (!fingerHook_ && Engine::Current()) fingerHook_ = Engine::Get().AddEndOfFrameHook([this] { MoveFinger(); });
}

void ConsolePresenter::Tap(std::string_view pathOrName, double seconds, std::string taken, std::string refused) {
  const std::string path = Resolve(pathOrName);
  SceneObject* target = SceneObject::FindByPath(path);
  if (!target) {
    EventRouter::Click(path);  // logs the miss
    out_ << refused;
  } else if (!Blocked(*target)) {
    Press(*target, seconds, std::move(taken), std::move(refused));
  }
}

void ConsolePresenter::Press(SceneObject& target, double seconds, std::string taken, std::string refused) {
  auto touch = EventRouter::Press(&target);
  if (!touch) out_ << refused;
  else finger_ = Finger{std::move(*touch), Time::frameCount(), NowMicros() + static_cast<int64_t>(seconds * 1e6),
                        std::move(taken), std::move(refused)};
}

void ConsolePresenter::MoveFinger() {
  if (pendingPress_ && NowMicros() >= restUntilMicros_) {
    std::exchange(pendingPress_, nullptr)();
    out_.flush();
  } else if (finger_ && Time::frameCount() > finger_->pressFrame && NowMicros() >= finger_->releaseMicros) {
    Lift();
  }
  if (!pendingPress_ && !finger_ && fingerHook_) {
    if (Engine* e = Engine::Current()) e->RemoveEndOfFrameHook(fingerHook_);
    fingerHook_ = 0;
  }
}

void ConsolePresenter::Lift() {
  if (!finger_) return;
  const Finger finger = std::move(*finger_);
  finger_.reset();
  // The control's last step while held came in this frame at the latest; the next press comes no
  // sooner than the rest after this, and its first step a frame later: more than the rest apart.
  restUntilMicros_ = NowMicros() + kFingerRestMicros;
  if (quit_ || (Engine::Current() && Engine::Current()->quitRequested())) return;
  const bool tapped = EventRouter::Release(finger.touch);
  std::lock_guard lock(logMutex_);
  out_ << (tapped ? finger.taken : finger.refused);
  out_.flush();
}

bool ConsolePresenter::Blocked(const SceneObject& target, std::ostream& out) {
  SceneObject* cover = CoverOf(target);
  if (cover) out << "blocked by " << EscapedText(cover->Path()) << '\n';
  return cover != nullptr;
}

int ConsolePresenter::AddSharedCommand(std::string name, std::string help, SharedCommand command) {
  SharedCommands().push_back({++g_lastShared, std::move(name), std::move(help), std::move(command)});
  return g_lastShared;
}

void ConsolePresenter::RemoveSharedCommand(int id) {
  std::erase_if(SharedCommands(), [id](const Shared& s) { return s.id == id; });
}

std::string ConsolePresenter::Resolve(std::string_view pathOrName) const {
  if (pathOrName.find('/') == std::string_view::npos) {
    std::lock_guard lock(logMutex_);
    if (auto it = controls_.find(pathOrName); it != controls_.end()) return it->second;
  }
  return std::string(pathOrName);
}

std::string ConsolePresenter::EchoOf(std::string_view line) const {
  auto [name, args] = SplitWord(line);
  if (name != "type") return EscapedText(line);
  auto [path, text] = SplitWord(args);
  // In clear only what reaches a field known to show it: a field not up yet, covered or of no
  // known kind may be a password's.
  SceneObject* target = SceneObject::FindByPath(Resolve(path));
  SceneObject* field = target && !CoverOf(*target) ? EventRouter::TargetFor<ITextTarget>(target) : nullptr;
  bool shown = field != nullptr;
  if (field)
    for (Component* c : field->GetComponents())
      if (auto* t = dynamic_cast<ITextTarget*>(c)) shown = shown && !t->HidesText();
  if (shown) return EscapedText(line);
  return "type " + EscapedText(path) + " " + std::string(text.empty() ? 0 : 6, '*');
}

void ConsolePresenter::Feed(std::string line, bool echo) { queue_.push_back(Line{std::move(line), echo}); }

bool ConsolePresenter::Idle() const { return queue_.empty() && !hold_; }

void ConsolePresenter::Pump() {
  while (true) {
    if (quit_ || (Engine::Current() && Engine::Current()->quitRequested())) {
      queue_.clear();
      hold_.reset();
      pendingPress_ = nullptr;
      Lift();  // lets go without a tap
      return;
    }
    // A tap let go here lets the next line run at once, before the frame's replies come in.
    MoveFinger();
    if (hold_) {
      if (hold_->done && hold_->done()) {
        hold_.reset();
      } else if (NowMicros() >= hold_->untilMicros) {
        if (!hold_->timeout.empty()) {
          std::lock_guard lock(logMutex_);
          out_ << hold_->timeout;
          out_.flush();
        }
        hold_.reset();
      } else {
        return;
      }
    }
    if (queue_.empty()) return;
    Notices::Flush();  // what the last line brought is printed before the next one's echo
    Line line = std::move(queue_.front());
    queue_.pop_front();
    const bool conditional = SplitWord(line.text).first == "if";
    if (line.echo && !conditional) {
      // The echo resolves control names, which takes the lock itself.
      const std::string echo = EchoOf(line.text);
      std::lock_guard lock(logMutex_);
      out_ << "> " << echo << '\n';
    }
    echoing_ = line.echo;
    Execute(line.text);
    echoing_ = false;
  }
}

void ConsolePresenter::AddCommand(std::string name, std::string help, Command command) {
  commands_[std::move(name)] = Entry{std::move(help), std::move(command)};
}

void ConsolePresenter::Execute(std::string_view line) {
  // After "quit" (or once the application is quitting) the lines still waiting do not run.
  if (quit_ || (Engine::Current() && Engine::Current()->quitRequested())) return;
  auto [name, args] = SplitWord(line);
  if (name.empty()) return;
  auto it = commands_.find(name);
  auto shared = std::find_if(SharedCommands().rbegin(), SharedCommands().rend(),
                             [n = name](const Shared& s) { return s.name == n; });
  if (it == commands_.end() && shared == SharedCommands().rend()) {
    out_ << "unknown command: " << EscapedText(name) << " (help lists the commands)\n";
  } else {
    // A copy: the command may replace or remove itself (or others) while it runs.
    const Command own = it != commands_.end() ? it->second.run : nullptr;
    const SharedCommand added = own ? nullptr : shared->run;
    try {
      if (own) own(args, out_);
      else added(*this, args, out_);
    } catch (...) {
      EngineLog::LogException("console command " + std::string(name), std::current_exception());
    }
  }
  out_.flush();
}

std::string ConsolePresenter::Escaped(std::string_view text) { return EscapedText(text); }

std::string ConsolePresenter::Shown(std::string_view richText, bool colours) {
  // Escaped first: the colour codes the markup turns into are then the only control bytes.
  const std::string safe = EscapedText(richText, true);
  return colours ? RichText::ForTerminal(safe) : RichText::Plain(safe);
}

std::string ConsolePresenter::NoticeLines(std::string_view kind, std::string_view text, bool colours) {
  return "[" + EscapedText(kind) + "] " + Continued(Shown(text, colours), "  ") + "\n";
}

std::string ConsolePresenter::LogLines(std::string_view level, std::string_view text) {
  return "[" + EscapedText(level) + "] " + Continued(EscapedText(text, true), "  ") + "\n";
}

std::string ConsolePresenter::Tree(std::string_view path, bool colours) {
  std::string out;
  Engine* e = Engine::Current();
  if (!e) return out;
  if (path.empty()) {
    for (Scene* s : e->LoadedScenes())
      for (SceneObject* root : s->TopObjects()) TreeLines(root, 0, colours, out);
    return out;
  }
  SceneObject* go = SceneObject::FindByPath(path);
  if (!go) return "no active object at " + EscapedText(path) + "\n";
  TreeLines(go, 0, colours, out);
  return out;
}

int ConsolePresenter::AddTextReader(TextReader reader) {
  Readers().push_back({++g_lastReader, std::move(reader)});
  return g_lastReader;
}

void ConsolePresenter::SetNoteReader(NoteReader reader) { Notes() = std::move(reader); }

void ConsolePresenter::SetCoverFinder(CoverFinder finder) { Covers() = std::move(finder); }

void ConsolePresenter::RemoveTextReader(int id) {
  std::erase_if(Readers(), [id](const Reader& r) { return r.id == id; });
}

}  // namespace engine
