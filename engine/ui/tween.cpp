/*
 * Moves values over time and runs callbacks along the way. TweenRunner holds the running tweens,
 * and its end-of-frame hook adds the passed time to each and hands the total to GotoTime, which
 * works out loop and progress, applies the eased value and ends the tween. A TweenChain is itself
 * a tween whose Apply passes its own time on to its items, so those must not be in the runner as
 * well. Callbacks may add, kill or remove tweens during a pass, which is why the list is cleaned
 * up only when the outermost pass ends.
 */
#include "engine/ui/tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/engine_log.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine {

namespace {

int64_t Micros(float seconds) { return seconds > 0 ? std::llround(static_cast<double>(seconds) * 1e6) : 0; }

}  // namespace

// The running tweens of the current engine and the hook that drives them.
class TweenRunner {
 public:
  static TweenRunner& Get() {
    static TweenRunner runner;
    return runner;
  }

  void Add(TweenPtr t) {
    Hook();
    // The clock starts when the tween is added, so earlier time is not counted.
    t->lastTime_ = Time::timeMicros();
    tweens_.push_back(std::move(t));
  }

  void Remove(const Tween* t) {
    if (updating_ == 0) {
      std::erase_if(tweens_, [t](const TweenPtr& p) { return p.get() == t; });
      return;
    }
    // During the pass the entry only empties (the pass walks the list in place); the tween is
    // kept until the pass ends, as it may be the one running.
    for (TweenPtr& p : tweens_)
      if (p.get() == t) removedInPass_.push_back(std::move(p));
  }

  template <class Fn>
  int ForTarget(const Object* target, Fn fn) {
    int n = 0;
    // The copy keeps the tweens alive and the loop intact while fn runs callbacks that change the
    // list. A null target matches nothing, as hasTarget_ is false for it.
    for (auto& t : Snapshot())
      if (t->hasTarget_ && t->targetKey_ == target && !t->killed_) {
        fn(*t);
        ++n;
      }
    return n;
  }

  std::vector<TweenPtr> Snapshot() const {
    std::vector<TweenPtr> out;
    out.reserve(tweens_.size());
    for (const TweenPtr& t : tweens_)
      if (t) out.push_back(t);
    return out;
  }
  int Count() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const TweenPtr& t) { return t && t->IsActive(); }));
  }

  // Steps the tweens in place, without a counted handle per tween: while the pass runs the list
  // only grows (tweens added meanwhile start with the next pass) and entries only empty (Remove),
  // so every entry up to the size at the start is the tween it was or empty. A pass started from
  // a tween's callback leaves the closing of the gaps to the outermost one.
  void Update() {
    const int64_t now = Time::timeMicros();
    ++updating_;
    struct Done {
      TweenRunner& r;
      ~Done() {
        if (--r.updating_ > 0) return;
        std::erase_if(r.tweens_, [](const TweenPtr& t) { return !t || t->killed_ || t->completed_; });
        r.removedInPass_.clear();
      }
    } done{*this};
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
      // When the list grows, the handles move but the tweens do not, so the raw pointer holds
      // across callbacks.
      Tween* t = tweens_[i].get();
      if (!t || t->killed_ || t->completed_) continue;
      if (!t->paused_) t->elapsed_ += now - t->lastTime_;
      // Moved on while paused too, so the length of the pause is not added to elapsed_ on
      // resuming.
      t->lastTime_ = now;
      if (t->paused_) continue;
      try {
        t->GotoTime(t->elapsed_);
      } catch (...) {
        // A getter or setter that throws would throw again every frame: that tween ends here.
        t->killed_ = true;
        EngineLog::LogException("tween update", std::current_exception());
      }
    }
  }

 private:
  // Registers the end-of-frame hook with the current engine once; a new engine (tests make one
  // per case) starts with no tweens.
  void Hook() {
    Engine* engine = Engine::Current();
    if (!engine) return;
    // The token lives as long as the hook's function does, so an expired one reveals a new engine
    // even at the old one's address.
    if (engine == engine_ && !alive_.expired()) return;
    if (updating_ > 0) {
      // The tweens of the old engine go, but the one running may be among them.
      for (TweenPtr& t : tweens_)
        if (t) removedInPass_.push_back(std::move(t));
    }
    tweens_.clear();
    engine_ = engine;
    auto token = std::make_shared<int>(0);
    alive_ = token;
    engine->AddEndOfFrameHook([token] { TweenRunner::Get().Update(); });
  }

  std::vector<TweenPtr> tweens_;
  int updating_ = 0;  // passes running
  std::vector<TweenPtr> removedInPass_;  // kept alive until the pass ends
  Engine* engine_ = nullptr;
  std::weak_ptr<int> alive_;
};

