// The main-thread task runner: once per frame, after every component's Update and AfterUpdate, it
// runs the actions queued from any thread, then the timed one-shot and repeating tasks that have
// come due, then the back-key action while the back key is held.
//
// Timing runs on the engine's real time since start-up (the manual clock in tests), kept in
// 64-bit milliseconds so days of uptime lose no precision. A delay is a lower bound: a task
// runs at the first pass at or after its due time, at most once per pass. A repeating task's
// next due time is measured from the end of its run; missed periods are not caught up. A task
// created during the pass (by a task's callback) is first considered at the next pass.
//
// All state is class-level, so tasks can be created before the component exists; they run once
// a TaskHelper component (while active and enabled, or a direct call of FramePass) runs the
// pass. Only NewTask(action) may be called from other threads; everything else belongs to the
// main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/world/sound_player.h"
#include "foundation/host/door.h"

class TaskHelper : public engine::BehaviourComponent {
 public:
  // One timed task. Callers keep the handle and may change invokeGap (from the task's own
  // callback: the new period applies from that run on) or end it.
  class GameTaskCell {
   public:
    std::function<void(GameTaskCell&)> call;
    // The next due time, in milliseconds of the runner clock.
    int64_t lastInvokeMills = 0;
    // The repeat period in seconds (0 for one-shot tasks).
    float invokeGap = 0;
    // Set to end the task: the runner drops it at its next visit without running it.
    bool end = false;
    bool roundTask = false;
    int64_t uid = 0;

    void Cancel() { end = true; }
  };
  using Cell = std::shared_ptr<GameTaskCell>;

  // One-shot task running `call` once, `waitMills` milliseconds from now (at the earliest).
  static Cell NewTask(float waitMills, std::function<void()> call);
  // Repeating task: first run one period from now, then one period after the end of each run.
  static Cell NewRoundTask(float gap, std::function<void(GameTaskCell&)> call);
  // Queues `call` for the next pass. Safe from any thread; the action runs once on the main
  // thread. An action queued while the queue is being drained runs in the same drain.
  static void NewTask(std::function<void()> call);

  // The first pooled sound player that is not playing, else a new one on the runner's object
  // (null, with a logged error, while no runner exists). Play-on-awake and looping are off; the
  // caller sets the clip and plays it.
  static engine::SoundPlayer* GetAudioSource();

  // The back-key action of the interface built above the runner (the interface manager sets it
  // when it wakes and unsets it when it goes; it throttles the action itself): run every frame
  // while the back key (Escape) is held. Unset, the back key does nothing. Defined in the host
  // half, so that the module sets the one the runner reads.
  static Door<void()> escapeAction;

  // The pass (the component runs it at the end of each frame). A failing action, task or
  // back-key action is logged with what failed and the pass goes on; a one-shot task that
  // failed is dropped, a repeating one keeps its schedule.
  static void FramePass();

  // The runner clock: milliseconds of real time since start-up.
  static int64_t NowMills();
  static int liveTaskCount();
  static int queuedActionCount();
  static int64_t lastTaskId();
  // Drops every timed task and queued action (shutdown, and between tests); ids go on counting.
  static void ClearAll();

  void OnWake() override;
  void OnTeardown() override;

 private:
  int hookId_ = 0;
};
