#include "pages/social/social_wiring.h"

void WireSocialPages() {
  // Each page adds its registrations and doors here.
}
