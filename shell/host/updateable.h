// The component on the persistent object "Updateable" that the start-up loader makes at the end
// of start-up: it runs routines across frames independently of any scene. Main thread only.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "engine/core/object.h"
#include "foundation/host/process_state.h"
#include "shell/host/script_api.h"

namespace ScriptHost {

class QUORIN_SCRIPT_API Updateable : public engine::BehaviourComponent {
 public:
  static constexpr const char* kObjectName = "Updateable";

  // Destroys an active object named "Updateable" at once when there is one, then makes a new
  // one with this component, kept across scene loads; there is never more than one.
  static void Attach();
  // The live component, or null before Attach (and once its object is gone).
  static Updateable* Singleton();

  // Starts the routine on the live component. TypeInitializationError naming "Updateable" when
  // there is none.
  static engine::RoutineHandle RunRoutine(engine::FrameRoutine routine);
  // Stops that routine; the same error when there is no live component.
  static void CloseRoutine(const engine::RoutineHandle& handle);

 private:
  static Updateable& Require();
  // Defined in the host only: the module must see the host's one singleton.
  static engine::Ref<Updateable> mSingleton;
  // Put back to its starting value for every test (ProcessState::Reset).
  static const ProcessState::Kept<engine::Ref<Updateable>> kept_;
};

}  // namespace ScriptHost
