/*
 * Ties a panel's widgets to the settings store, the audio listener, the world's quality level and
 * the player options. On start the stored values go into the widgets and are applied; after that a
 * change runs the other way, from widget to store or options. The two volume handlers are exposed
 * as named ops and get no listener here, while the buttons, the other sliders and the toggle get
 * theirs in code. A widget whose Ref resolves to null is skipped.
 */
#include "frontend/GameSettings.h"

#include "frontend/MainMenu.h"
#include "gameplay/PlayerPrefsManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/fpskit/PlayerOptions.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace {
constexpr int kLowLevel = 0;
constexpr int kMediumLevel = 2;
constexpr int kHighLevel = 4;
}  // namespace

void GameSettings::Describe(pc::TypeBuilder<GameSettings>& t) {
  t.Field("soundSlider", &GameSettings::soundSlider)
      .Field("musicSlider", &GameSettings::musicSlider)
      .Field("lowButton", &GameSettings::lowButton)
      .Field("mediumButton", &GameSettings::mediumButton)
      .Field("highButton", &GameSettings::highButton)
      .Field("lowHighlight", &GameSettings::lowHighlight)
      .Field("mediumHighlight", &GameSettings::mediumHighlight)
      .Field("highHighlight", &GameSettings::highHighlight)
      .Field("lookSensitivitySlider", &GameSettings::lookSensitivitySlider)
      .Field("fieldOfViewSlider", &GameSettings::fieldOfViewSlider)
      .Field("invertLookToggle", &GameSettings::invertLookToggle)
      .Op("MusicSliderMove", &GameSettings::MusicSliderMove)
      .Op("SoundSliderMove", &GameSettings::SoundSliderMove);
}

// ---------------------------------------------------------------- run points

void GameSettings::OnStart() {
  InitializeSettings();
  const std::pair<const pc::Ref<pc::Button>*, int> buttons[] = {
      {&lowButton, kLowLevel}, {&mediumButton, kMediumLevel}, {&highButton, kHighLevel}};
  for (const auto& [button, level] : buttons)
    if (pc::Button* b = button->Get()) {
      // The listener keeps a Ref and resolves it on each click, so a click does nothing once the
      // panel can't be found. The level is copied in, since the buttons array ends with this
      // method.
      const pc::Ref<GameSettings> self = this;
      b->onClick.AddListener([self, level = level] {
        if (GameSettings* settings = self.Get()) settings->SetGraphicsQuality(level);
      });
    }
  InitializeControlOptions();
}

// ---------------------------------------------------------------- public operations

void GameSettings::MusicSliderMove() {
  if (pc::Slider* slider = musicSlider.Get())
    pc::SettingsStore::Active().SetFloat(PlayerPrefsManager::kMusicKey, slider->Value());
  // The slider's value is stored before the menu is looked up, so the early return below loses
  // only the immediate change of volume, not the setting.
  auto* menu = GetWorld().FindOne<MainMenu>();
  if (!menu) {
    pc::log::Warning("{}: no main menu here, so no menu music to set", GetEntity().Path());
    return;
  }
  if (auto* music = menu->GetEntity().GetComponent<pc::AudioSource>()) music->volume = PlayerPrefsManager::MusicPref();
}

void GameSettings::SoundSliderMove() {
  if (pc::Slider* slider = soundSlider.Get())
    pc::SettingsStore::Active().SetFloat(PlayerPrefsManager::kSoundKey, slider->Value());
  // Set from the preference rather than the slider, so it also runs when no slider is bound.
  pc::audio::SetListenerVolume(PlayerPrefsManager::SoundPref());
}

// ---------------------------------------------------------------- private

void GameSettings::InitializeSettings() {
  if (pc::Slider* slider = musicSlider.Get()) slider->SetValue(PlayerPrefsManager::MusicPref());
  if (pc::Slider* slider = soundSlider.Get()) slider->SetValue(PlayerPrefsManager::SoundPref());
  // Volume and quality are applied even when the panel has no widgets for them.
  pc::audio::SetListenerVolume(PlayerPrefsManager::SoundPref());
  GetWorld().SetQualityLevel(PlayerPrefsManager::GraphicsPref(), true);
  UpdateHighlight(PlayerPrefsManager::GraphicsPref());
}

void GameSettings::InitializeControlOptions() {
  namespace options = pc::player_options;
  if (pc::Slider* slider = lookSensitivitySlider.Get()) {
    // The stored value goes in without notifying and before the listener is added, so showing it
    // doesn't write it back.
    slider->SetValueWithoutNotify(options::LookSensitivity());
    slider->onValueChanged.AddListener([](float v) { options::SetLookSensitivity(v); });
  }
  if (pc::Slider* slider = fieldOfViewSlider.Get()) {
    // With no field of view stored, the slider shows the default but the option stays unset until
    // the slider is moved.
    slider->SetValueWithoutNotify(options::FieldOfView().value_or(options::kFieldOfViewDefault));
    slider->onValueChanged.AddListener([](float v) { options::SetFieldOfView(v); });
  }
  if (pc::Toggle* toggle = invertLookToggle.Get()) {
    toggle->SetIsOnWithoutNotify(options::InvertLook());
    toggle->onValueChanged.AddListener([](bool on) { options::SetInvertLook(on); });
  }
}

// One level feeds the store, the world and the borders, so they agree: the medium button passes 2,
// which is stored, applied and lights only the medium border.
void GameSettings::SetGraphicsQuality(int level) {
  pc::SettingsStore::Active().SetInt(PlayerPrefsManager::kGraphicsKey, level);
  GetWorld().SetQualityLevel(level, true);
  UpdateHighlight(level);
}

// Sets all three borders each time, which turns the previous one off. A level without a button,
// such as 1 or 3, leaves all of them off.
void GameSettings::UpdateHighlight(int level) {
  const std::pair<const pc::Ref<pc::Entity>*, int> highlights[] = {
      {&lowHighlight, kLowLevel}, {&mediumHighlight, kMediumLevel}, {&highHighlight, kHighLevel}};
  for (const auto& [highlight, itsLevel] : highlights)
    if (pc::Entity* e = highlight->Get()) e->SetActive(level == itsLevel);
}
