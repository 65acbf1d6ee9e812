// A package that passed its download checks (CRC, hash, structure) but that the client cannot
// use: an asset its reader refuses (a page template nested too deep, a damaged entry), or a
// logic module whose signature does not match. Every such package goes through Report, which
// removes its copies from the package cache, so that the next request fetches it anew, and,
// once the game scene runs, takes the player back to the update screen: the first scene is
// loaded again, and its update screen opens with the download-failure dialog; the retry runs
// the update again (the package, no longer cached, is downloaded again), the quit ends the
// application. A page-less game scene is never left running.
//
// While the first scene is up a refusal is not taken anywhere: the update that runs there
// reports its own failures on its dialog, and fetches a package that is no longer cached.
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/host/process_state.h"
#include "shell/host/script_api.h"

namespace ScriptHost {

class QUORIN_SCRIPT_API PackageRefusal {
 public:
  // Logs the refusal, removes every cached copy of the package and, when the active scene is
  // not the first one (and the first scene is registered), asks for the first scene at the end
  // of the frame, keeping the reason for the update screen. Refusals that come while the
  // player is already on the way back only remove their cached copies.
  static void Report(std::string_view package, std::string_view reason);
  // The refusal that sent the player back, once: the update screen takes it when it starts.
  static std::optional<std::string> Take();
  // Whether the player is on the way back to the update screen (a refusal not yet taken).
  static bool Pending() { return pending_.has_value(); }

 private:
  // Defined in the host only: the module must see the host's one refusal.
  static std::optional<std::string> pending_;
  // Put back to its starting value for every test (ProcessState::Reset).
  static const ProcessState::Kept<std::optional<std::string>> kept_;
};

}  // namespace ScriptHost
