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
}  // namespace

void Notices::Post(std::string_view kind, std::string_view text) {
  std::vector<Listener> copy;
  {
    std::lock_guard lock(NoticeMutex());
    copy = Listeners();
  }
  Notice n{std::string(kind), std::string(text)};
  for (auto& l : copy) {
    try {
      l.fn(n);
    } catch (...) {
      EngineLog::LogException("notice listener", std::current_exception());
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
