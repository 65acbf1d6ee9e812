#include "pages/character/item_sell.h"

bool ItemSell::autoCombine() {
  // filled in by the page's own work
  return false;
}

void ItemSell::autoCombine(bool) {
  // filled in by the page's own work
}
