#pragma once
// The size of the game's drawing surface in pixels. Headless runs use the default; the window
// updates it when it opens or is resized.
namespace pc {

struct Screen {
  int width = 1280;
  int height = 720;
  float dpiScale = 1.0f;
  static Screen& Current() {
    static Screen screen;
    return screen;
  }
};

}  // namespace pc
