#pragma once
// Dear ImGui over the window: its context, the SDL2 and OpenGL3 backends, and the fonts (the
// default font at its own size for the console, and again at a large size with oversampling for
// the game's UI texts, which are drawn from it at any size).
#include <memory>
#include <string>

#include <SDL2/SDL.h>
#include <imgui.h>

namespace pc {

class GameWindow;

class ImGuiLayer {
 public:
  static constexpr float kUiFontPixels = 32.0f;

  static std::unique_ptr<ImGuiLayer> Create(const GameWindow& window, std::string& error);
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  void ProcessEvent(const SDL_Event& event);
  void NewFrame();
  // Draws everything built since NewFrame into the bound framebuffer.
  void Render();

  ImFont* UiFont() const { return uiFont_; }
  bool WantsKeyboard() const { return ImGui::GetIO().WantCaptureKeyboard; }
  bool WantsMouse() const { return ImGui::GetIO().WantCaptureMouse; }

 private:
  ImGuiLayer() = default;
  ImGuiContext* context_ = nullptr;
  bool sdlBackend_ = false;
  bool glBackend_ = false;
  ImFont* uiFont_ = nullptr;
};

}  // namespace pc
