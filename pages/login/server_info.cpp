/*
 * Fills one server row: Show binds the row's nodes when needed, writes name, marker and badge, and
 * hands the state's word back for the caller's own use. The looks sit in a table indexed by the
 * state number, which keeps colour, mark and word of a state together.
 */
#include "pages/login/server_info.h"

#include <array>

#include "engine/core/engine_log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/host/utils_extend.h"

namespace {

struct StateLook {
  engine::Color badge;
  const char* mark;
  const char* word;
  const char* colour;
};

// By state 0 to 3.
constexpr std::array<StateLook, 4> kStates{{
    {{0, 1, 0, 1}, "畅", "正常", "green"},
    {{1, 0, 0, 1}, "火", "爆满", "red"},
    {{0.5f, 0.5f, 0.5f, 1}, "维", "维护", "gray"},
    {{1, 235.0f / 255, 4.0f / 255, 1}, "满", "拥挤", "yellow"},
}};

constexpr const char* kUnknownState = "维";

// Gives null both when the child is absent and when it carries no T; callers keep the null and
// skip that part when drawing.
template <class T>
T* Child(engine::Transform* row, const char* path) {
  engine::Transform* child = row->Find(path);
  T* found = child ? child->sceneObject()->GetComponent<T>() : nullptr;
  if (!found) engine::EngineLog::LogError(std::string("ServerInfo: the row has no ") + path + "; that part is left out");
  return found;
}

}  // namespace

void ServerInfo::init() {
  serverName = engine::Ref<engine::Text>(Child<engine::Text>(transform(), "name"));
  state = engine::Ref<engine::Image>(Child<engine::Image>(transform(), "state"));
  engine::Transform* marker = transform()->Find("last");
  if (!marker) engine::EngineLog::LogError("ServerInfo: the row has no last; that part is left out");
  last = engine::Ref<engine::SceneObject>(marker ? marker->sceneObject() : nullptr);
  // Set even when nodes were missing, so an incomplete row is logged once per binding and not at
  // every Show.
  load = true;
  boundTo_ = transform();
}

std::string ServerInfo::Show(const std::string& name, int32_t stateValue, bool lastPlayed) {
  if (!load || boundTo_ != transform()) init();
  if (engine::Text* text = serverName.get()) text->text = name;
  if (engine::SceneObject* marker = last.get()) marker->SetShown(lastPlayed);
  // Name and marker are already written here; a state of -1 or 4 ends before the badge. The lower
  // bound also keeps a negative number from becoming a huge index in the cast.
  if (stateValue < 0 || stateValue >= static_cast<int32_t>(kStates.size())) return kUnknownState;
  const StateLook& look = kStates[static_cast<size_t>(stateValue)];
  if (engine::Image* badge = state.get()) {
    badge->color = look.badge;
    engine::Transform* markNode = badge->transform()->Find("Text");
    if (auto* mark = markNode ? markNode->sceneObject()->GetComponent<engine::Text>() : nullptr) mark->text = look.mark;
  }
  return UtilsExtend::ColorText(look.word, look.colour);
}
