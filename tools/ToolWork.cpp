/*
 * Spreads work over frames by letting each run of a step book the next one, and builds the gauge
 * fill on top of that. The step is moved from call to call, so what its lambda counts, such as
 * elapsed time, carries over between frames.
 */
#include "tools/ToolWork.h"

#include <algorithm>

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Slider.h"

void RunEveryFrame(pc::Component& owner, std::function<bool()> step) {
  if (!step()) return;
  // A delayed call of 0 s comes due in the next frame; it ends with its owner, so the owner is
  // still there when it runs.
  owner.CallAfter(0.0f, [&owner, step = std::move(step)]() mutable { RunEveryFrame(owner, std::move(step)); });
}

bool FillGauge(pc::Component& owner, float& level, const pc::Ref<pc::Slider>& gauge, float from, float duration,
               LevelDuringFill mode, bool& busy, const std::function<void()>& atStart,
               std::function<void()> atEnd) {
  const pc::Slider* slider = gauge.Get();
  if (!slider) {
    pc::log::Warning("{} cannot fill up: it has no slider to give the full amount", owner.GetEntity().Path());
    return false;
  }
  busy = true;
  if (atStart) atStart();
  RunEveryFrame(owner, [&owner, &level, &gauge, &busy, from, to = slider->MaxValue(), duration, mode,
                        atEnd = std::move(atEnd), elapsed = 0.0f]() mutable {
    pc::Slider* s = gauge.Get();
    // With 3 s and frames of 0.5 s, six runs raise the gauge and the seventh completes it. A
    // duration of 0 completes in the first run, before FillGauge returns.
    if (elapsed < duration) {
      elapsed += owner.GetWorld().DeltaTime();
      const float value = from + (to - from) * std::clamp(elapsed / duration, 0.0f, 1.0f);
      if (s) s->SetValue(value);
      if (mode == LevelDuringFill::FollowsGauge) level = value;
      return true;
    }
    // The maximum read at the start stands in if the slider has gone meanwhile.
    level = s ? s->MaxValue() : to;
    if (s) s->SetValue(level);
    busy = false;
    if (atEnd) atEnd();
    return false;
  });
  return true;
}
