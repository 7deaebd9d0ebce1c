/*
 * Opens an SDL window with an OpenGL 3.3 core context and publishes its size to the shared Screen.
 * Open works in a fixed order, because each step builds on earlier ones: SDL video, context
 * attributes, window, context, GL functions, version check. A failed check fills error and returns
 * nullptr, and the half-built object releases what it already holds. Later size changes reach
 * Screen through UpdateScreen, which ToggleFullscreen calls itself.
 */
#include "platform/window/GameWindow.h"

#include <GL/glew.h>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"

namespace pc {

namespace {

// SDL reads these when it creates the window and the context, so they must be set before both; the
// depth size is a minimum.
void RequestCoreContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

void SetSwapInterval(bool vsync) {
  if (!vsync) {
    SDL_GL_SetSwapInterval(0);
    return;
  }
  if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);  // adaptive when the driver has it
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(const WindowOptions& options, std::string& error) {
  std::unique_ptr<GameWindow> w(new GameWindow());
  w->video_ = std::make_unique<SdlSubsystem>(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (w->video_->Failed()) {
    error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  RequestCoreContext();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags));
  if (!w->window_) {
    error = std::string("the window did not open: ") + SDL_GetError();
    return nullptr;
  }
  // Creating the context also makes it current, which glewInit and the glGetString calls below
  // rely on.
  w->context_ = SdlGlContext(SDL_GL_CreateContext(w->window_.get()));
  if (!w->context_) {
    error = std::string("OpenGL 3.3 is not available (") + SDL_GetError() +
            "); the game needs a graphics driver with OpenGL 3.3 core";
    return nullptr;
  }
  glewExperimental = GL_TRUE;  // core contexts hide extension strings GLEW looks for
  const GLenum glew = glewInit();
  glGetError();  // glewInit leaves GL_INVALID_ENUM behind on core contexts
  // GLEW gives the GLX error where there is no X display, as on Wayland, after it has loaded the
  // GL functions, so that result does not count as a failure.
  if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) {
    error = std::string("OpenGL did not load: ") + reinterpret_cast<const char*>(glewGetErrorString(glew));
    return nullptr;
  }
  if (!GLEW_VERSION_3_3) {
    error = std::string("OpenGL 3.3 is not available (the driver offers ") +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) + "); the game needs OpenGL 3.3 core";
    return nullptr;
  }
  SetSwapInterval(options.vsync);
  log::Info("window: {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  w->UpdateScreen();
  return w;
}

GameWindow::~GameWindow() = default;

glm::ivec2 GameWindow::DrawableSize() const {
  glm::ivec2 s{0};
  SDL_GL_GetDrawableSize(window_.get(), &s.x, &s.y);
  return s;
}

glm::ivec2 GameWindow::WindowSize() const {
  glm::ivec2 s{0};
  SDL_GetWindowSize(window_.get(), &s.x, &s.y);
  return s;
}

float GameWindow::PixelsPerPoint() const {
  const glm::ivec2 points = WindowSize();
  // 2560 pixels over 1280 points gives 2.0; a zero width gives 1.0 instead of a division by zero.
  return points.x > 0 ? static_cast<float>(DrawableSize().x) / static_cast<float>(points.x) : 1.0f;
}

bool GameWindow::Fullscreen() const {
  // The desktop flag contains the plain fullscreen bit, so this is true for both kinds of
  // fullscreen.
  return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void GameWindow::ToggleFullscreen() {
  SDL_SetWindowFullscreen(window_.get(), Fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  UpdateScreen();
}

void GameWindow::UpdateScreen() const {
  const glm::ivec2 size = DrawableSize();
  Screen& screen = Screen::Current();
  // A drawable without area counts as 1 by 1, so width and height can be used as divisors.
  screen.width = size.x > 0 ? size.x : 1;
  screen.height = size.y > 0 ? size.y : 1;
  screen.dpiScale = PixelsPerPoint();
}

}  // namespace pc
