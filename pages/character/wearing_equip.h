// The worn-equipment panel (tab "roleWearing" of the role window): the worn pieces on a figure of
// slot images with take-off, and the time left of the experience bonus and the month card. The
// role window holds it; it redraws itself each time it is shown. Main thread only.
#pragma once

#include "engine/core/behaviour.h"

class WearingEquip : public engine::BehaviourComponent {};
