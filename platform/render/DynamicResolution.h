#pragma once
// Holds the frame rate by drawing the 3D scene at fewer pixels when frames take too long, and at
// more again when there is time to spare. Software GL (and a weak graphics chip) spends most of a
// frame shading pixels, so the scene's pixel count is the lever; the HUD is drawn over it at the
// window's full resolution and stays sharp.
//
// Fed the wall time of every frame. It looks at the median of the last kSettleFrames frames, all
// drawn since its last move, so a passing hitch (a scene load, a font bake, a burst of slow
// frames shorter than half of those) does not move it, and moves in small steps (up one at a
// time, down at most three), so the picture does not pump. Without vsync it
// keeps the typical frame a little under the budget, so that the frame rate holds with the
// frames' jitter; with vsync a frame that keeps up takes exactly the budget (and one that does
// not, two), so there it only goes down when frames miss. A frame at the budget shows no time
// to spare: then it tries a step up now and then, and waits twice as long before the next try
// each time one fails. A step up that failed is tried again only that way, even with time to
// spare below it, so a scale much dearer than the one below (the first blended one) is not
// tried again and again.
#include <array>

#include "platform/render/QualitySettings.h"

namespace pc {

class DynamicResolution {
 public:
  static constexpr float kStep = 0.05f;                  // of the window's width and height
  static constexpr float kBudgetSeconds = 1.0f / 60.0f;  // the frame time it holds
  static constexpr int kSettleFrames = 30;                // frames looked at before a move
  static constexpr int kFirstTryFrames = 120;             // at the budget, before a first try up
  static constexpr int kLongestTryFrames = 60 * 60;       // the longest wait between tries

  // The scale to draw the next frame at, after one that took `seconds` at `quality` (whose
  // renderScale is the most it draws at and minRenderScale the least), shown with or without
  // waiting for the display's refresh.
  float FrameTook(float seconds, const QualitySettings& quality, bool vsync);
  // The scale for a frame at `quality` now: its own when the level has changed since the last
  // frame or holds no range.
  float ScaleFor(const QualitySettings& quality) const;

 private:
  void Restart(const QualitySettings& quality);
  void MoveTo(float scale);

  int level_ = -1;
  float scale_ = 1.0f;
  std::array<float, kSettleFrames> recent_{};  // the last frame times, round and round
  size_t next_ = 0;                            // where the next goes
  int frames_ = 0;                             // since the last move (counted up to the longest wait)
  bool lastMoveUp_ = false;
  int tryWait_ = kFirstTryFrames;
  static constexpr float kNoScale = 2.0f;  // above every scale
  float tooSlow_ = kNoScale;  // the scale of the last try up that failed, until it holds
};

}  // namespace pc