Tween::Tween(float durationSeconds) : duration_(Micros(durationSeconds)) {}

Tween& Tween::WithEase(Ease ease) {
  ease_ = ease;
  return *this;
}
Tween& Tween::WithDelay(float seconds) {
  delay_ = Micros(seconds);
  return *this;
}
Tween& Tween::WithLoops(int loops, LoopType type) {
  // Any negative count means endless, and 0 counts as one loop.
  loops_ = loops < 0 ? -1 : std::max(1, loops);
  loopType_ = type;
  return *this;
}
Tween& Tween::WithId(std::string id) {
  id_ = std::move(id);
  return *this;
}
Tween& Tween::OwnedBy(Object* target) {
  targetRef_ = target;
  targetKey_ = target;
  hasTarget_ = target != nullptr;
  return *this;
}
Tween& Tween::WhenStarted(std::function<void()> fn) {
  onStart_ = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  onUpdate_ = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  onComplete_ = std::move(fn);
  return *this;
}
Tween& Tween::WhenKilled(std::function<void()> fn) {
  onKill_ = std::move(fn);
  return *this;
}

float Tween::TotalDuration() const { return loops_ < 0 ? -1.0f : TotalMicros() / 1e6f; }

int64_t Tween::TotalMicros() const {
  // A quarter of the range leaves room for Place to add a start time without overflow.
  if (loops_ < 0) return std::numeric_limits<int64_t>::max() / 4;
  // The delay counts once: 0.5 s with three loops of 1 s gives 3.5 s.
  return delay_ + duration_ * loops_;
}

void Tween::Call(const std::function<void()>& fn, const char* what) {
  if (!fn) return;
  try {
    fn();
  } catch (...) {
    EngineLog::LogException(std::string("tween ") + what, std::current_exception());
  }
}

// Puts the tween at time t, delay included, and returns true once it is over. The runner passes
// elapsed_, while a chain passes the time since the item's start. Callbacks can kill the tween, so
// killed_ is read again after them.
bool Tween::GotoTime(int64_t t) {
  if (killed_ || completed_) return true;
  if (TargetGone()) {
    killed_ = true;  // the target is gone: no callbacks touch it
    return true;
  }
  if (t < delay_) return false;
  if (!started_) {
    started_ = true;
    // A chain's BackToStart resets started_ but not begun_: on a repeat WhenStarted runs again,
    // while the start taken by Begin is kept.
    if (!begun_) {
      begun_ = true;
      Begin();
    }
    Call(onStart_, "WhenStarted");
    if (killed_) return true;
  }
  const int64_t local = t - delay_;
  bool finished = false;
  int loop = 0;
  double progress = 1;
  if (duration_ <= 0) {
    // Without a length, a tween with a loop count ends on its first step; an endless one stays at
    // progress 1 and goes on.
    finished = loops_ > 0;
    loop = finished ? loops_ - 1 : 0;
  } else {
    // With a duration of 1 s, a local time of 2.25 s is loop 2 at progress 0.25.
    const int64_t n = local / duration_;
    if (loops_ > 0 && n >= loops_) {
      finished = true;
      loop = loops_ - 1;
    } else {
      loop = static_cast<int>(std::min<int64_t>(n, std::numeric_limits<int>::max()));
      progress = static_cast<double>(local - n * duration_) / static_cast<double>(duration_);
    }
  }
  if (loop != lastLoop_) {
    completedLoops_ = loop;
    lastLoop_ = loop;
    if (loopType_ == LoopType::FromStart) BackToStart();
  }
  // Odd loops run back, so a PingPong of two loops ends at raw 0, where it began.
  const bool backwards = loopType_ == LoopType::PingPong && loop % 2 == 1;
  const float raw = static_cast<float>(backwards ? 1 - progress : progress);
  Apply(EaseValue(ease_, raw));
  Call(onUpdate_, "OnUpdate");
  if (!finished || killed_) return killed_;
  // Set before the callback, so a Kill or Complete called from it returns at once.
  completed_ = true;
  completedLoops_ = loops_;
  Call(onComplete_, "OnComplete");
  return true;
}

