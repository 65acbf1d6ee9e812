/*
 * Converts points between world, viewport and pixels, chooses the main camera and tests rays
 * against collider boxes. Cameras enter and leave a shared list as they are built and destroyed;
 * main() answers the clear cases from it and walks the loaded scenes only when order decides.
 * Pixel conversions depend on the size held by Screen, and a ray from RayThroughScreen can be
 * given to Physics::FirstHit, which keeps the nearest live collider.
 */
#include "engine/world/camera.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/world/screen.h"

namespace engine {

namespace {

std::atomic<int> screenWidth{1080};
std::atomic<int> screenHeight{1920};

// Visits live components in scene order until fn returns false, so the result of fn means "go on",
// not "found". Without a current engine nothing is visited.
template <class T, class Fn>
void ForEachActive(Fn fn) {
  Engine* engine = Engine::Current();
  if (!engine) return;
  for (Scene* scene : engine->LoadedScenes())
    for (SceneObject* root : scene->TopObjects())
      for (T* c : root->GetComponentsBelow<T>())
        if (c->isLive() && !fn(c)) return;
}

// Every camera that exists, in no particular order. Main thread only.
std::vector<Camera*>& AllCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}

// The camera is live in a scene of the current engine.
bool LiveHere(const Camera* c, const Engine& engine) {
  if (!c->sceneObject() || !c->isLive()) return false;
  const Scene* scene = c->sceneObject()->scene();
  return scene && (scene == engine.activeScene() || scene == engine.survivorScene());
}

}  // namespace

Camera::Camera() { AllCameras().push_back(this); }

// Written out because a defaulted copy would not put the new camera on the list. A field added to
// Camera must be copied here too.
Camera::Camera(const Camera& other)
    : LifecycleComponent(other),
      orthographic(other.orthographic),
      viewSize(other.viewSize),
      nearPlane(other.nearPlane),
      farPlane(other.farPlane),
      depth(other.depth),
      backgroundColor(other.backgroundColor) {
  AllCameras().push_back(this);
}

Camera::~Camera() { std::erase(AllCameras(), this); }

int Screen::width() { return screenWidth.load(); }
int Screen::height() { return screenHeight.load(); }
void Screen::SetResolution(int width, int height) {
  // A size of at least 1 keeps aspect() and ScreenToViewport from dividing by zero.
  screenWidth = std::max(1, width);
  screenHeight = std::max(1, height);
}

Camera* Camera::main() {
  // Which camera comes first in the scenes matters only when more than one could be the answer;
  // with one (the usual case) the list of cameras tells without walking the scenes.
  if (const Engine* engine = Engine::Current()) {
    Camera* oneTagged = nullptr;
    Camera* oneLive = nullptr;
    int tagged = 0, live = 0;
    for (Camera* c : AllCameras()) {
      if (!LiveHere(c, *engine)) continue;
      ++live;
      oneLive = c;
      if (c->HasTag("main")) {
        ++tagged;
        oneTagged = c;
      }
    }
    // A single tagged camera wins, and so does a single live one when none is tagged. Two tagged
    // cameras, or several untagged ones, need the walk below, since the list does not follow scene
    // order.
    if (live == 0) return nullptr;
    if (tagged == 1) return oneTagged;
    if (tagged == 0 && live == 1) return oneLive;
  }
  Camera* tagged = nullptr;
  Camera* first = nullptr;
  ForEachActive<Camera>([&](Camera* c) {
    if (!first) first = c;
    if (c->HasTag("main")) {
      tagged = c;
      return false;
    }
    return true;
  });
  return tagged ? tagged : first;
}

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }
int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

Vector3 Camera::WorldToViewport(Vector3 world) const {
  const Vector3 p = transform()->position();
  // With viewSize 5 on a 1080 by 1920 screen the view is 10 high and 5.625 wide, so a point 2.5
  // above the camera gets viewport y 0.75. ViewportToWorld inverts this with the same two sizes.
  const float h = 2 * viewSize, w = h * aspect();
  return {(world.x - p.x) / w + 0.5f, (world.y - p.y) / h + 0.5f, world.z - p.z};
}

Vector3 Camera::ViewportToWorld(Vector3 viewport) const {
  const Vector3 p = transform()->position();
  const float h = 2 * viewSize, w = h * aspect();
  return {p.x + (viewport.x - 0.5f) * w, p.y + (viewport.y - 0.5f) * h, p.z + viewport.z};
}

Vector3 Camera::ScreenToViewport(Vector3 s) const {
  return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vector3 Camera::ViewportToScreen(Vector3 v) const {
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::WorldToScreen(Vector3 world) const { return ViewportToScreen(WorldToViewport(world)); }
Vector3 Camera::ScreenToWorld(Vector3 screen) const { return ViewportToWorld(ScreenToViewport(screen)); }

Ray Camera::RayThroughScreen(Vector3 screen) const {
  // The caller's z is replaced, so the ray starts nearPlane in front of the camera whatever was
  // passed.
  screen.z = nearPlane;
  return {ScreenToWorld(screen), {0, 0, 1}};
}

void Collider::Bounds(Vector3* min, Vector3* max) const {
  const Vector3 c = transform()->LocalToWorld(center);
  const Vector3 s = Vector3::Scale(size, transform()->overallScale());
  // A mirrored object has a negative scale; without the absolute values min would exceed max and
  // the slab test would go wrong.
  const Vector3 half{std::abs(s.x) / 2, std::abs(s.y) / 2, std::abs(s.z) / 2};
  *min = c - half;
  *max = c + half;
}

bool Physics::FirstHit(const Ray& ray, RayHit& hit, float maxDistance) {
  bool found = false;
  ForEachActive<Collider>([&](Collider* c) {
    Vector3 lo, hi;
    c->Bounds(&lo, &hi);
    // Slab test on each axis.
    float t0 = 0, t1 = maxDistance;
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float mn[3] = {lo.x, lo.y, lo.z}, mx[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
      // A ray parallel to these faces cannot be divided by its direction; it misses unless its
      // origin lies between them.
      if (d[i] == 0) {
        if (o[i] < mn[i] || o[i] > mx[i]) return true;
        continue;
      }
      float a = (mn[i] - o[i]) / d[i], b = (mx[i] - o[i]) / d[i];
      if (a > b) std::swap(a, b);
      // t0 is the latest entry and t1 the earliest exit so far; once they cross, the box is
      // missed. From z 0 along +z, a box from z 2 to 4 gives 2 and 4. An origin inside the box
      // gives distance 0.
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      if (t0 > t1) return true;
    }
    // On equal distances the collider met first in scene order stays. The caller's hit is left
    // untouched when nothing is struck.
    if (!found || t0 < hit.distance) {
      found = true;
      hit = {ray.GetPoint(t0), t0, c};
    }
    return true;
  });
  return found;
}

bool Physics::FirstHitTagged(const Ray& ray, std::string_view tag, RayHit& hit, float maxDistance) {
  // A nearer collider without the tag hides a tagged one behind it, and hit then describes that
  // nearer collider although the result is false.
  return FirstHit(ray, hit, maxDistance) && hit.collider->HasTag(tag);
}

}  // namespace engine
