#include "battle/town_page.h"

void TownPage::OnWake() {
  instance = engine::Ref<TownPage>(this);
  // filled in by the page's own work
}

void TownPage::OnTeardown() {
  if (instance.get() == this) instance = engine::Ref<TownPage>();
}
