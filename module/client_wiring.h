// Joins the parts of the logic module that are built apart: registers every component type the
// object templates name, and points the doors of the player model, the item slot, the ads, the
// interface framework and its game entry at the real parts (the game scene then carries the
// owners of the login and chat connections). Called once by the logic module's entry before the
// first scene is built (and by the page tests' harness). Calling it again is harmless.
// Main thread only.
#pragma once

#include "shell/host/script_types.h"

namespace ClientWiring {

void WireClient();

// The root object of the game scene that carries the owners of the login and chat connections.
inline constexpr const char* kConnectionOwners = "NetServices";

// The shipped module's types that the host reaches by name: the update screen
// "ScriptHost.HotUpdate" and the game scene's interface manager "UIManager", both engine
// components of the module that the start-up scenes' carriers attach. Runs WireClient first.
void RegisterClientTypes(ScriptHost::ScriptTypes& types);

// Everything the shipped module registers: the host's by-name types (ScriptHost::
// RegisterModuleTypes), then RegisterClientTypes. The module's entry function runs it, and so do
// the page tests over a linked module.
void RegisterShippedModule(ScriptHost::ScriptTypes& types);
// The shipped module's entry function, for programs that link the module
// (ScriptHost::ScriptDomain::UseLinkedModule).
int EnterShippedModule(ScriptHost::ScriptTypes* types);

}  // namespace ClientWiring
