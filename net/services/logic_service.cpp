#include "net/services/logic_service.h"

void LogicService::OnWake() { instance = engine::Ref<LogicService>(this); }

void LogicService::OnTeardown() {
  if (instance.get() == this) instance = engine::Ref<LogicService>();
}
