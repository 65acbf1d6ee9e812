#pragma once

// Every message and record of the game server (namespace LogicSer), with its message ids.
#include "protocol/logic/account.h"
#include "protocol/logic/activities.h"
#include "protocol/logic/battle.h"
#include "protocol/logic/guild.h"
#include "protocol/logic/items.h"
#include "protocol/logic/mail.h"
#include "protocol/logic/mining.h"
#include "protocol/logic/movement.h"
#include "protocol/logic/msg_id.h"
#include "protocol/logic/shop.h"
#include "protocol/logic/skills.h"
#include "protocol/shared/account_info.h"
#include "protocol/shared/item.h"
