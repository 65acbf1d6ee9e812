// Registers the small components of the foundation by name, so object templates can carry
// them ("RootMark", "GameObjectActiveListener", "AnimationHelper", "LoadHepler"). Called once
// from the logic module's entry.
#pragma once

void RegisterFoundationComponents();
