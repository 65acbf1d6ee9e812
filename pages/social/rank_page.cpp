#include "pages/social/rank_page.h"

RankContent* RankPage::OpenConetent() {
  // filled in by the page's own work
  return nullptr;
}
