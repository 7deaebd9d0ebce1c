#pragma once
// An on/off switch that a tap flips. Its `graphic` (a checkmark) is shown only while it is on.
#include "platform/ui/Selectable.h"
#include "platform/ui/ValueHook.h"

namespace pc {

class Toggle : public Selectable {
 public:
  static void Describe(TypeBuilder<Toggle>& t);

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }  // fires onValueChanged when it changes
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  ValueHook<bool> onValueChanged;
  Ref<Graphic> graphic;

 protected:
  void OnActivate() override;
  void Tapped() override { SetIsOn(!isOn_); }

 private:
  void Set(bool on, bool notify);
  void UpdateVisuals();
  bool isOn_ = true;
};

}  // namespace pc
