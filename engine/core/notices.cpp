/*
 * Hands each posted notice to the subscribed listeners, and keeps a separate list of flushers that
 * Flush runs in the order they were added. Both lists are copied before their callbacks run, so a
 * callback may change the list it was called from; the change counts from the next pass. An
 * exception from a callback is logged and the remaining ones still run. The mutex guards the
 * listeners and their ids, while the flushers have no lock and depend on staying on one thread.
 */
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
// Built on first use, so a static initializer elsewhere can already subscribe.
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

void Notices::Post(std::string_view kind, const NoticeText& text, const NoticeText& rich) {
  std::vector<Listener> copy;
  {
    std::lock_guard lock(NoticeMutex());
    // Listeners run after the lock is released: std::mutex is not recursive, so one that posts or
    // subscribes would otherwise block itself. A listener removed in the meantime can still get
    // this notice.
    copy = Listeners();
  }
  const Notice n{std::string(kind), text.text, rich.text, text.controls};
  for (auto& l : copy) {
    try {
      l.fn(n);
    } catch (...) {
      EngineLog::LogException("notice listener", std::current_exception());
    }
  }
}

NoticeText Notices::Control(std::string_view name, std::string_view path) { return " " + Group(name, path); }

NoticeText Notices::Group(std::string_view name, std::string_view path) {
  NoticeText group("[" + std::string(name) + ": " + std::string(path) + "]");
  // The brackets are shown either way, but only a usable name adds a control: "ok" with path
  // "Box/Ok" does, "log in" does not.
  if (!name.empty() && name.find_first_of(" [") == std::string_view::npos && !path.empty())
    group.controls.emplace_back(std::string(name), std::string(path));
  return group;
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
