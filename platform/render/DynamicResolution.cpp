#include "platform/render/DynamicResolution.h"

#include <algorithm>
#include <cmath>

namespace pc {

namespace {

// A frame this long is a load or a stall, not the scene's drawing: it is left out.
constexpr float kHitchSeconds = 0.25f;
// Moves down when the typical frame is over the budget by these shares (with vsync, a frame in
// time is the budget to within the clock's jitter), up at once when it is under by this share.
constexpr float kOverUnsynced = 0.96f;
constexpr float kOverSynced = 1.05f;
constexpr float kSpare = 0.8f;
// A step down this soon after a step up means the step up failed.
constexpr int kFailedTryFrames = 2 * DynamicResolution::kSettleFrames;
// The most it goes down in one move, in steps.
constexpr int kMostStepsDown = 3;

float OnGrid(float scale) { return std::round(scale / DynamicResolution::kStep) * DynamicResolution::kStep; }

template <size_t N>
float Median(std::array<float, N> times) {
  const auto middle = times.begin() + N / 2;
  std::nth_element(times.begin(), middle, times.end());
  return *middle;
}

}  // namespace

float DynamicResolution::ScaleFor(const QualitySettings& quality) const {
  return quality.level == level_ && quality.ScalesWithFrameTime() ? scale_ : quality.renderScale;
}

void DynamicResolution::Restart(const QualitySettings& quality) {
  level_ = quality.level;
  scale_ = quality.renderScale;
  frames_ = 0;
  lastMoveUp_ = false;
  tryWait_ = kFirstTryFrames;
  tooSlow_ = kNoScale;
}

void DynamicResolution::MoveTo(float scale) {
  lastMoveUp_ = scale > scale_;
  scale_ = scale;
  frames_ = 0;
}

float DynamicResolution::FrameTook(float seconds, const QualitySettings& quality, bool vsync) {
  if (quality.level != level_ || !quality.ScalesWithFrameTime()) Restart(quality);
  if (!quality.ScalesWithFrameTime() || !(seconds > 0.0f) || seconds > kHitchSeconds) return scale_;
  recent_[next_] = seconds;
  next_ = (next_ + 1) % recent_.size();
  const int frames = frames_ = std::min(frames_ + 1, kLongestTryFrames);
  if (scale_ >= tooSlow_ - kStep / 2 && frames > kFailedTryFrames) tooSlow_ = kNoScale;  // it holds now
  if (frames < kSettleFrames) return scale_;
  // The typical frame of the last few: the median, which a short burst of slow ones leaves be.
  const float typical = Median(recent_);
  const float lowest = OnGrid(quality.minRenderScale);
  const float highest = quality.renderScale;
  const float late = kBudgetSeconds * (vsync ? kOverSynced : kOverUnsynced);
  if (typical > late && scale_ > lowest) {
    if (lastMoveUp_ && frames <= kFailedTryFrames) {
      tryWait_ = std::min(tryWait_ * 2, kLongestTryFrames);
      tooSlow_ = scale_;
    }
    // The pixels shaded go with the square of the scale: aim straight at the budget, but no more
    // than a few steps at once, as part of a frame does not shrink with its pixels.
    const float aimed = OnGrid(std::floor(scale_ * std::sqrt(kBudgetSeconds / typical) / kStep) * kStep);
    MoveTo(std::max({lowest, scale_ - kMostStepsDown * kStep, std::min(aimed, OnGrid(scale_ - kStep))}));
    return scale_;
  }
  if (scale_ >= highest) return scale_;
  // Time to spare steps up at once, but not back up to a scale just tried and found too slow: a
  // step may cost more than its pixels (above the least scale the scene is scaled up blended),
  // so the spare time below it says nothing. That step waits its turn, as at the budget.
  const float up = std::min(highest, OnGrid(scale_ + kStep));
  const bool spare = typical < kBudgetSeconds * kSpare && up < tooSlow_ - kStep / 2;
  if (spare || (typical <= late && frames >= tryWait_)) MoveTo(up);
  return scale_;
}

}  // namespace pc
