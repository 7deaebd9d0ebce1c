#pragma once
// The developer console in the window: a text line at the top of the screen (an ImGui window)
// and the last answers above it. The backquote key opens and closes it; while it is open the
// keyboard is its own.
#include <deque>
#include <functional>
#include <string>

namespace pc {

class ConsoleOverlay {
 public:
  static constexpr size_t kAnswerLines = 12;
  using Submit = std::function<void(const std::string& line)>;

  explicit ConsoleOverlay(Submit submit) : submit_(std::move(submit)) {}

  bool IsOpen() const { return open_; }
  void SetOpen(bool open);
  void Toggle() { SetOpen(!open_); }
  // An answer line to show (a command's, or a note of the window's own).
  void Show(std::string line);
  const std::deque<std::string>& Lines() const { return lines_; }

  // Builds the ImGui window for this frame; `width` in points. Between NewFrame and Render.
  void Draw(float width);

 private:
  Submit submit_;
  std::deque<std::string> lines_;
  std::string input_;
  bool open_ = false;
  bool focusInput_ = false;
};

}  // namespace pc
