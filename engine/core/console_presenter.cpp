#include "engine/core/console_presenter.h"

#include <sstream>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/core/engine.h"
#include "engine/core/event_router.h"
#include "engine/core/input.h"
#include "engine/core/notices.h"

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

void TreeLines(const GameObject* go, int depth, std::string& out) {
  if (!go->activeInTree()) return;
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += go->name;
  for (Component* c : go->GetComponents()) {
    for (auto& r : Readers()) {
      if (auto text = r.read(*c)) {
        out += " \"" + *text + "\"";
        break;
      }
    }
  }
  out += '\n';
  for (Transform* child : go->transform()->children()) TreeLines(child->gameObject(), depth + 1, out);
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
// \xNN, so that an echo of typed input cannot drive the terminal.
std::string EscapedText(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  auto escape = [&](unsigned char c) {
    out += "\\x";
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  };
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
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
    if (valid && !(c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      escape(c);
      ++i;
    }
  }
  return out;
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
    log_ << "[" << LogLevelName(type) << "] " << text << '\n';
    log_.flush();
  });
  noticeId_ = Notices::Subscribe([this](const Notice& n) {
    std::lock_guard lock(logMutex_);
    out_ << "[" << n.kind << "] " << n.text << '\n';
    out_.flush();
  });
  AddCommand("help", "list the commands", [this](std::string_view, std::ostream& o) {
    for (auto& [name, entry] : commands_) o << name << " - " << entry.help << '\n';
  });
  AddCommand("tree", "tree [path]: the active objects and their texts", [](std::string_view args, std::ostream& o) {
    o << Tree(args);
  });
  AddCommand("quit", "leave the application", [this](std::string_view, std::ostream& o) {
    quit_ = true;
    WithEngine(o, [](Engine& e) { e.Quit(0); });
  });
  AddCommand("click", "click <path>: tap a control", [](std::string_view args, std::ostream& o) {
    o << (EventRouter::Click(args) ? "clicked\n" : "not clicked\n");
  });
  AddCommand("type", "type <path> <text>: type into a text field and submit", [](std::string_view args, std::ostream& o) {
    auto [path, text] = SplitWord(args);
    o << (EventRouter::Type(path, text) ? "typed\n" : "not typed\n");
  });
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
  EngineLog::RemoveSink(sinkId_);
  Notices::Unsubscribe(noticeId_);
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
  if (it == commands_.end()) {
    out_ << "unknown command: " << EscapedText(name) << " (help lists the commands)\n";
  } else {
    // A copy: the command may replace itself (or others) while it runs.
    Command run = it->second.run;
    try {
      run(args, out_);
    } catch (...) {
      EngineLog::LogException("console command " + std::string(name), std::current_exception());
    }
  }
  out_.flush();
}

std::string ConsolePresenter::Escaped(std::string_view text) { return EscapedText(text); }

std::string ConsolePresenter::Tree(std::string_view path) {
  std::string out;
  Engine* e = Engine::Current();
  if (!e) return out;
  if (path.empty()) {
    for (Scene* s : e->LoadedScenes())
      for (GameObject* root : s->RootObjects()) TreeLines(root, 0, out);
    return out;
  }
  GameObject* go = GameObject::FindByPath(path);
  if (!go) return "no active object at " + EscapedText(path) + "\n";
  TreeLines(go, 0, out);
  return out;
}

int ConsolePresenter::AddTextReader(TextReader reader) {
  Readers().push_back({++g_lastReader, std::move(reader)});
  return g_lastReader;
}

void ConsolePresenter::RemoveTextReader(int id) {
  std::erase_if(Readers(), [id](const Reader& r) { return r.id == id; });
}

}  // namespace engine
