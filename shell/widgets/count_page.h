// The shared quantity picker: before a page uses, sells or buys several of one thing it asks
// how many, from 1 to a maximum. A page calls OpenCountPage with the action to run on the chosen
// count; with a maximum of 1 the action runs at once and nothing shows.
//
// The component sits on the node "countPage" of the interface root "ROOT": the interface
// manager shows that node once when it wakes, so that the picker binds its controls and hides
// itself again. Below it: "bg" (the dark background, a click closes without a count), "page"
// with "num" (the field), "plus" and "less" (hold buttons: the step grows by one at every
// repeat, so a long hold moves by 1, 2, 3, ... about ten times a second) and "btn" (confirm).
//
// Counts are whole numbers from 1 to the maximum, and the maximum is at most the largest 32-bit
// count, since the requests the count goes into carry 32-bit counts. Opening posts a "count"
// notice with the range and the paths of the controls. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/text_input.h"
#include "foundation/host/process_state.h"

class CountPage : public engine::BehaviourComponent {
 public:
  using Action = std::function<void(int64_t count)>;

  static constexpr const char* kNoticeKind = "count";
  // The hold buttons' repeat gap.
  static constexpr int kPressGapMills = 100;
  // The largest count a request can carry.
  static constexpr int64_t kMaxCount = std::numeric_limits<int32_t>::max();

  // The picker, set when it wakes.
  static inline engine::Ref<CountPage> instance;

  // Asks for a count from 1 to maxVal, starting at cur (brought into that range). A maximum of 1
  // runs the action with 1 at once; a maximum of 0 or less has nothing to count and runs nothing
  // (logged), and so does a call before the picker exists.
  static void OpenCountPage(Action action, int64_t cur, int64_t maxVal);

  CountPage() = default;
  // A copy binds its own controls when it wakes.
  CountPage(const CountPage& other) : engine::BehaviourComponent(other) {}
  CountPage& operator=(const CountPage&) = delete;

  int64_t maxNum = 0;
  int64_t minNum = 1;
  int64_t curNum = 1;
  Action btnEvent;
  engine::Ref<engine::TextInput> numText;  // "page/num"
  // The step of the hold buttons, back to 1 when one is let go.
  int64_t step = 1;

  void OnWake() override;
  void OnTeardown() override;

 private:
  void Show(Action action, int64_t cur, int64_t maxVal);
  void ShowNum();
  void Plus();
  void Less();
  void Confirm();
  // The typed text as a count of the range (1 for text that is no number).
  void EditEnded(const std::string& typed);
  // Put back to their starting values for every test (ProcessState::Reset).
  static inline const ProcessState::Kept kept_{instance};
};
