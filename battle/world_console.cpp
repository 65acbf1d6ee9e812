/*
 * Turns two typed commands into taps at screen points. TapMap and TapRole parse their arguments,
 * find the target in the world view and have OnScreen project its position; Tap then checks for
 * anything covering the target and sends the click through the event router. Each step that fails
 * answers on the output stream and ends the command. Add and Remove share g_added, which holds the
 * command ids and also tells whether the commands are registered.
 */
#include "battle/world_console.h"

#include <charconv>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "battle/battle_instance.h"
#include "battle/role.h"
#include "engine/core/console_presenter.h"
#include "engine/core/event_router.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/world/camera.h"
#include "foundation/host/process_state.h"

namespace {

using engine::ConsolePresenter;

// The ids of the commands added; a test's reset takes them away with the view it made.
std::vector<int> g_added;
// The comma expression exists to run the registration during static initialisation; the value
// itself carries no information.
const bool g_removedBetweenTests = (ProcessState::Register([] { WorldConsole::Remove(); }), true);

// Runs of blanks yield no empty words: " 12\t-5 " gives "12" and "-5", and a blank line gives
// none. The results are views into the caller's text and must not outlive it.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> out;
  while (true) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return out;
    text.remove_prefix(start);
    const size_t end = text.find_first_of(" \t");
    out.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return out;
    text.remove_prefix(end);
  }
}

// The whole word has to be a number in range: "12x" stops early, "+5" is not accepted by
// from_chars, and 3000000000 overflows. All of them give none.
std::optional<int32_t> Number(std::string_view word) {
  int32_t n = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), n);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return n;
}

// The screen point of a world point through the main camera, or none when it lies off the screen
// (a finger cannot land there).
std::optional<engine::Vector2> OnScreen(engine::Vector3 world) {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return std::nullopt;
  const engine::Vector3 s = camera->WorldToScreen(world);
  // Written as a negated conjunction so that a NaN coordinate, which fails every comparison, also
  // counts as off the screen.
  if (!(s.x >= 0 && s.y >= 0 && s.x <= static_cast<float>(camera->pixelWidth()) &&
        s.y <= static_cast<float>(camera->pixelHeight())))
    return std::nullopt;
  return engine::Vector2{s.x, s.y};
}

// A tap on target at the screen point, unless something covers target.
void Tap(engine::SceneObject& target, engine::Vector2 at, std::ostream& out) {
  if (ConsolePresenter::Blocked(target, out)) return;
  out << (engine::EventRouter::Click(&target, at) ? "tapped\n" : "not tapped\n");
}

void TapMap(const ConsolePresenter&, std::string_view args, std::ostream& out) {
  const std::vector<std::string_view> words = Words(args);
  // Any word count but two leaves both values empty, so "3" and "3 4 5" end at the usage line.
  const std::optional<int32_t> x = words.size() == 2 ? Number(words[0]) : std::nullopt;
  const std::optional<int32_t> y = words.size() == 2 ? Number(words[1]) : std::nullopt;
  if (!x || !y) {
    out << "tapmap: give the cell as X Y\n";
    return;
  }
  BattleInstance* view = BattleInstance::GetBattleInstance();
  engine::Transform* canvas = view ? view->rolePoolCanvas.get() : nullptr;
  engine::Transform* layer = canvas ? canvas->Find("eventLayer") : nullptr;
  // A layer is found only through a view, so once it is non-null the view may be dereferenced.
  if (!layer || !view->curMapInstance) {
    out << "not tapped: no map is shown\n";
    return;
  }
  // GetPostionByXY takes the server's y, flips it to the tile row and answers in canvas space; the
  // camera needs world space, hence LocalToWorld.
  const std::optional<engine::Vector2> at = OnScreen(canvas->LocalToWorld(view->GetPostionByXY(*x, *y)));
  if (!at) {
    out << "not tapped: (" << *x << ", " << *y << ") is off the screen\n";
    return;
  }
  Tap(*layer->sceneObject(), *at, out);
}

// The N-th live role view named `name`, in the order the tree shows them.
Game::Role* RoleNamed(BattleInstance& view, std::string_view name, int32_t n) {
  engine::Transform* canvas = view.rolePoolCanvas.get();
  if (!canvas) return nullptr;
  for (engine::Transform* child : canvas->children()) {
    auto* role = child->sceneObject()->GetComponent<Game::Role>();
    // The role map must still hold this very view under its uid, so a view that has been replaced
    // or dropped does not use up a number.
    if (!role || !child->sceneObject()->shownInTree() || role->battleRoleUid == 0 ||
        view.FindRoleInMap(role->battleRoleUid) != role || role->ShownName() != name)
      continue;
    // The count falls only on a match: with n = 2 the first match is passed over and the second
    // returned.
    if (--n == 0) return role;
  }
  return nullptr;
}

void TapRole(const ConsolePresenter&, std::string_view args, std::ostream& out) {
  // Only the ends are trimmed, because a name may have blanks inside it.
  const size_t last = args.find_last_not_of(" \t");
  const size_t first = args.find_first_not_of(" \t");
  const std::string_view name = last == std::string_view::npos ? std::string_view{} : args.substr(first, last - first + 1);
  if (name.empty()) {
    out << "taprole: give a role's name\n";
    return;
  }
  BattleInstance* view = BattleInstance::GetBattleInstance();
  if (!view) {
    out << "not tapped: no map is shown\n";
    return;
  }
  // The whole text first (a name may hold a "#"), then "NAME#N".
  Game::Role* role = RoleNamed(*view, name, 1);
  // For "A#B#2" the full text is tried first, then the second role named "A#B", as the last "#"
  // splits it. A suffix that is no number, or is below 1, leaves the role unfound.
  if (!role)
    if (const size_t hash = name.rfind('#'); hash != std::string_view::npos)
      if (const std::optional<int32_t> n = Number(name.substr(hash + 1)); n && *n >= 1)
        role = RoleNamed(*view, name.substr(0, hash), *n);
  if (!role) {
    out << "not tapped: no role " << ConsolePresenter::Escaped(name) << " on the map\n";
    return;
  }
  engine::Image* tapImage = role->bgImage.get();
  const std::optional<engine::Vector2> at = tapImage ? OnScreen(tapImage->transform()->position()) : std::nullopt;
  if (!at) {
    out << "not tapped: " << ConsolePresenter::Escaped(name) << " is off the screen\n";
    return;
  }
  // A page over the whole map covers every role on it, whatever order the roles are drawn in.
  engine::Transform* layer = view->rolePoolCanvas ? view->rolePoolCanvas->Find("eventLayer") : nullptr;
  if (layer && ConsolePresenter::Blocked(*layer->sceneObject(), out)) return;
  Tap(*tapImage->sceneObject(), *at, out);
}

}  // namespace

namespace WorldConsole {

void Add() {
  if (!g_added.empty()) return;
  g_added.push_back(ConsolePresenter::AddSharedCommand(
      "tapmap", "tapmap <x> <y>: tap the map at a cell (the positions battle lines give)", TapMap));
  g_added.push_back(ConsolePresenter::AddSharedCommand(
      "taprole", "taprole <name>[#n]: tap a role on the map by the name its battle line or tree shows", TapRole));
}

void Remove() {
  // The list must be emptied after the removal, or the next Add would take the commands for
  // registered and do nothing.
  for (int id : g_added) ConsolePresenter::RemoveSharedCommand(id);
  g_added.clear();
}

}  // namespace WorldConsole