void Tween::Kill(bool complete) {
  if (killed_ || completed_) return;
  if (complete) {
    Complete();
    return;
  }
  killed_ = true;
  Call(onKill_, "WhenKilled");
}

void Tween::Complete() {
  if (killed_ || completed_) return;
  // An endless tween has no end to jump to, so the loop in progress becomes its last: with two
  // loops behind it, loops_ becomes 3.
  if (loops_ < 0) loops_ = std::max(1, completedLoops_ + 1);
  GotoTime(std::max(elapsed_, TotalMicros()));
  completed_ = true;
}

template <class T>
T ValueTween<T>::Lerp(const T& a, const T& b, float e) {
  if constexpr (std::is_same_v<T, int64_t>) {
    // Rounded to the nearest whole number: from 0 to 10 at 0.25 gives 2.5, stored as 3.
    return a + static_cast<int64_t>(std::llround(static_cast<double>(b - a) * e));
  } else if constexpr (std::is_same_v<T, Color>) {
    return Color{a.r + (b.r - a.r) * e, a.g + (b.g - a.g) * e, a.b + (b.b - a.b) * e, a.a + (b.a - a.a) * e};
  } else if constexpr (std::is_same_v<T, double>) {
    return a + (b - a) * static_cast<double>(e);
  } else {
    return a + (b - a) * e;
  }
}

template class ValueTween<float>;
template class ValueTween<double>;
template class ValueTween<int64_t>;
template class ValueTween<Vector2>;
template class ValueTween<Vector3>;
template class ValueTween<Color>;

PunchTween::PunchTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch,
                       float duration, int vibrato, float elasticity)
    : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)) {
  ease_ = Ease::Linear;
  elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  // At least two swings: one out, one back. A vibrato of 8 over 0.5 s gives 4, with lengths 1, 2,
  // 3 and 4 of a total of 10. They end at 0.1, 0.3, 0.6 and 1, with strengths 1, 0.75 and 0.5
  // before the last returns to zero.
  const int swings = std::max(2, static_cast<int>(vibrato * duration));
  // Later swings last longer; their lengths grow with their number.
  float total = 0;
  std::vector<float> lengths(swings);
  for (int i = 0; i < swings; ++i) total += lengths[i] = static_cast<float>(i + 1);
  float at = 0;
  for (int i = 0; i < swings; ++i) {
    at += lengths[i] / total;
    ends_.push_back(i == swings - 1 ? 1.0f : at);
    const float strength = 1.0f - static_cast<float>(i) / swings;  // weaker each time
    if (i == swings - 1)
      offsets_.push_back({});
    else if (i % 2 == 0)
      offsets_.push_back(punch * strength);
    else
      offsets_.push_back(punch * (-strength * elasticity));
  }
}

void PunchTween::Begin() { start_ = getter_(); }

void PunchTween::Apply(float e) {
  if (e >= 1) {
    setter_(start_);  // exactly where it began
    return;
  }
  size_t i = 0;
  while (i + 1 < ends_.size() && e > ends_[i]) ++i;
  // In the example of four swings, e = 0.2 lies halfway through swing 1 (0.1 to 0.3) and eases
  // from the offset of swing 0 to that of swing 1.
  const float from = i == 0 ? 0 : ends_[i - 1];
  const float span = ends_[i] - from;
  const float local = span > 0 ? std::clamp((e - from) / span, 0.0f, 1.0f) : 1.0f;
  const Vector3 a = i == 0 ? Vector3{} : offsets_[i - 1];
  const Vector3 b = offsets_[i];
  setter_(start_ + a + (b - a) * EaseValue(Ease::OutQuad, local));
}

void TweenChain::Place(int64_t at, TweenPtr tween) {
  if (!tween) return;
  // The chain drives the tween from here on; left in the runner, it would be stepped twice.
  TweenRunner::Get().Remove(tween.get());
  tween->nested_ = true;
  items_.push_back({at, tween});
  // The length is read once, here, so a delay or loop count must be set before placing.
  duration_ = std::max(duration_, at + tween->TotalMicros());
}

