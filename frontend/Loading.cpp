/*
 * Animates a loading panel with up to three sequences started together, none of which waits for
 * another. The title flash has no end of its own, the tip rotation ends only on an empty list, and
 * the count finishes by stopping the sound that OnStart began. References are fetched again on
 * each pass, so an unset one skips just its own step while the timing goes on.
 */
#include "frontend/Loading.h"

#include "frontend/TitleColour.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/RenderChecks.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace {
constexpr float kCountStep = 0.05f;  // seconds per value of the bar
constexpr float kFlashStep = 0.1f;   // seconds per title colour
}  // namespace

void Loading::Describe(pc::TypeBuilder<Loading>& t) {
  t.Field("startNumber", &Loading::startNumber)
      .Field("endNumber", &Loading::endNumber)
      .Field("loadingSlider", &Loading::loadingSlider)
      .Field("titleImg", &Loading::titleImg)
      .Field("tipTextComponent", &Loading::tipTextComponent)
      .Field("tips", &Loading::tips)
      .Field("tipChangeInterval", &Loading::tipChangeInterval, pc::checks::NotNegative)
      .Field("showBouncingTips", &Loading::showBouncingTips)
      .Field("loadingSound", &Loading::loadingSound)
      .Private("currentTipIndex", &Loading::currentTipIndex);
}

// ---------------------------------------------------------------- run points

void Loading::OnStart() {
  StartSequence(TitleColorChange());
  // Played before the count is started, because the end of the count is what stops it.
  if (pc::AudioSource* sound = loadingSound.Get()) sound->Play();
  StartSequence(CountNumbers());
  if (!tips.empty() && tipTextComponent.Get() && showBouncingTips) StartSequence(ChangeTips());
}

// ---------------------------------------------------------------- private

pc::Sequence Loading::TitleColorChange() {
  for (;;) {
    if (pc::Image* title = titleImg.Get()) title->color = RandomTitleColour();
    co_await pc::Wait(kFlashStep);
  }
}

// From 1 to 100 the bar takes 100 values, each held for 0.05 s, so the sound stops after about 5
// s. With startNumber above endNumber the loop is skipped and the sound stops without any wait.
pc::Sequence Loading::CountNumbers() {
  for (int i = startNumber; i <= endNumber; ++i) {
    if (pc::Slider* bar = loadingSlider.Get()) bar->SetValue(static_cast<float>(i));
    co_await pc::Wait(kCountStep);
    if (i == endNumber) break;  // endNumber may be the largest int: never step past it
  }
  if (pc::AudioSource* sound = loadingSound.Get()) sound->Stop();
}

pc::Sequence Loading::ChangeTips() {
  for (;;) {
    // Code may empty the list meanwhile; the label then keeps the last tip.
    if (tips.empty()) co_return;
    // Brings the index back in range if the list has shrunk: index 4 with 3 tips left becomes 1.
    currentTipIndex %= static_cast<int>(tips.size());
    if (pc::Text* label = tipTextComponent.Get()) label->text = tips[static_cast<size_t>(currentTipIndex)];
    currentTipIndex = (currentTipIndex + 1) % static_cast<int>(tips.size());
    co_await pc::Wait(tipChangeInterval);
  }
}
