// Registers the component types of the character and equipment pages that object templates name, and sets the
// doors through which code below them (connections, player model, interface framework) reaches
// them. Called once from ClientWiring::WireClient; calling it again is harmless. Main thread only.
#pragma once

void WireCharacterPages();
