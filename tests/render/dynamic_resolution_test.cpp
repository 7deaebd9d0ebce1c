// The frame-rate keeper: on a machine too slow for the level's full picture the scene's scale
// settles where frames fit the budget and stays within the level's range; with time to spare
// (or vsync hiding it) it climbs back; hitches and levels without a range leave it be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/render/DynamicResolution.h"

namespace pc {
namespace {

constexpr float kBudget = DynamicResolution::kBudgetSeconds;

// A machine: what a frame takes at a scene scale. Part of it (the game, the HUD) does not
// depend on the pixels; the rest goes with their number, the square of the scale.
struct Machine {
  float fixedSeconds;
  float fullScaleShadingSeconds;
  bool vsync = false;
  float FrameAt(float scale) const {
    const float work = fixedSeconds + fullScaleShadingSeconds * scale * scale;
    // With vsync a frame waits for the next refresh: one budget, or two when it is late.
    return vsync ? std::ceil(work / kBudget) * kBudget : work;
  }
};

struct Played {
  float scale;
  int lateFrames = 0;  // of the last half
};

// Plays `frames` frames on the machine from the level's own scale.
Played Play(DynamicResolution& keeper, const QualitySettings& q, const Machine& m, int frames, float scale) {
  Played run{scale};
  for (int i = 0; i < frames; ++i) {
    const float took = m.FrameAt(run.scale);
    if (i >= frames / 2 && took > kBudget * 1.05f) ++run.lateFrames;
    run.scale = keeper.FrameTook(took, q, m.vsync);
  }
  return run;
}

QualitySettings Ranged(float lowest, float highest, int level = 2) {
  QualitySettings q;
  q.level = level;
  q.renderScale = highest;
  q.minRenderScale = lowest;
  return q;
}

TEST(DynamicResolution, SettlesWhereFramesFitTheBudget) {
  struct Case {
    const char* name;
    Machine machine;
    float lowest, highest;
    float settledAtLeast, settledAtMost;
  };
  // 6 ms fixed and 20 ms of shading at full scale: 26 ms a frame; fits at 0.7 (15.8 ms).
  const Case cases[] = {
      {"slow machine", {0.006f, 0.020f}, 0.6f, 1.0f, 0.65f, 0.75f},
      {"slow machine with vsync", {0.006f, 0.020f, true}, 0.6f, 1.0f, 0.65f, 0.75f},
      {"fast machine stays at full scale", {0.003f, 0.006f}, 0.6f, 1.0f, 1.0f, 1.0f},
      {"too slow for the range: the least scale, never below", {0.015f, 0.030f}, 0.6f, 1.0f, 0.6f, 0.6f},
      {"a range below full scale keeps its top", {0.002f, 0.005f}, 0.5f, 0.75f, 0.75f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicResolution keeper;
    const QualitySettings q = Ranged(c.lowest, c.highest);
    const Played run = Play(keeper, q, c.machine, 60 * 60, c.highest);
    EXPECT_GE(run.scale, c.settledAtLeast - 1e-4f);
    EXPECT_LE(run.scale, c.settledAtMost + 1e-4f);
    if (c.machine.FrameAt(c.lowest) <= kBudget) {
      // Tries up that fail cost a few frames at first, then ever fewer.
      EXPECT_LT(run.lateFrames, 60 * 60 / 2 / 20);
    }
  }
}

TEST(DynamicResolution, ClimbsBackWhenTheSceneGetsLighter) {
  for (const bool vsync : {false, true}) {
    SCOPED_TRACE(vsync ? "vsync" : "no vsync");
    DynamicResolution keeper;
    const QualitySettings q = Ranged(0.6f, 1.0f);
    const Played heavy = Play(keeper, q, {0.006f, 0.020f, vsync}, 600, 1.0f);
    ASSERT_LT(heavy.scale, 0.8f);
    // A lighter room: full scale fits again. With vsync the spare time is hidden, so it takes
    // the tries up; they have been waiting longer after the failed ones, but not forever.
    const Played light = Play(keeper, q, {0.004f, 0.008f, vsync}, 60 * 120, heavy.scale);
    EXPECT_FLOAT_EQ(light.scale, 1.0f);
  }
}

// The least scale can be far cheaper than the step above it (scaled up pixel for pixel instead
// of blended): time to spare there must not send it up to the dear step again and again.
TEST(DynamicResolution, AStepUpFoundTooSlowIsNotTriedAgainAtOnce) {
  struct Blending : Machine {
    float FrameAt(float scale) const { return Machine::FrameAt(scale) + (scale > 0.5f + 1e-4f ? 0.006f : 0.0f); }
  };
  const Blending m{{0.004f, 0.030f}};  // 11.5 ms at 0.5, 19 ms at 0.55
  DynamicResolution keeper;
  const QualitySettings q = Ranged(0.5f, 1.0f);
  float scale = 0.5f;
  int late = 0;
  const int frames = 60 * 60;
  for (int i = 0; i < frames; ++i) {
    const float took = m.FrameAt(scale);
    if (i >= frames / 2 && took > kBudget * 1.05f) ++late;
    scale = keeper.FrameTook(took, q, false);
  }
  EXPECT_FLOAT_EQ(scale, 0.5f);
  EXPECT_LT(late, frames / 2 / 20);
}

TEST(DynamicResolution, HitchesAndShortBurstsLeaveTheScaleBe) {
  DynamicResolution keeper;
  const QualitySettings q = Ranged(0.6f, 1.0f);
  const Machine fits{0.004f, 0.010f};
  float scale = 1.0f;
  for (int i = 0; i < 600; ++i) {
    float took = fits.FrameAt(scale);
    if (i % 100 == 50) took = 0.8f;                   // a scene load
    if (i % 100 >= 70 && i % 100 < 80) took = 0.040f;  // ten slow frames: a font bake, a burst of mist
    scale = keeper.FrameTook(took, q, false);
    ASSERT_FLOAT_EQ(scale, 1.0f) << "frame " << i;
  }
}

TEST(DynamicResolution, LevelsWithoutARangeDrawAtTheirOwnScale) {
  DynamicResolution keeper;
  const QualitySettings ranged = Ranged(0.6f, 1.0f, 2);
  const QualitySettings fixed = Ranged(0.5f, 0.5f, 0);
  Play(keeper, ranged, {0.006f, 0.020f}, 600, 1.0f);
  ASSERT_LT(keeper.ScaleFor(ranged), 1.0f);
  // Another level: its own scale at once, however slow the frames.
  EXPECT_FLOAT_EQ(keeper.ScaleFor(fixed), 0.5f);
  for (int i = 0; i < 300; ++i) ASSERT_FLOAT_EQ(keeper.FrameTook(0.1f, fixed, false), 0.5f);
  // Back on the ranged level, it starts again from the top.
  EXPECT_FLOAT_EQ(keeper.FrameTook(0.010f, ranged, false), 1.0f);
}

TEST(DynamicResolution, TheShippedLevelsKeepTheirRangesSensible) {
  for (int level = 0; level < World::kQualityLevelCount; ++level) {
    const QualitySettings& q = QualitySettings::ForLevel(level);
    if (!q.ScalesWithFrameTime()) continue;
    EXPECT_GE(q.minRenderScale, 0.5f) << level;
    // The high levels keep their picture; multisampling draws at the window's size anyway.
    EXPECT_FALSE(q.Shadows() || q.msaaSamples > 0) << level;
  }
}

}  // namespace
}  // namespace pc
