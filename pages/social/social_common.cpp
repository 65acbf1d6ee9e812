#include "pages/social/social_common.h"

#include "engine/core/engine_log.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "foundation/utils.h"
#include "net/services/logic_service.h"

namespace SocialPages {

SocketTcp* GameNet(std::string_view what) {
  LogicService* service = LogicService::GetInstance();
  if (!service || !service->net) {
    engine::EngineLog::LogError("no game connection for " + std::string(what));
    return nullptr;
  }
  return service->net.get();
}

void SetShown(engine::Transform* node, bool on) {
  if (node) node->gameObject()->SetActive(on);
}

void SetShown(engine::Transform* parent, std::string_view path, bool on) {
  if (!parent) return;
  SetShown(Utils::Find<engine::Transform>(parent, path), on);
}

void SetText(engine::Transform* parent, std::string_view path, const std::string& text) {
  if (!parent) return;
  engine::Transform* child = Utils::Find<engine::Transform>(parent, path);
  if (!child) return;
  auto* label = child->gameObject()->GetComponent<engine::Text>();
  if (!label) {
    engine::EngineLog::LogError(child->gameObject()->Path() + " has no text");
    return;
  }
  label->text = text;
}

std::string Format(std::string pattern, const std::string& value) {
  const size_t at = pattern.find("{0}");
  if (at != std::string::npos) pattern.replace(at, 3, value);
  return pattern;
}

void HideChildren(engine::Transform* node) {
  if (!node) return;
  for (engine::Transform* child : node->children()) child->gameObject()->SetActive(false);
}

}  // namespace SocialPages
