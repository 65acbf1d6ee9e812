/*
 * Translates the engine's platform kind into PlatForm; a kind without its own case counts as PC.
 */
#include "foundation/const.h"

#include "engine/platform/device_info.h"

PlatForm Const::GetCurPlatForm() {
  switch (engine::DeviceInfo::platform()) {
    case engine::PlatformKind::Iphone: return PlatForm::IOS;
    case engine::PlatformKind::Android: return PlatForm::Android;
    default: return PlatForm::PC;
  }
}
