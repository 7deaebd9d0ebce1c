/*
 * Keeps a short history of lines and draws it above an input field; Enter passes the typed text to
 * the submit callback.
 */
#include "platform/window/ConsoleOverlay.h"

#include <imgui.h>
#include <imgui_stdlib.h>

namespace pc {

void ConsoleOverlay::SetOpen(bool open) {
  // Only a change from closed to open asks for focus; opening an open console leaves it alone.
  focusInput_ = open && !open_;
  open_ = open;
}

void ConsoleOverlay::Show(std::string line) {
  lines_.push_back(std::move(line));
  while (lines_.size() > kAnswerLines) lines_.pop_front();
}

void ConsoleOverlay::Draw(float width) {
  if (!open_) return;
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(ImVec2(width, 0.0f));
  ImGui::SetNextWindowBgAlpha(0.85f);
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                      ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                      ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse;
  ImGui::Begin("Console", nullptr, kFlags);
  for (const std::string& line : lines_) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    const bool error = line.rfind("error:", 0) == 0;
    if (error) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.45f, 0.4f, 1.0f));
    ImGui::TextUnformatted(line.c_str());
    if (error) ImGui::PopStyleColor();
  }
  ImGui::SetNextItemWidth(-1.0f);
  if (focusInput_) {
    ImGui::SetKeyboardFocusHere();
    // The request lasts one frame; repeating it would keep pulling focus back to the field.
    focusInput_ = false;
  }
  if (ImGui::InputText("##command", &input_, ImGuiInputTextFlags_EnterReturnsTrue)) {
    if (!input_.empty()) {
      // Echoed before submitting, so answers shown by the callback land below their command.
      Show("> " + input_);
      if (submit_) submit_(input_);
    }
    input_.clear();
    focusInput_ = true;  // Enter drops the focus; keep typing
  }
  ImGui::End();
}

}  // namespace pc
