#pragma once
// Work of the tools that goes on frame by frame after the call that started it: recharges,
// refills and vacuum pulls. It runs on the owner's delayed calls, not on a sequence: a delayed
// call carries on while the owner's entity is inactive and ends only with the owner, so a tool
// put away mid-recharge still finishes it (its busy flag clears on time) and a body caught
// mid-pull is still counted and removed.
#include <functional>

#include "platform/core/Component.h"

namespace pc {
class Slider;
}

// Calls `step` now and then once a frame for as long as it returns true.
void RunEveryFrame(pc::Component& owner, std::function<bool()> step);

// What a tool's battery or tank level does while it fills.
enum class LevelDuringFill {
  FollowsGauge,  // rises with the gauge at every step
  JumpsAtEnd,    // keeps its value until the gauge is full
};

// Fills a tool's battery or tank. `busy` is set and `atStart` runs; then the gauge rises from
// `from` to its maximum (the full amount) over `duration` seconds of game time, each step adding
// the frame delta; in the first frame that finds the time used up, the level and the gauge become
// full, `busy` clears and `atEnd` runs. `level`, `gauge` and `busy` are the owner's own fields.
// Without a gauge nothing starts (false, with a warning).
bool FillGauge(pc::Component& owner, float& level, const pc::Ref<pc::Slider>& gauge, float from, float duration,
               LevelDuringFill mode, bool& busy, const std::function<void()>& atStart,
               std::function<void()> atEnd = {});