TweenChain& TweenChain::Append(TweenPtr tween) {
  lastStart_ = duration_;
  Place(duration_, std::move(tween));
  return *this;
}

TweenChain& TweenChain::AlongLast(TweenPtr tween) {
  Place(lastStart_, std::move(tween));
  return *this;
}

TweenChain& TweenChain::PlaceAt(float seconds, TweenPtr tween) {
  Place(Micros(seconds), std::move(tween));
  return *this;
}

TweenChain& TweenChain::AppendWait(float seconds) {
  lastStart_ = duration_;
  duration_ += Micros(seconds);
  return *this;
}

TweenChain& TweenChain::AppendCall(std::function<void()> fn) { return CallAt(duration_ / 1e6f, std::move(fn)); }

TweenChain& TweenChain::CallAt(float seconds, std::function<void()> fn) {
  // A tween of zero length ends on the first step at or past its time, which lets a plain call be
  // an item like the others.
  auto call = std::make_shared<ValueTween<float>>([] { return 0.0f; }, [](float) {}, 0.0f, 0.0f);
  call->OnComplete(std::move(fn));
  const int64_t at = Micros(seconds);
  call->nested_ = true;
  items_.push_back({at, call});
  duration_ = std::max(duration_, at);
  return *this;
}

void TweenChain::Apply(float e) {
  const auto now = static_cast<int64_t>(std::llround(static_cast<double>(e) * static_cast<double>(duration_)));
  // The copy lets a callback add items during the loop. Items that are already over return from
  // GotoTime at once.
  for (auto& item : std::vector<Item>(items_))
    if (now >= item.at) item.tween->GotoTime(now - item.at);
}

void TweenChain::BackToStart() {
  // killed_ is left alone, so an item that was killed stays out of later loops.
  for (auto& item : items_) {
    item.tween->started_ = false;
    item.tween->completed_ = false;
    item.tween->lastLoop_ = 0;
    item.tween->BackToStart();
  }
}

TweenPtr Tweens::Add(TweenPtr tween) {
  if (tween) TweenRunner::Get().Add(tween);
  return tween;
}

TweenChainPtr Tweens::NewChain() {
  auto s = std::make_shared<TweenChain>();
  // The chain is in the runner from here on, so fill it before the next pass steps it.
  Add(s);
  return s;
}

TweenPtr Tweens::CallAfter(float seconds, std::function<void()> fn) {
  // A tween with nothing to set serves as the timer. As fn is its OnComplete, killing the tween
  // without completing it cancels the call.
  auto t = To<float>([] { return 0.0f; }, [](float) {}, 1.0f, seconds);
  t->WithEase(Ease::Linear).OnComplete(std::move(fn));
  return t;
}

int Tweens::Kill(const Object* target, bool complete) {
  return TweenRunner::Get().ForTarget(target, [complete](Tween& t) { t.Kill(complete); });
}

int Tweens::KillById(std::string_view id, bool complete) {
  int n = 0;
  // Killing one tween may end others through its callbacks, so each is tested at its turn, on a
  // copy of the list.
  for (auto& t : TweenRunner::Get().Snapshot())
    if (t->id() == id && t->IsActive()) {
      t->Kill(complete);
      ++n;
    }
  return n;
}

int Tweens::KillAll(bool complete) {
  int n = 0;
  for (auto& t : TweenRunner::Get().Snapshot())
    if (t->IsActive()) {
      t->Kill(complete);
      ++n;
    }
  return n;
}

int Tweens::Pause(const Object* target) {
  return TweenRunner::Get().ForTarget(target, [](Tween& t) { t.Pause(); });
}

int Tweens::Play(const Object* target) {
  return TweenRunner::Get().ForTarget(target, [](Tween& t) { t.Play(); });
}

int Tweens::Complete(const Object* target) {
  return TweenRunner::Get().ForTarget(target, [](Tween& t) { t.Complete(); });
}

bool Tweens::HasTweens(const Object* target) {
  return TweenRunner::Get().ForTarget(target, [](Tween&) {}) > 0;
}

int Tweens::Count() { return TweenRunner::Get().Count(); }

void Tweens::Update() { TweenRunner::Get().Update(); }

}  // namespace engine
