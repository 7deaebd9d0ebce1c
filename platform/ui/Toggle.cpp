/*
 * Holds the on/off state and shows it by enabling or disabling the graphic. Set updates the
 * graphic before it fires the hook, which happens only on a change with notify set.
 */
#include "platform/ui/Toggle.h"

namespace pc {

void Toggle::Describe(TypeBuilder<Toggle>& t) {
  t.Inherit<Selectable>()
      .Field("isOn", &Toggle::isOn_)
      .Field("graphic", &Toggle::graphic)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Op("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::OnActivate() {
  Selectable::OnActivate();
  UpdateVisuals();
}

void Toggle::Set(bool on, bool notify) {
  const bool changed = on != isOn_;
  isOn_ = on;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Fire(isOn_);
}

void Toggle::UpdateVisuals() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

}  // namespace pc
