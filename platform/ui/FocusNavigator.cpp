/*
 * Turns pad, key and stick input into a cancel, a tap or a focus step for the one navigator that
 * is listening, and fits a marker around the focused widget. A shared list of running navigators
 * and a shared activation counter decide who listens; activation joins the list and deactivation
 * leaves it and drops the focus. OnFrame reads the input in the order cancel, submit, step, since
 * the first two run handlers that may close the panel. A step goes through Move, which starts the
 * focus, shifts a slider or asks Nearest for the next widget.
 */
#include "platform/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace pc {

namespace {
constexpr float kStickThreshold = 0.5f;
constexpr float kStickFirstRepeat = 0.4f;  // seconds a held stick waits before stepping again
constexpr float kStickRepeat = 0.15f;
// Counted up before it is handed out, so a navigator that has run holds at least 1 and a later
// activation has the higher number.
uint64_t activations = 0;  // game thread only
// The running navigators of every world, so the one listening is found without a search.
std::vector<FocusNavigator*>& Running() {
  static std::vector<FocusNavigator*> running;
  return running;
}

struct Step {
  const char* key;
  glm::vec2 direction;
};
constexpr Step kSteps[] = {{"Up", {0, -1}}, {"Down", {0, 1}}, {"Left", {-1, 0}}, {"Right", {1, 0}}};

bool Usable(const Selectable& s) { return s.IsInteractable() && s.GetEntity().ActiveInHierarchy(); }
}  // namespace

void FocusNavigator::Describe(TypeBuilder<FocusNavigator>& t) {
  t.Field("firstSelected", &FocusNavigator::firstSelected)
      .Field("sliderStep", &FocusNavigator::sliderStep,
             [](float v) { return v > 0.0f && v <= 1.0f ? "" : "sliderStep must be above 0 and at most 1"; })
      .Field("marker", &FocusNavigator::marker)
      .Field("markerPadding", &FocusNavigator::markerPadding)
      .Field("onCancel", &FocusNavigator::onCancel)
      .Private("focused", &FocusNavigator::focused_)
      .Private("held", &FocusNavigator::held_);
}

// ---------------------------------------------------------------- run points

FocusNavigator::~FocusNavigator() { std::erase(Running(), this); }

void FocusNavigator::OnActivate() {
  activatedAt_ = ++activations;
  Running().push_back(this);
  // A stick already tilted at this point therefore counts as a new direction and steps at once.
  stickDirection_ = glm::vec2(0.0f);
}

void FocusNavigator::OnDeactivate() {
  std::erase(Running(), this);
  // The focus is not kept for the next activation, which starts again from firstSelected.
  Focus(nullptr);
  if (Entity* m = marker.Get()) m->SetActive(false);
}

// Runs whether or not this navigator listens, because PlaceMarker is also what hides the marker.
void FocusNavigator::OnLateFrame() { PlaceMarker(); }

void FocusNavigator::OnFrame() {
  if (!Listening()) return;
  const Input& input = Input::Current();
  // A tap handler run by Submit may destroy this navigator; the check on this reference keeps the
  // steps below from touching its members afterwards.
  const Ref<FocusNavigator> self = this;
  if (input.PressedThisFrame("PadB") || input.PressedThisFrame("Escape")) {
    onCancel.Fire();
    return;
  }
  if (input.PressedThisFrame("PadA") || input.PressedThisFrame("Return")) Submit();
  if (!self) return;
  for (const Step& step : kSteps)
    if (input.PressedThisFrame(step.key)) Move(step.direction);
  if (const glm::vec2 stick = StickStep(GetWorld().UnscaledDeltaTime()); stick != glm::vec2(0.0f)) Move(stick);
}

// ---------------------------------------------------------------- public operations

void FocusNavigator::Focus(Selectable* widget) {
  // The old widget loses its focus tint first, unless it is the one being focused again.
  if (Selectable* old = focused_.Get(); old && old != widget) old->SetFocused(false);
  focused_ = widget;
  if (widget) widget->SetFocused(true);
}

void FocusNavigator::Hold(bool held) {
  held_ = held;
  // The key that ended the hold still reads as pressed in this frame, so Listening compares
  // against this number to keep it from also navigating.
  if (!held) releasedOnFrame_ = GetWorld().FrameCount();
}

bool FocusNavigator::Listening() const {
  if (held_ || releasedOnFrame_ == GetWorld().FrameCount() || !IsActiveAndEnabled()) return false;
  const World& world = GetWorld();
  // A newer navigator in the same world silences this one even while it is held itself, so a panel
  // waiting for a key does not pass input to the menu below.
  return std::none_of(Running().begin(), Running().end(), [&](const FocusNavigator* other) {
    return other->activatedAt_ > activatedAt_ && &other->GetWorld() == &world;
  });
}

// ---------------------------------------------------------------- helpers

std::vector<Selectable*> FocusNavigator::Candidates() const {
  std::vector<Selectable*> out;
  GetEntity().ForEachComponentInChildren<Selectable>([&](Selectable& s) {
    if (Usable(s)) out.push_back(&s);
  });
  return out;
}

