#include "foundation/const.h"

#include "engine/platform/device_info.h"

PlatForm Const::GetCurPlatForm() {
  switch (engine::DeviceInfo::platform()) {
    case engine::RuntimePlatform::IPhonePlayer: return PlatForm::IOS;
    case engine::RuntimePlatform::Android: return PlatForm::Android;
    default: return PlatForm::PC;
  }
}
