// The string-keyed event bus. Events carry no data: whoever changes the model raises the event
// by name afterwards, and the listeners read the new state. Ten names are fixed by EType; any
// other text is a free name that becomes a permanent event the first time it is used.
// Main thread only.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// A callback without arguments that has an identity: callbacks made from the same operation of
// the same owner (or from the same free function) are equal, even when made separately, so a
// listener can be removed with a freshly made callback. A lambda gets a fresh identity unless
// an owner and a key are given with it. An empty listener is stored like any other and skipped
// when the event is raised.
class EventListener {
 public:
  EventListener() = default;
  EventListener(std::nullptr_t) {}  // NOLINT: an empty callback
  EventListener(void (*fn)()) : call_(fn) {  // NOLINT: a free function converts like a delegate
    if (fn) SetKey(nullptr, &fn, sizeof fn);
  }
  template <class T>
  EventListener(T* owner, void (T::*method)()) {
    if (!owner || !method) return;
    call_ = [owner, method] { (owner->*method)(); };
    SetKey(owner, &method, sizeof method);
  }
  // A lambda whose identity is (owner, key): two listeners made with the same pair are equal.
  EventListener(const void* owner, std::string_view key, std::function<void()> fn)
      : call_(std::move(fn)) {
    SetKey(owner, key.data(), key.size());
  }
  // A lambda with an identity of its own (equal only to its copies).
  template <class F>
    requires(std::is_invocable_r_v<void, F&> && !std::is_pointer_v<std::decay_t<F>> &&
             !std::is_same_v<std::decay_t<F>, EventListener>)
  EventListener(F fn) : call_(std::move(fn)) {  // NOLINT: a lambda converts like a delegate
    token_ = std::make_shared<char>();
    SetKey(token_.get(), nullptr, 0);
  }

  bool empty() const { return !call_; }
  void operator()() const { call_(); }
  friend bool operator==(const EventListener& a, const EventListener& b) {
    return a.owner_ == b.owner_ && a.key_ == b.key_;
  }

 private:
  void SetKey(const void* owner, const void* key, size_t size) {
    owner_ = owner;
    key_.assign(static_cast<const char*>(key), size);
  }
  std::function<void()> call_;
  const void* owner_ = nullptr;
  std::string key_;  // the bytes of the operation (or the given key)
  std::shared_ptr<char> token_;
};

// One named event and its listeners in the order they were added.
class EmEvent {
 public:
  // Appends the listener unless an equal one is registered already.
  void AddListener(const EventListener& listener);
  // Takes out the listener equal to `listener`, if any; the others keep their order.
  void RemoveListener(const EventListener& listener);
  void ClearListener();
  // Calls every non-empty listener in order. The raise walks the listeners registered when it
  // began: one removed meanwhile is not called any more, one added meanwhile waits for the next
  // raise. A listener that throws is logged with the event's name and the raise goes on.
  void Invoke();

  int listenerCount() const { return static_cast<int>(_allListener.size()); }
  std::string name;

 private:
  struct Entry {
    EventListener listener;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Entry>> _allListener;
};

class EventManager {
 public:
  enum class EType {
    ZeroTime_Out = 0,
    AttributeChange = 1,
    BulletinChange = 2,
    DrugChange = 3,
    NewChat = 4,
    NewMail_Received = 5,
    Mail_StateChanged = 6,
    LevelUp = 7,
    InstanceMapChange = 8,
    ItemChangeChange = 9,
  };
  // The members in value order, each with the name its event is kept under.
  static const std::array<std::pair<std::string_view, EType>, 10>& TypeNames();

  // The instance; the first call creates it with the ten fixed events.
  static EventManager& Singleton();

  // The member forms reach the fixed event of the member; a value that is no member has no
  // event and throws std::out_of_range. The free-name forms create the event when missing.
  static void Add(EType eventType, const EventListener& listener);
  static void Add(std::string_view eventType, const EventListener& listener);
  static void Remove(EType eventType, const EventListener& listener);
  static void Remove(std::string_view eventType, const EventListener& listener);
  static void Clear(EType eventType);
  static void Clear(std::string_view eventType);
  static void Invoke(EType eventType);
  static void Invoke(std::string_view eventType);

  // The event of the name, or null when it was never used.
  EmEvent* Find(std::string_view name);
  int eventCount() const { return static_cast<int>(_eventDict.size()); }

 private:
  EventManager() = default;
  void InitManager();
  EmEvent& Fixed(EType eventType);
  EmEvent& Named(std::string_view name);

  std::unordered_map<std::string, EmEvent> _eventDict;
  // The fixed events by member value, kept in _eventDict (whose entries never move), so that a
  // raise of one needs no look-up by name.
  std::array<EmEvent*, 10> _fixed{};
};
