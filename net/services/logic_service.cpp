#include "net/services/logic_service.h"

void LogicService::Awake() { instance = engine::Ref<LogicService>(this); }

void LogicService::OnDestroy() {
  if (instance.get() == this) instance = engine::Ref<LogicService>();
}
