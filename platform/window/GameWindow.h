#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context, resizable, high-DPI aware, with a
// fullscreen toggle. It keeps pc::Screen::Current() in step with its drawable size.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/window/SdlHandles.h"

namespace pc {

struct WindowOptions {
  std::string title = "pestcontrol";
  int width = 1280;  // points
  int height = 720;
  bool vsync = true;
  bool fullscreen = false;
};

class GameWindow {
 public:
  // Opens the window and makes its context current; nullptr with a reason a player can act on.
  static std::unique_ptr<GameWindow> Open(const WindowOptions& options, std::string& error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  SDL_Window* Handle() const { return window_.get(); }
  SDL_GLContext Context() const { return context_.Get(); }
  Uint32 Id() const { return SDL_GetWindowID(window_.get()); }
  glm::ivec2 DrawableSize() const;  // pixels
  glm::ivec2 WindowSize() const;    // points, as mouse events report them
  float PixelsPerPoint() const;

  bool Fullscreen() const;
  void ToggleFullscreen();
  void Swap() { SDL_GL_SwapWindow(window_.get()); }
  // Copies the drawable size into Screen::Current(); called on open and on every size change.
  void UpdateScreen() const;

 private:
  GameWindow() = default;
  // Members in this order: the context goes before its window, the window before SDL's video.
  std::unique_ptr<SdlSubsystem> video_;
  SdlWindowPtr window_;
  SdlGlContext context_;
};

}  // namespace pc
