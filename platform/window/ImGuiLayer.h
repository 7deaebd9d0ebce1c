#pragma once
// Dear ImGui over the window: its context, the SDL2 and OpenGL3 backends, and the fonts (ImGui's
// own for the console, the game's UiFonts for its texts).
#include <memory>
#include <string>

#include <SDL2/SDL.h>
#include <imgui.h>

#include "platform/window/UiFonts.h"

namespace pc {

class GameWindow;

class ImGuiLayer {
 public:
  static std::unique_ptr<ImGuiLayer> Create(const GameWindow& window, std::string& error);
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  void ProcessEvent(const SDL_Event& event);
  void NewFrame();
  // Draws everything built since NewFrame into the bound framebuffer.
  void Render();

  UiFonts& Fonts() { return *fonts_; }
  bool WantsKeyboard() const { return ImGui::GetIO().WantCaptureKeyboard; }
  bool WantsMouse() const { return ImGui::GetIO().WantCaptureMouse; }

 private:
  ImGuiLayer() = default;
  ImGuiContext* context_ = nullptr;
  bool sdlBackend_ = false;
  bool glBackend_ = false;
  std::unique_ptr<UiFonts> fonts_;
};

}  // namespace pc
