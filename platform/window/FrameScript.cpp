/*
 * Feeds queued lines to the console, with each frame either counting down a wait or taking lines
 * until one uses up the frame.
 */
#include "platform/window/FrameScript.h"

#include <charconv>
#include <cmath>
#include <fstream>

namespace pc {

bool FrameScript::AddFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) Add(line);
  return true;
}

bool FrameScript::StartWait(std::string_view line) {
  std::string_view rest = line;
  const std::string_view command = Console::NextWord(rest);
  if (command != "wait" && command != "frames") return false;
  // A bad argument goes to the console, which answers with the usage.
  if (command == "frames") {
    int n = 0;
    const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    // The whole argument must be a number: "5x" stops early at the x and is refused.
    if (rest.empty() || r.ec != std::errc() || r.ptr != rest.data() + rest.size() || n < 0) return false;
    framesLeft_ = n;
  } else {
    const std::string text(rest);
    char* end = nullptr;
    const float seconds = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(seconds) || seconds < 0) return false;
    secondsLeft_ = seconds;
  }
  // A wait of zero is over at once, so it answers here; `Frame` answers for the others.
  if (!Waiting()) Answer("ok");
  return true;
}

void FrameScript::Frame(float realDelta) {
  if (Waiting()) {
    // A wait counts the frames after the one that started it.
    if (framesLeft_ > 0) --framesLeft_;
    if (secondsLeft_ > 0.0f) secondsLeft_ = std::max(0.0f, secondsLeft_ - realDelta);
    // "frames 2" started in frame 10 answers in frame 12, and the next line runs in frame 13.
    if (!Waiting()) Answer("ok");
    return;
  }
  while (!lines_.empty() && !console_.QuitRequested()) {
    // Moved into a local because `trimmed` is a view into it and the queue entry is about to go.
    const std::string line = std::move(lines_.front());
    lines_.pop_front();
    const std::string_view trimmed = Console::Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    if (StartWait(trimmed)) return;
    Console::Output out;
    if (!console_.Execute(trimmed, out)) anyFailed_ = true;
    for (const std::string& answer : out) Answer(answer);
    return;
  }
}

}  // namespace pc
