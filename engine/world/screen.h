// The device screen in pixels (a portrait phone by default). Tests and tools set another size.
#pragma once

namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  static void SetResolution(int width, int height);
};

}  // namespace engine
