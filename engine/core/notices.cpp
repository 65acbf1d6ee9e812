#include "engine/core/notices.h"

#include <mutex>
#include <vector>

#include "engine/core/engine_log.h"

namespace engine {

namespace {
struct Listener {
  int id;
  std::function<void(const Notice&)> fn;
};
std::mutex& NoticeMutex() {
  static std::mutex m;
  return m;
}
std::vector<Listener>& Listeners() {
  static std::vector<Listener> l;
  return l;
}
int g_lastId = 0;

struct Flusher {
  int id;
  std::function<void()> fn;
};
std::vector<Flusher>& Flushers() {
  static std::vector<Flusher> f;
  return f;
}
int g_lastFlusher = 0;
}  // namespace

void Notices::Post(std::string_view kind, std::string_view text, std::string_view rich) {
  std::vector<Listener> copy;
  {
    std::lock_guard lock(NoticeMutex());
    copy = Listeners();
  }
  Notice n{std::string(kind), std::string(text), std::string(rich)};
  for (auto& l : copy) {
    try {
      l.fn(n);
    } catch (...) {
      EngineLog::LogException("notice listener", std::current_exception());
    }
  }
}

std::string Notices::Control(std::string_view name, std::string_view path) {
  return " [" + std::string(name) + ": " + std::string(path) + "]";
}

std::vector<std::pair<std::string, std::string>> Notices::Controls(std::string_view text) {
  // Read from the end: " [name: path]" groups, back to the first text that is not one. Groups
  // may stand on lines of their own (an item card lists its buttons so).
  std::vector<std::pair<std::string, std::string>> out;
  auto trimEnd = [&text] {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.remove_suffix(1);
  };
  trimEnd();
  while (!text.empty() && text.back() == ']') {
    const size_t open = text.rfind(" [");
    if (open == std::string_view::npos) break;
    const std::string_view group = text.substr(open + 2, text.size() - open - 3);
    const size_t colon = group.find(": ");
    if (colon == std::string_view::npos || colon == 0 || colon + 2 >= group.size()) break;
    const std::string_view name = group.substr(0, colon);
    if (name.find(' ') != std::string_view::npos || name.find('[') != std::string_view::npos) break;
    out.emplace_back(std::string(name), std::string(group.substr(colon + 2)));
    text = text.substr(0, open);
    trimEnd();
  }
  return {out.rbegin(), out.rend()};
}

int Notices::AddFlusher(std::function<void()> flush) {
  Flushers().push_back({++g_lastFlusher, std::move(flush)});
  return g_lastFlusher;
}

void Notices::RemoveFlusher(int id) {
  std::erase_if(Flushers(), [id](const Flusher& f) { return f.id == id; });
}

void Notices::Flush() {
  // A copy: a flusher's notices may make pages that add or remove flushers.
  const std::vector<Flusher> flushers = Flushers();
  for (const Flusher& f : flushers) {
    try {
      f.fn();
    } catch (...) {
      EngineLog::LogException("notice flusher", std::current_exception());
    }
  }
}

int Notices::Subscribe(std::function<void(const Notice&)> listener) {
  std::lock_guard lock(NoticeMutex());
  Listeners().push_back({++g_lastId, std::move(listener)});
  return g_lastId;
}

void Notices::Unsubscribe(int id) {
  std::lock_guard lock(NoticeMutex());
  std::erase_if(Listeners(), [id](const Listener& l) { return l.id == id; });
}

}  // namespace engine
