#pragma once
// Console lines run as the window runs: one line per frame, so each command sees the frames drawn
// before it. "wait SECONDS" and "frames N" wait that much real time or that many real frames (the
// console's own versions would step the game without drawing it). Comments and blank lines cost
// no frame.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/console/Console.h"

namespace pc {

class FrameScript {
 public:
  // Receives each answer line of each command.
  using Sink = std::function<void(const std::string& answer)>;

  FrameScript(Console& console, Sink sink) : console_(console), sink_(std::move(sink)) {}

  void Add(std::string line) { lines_.push_back(std::move(line)); }
  // Queues every line of a file; false when it cannot be read.
  bool AddFile(const std::string& path);

  // Runs this frame's line, if any; `realDelta` is the real time the last frame took.
  void Frame(float realDelta);
  // Nothing left to run or wait for.
  bool Done() const { return lines_.empty() && !Waiting(); }
  bool AnyFailed() const { return anyFailed_; }

 private:
  bool Waiting() const { return framesLeft_ > 0 || secondsLeft_ > 0.0f; }
  // Starts a wait for "wait"/"frames" with a good argument; false for every other line.
  bool StartWait(std::string_view line);
  void Answer(const std::string& text) {
    if (sink_) sink_(text);
  }

  Console& console_;
  Sink sink_;
  std::deque<std::string> lines_;
  int framesLeft_ = 0;
  float secondsLeft_ = 0.0f;
  bool anyFailed_ = false;
};

}  // namespace pc
