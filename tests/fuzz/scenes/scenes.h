// What the fuzz targets that apply server messages to the running client share: the live game
// scene, and the ids of a connection that reach a handler there.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/page/page_harness.h"

namespace Fuzz {

// The live game scene: the page harness (its data folder in the target's scratch folder) with an
// existing role entered as the game server answers it, every main page made and each shown once,
// the battle page on top. Made at the first call, once per process (the drivers end without
// destructors). beforeEntry runs on the first call once the game
// connection's owner stands (on the object "NetServices") and before the game login is answered,
// so that a target can add what must be there when the role comes in (the chat connection's
// owner, for one). Fails the target when the role did not enter.
harness::PageHarness& LiveGame(const std::function<void(engine::SceneObject& owners)>& beforeEntry = {});

// The ids of the messages the server sends on the connection (the common protocol's left out:
// its error push has a target of its own) that reach a handler of the scene as it stands: each
// is delivered once with an empty body, and those that the connection drops unread (no handler,
// or a reply nothing waits for) are left out. In registration order.
std::vector<int32_t> HandledIds(harness::PageHarness& h, Protocol::Connection connection);

// Closes the windows left open (by their confirm or no button, or their mask), forgets what the
// harness has seen, sent and logged, and runs a second of frames: called now and then, it keeps
// a long run's scene the size of a game.
void Tidy(harness::PageHarness& h);

}  // namespace Fuzz
