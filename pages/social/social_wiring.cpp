#include "pages/social/social_wiring.h"

#include "pages/social/option_page.h"
#include "shell/ui/ui_seams.h"

void WireSocialPages() {
  // Client settings: loaded when the interface manager wakes.
  UISeams::loadStoredSettings = [] { OptionPage::InitAllValue(); };
}
