#include "engine/core/notices.h"

#include <cstdio>
#include <mutex>
#include <random>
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

// The mark around a control group: two unit separators around 16 random hex digits, drawn once
// a run. Texts from outside cannot hold it, as nothing outside the process ever sees it.
const std::string& Mark() {
  static const std::string mark = [] {
    std::random_device device;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%08x%08x", static_cast<unsigned>(device()), static_cast<unsigned>(device()));
    return "\x1f" + std::string(digits) + "\x1f";
  }();
  return mark;
}

// The text with the marks taken off each group; the groups' controls, in order, when asked.
std::string Unmarked(std::string_view text, std::vector<std::pair<std::string, std::string>>* controls) {
  const std::string& mark = Mark();
  std::string out;
  size_t at = 0;
  for (;;) {
    const size_t open = text.find(mark, at);
    const size_t close = open == std::string_view::npos ? open : text.find(mark, open + mark.size());
    if (close == std::string_view::npos) break;
    out += text.substr(at, open - at);
    const std::string_view group = text.substr(open + mark.size(), close - open - mark.size());  // "[name: path]"
    out += group;
    // A name of one word and a path make a control (an unnamed button names none).
    const size_t colon = group.find(": ");
    if (controls && colon != std::string_view::npos && colon > 1 && colon + 3 < group.size()) {
      const std::string_view name = group.substr(1, colon - 1);
      const std::string_view path = group.substr(colon + 2, group.size() - colon - 3);
      if (name.find_first_of(" [") == std::string_view::npos) controls->emplace_back(std::string(name), std::string(path));
    }
    at = close + mark.size();
  }
  out += text.substr(at);
  return out;
}
}  // namespace

void Notices::Post(std::string_view kind, std::string_view text, std::string_view rich) {
  std::vector<Listener> copy;
  {
    std::lock_guard lock(NoticeMutex());
    copy = Listeners();
  }
  Notice n{std::string(kind), {}, Unmarked(rich, nullptr), {}};
  n.text = Unmarked(text, &n.controls);
  for (auto& l : copy) {
    try {
      l.fn(n);
    } catch (...) {
      EngineLog::LogException("notice listener", std::current_exception());
    }
  }
}

std::string Notices::Control(std::string_view name, std::string_view path) { return " " + Group(name, path); }

std::string Notices::Group(std::string_view name, std::string_view path) {
  return Mark() + "[" + std::string(name) + ": " + std::string(path) + "]" + Mark();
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
