#pragma once
// Owning wrappers for SDL objects: subsystems (reference counted by SDL itself), the window,
// its GL context and opened game controllers.
#include <SDL2/SDL.h>

#include <memory>
#include <utility>

namespace pc {

// One SDL_InitSubSystem, undone on destruction. Failed() when SDL refused.
class SdlSubsystem {
 public:
  explicit SdlSubsystem(Uint32 flags) : flags_(SDL_InitSubSystem(flags) == 0 ? flags : 0) {}
  ~SdlSubsystem() {
    if (flags_) SDL_QuitSubSystem(flags_);
  }
  SdlSubsystem(const SdlSubsystem&) = delete;
  SdlSubsystem& operator=(const SdlSubsystem&) = delete;
  bool Failed() const { return flags_ == 0; }

 private:
  Uint32 flags_;
};

struct SdlWindowDelete {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlWindowDelete>;

struct SdlControllerDelete {
  void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
};
using SdlControllerPtr = std::unique_ptr<SDL_GameController, SdlControllerDelete>;

// SDL_GLContext is a plain pointer typedef.
class SdlGlContext {
 public:
  SdlGlContext() = default;
  explicit SdlGlContext(SDL_GLContext context) : context_(context) {}
  ~SdlGlContext() {
    if (context_) SDL_GL_DeleteContext(context_);
  }
  SdlGlContext(SdlGlContext&& o) noexcept : context_(std::exchange(o.context_, nullptr)) {}
  SdlGlContext& operator=(SdlGlContext&& o) noexcept {
    std::swap(context_, o.context_);
    return *this;
  }
  SdlGlContext(const SdlGlContext&) = delete;
  SdlGlContext& operator=(const SdlGlContext&) = delete;
  SDL_GLContext Get() const { return context_; }
  explicit operator bool() const { return context_ != nullptr; }

 private:
  SDL_GLContext context_ = nullptr;
};

}  // namespace pc
