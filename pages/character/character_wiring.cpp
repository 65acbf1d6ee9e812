#include "pages/character/character_wiring.h"

void WireCharacterPages() {
  // Each page adds its registrations and doors here.
}