// Scores every candidate that lies in the direction and returns the lowest. Moving right from a
// rect at x 0..100, y 0..40: a widget at x 150..250, y 0..40 has gap 50 and apart 0, so 50; one at
// x 110..210, y 60..100 has gap 10 and apart 20, so 70, and loses. Null leaves the focus where it
// is.
Selectable* FocusNavigator::Nearest(glm::vec2 direction) const {
  UiSystem* ui = GetWorld().GetSystem<UiSystem>();
  Selectable* from = focused_.Get();
  PixelRect here;
  if (!ui || !from || !ui->RectOf(from->GetEntity(), here)) return nullptr;
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Selectable* s : Candidates()) {
    PixelRect there;
    if (s == from || !ui->RectOf(s->GetEntity(), there)) continue;
    if (glm::dot(there.Center() - here.Center(), direction) < 1.0f) continue;  // not that way
    // The gap between the two rects that way, and how far apart they are across it (0 when
    // they overlap across): straight ahead beats nearer but off to the side.
    const glm::vec2 across(std::abs(direction.y), std::abs(direction.x));
    const bool forward = direction.x + direction.y > 0;  // right or down
    // Measured between the facing edges. Going left from min.x 300 to a widget with max.x 250
    // gives -50 times -1, a gap of 50; overlapping rects count as 0.
    const float gap = std::max(0.0f, glm::dot(forward ? there.min - here.max : there.max - here.min, direction));
    const float apart = std::max({0.0f, glm::dot(there.min - here.max, across), glm::dot(here.min - there.max, across)});
    const float score = gap + 3.0f * apart;
    // On equal scores the earlier candidate stays.
    if (score < bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

void FocusNavigator::Move(glm::vec2 direction) {
  Selectable* current = focused_.Get();
  if (!current || !Usable(*current)) {
    // The first move only shows where the focus starts.
    Selectable* first = firstSelected.Get();
    if (!first || !Usable(*first)) {
      const auto all = Candidates();
      first = all.empty() ? nullptr : all.front();
    }
    Focus(first);
    return;
  }
  // A focused slider takes left and right for itself, even at the end of its range; only up and
  // down leave it.
  if (auto* slider = dynamic_cast<Slider*>(current); slider && direction.y == 0.0f) {
    const float range = slider->MaxValue() - slider->MinValue();
    float step = range * sliderStep;
    // A fraction would be rounded away by the slider: a range of 5 at 0.05 steps 0.25, and 3.25
    // would go back to 3. At least 1 keeps it moving.
    if (slider->WholeNumbers()) step = std::max(1.0f, std::round(step));
    slider->SetValue(slider->Value() + direction.x * step);
    return;
  }
  if (Selectable* next = Nearest(direction)) Focus(next);
}

void FocusNavigator::Submit() {
  Selectable* current = focused_.Get();
  if (!current || !Usable(*current)) return;
  SendToComponents(current->GetEntity(), ComponentEvents::Tap);
}

void FocusNavigator::PlaceMarker() {
  Entity* m = marker.Get();
  if (!m) return;
  Selectable* focus = focused_.Get();
  UiSystem* ui = GetWorld().GetSystem<UiSystem>();
  auto* rect = m->GetComponent<UiRect>();
  PixelRect widget, parent;
  // The order matters: pointers are checked before use, RectOf fills both rects, and the parent's
  // size is tested because the anchors below divide by it.
  const bool shown = focus && Usable(*focus) && Listening() && ui && rect && m->Parent() &&
                     ui->RectOf(focus->GetEntity(), widget) && ui->RectOf(*m->Parent(), parent) &&
                     parent.Size().x > 0 && parent.Size().y > 0;
  if (m->ActiveSelf() != shown) m->SetActive(shown);
  if (!shown) return;
  // The widget's rect as anchors in the marker's parent, grown by the padding.
  rect->anchorMin = (widget.min - parent.min) / parent.Size();
  // In a parent 1000 pixels wide starting at 0, a widget at 200..400 gets the anchors 0.2 and 0.4.
  // With the centred pivot, a padding of 8 adds 16 to the size, 8 on each side.
  rect->anchorMax = (widget.max - parent.min) / parent.Size();
  rect->pivot = glm::vec2(0.5f);
  rect->anchoredPosition = glm::vec2(0.0f);
  rect->sizeDelta = glm::vec2(2.0f * markerPadding);
}

// Turns the held stick into single steps along one axis, with zero meaning no step this frame. An
// exact diagonal goes to the vertical axis, as the comparison is strict.
glm::vec2 FocusNavigator::StickStep(float unscaledDt) {
  const glm::vec2 stick = Input::Current().MoveStick();
  glm::vec2 direction{0.0f};
  if (std::max(std::abs(stick.x), std::abs(stick.y)) >= kStickThreshold)
    direction = std::abs(stick.x) > std::abs(stick.y) ? glm::vec2(stick.x > 0 ? 1 : -1, 0)
                                                       : glm::vec2(0, stick.y > 0 ? -1 : 1);  // stick y is up
  // A change steps immediately and restarts the long wait; letting go is a change too, and returns
  // zero.
  if (direction != stickDirection_) {
    stickDirection_ = direction;
    stickRepeatIn_ = kStickFirstRepeat;
    return direction;
  }
  if (direction == glm::vec2(0.0f)) return direction;
  stickRepeatIn_ -= unscaledDt;
  if (stickRepeatIn_ > 0.0f) return glm::vec2(0.0f);
  // Added rather than assigned, so the overshoot of a frame is kept: -0.02 becomes 0.13, and the
  // repeats hold their average rate.
  stickRepeatIn_ += kStickRepeat;
  return direction;
}

}  // namespace pc
