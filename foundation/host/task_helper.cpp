#include "foundation/host/task_helper.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/engine_log.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "foundation/host/process_state.h"

namespace {

struct RunnerState {
  int64_t key = 0;
  std::mutex queueMutex;
  std::deque<std::function<void()>> updateTask;
  std::mutex taskMutex;
  std::map<int64_t, TaskHelper::Cell> roundTask;  // by id, so the pass visits in creation order
  engine::Ref<TaskHelper> runner;  // the component that runs the pass (null once it is gone)
  std::vector<engine::Ref<engine::SoundPlayer>> sourceList;  // the audio-source pool, in creation order
};

RunnerState& State() {
  static RunnerState* s = new RunnerState();
  return *s;
}

// The runner-clock time `delayMills` from now. A delay too large for the clock stays in the
// future (a "never" delay must not wrap round to the past), and a delay that is not a number
// is none: the task is due at once.
int64_t DueAt(int64_t now, double delayMills) {
  if (std::isnan(delayMills)) return now;
  constexpr double kFar = 4e18;  // far beyond any uptime, and no overflow when added to it
  return now + std::llround(std::clamp(delayMills, -kFar, kFar));
}

TaskHelper::Cell AddCell(TaskHelper::Cell cell) {
  RunnerState& s = State();
  cell->uid = ++s.key;
  std::lock_guard lock(s.taskMutex);
  s.roundTask.emplace(cell->uid, cell);
  return cell;
}

void RemoveCell(int64_t uid) {
  RunnerState& s = State();
  std::lock_guard lock(s.taskMutex);
  s.roundTask.erase(uid);
}

bool TakeAction(std::function<void()>& out) {
  RunnerState& s = State();
  std::lock_guard lock(s.queueMutex);
  if (s.updateTask.empty()) return false;
  out = std::move(s.updateTask.front());
  s.updateTask.pop_front();
  return true;
}

}  // namespace

Door<void()> TaskHelper::escapeAction{"TaskHelper.escapeAction"};

namespace {
// Between tests every timed task and queued action goes (the back-key door is unset with the
// other doors).
const bool clearedBetweenTests = (ProcessState::Register([] { TaskHelper::ClearAll(); }), true);
}  // namespace

int64_t TaskHelper::NowMills() { return engine::Time::realtimeMicros() / 1000; }

TaskHelper::Cell TaskHelper::NewTask(float waitMills, std::function<void()> call) {
  auto cell = std::make_shared<GameTaskCell>();
  if (call) cell->call = [c = std::move(call)](GameTaskCell&) { c(); };
  cell->lastInvokeMills = DueAt(NowMills(), waitMills);
  return AddCell(std::move(cell));
}

TaskHelper::Cell TaskHelper::NewRoundTask(float gap, std::function<void(GameTaskCell&)> call) {
  auto cell = std::make_shared<GameTaskCell>();
  cell->call = std::move(call);
  cell->roundTask = true;
  cell->invokeGap = gap / 1000.0f;
  cell->lastInvokeMills = DueAt(NowMills(), gap);
  return AddCell(std::move(cell));
}

void TaskHelper::NewTask(std::function<void()> call) {
  RunnerState& s = State();
  std::lock_guard lock(s.queueMutex);
  s.updateTask.push_back(std::move(call));
}

void TaskHelper::FramePass() {
  RunnerState& s = State();
  // 1. Queued actions, including those queued while draining. No lock is held while one runs.
  std::function<void()> action;
  while (TakeAction(action)) {
    if (!action) continue;
    try {
      action();
    } catch (...) {
      engine::EngineLog::LogException("TaskHelper: queued action", std::current_exception());
    }
  }
  // 2. Timed tasks in creation order. Ids are handed out in order, so those above the last id
  // at the start were made during the pass and wait for the next one. Only a task that ends or
  // runs is taken out of the table; no lock is held while one runs, and the clock is read again
  // after each run.
  const int64_t lastId = s.key;
  int64_t nextId = 0;
  int64_t now = NowMills();
  for (;;) {
    Cell cell;
    {
      std::lock_guard lock(s.taskMutex);
      auto it = s.roundTask.lower_bound(nextId);
      while (it != s.roundTask.end() && it->first <= lastId && !it->second->end && now < it->second->lastInvokeMills)
        ++it;
      if (it == s.roundTask.end() || it->first > lastId) break;
      nextId = it->first + 1;
      if (it->second->end) {
        s.roundTask.erase(it);
        continue;
      }
      cell = it->second;
    }
    try {
      if (cell->call) cell->call(*cell);
    } catch (...) {
      engine::EngineLog::LogException("TaskHelper: task " + std::to_string(cell->uid),
                                  std::current_exception());
    }
    now = NowMills();
    if (cell->roundTask)
      cell->lastInvokeMills = DueAt(now, static_cast<double>(cell->invokeGap) * 1000.0);
    else
      RemoveCell(cell->uid);
  }
  // 3. The back key, sampled as held.
  if (escapeAction.IsSet() && engine::Input::IsHeld(engine::InputKey::Escape)) {
    auto escape = escapeAction.function();  // the action may replace itself
    try {
      escape();
    } catch (...) {
      engine::EngineLog::LogException("TaskHelper: back-key action", std::current_exception());
    }
  }
}

engine::SoundPlayer* TaskHelper::GetAudioSource() {
  RunnerState& s = State();
  engine::SoundPlayer* source = nullptr;
  for (auto& ref : s.sourceList) {
    if (ref && !ref->isPlaying()) {
      source = ref.get();
      break;
    }
  }
  if (!source) {
    if (!s.runner) {
      engine::EngineLog::LogError("TaskHelper: no runner to carry sound players");
      return nullptr;
    }
    std::erase_if(s.sourceList, [](const auto& ref) { return !ref; });
    source = s.runner->sceneObject()->AddComponent<engine::SoundPlayer>();
    s.sourceList.emplace_back(source);
  }
  source->playOnWake = false;
  source->loop = false;
  return source;
}

int TaskHelper::liveTaskCount() {
  RunnerState& s = State();
  std::lock_guard lock(s.taskMutex);
  return static_cast<int>(s.roundTask.size());
}

int TaskHelper::queuedActionCount() {
  RunnerState& s = State();
  std::lock_guard lock(s.queueMutex);
  return static_cast<int>(s.updateTask.size());
}

int64_t TaskHelper::lastTaskId() { return State().key; }

void TaskHelper::ClearAll() {
  RunnerState& s = State();
  {
    std::lock_guard lock(s.queueMutex);
    s.updateTask.clear();
  }
  std::lock_guard lock(s.taskMutex);
  s.roundTask.clear();
}

void TaskHelper::OnWake() {
  RunnerState& s = State();
  if (s.runner && s.runner.get() != this) {
    engine::EngineLog::LogWarning("TaskHelper: a runner exists already; this one stays idle");
    return;
  }
  s.runner = this;
  // Like a per-frame update, the pass runs while the component is active and enabled.
  hookId_ = engine::Engine::Get().AddEndOfFrameHook([] {
    RunnerState& state = State();
    if (state.runner && state.runner->isLive()) FramePass();
  });
}

void TaskHelper::OnTeardown() {
  RunnerState& s = State();
  if (s.runner.get() != this) return;
  s.runner = nullptr;
  if (auto* e = engine::Engine::Current()) e->RemoveEndOfFrameHook(hookId_);
}
