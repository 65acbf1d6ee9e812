// The console's hands on the world view, added to every console while the world view is up:
// "tapmap X Y" taps the map where the server's cell (X, Y) is drawn, "taprole NAME[#N]" taps
// the N-th role of that name (as its notice and the tree show it; the first without #N). Both
// tap as a finger does, at the screen point through the main camera, and only what is on the
// screen and not covered (else "blocked by PATH", as "click" answers). Main thread only.
#pragma once

namespace WorldConsole {

// Adds the commands once (the world view comes up); later calls change nothing.
void Add();
// Takes them away again (the world view goes).
void Remove();

}  // namespace WorldConsole
