#include "platform/window/ImGuiLayer.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "platform/window/GameWindow.h"

namespace pc {

std::unique_ptr<ImGuiLayer> ImGuiLayer::Create(const GameWindow& window, std::string& error) {
  std::unique_ptr<ImGuiLayer> layer(new ImGuiLayer());
  IMGUI_CHECKVERSION();
  layer->context_ = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the console window has a fixed place; nothing to remember
  io.LogFilename = nullptr;
  layer->fonts_ = std::make_unique<UiFonts>();
  ImGui::StyleColorsDark();
  layer->sdlBackend_ = ImGui_ImplSDL2_InitForOpenGL(window.Handle(), window.Context());
  layer->glBackend_ = layer->sdlBackend_ && ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!layer->glBackend_) {
    error = "the UI layer (Dear ImGui) did not start on this OpenGL context";
    return nullptr;
  }
  return layer;
}

ImGuiLayer::~ImGuiLayer() {
  fonts_.reset();
  if (glBackend_) ImGui_ImplOpenGL3_Shutdown();
  if (sdlBackend_) ImGui_ImplSDL2_Shutdown();
  if (context_) ImGui::DestroyContext(context_);
}

void ImGuiLayer::ProcessEvent(const SDL_Event& event) { ImGui_ImplSDL2_ProcessEvent(&event); }

void ImGuiLayer::NewFrame() {
  fonts_->Update();
  ImGui_ImplOpenGL3_NewFrame();
  // The atlas is in a GL texture by now (made here or by the rebake): its CPU copies, tens of
  // megabytes with the outlined sizes, are let go.
  ImGui::GetIO().Fonts->ClearTexData();
  ImGui_ImplSDL2_NewFrame();
  // A screenshot between frames builds a second UI frame at once; ImGui wants time to pass.
  ImGuiIO& io = ImGui::GetIO();
  if (!(io.DeltaTime > 0.0f)) io.DeltaTime = 1e-4f;
  ImGui::NewFrame();
}

void ImGuiLayer::Render() {
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace pc
