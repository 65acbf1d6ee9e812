#include "pages/character/role_package.h"

void RolePackage::Show() {
  // filled in by the page's own work
}

std::vector<LogicSer::EquipIndex> RolePackage::getItemWearingIndex(const LogicSer::Item&) {
  // filled in by the page's own work
  return {};
}

void RolePackage::UseItemFlash(const LogicSer::Item&, int64_t) {
  // filled in by the page's own work
}

void RolePackage::onekeyComineFunction(bool) {
  // filled in by the page's own work
}

void RolePackage::BindOnekeyCombine() {
  // filled in by the page's own work
}
