#pragma once
// A value between minValue and maxValue, set by code or by a pointer pressing or dragging along
// the slider's rect in `direction`. The value always stays within the bounds (rounded when
// wholeNumbers is set); moving a bound moves the value with it. Optional fillRect and handleRect
// show the value: their anchors are set to the filled part and to its end.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/ValueHook.h"

namespace pc {

class Slider : public Selectable {
 public:
  static void Describe(TypeBuilder<Slider>& t);

  float Value() const { return value_; }
  // Each setter fires onValueChanged when the value changes.
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float MinValue() const { return minValue_; }
  float MaxValue() const { return maxValue_; }
  void SetMinValue(float value);
  void SetMaxValue(float value);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool value);
  // The value as 0..1 of the way from minValue to maxValue.
  float NormalizedValue() const;
  void SetNormalizedValue(float t);
  // The pointer at `px` holds this slider (the UI system calls this on press and drag).
  void DragTo(glm::vec2 px);

  ValueHook<float> onValueChanged;
  UiDirection direction = UiDirection::LeftToRight;
  Ref<UiRect> fillRect;
  Ref<UiRect> handleRect;

 protected:
  void OnCreate() override;
  void OnActivate() override;

 private:
  void Set(float value, bool notify);
  float Clamped(float value) const;
  void UpdateVisuals();
  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  float value_ = 0.0f;
  bool wholeNumbers_ = false;
};

}  // namespace pc
