// Registers the components of the game screen's bars for object templates: "TopUI" (the top
// status bar) and "Broadcast" (the marquee, with its fields "Alpha" and "Speed"). Called once
// from the client's wiring (and by tests).
#pragma once

void RegisterHudComponents();
