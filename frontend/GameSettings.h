#pragma once
// The main menu's settings panel: the sound and music volumes, the graphics quality (low, medium,
// high with their highlight borders) and the player's control options (look sensitivity,
// inverted look, field of view). It shows the stored values when it starts, and every change is
// written to the settings store and applied the moment it is made.
#include "platform/core/Reflection.h"

namespace pc {
class Button;
class Slider;
class Toggle;
}  // namespace pc

class GameSettings : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<GameSettings>& t);

  void MusicSliderMove();
  void SoundSliderMove();

  pc::Ref<pc::Slider> soundSlider;
  pc::Ref<pc::Slider> musicSlider;
  pc::Ref<pc::Button> lowButton;
  pc::Ref<pc::Button> mediumButton;
  pc::Ref<pc::Button> highButton;
  pc::Ref<pc::Entity> lowHighlight;
  pc::Ref<pc::Entity> mediumHighlight;
  pc::Ref<pc::Entity> highHighlight;
  // The control options: each may be absent.
  pc::Ref<pc::Slider> lookSensitivitySlider;
  pc::Ref<pc::Slider> fieldOfViewSlider;
  pc::Ref<pc::Toggle> invertLookToggle;

 protected:
  void OnStart() override;

 private:
  void InitializeSettings();
  void InitializeControlOptions();
  void SetGraphicsQuality(int level);
  void UpdateHighlight(int level);
};
