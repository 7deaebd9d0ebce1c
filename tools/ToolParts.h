#pragma once
// What the three tools do with their optional scene references: every step skips a reference
// that is unset.
#include <string>

#include "platform/core/Entity.h"

namespace toolparts {

// Content rules the three tools share. A rate that runs a tank or battery down must not be
// negative: it would fill the tank while the tool is used.
inline auto NotNegativeRate(std::string name) {
  return [name](float v) { return v >= 0 ? std::string() : name + " must be 0 or more"; };
}

// Shows or hides a widget (button, slider) by switching its entity.
template <class Widget>
void Show(const pc::Ref<Widget>& widget, bool visible) {
  if (Widget* w = widget.Get()) w->GetEntity().SetActive(visible);
}

// Sounds and particle effects: start one that is not running, stop one that is.
template <class Player>
void PlayIfIdle(const pc::Ref<Player>& player) {
  if (Player* p = player.Get(); p && !p->IsPlaying()) p->Play();
}
template <class Player>
void StopIfPlaying(const pc::Ref<Player>& player) {
  if (Player* p = player.Get(); p && p->IsPlaying()) p->Stop();
}

}  // namespace toolparts
