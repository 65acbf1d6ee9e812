#include "pages/social/option_page.h"

void OptionPage::InitAllValue() {
  // filled in by the page's own work
}

void OptionPage::AutoDrugCheck() {
  // filled in by the page's own work
}

void OptionPage::BindDrugSetting() {
  // filled in by the page's own work
}

void OptionPage::OpenDrugLayout(std::function<void(std::shared_ptr<LogicSer::Item>)>) {
  // filled in by the page's own work
}
