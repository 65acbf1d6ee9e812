// Sequential loading queues: jobs run one after the other inside one routine, with a progress
// report after each. A job is a routine that a handler makes from its item; it hands its result
// back through a result callback (never, once, or with an absent result — the result type's
// default value, so use a nullable type such as a shared pointer).
// A queue must outlive its running Handle routine. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/routine.h"

namespace ScriptHost {

// The progress record of one run; the same object goes to every report of the run.
struct LoadingItem {
  int32_t Index = 0;      // jobs finished before the reported one
  int32_t Length = 0;     // jobs queued when the run started
  int64_t Rate = 0;       // the reported job's size counter
  int64_t TotalRate = 0;  // sum of the counters of the jobs queued at the start
};

template <class TItem, class TResult>
using OnHandle = std::function<engine::FrameRoutine(TItem, std::function<void(TResult)>)>;

template <class TItem, class TResult>
class CustomLoading {
 public:
  using Handler = ScriptHost::OnHandle<TItem, TResult>;
  using SizeCounter = std::function<int64_t()>;

  struct QueueItem {
    TItem value;
    Handler OnHandle;
    SizeCounter Counter;
  };

  std::function<void(const TItem&, const TResult&, LoadingItem&)> OnUpdate;
  // Once at the end of a run in which every job queued at its start was reported.
  std::function<void()> OnComplete;
  // With the number of jobs still waiting, when cancelled.
  std::function<void(int64_t)> OnCancel;

  void AddItem(TItem item, Handler handler, SizeCounter counter) {
    mQueue.push_back(QueueItem{std::move(item), std::move(handler), std::move(counter)});
  }
  size_t Count() const { return mQueue.size(); }

  // Runs the queued jobs, and any added meanwhile, until the queue is empty. Jobs added during
  // the run are not counted in Length or TotalRate, and their reports keep the run from
  // completing.
  engine::FrameRoutine Handle() {
    const auto expected = static_cast<int32_t>(mQueue.size());
    LoadingItem progress;
    progress.Length = expected;
    for (const QueueItem& q : mQueue) progress.TotalRate += q.Counter ? q.Counter() : 0;
    while (!mQueue.empty()) {
      QueueItem job = std::move(mQueue.front());
      mQueue.pop_front();
      // Shared, so that a handler calling back late finds its slot alive.
      auto result = std::make_shared<TResult>();
      if (job.OnHandle) {
        // Built before the co_await: g++ 12 mishandles non-trivial temporaries inside one.
        std::function<void(TResult)> store = [result](TResult r) { *result = std::move(r); };
        engine::FrameRoutine routine = job.OnHandle(job.value, store);
        co_await std::move(routine);
      } else {
        co_await engine::NextFrame{};
      }
      progress.Rate = job.Counter ? job.Counter() : 0;
      if (auto update = OnUpdate) update(job.value, *result, progress);
      ++progress.Index;
    }
    if (progress.Index == expected)
      if (auto complete = OnComplete) complete();
  }

  // Stops the queue: clears OnComplete and OnUpdate, tells OnCancel how many jobs were still
  // waiting, empties the queue and clears OnCancel. A running job finishes unreported.
  void Cancel() {
    OnComplete = nullptr;
    OnUpdate = nullptr;
    if (auto cancel = OnCancel) cancel(static_cast<int64_t>(mQueue.size()));
    mQueue.clear();
    OnCancel = nullptr;
  }

 private:
  std::deque<QueueItem> mQueue;
};

// A queue whose jobs share one handler: the one set when a job is added.
template <class TItem, class TResult>
class FixedLoading {
 public:
  using Handler = typename CustomLoading<TItem, TResult>::Handler;

  FixedLoading() = default;
  FixedLoading(const FixedLoading&) = delete;
  FixedLoading& operator=(const FixedLoading&) = delete;

  CustomLoading<TItem, TResult> mCustomLoading;
  Handler OnHandle;
  // The inner queue's callbacks.
  decltype(mCustomLoading.OnUpdate)& OnUpdate{mCustomLoading.OnUpdate};
  decltype(mCustomLoading.OnComplete)& OnComplete{mCustomLoading.OnComplete};
  decltype(mCustomLoading.OnCancel)& OnCancel{mCustomLoading.OnCancel};

  // A job with the handler set now; setting OnHandle later does not change it.
  void AddItem(TItem item, typename CustomLoading<TItem, TResult>::SizeCounter counter) {
    mCustomLoading.AddItem(std::move(item), OnHandle, std::move(counter));
  }
  engine::FrameRoutine Handle() {
    engine::FrameRoutine inner = mCustomLoading.Handle();  // built before the co_await (g++ 12)
    co_await std::move(inner);
  }
  void Cancel() { mCustomLoading.Cancel(); }
};

}  // namespace ScriptHost
