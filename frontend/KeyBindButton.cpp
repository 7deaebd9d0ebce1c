/*
 * Lets a click on the entity's button rebind one action. The click starts a wait, OnFrame polls
 * for the next bindable key and binds it, and PadB or a second click ends the wait with the
 * binding unchanged. The nearest FocusNavigator above is held during the wait, so waiting_ should
 * change only through StartWaiting and StopWaiting, which pair the hold with its release.
 */
#include "frontend/KeyBindButton.h"

#include "platform/core/World.h"
#include "platform/fpskit/PlayerOptions.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Text.h"

namespace {
// Keys a player can bind: not the mouse buttons (every click would act) nor the pad's.
bool Bindable(const std::string& key) { return !key.starts_with("Mouse") && !key.starts_with("Pad"); }
}  // namespace

void KeyBindButton::Describe(pc::TypeBuilder<KeyBindButton>& t) {
  t.Field("action", &KeyBindButton::action)
      .Field("label", &KeyBindButton::label)
      .Private("waiting", &KeyBindButton::waiting_)
      .Validate([](const KeyBindButton& b) -> std::string {
        if (!pc::player_options::FindAction(b.action)) return "unknown action \"" + b.action + "\"";
        if (!b.GetEntity().GetComponent<pc::Button>()) return "a KeyBindButton needs a Button on its entity";
        return {};
      });
}

// ---------------------------------------------------------------- run points

void KeyBindButton::OnCreate() {
  if (pc::Button* button = GetEntity().GetComponent<pc::Button>()) {
    const pc::Ref<KeyBindButton> self = this;
    button->onClick.AddListener([self] {
      if (KeyBindButton* b = self.Get()) b->Tapped();
    });
  }
  ShowLabel();
}

void KeyBindButton::OnFrame() {
  // A wait begun in frame 120 takes keys from frame 121 on, so a key pressed in the click's own
  // frame isn't bound.
  if (waiting_ && GetWorld().FrameCount() > waitingSince_) {
    const pc::Input& input = pc::Input::Current();
    // Checked before the keys, so cancelling wins when both come in one frame.
    if (input.PressedThisFrame("PadB")) {
      StopWaiting();
    } else {
      // The first bindable key in the list wins; mouse and pad entries are passed over and the
      // wait goes on.
      for (const std::string& key : input.PressedKeysThisFrame())
        if (Bindable(key)) {
          if (const auto* bound = pc::player_options::FindAction(action))
            pc::player_options::Bind(bound->action, key);
          StopWaiting();
          break;
        }
    }
  }
  ShowLabel();  // a swap made by another button shows here too
}

// ---------------------------------------------------------------- private

void KeyBindButton::Tapped() {
  if (waiting_) StopWaiting();
  else StartWaiting();
}

void KeyBindButton::StartWaiting() {
  waiting_ = true;
  waitingSince_ = GetWorld().FrameCount();
  if (pc::FocusNavigator* navigator = Navigator()) navigator->Hold(true);
  ShowLabel();
}

void KeyBindButton::StopWaiting() {
  // Keeps a stray call from releasing a hold this button didn't take.
  if (!waiting_) return;
  waiting_ = false;
  if (pc::FocusNavigator* navigator = Navigator()) navigator->Hold(false);
  ShowLabel();
}

void KeyBindButton::ShowLabel() {
  pc::Text* text = label.Get();
  const auto* bound = pc::player_options::FindAction(action);
  if (!text || !bound) return;
  const std::string shown =
      std::string(bound->label) + ": " + (waiting_ ? "press a key" : pc::player_options::BoundKey(bound->action));
  // Runs every frame, so the text is assigned only when it differs.
  if (text->text != shown) text->text = shown;
}

// Starts at the parent, so a navigator on this entity itself isn't found; null when no ancestor
// has one.
pc::FocusNavigator* KeyBindButton::Navigator() const {
  for (pc::Entity* e = GetEntity().Parent(); e; e = e->Parent())
    if (auto* navigator = e->GetComponent<pc::FocusNavigator>()) return navigator;
  return nullptr;
}
