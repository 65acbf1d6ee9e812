// The record view of the scripted server peer moved to tools/peer, where the development servers
// share it; this header keeps the test rig's include path.
#pragma once

#include "tools/peer/record_peer.h"
