#include "pages/social/option_page.h"

void OptionPage::InitAllValue() {
  // filled in by the page's own work
}

void OptionPage::AutoDrugCheck() {
  // filled in by the page's own work
}

// BindDrugSetting, OpenDrugLayout and the page itself: option_page_view.cpp.
