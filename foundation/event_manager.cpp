/*
 * Delivers named events to their listeners. The static calls go through Singleton() to an EmEvent,
 * found by array index for an EType and by hash look-up for a free name, and the EmEvent does the
 * adding, removing and raising. Both ways share one dictionary, so the free name "LevelUp" and
 * EType::LevelUp reach the same event. Entries are held by shared pointers so that a running raise
 * and the live list see the same removed flag.
 */
#include "foundation/event_manager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/core/engine_log.h"
#include "foundation/host/process_state.h"

void EmEvent::AddListener(const EventListener& listener) {
  for (auto& e : _allListener)
    if (e->listener == listener) return;
  _allListener.push_back(std::make_shared<Entry>(Entry{listener, false}));
}

void EmEvent::RemoveListener(const EventListener& listener) {
  auto it = std::find_if(_allListener.begin(), _allListener.end(),
                         [&](const auto& e) { return e->listener == listener; });
  if (it == _allListener.end()) return;
  (*it)->removed = true;
  // The flag must be set before this: a raise in progress holds its own pointer to the entry and
  // would still call the listener if it were only erased from the list.
  _allListener.erase(it);
}

void EmEvent::ClearListener() {
  // A listener that clears its own event thereby also stops the rest of the running raise.
  for (auto& e : _allListener) e->removed = true;
  _allListener.clear();
}

void EmEvent::Invoke() {
  // The raise walks its own copy of the entries, so listeners may change the list meanwhile;
  // the copy of a few entries stays on the stack (an event raised for every push costs no heap).
  auto raise = [this](const std::shared_ptr<Entry>* first, const std::shared_ptr<Entry>* last) {
    for (; first != last; ++first) {
      // The snapshot keeps the entry alive, so a listener may remove itself while it runs.
      const Entry& e = **first;
      if (e.removed || e.listener.empty()) continue;
      try {
        e.listener();
      } catch (...) {
        engine::EngineLog::LogException("event " + name + ": listener", std::current_exception());
      }
    }
  };
  constexpr size_t kOnStack = 8;
  // Up to 8 listeners fit the array; a ninth makes the raise copy the vector on the heap. Either
  // copy is local, so a listener may raise the same event again.
  if (_allListener.size() <= kOnStack) {
    std::array<std::shared_ptr<Entry>, kOnStack> snapshot;
    std::copy(_allListener.begin(), _allListener.end(), snapshot.begin());
    raise(snapshot.data(), snapshot.data() + _allListener.size());
    return;
  }
  const auto snapshot = _allListener;
  raise(snapshot.data(), snapshot.data() + snapshot.size());
}

// A new member needs a row here, and the size 10 must be raised here, in the declaration and in
// _fixed. The assertion in InitManager() compares only the two sizes, not the rows.
const std::array<std::pair<std::string_view, EventManager::EType>, 10>& EventManager::TypeNames() {
  static const std::array<std::pair<std::string_view, EType>, 10> names{{
      {"ZeroTime_Out", EType::ZeroTime_Out},
      {"AttributeChange", EType::AttributeChange},
      {"BulletinChange", EType::BulletinChange},
      {"DrugChange", EType::DrugChange},
      {"NewChat", EType::NewChat},
      {"NewMail_Received", EType::NewMail_Received},
      {"Mail_StateChanged", EType::Mail_StateChanged},
      {"LevelUp", EType::LevelUp},
      {"InstanceMapChange", EType::InstanceMapChange},
      {"ItemChangeChange", EType::ItemChangeChange},
  }};
  return names;
}

EventManager& EventManager::Singleton() {
  // Never deleted, so the bus can still be used while other static objects are being destroyed.
  static EventManager* instance = [] {
    auto* m = new EventManager();
    m->InitManager();
    engine::EngineLog::Log("init event manager");
    // Between tests every event loses its listeners; the events themselves stay.
    ProcessState::Register([m] {
      for (auto& [name, event] : m->_eventDict) event.ClearListener();
    });
    return m;
  }();
  return *instance;
}

void EventManager::InitManager() {
  static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(TypeNames())>> ==
                std::tuple_size_v<decltype(_fixed)>);
  // Indexed by the member's value, not by its row. A member without a row leaves its slot null,
  // and Fixed() then throws.
  for (auto& [name, type] : TypeNames()) _fixed[static_cast<size_t>(type)] = &Named(name);
}

EmEvent& EventManager::Named(std::string_view name) {
  auto it = _eventDict.find(std::string(name));
  if (it == _eventDict.end()) {
    it = _eventDict.emplace(std::string(name), EmEvent{}).first;
    // The event carries its own copy of the key because Invoke() needs the name for its log
    // message.
    it->second.name = it->first;
  }
  return it->second;
}

EmEvent& EventManager::Fixed(EType eventType) {
  // A negative value turns into a huge index here, so the single bound check below refuses it too.
  const auto index = static_cast<size_t>(eventType);
  if (index < _fixed.size() && _fixed[index]) return *_fixed[index];
  throw std::out_of_range("EventManager: no event for type " +
                          std::to_string(static_cast<int>(eventType)));
}

EmEvent* EventManager::Find(std::string_view name) {
  auto it = _eventDict.find(std::string(name));
  return it == _eventDict.end() ? nullptr : &it->second;
}

void EventManager::Add(EType t, const EventListener& l) { Singleton().Fixed(t).AddListener(l); }
void EventManager::Add(std::string_view n, const EventListener& l) { Singleton().Named(n).AddListener(l); }
void EventManager::Remove(EType t, const EventListener& l) { Singleton().Fixed(t).RemoveListener(l); }
// Goes through Named(), so removing from, clearing or raising an unused name also creates its
// event; Find() is the way to look without creating.
void EventManager::Remove(std::string_view n, const EventListener& l) {
  Singleton().Named(n).RemoveListener(l);
}
void EventManager::Clear(EType t) { Singleton().Fixed(t).ClearListener(); }
void EventManager::Clear(std::string_view n) { Singleton().Named(n).ClearListener(); }
void EventManager::Invoke(EType t) { Singleton().Fixed(t).Invoke(); }
void EventManager::Invoke(std::string_view n) { Singleton().Named(n).Invoke(); }
