// An orthographic camera looking along +z: it shows viewSize world units above and below
// its position, and as many times the aspect (screen width / height) to each side. Conversions
// between world, viewport (0..1 across the view) and screen points (pixels, origin bottom-left)
// ignore the camera's rotation. Camera::main() is the first active, enabled camera tagged
// "main" (else the first active, enabled camera).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine {

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Collider;

struct RayHit {
  Vector3 point;
  float distance = 0;
  Collider* collider = nullptr;
};

class Camera : public LifecycleComponent {
 public:
  bool orthographic = true;
  float viewSize = 5;
  float nearPlane = 0.3f;
  float farPlane = 1000;
  float depth = 0;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

  // Every camera that exists is on a list of its own, so that main() looks at the cameras only
  // instead of at every object of the scenes.
  Camera();
  Camera(const Camera& other);
  Camera& operator=(const Camera&) = default;
  ~Camera() override;

  static Camera* main();

  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  Vector3 WorldToViewport(Vector3 world) const;
  Vector3 ViewportToWorld(Vector3 viewport) const;
  Vector3 WorldToScreen(Vector3 world) const;
  // screen.z is the distance in front of the camera.
  Vector3 ScreenToWorld(Vector3 screen) const;
  Vector3 ScreenToViewport(Vector3 screen) const;
  Vector3 ViewportToScreen(Vector3 viewport) const;
  // A ray from the near plane through the screen point, along the view.
  Ray RayThroughScreen(Vector3 screen) const;
};

// A box collider: centre and size in the object's local units, axis-aligned in the world (the
// object's rotation is ignored).
class Collider : public LifecycleComponent {
 public:
  Vector3 center;
  Vector3 size{1, 1, 1};
  bool isTrigger = false;
  // The world box.
  void Bounds(Vector3* min, Vector3* max) const;
};

class Physics {
 public:
  // The nearest active, enabled collider the ray hits within maxDistance.
  static bool FirstHit(const Ray& ray, RayHit& hit, float maxDistance = 1e30f);
  // The same, true only when the nearest collider's object carries `tag`.
  static bool FirstHitTagged(const Ray& ray, std::string_view tag, RayHit& hit, float maxDistance = 1e30f);
};

}  // namespace engine
