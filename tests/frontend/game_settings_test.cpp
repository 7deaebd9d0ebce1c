// The main menu's settings panel on the real content: stored values shown and applied, the
// quality buttons and their highlights, the sliders writing and applying at once, the control
// options and key bindings, all remembered across a restart, and the panel driven by a gamepad.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "frontend/GameSettings.h"
#include "frontend/KeyBindButton.h"
#include "gameplay/PlayerPrefsManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/fpskit/PlayerOptions.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tests/support/GameScene.h"
#include "tests/ui/UiTestSupport.h"

namespace pc::test {
namespace {

constexpr const char* kPanel = "/Canvas/SettingsPanel";

// Gives the full path of something in the panel: In("High") is /Canvas/SettingsPanel/High.
std::string In(const std::string& child) { return std::string(kPanel) + "/" + child; }

class Settings : public ::testing::Test {
 protected:
  // Input and the active store are shared by the whole process, so keys still held and values
  // still stored are let go here before another test runs.
  void TearDown() override {
    Input::Current().ReleaseAll();
    Input::Current().BeginFrame();
    SettingsStore::SetActive(nullptr);
  }
  // The menu with its settings panel open.
  std::unique_ptr<GameScene> OpenPanel() {
    // The menu gets one frame before the tap, and the opened panel gets one after it, so its start
    // steps have run and its controls show the stored values when a test looks at them.
    auto g = std::make_unique<GameScene>("MainMenu");
    g->Frames(1);
    EXPECT_EQ(g->Run("tap /Canvas/Buttons/Settings"), "ok");
    g->Frames(1);
    return g;
  }
  // The order is low, medium, high, and the tests expect exactly one to be true.
  static std::vector<bool> Highlights(GameScene& g) {
    return {g.Active(In("LowHighlight")), g.Active(In("MediumHighlight")), g.Active(In("HighHighlight"))};
  }
  static void PressKey(GameScene& g, const std::string& key) { PressOnce(g.w, key); }
};

TEST_F(Settings, AFreshInstallShowsFullVolumesAndMediumQuality) {
  auto g = OpenPanel();
  EXPECT_EQ(g->Get<Slider>(In("Sound/Track")).Value(), 1.0f);
  EXPECT_EQ(g->Get<Slider>(In("Music/Track")).Value(), 1.0f);
  EXPECT_EQ(Highlights(*g), std::vector<bool>({false, true, false}));
  // Medium is quality level 2 and High is 4, as the restart test shows.
  EXPECT_EQ(g->world().QualityLevel(), 2);
  EXPECT_EQ(audio::ListenerVolume(), 1.0f);
}

TEST_F(Settings, TheHighButtonIsStoredAppliedAndHighlightedAfterARestart) {
  // The process id in the name keeps test processes running side by side from sharing a file.
  const auto file = std::filesystem::temp_directory_path() / ("pc-settings-" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(file);
  {
    auto g = OpenPanel();
    // The panel opened on another store; from here on, what it writes goes to the file.
    SettingsStore::SetActive(SettingsStore::OpenFile(file));
    g->Run("tap " + In("High"));
    // The fallback of -1 is no level used here, so a value that was never written can't pass for a
    // stored one.
    EXPECT_EQ(SettingsStore::Active().GetInt("Quality", -1), 4);
    EXPECT_EQ(g->world().QualityLevel(), 4);
    EXPECT_EQ(Highlights(*g), std::vector<bool>({false, false, true}));
    // Going to Low and back to High shows that the highlight moves both ways, and leaves 4 as the
    // last value stored.
    g->Run("tap " + In("Low"));
    EXPECT_EQ(Highlights(*g), std::vector<bool>({true, false, false}));
    g->Run("tap " + In("High"));
    // The extra options go to the same store.
    g->Get<Slider>(In("LookSpeed/Track")).SetValue(2.0f);
    g->Get<Slider>(In("FieldOfView/Track")).SetValue(80.0f);
    g->Run("tap " + In("InvertLook/Box"));
    g->Run("tap " + In("KeyCrouch"));
    PressKey(*g, "X");
    SettingsStore::SetActive(nullptr);  // the game ends
  }
  auto g = std::make_unique<GameScene>("MainMenu");
  // The file has to be active before the first frame, so the menu and its panel start from the
  // stored values and not from defaults.
  SettingsStore::SetActive(SettingsStore::OpenFile(file));
  g->Frames(1);
  g->Run("tap /Canvas/Buttons/Settings");
  g->Frames(1);
  EXPECT_EQ(Highlights(*g), std::vector<bool>({false, false, true}));
  EXPECT_EQ(g->world().QualityLevel(), 4);
  EXPECT_FLOAT_EQ(g->Get<Slider>(In("LookSpeed/Track")).Value(), 2.0f);
  EXPECT_FLOAT_EQ(g->Get<Slider>(In("FieldOfView/Track")).Value(), 80.0f);
  EXPECT_TRUE(g->Get<Toggle>(In("InvertLook/Box")).IsOn());
  EXPECT_EQ(g->Get<Text>(In("KeyCrouch/Label")).text, "Crouch: X");
  // The store is let go before its file is removed; TearDown would come too late for that.
  SettingsStore::SetActive(nullptr);
  std::filesystem::remove(file);
}

TEST_F(Settings, TheSlidersWriteAndApplyTheVolumesAtOnce) {
  auto g = OpenPanel();
  auto& music = g->Get<AudioSource>("/Menu");
  ASSERT_TRUE(music.IsPlaying());
  // No frame is run between setting a slider and checking, so the change has to be applied within
  // SetValue itself. Music alters the menu's own source, while Sound alters the listener's volume.
  g->Get<Slider>(In("Music/Track")).SetValue(0.0f);
  EXPECT_EQ(music.volume, 0.0f);
  EXPECT_EQ(music.EffectiveVolume(), 0.0f);
  EXPECT_EQ(PlayerPrefsManager::MusicPref(), 0.0f);
  g->Get<Slider>(In("Sound/Track")).SetValue(0.3f);
  EXPECT_FLOAT_EQ(audio::ListenerVolume(), 0.3f);
  EXPECT_FLOAT_EQ(PlayerPrefsManager::SoundPref(), 0.3f);
}

TEST_F(Settings, TheStartStepsRunOnceInThePanelsLife) {
  auto g = OpenPanel();
  // The start steps add the button's listener. If they ran again on reopening there would be two,
  // and one tap would be handled twice.
  const size_t listeners = g->Get<Button>(In("High")).onClick.ListenerCount();
  EXPECT_EQ(listeners, 1u);
  g->Run("tap " + In("Close"));
  EXPECT_FALSE(g->Active(kPanel));
  g->Run("tap /Canvas/Buttons/Settings");
  // Start steps that wrongly ran again would do so in this frame, so the count is only worth
  // comparing after it.
  g->Frames(1);
  EXPECT_EQ(g->Get<Button>(In("High")).onClick.ListenerCount(), listeners);
}

TEST_F(Settings, AStoredMusicOfZeroIsSilentFromTheMenusFirstFrame) {
  // Beginning in another scene allows the preference to be stored before the menu loads and starts
  // its music.
  GameScene g("Startup");
  PlayerPrefsManager::SetMusicPref(0.0f);
  EXPECT_EQ(g.Run("load MainMenu"), "ok");
  // The gain is read from the backend's voice, so the check covers what reaches the output and not
  // just the source's volume field. The cast gives null for any other backend, hence the check
  // that follows.
  const auto* backend = dynamic_cast<const NullAudioBackend*>(&g.world().GetSystem<AudioSystem>()->Backend());
  ASSERT_NE(backend, nullptr);
  ASSERT_EQ(backend->Voices().size(), 1u);  // the menu music, started as the scene loaded
  EXPECT_EQ(backend->Voices().begin()->second.gain, 0.0f);
}

TEST_F(Settings, AKeyButtonWaitsForAKeyAndSwapsATakenOne) {
  auto g = OpenPanel();
  EXPECT_EQ(g->Get<Text>(In("KeyMoveForward/Label")).text, "Forward: W");
  g->Run("tap " + In("KeyMoveForward"));
  g->Frames(1);
  EXPECT_EQ(g->Get<Text>(In("KeyMoveForward/Label")).text, "Forward: press a key");
  // S belongs to Back, so Back receives W, and its label must change although its own button was
  // never tapped.
  PressKey(*g, "S");
  EXPECT_EQ(player_options::BoundKey(BoundAction::MoveForward), "S");
  EXPECT_EQ(g->Get<Text>(In("KeyMoveForward/Label")).text, "Forward: S");
  EXPECT_EQ(g->Get<Text>(In("KeyMoveBack/Label")).text, "Back: W");
  // A second tap gives up waiting; mouse buttons are never bound.
  g->Run("tap " + In("KeyPause"));
  // The mouse press leaves the button waiting, and the tap that follows ends the wait. P then
  // arrives with nothing waiting for it, so Pause keeps Escape.
  PressKey(*g, "MouseLeft");
  g->Run("tap " + In("KeyPause"));
  PressKey(*g, "P");
  EXPECT_EQ(player_options::BoundKey(BoundAction::Pause), "Escape");
}

TEST_F(Settings, AGamepadOpensThePanelMovesAlongItAndClosesIt) {
  auto g = std::make_unique<GameScene>("MainMenu");
  g->Frames(1);
  PressKey(*g, "Down");  // the focus shows on PLAY
  PressKey(*g, "Down");
  EXPECT_TRUE(g->Get<Button>("/Canvas/Buttons/Settings").IsFocused());
  PressKey(*g, "PadA");
  ASSERT_TRUE(g->Active(kPanel));
  PressKey(*g, "Down");  // the panel's focus starts on the sound slider
  EXPECT_TRUE(g->Get<Slider>(In("Sound/Track")).IsFocused());
  PressKey(*g, "Left");
  // One press of Left moves the slider by 0.05, from 1.0 to 0.95, and the new value is stored at
  // once.
  EXPECT_FLOAT_EQ(PlayerPrefsManager::SoundPref(), 0.95f);
  PressKey(*g, "Down");
  EXPECT_TRUE(g->Get<Slider>(In("Music/Track")).IsFocused());
  // A key button holds the pad while it waits: the d-pad's Down is not bound, B gives up.
  auto& panelPad = g->Get<FocusNavigator>(kPanel);
  // The focus is set directly, so the test doesn't depend on how many steps lie between the
  // sliders and this button.
  panelPad.Focus(&g->Get<Button>(In("KeyCrouch")));
  PressKey(*g, "PadA");
  EXPECT_TRUE(g->Get<KeyBindButton>(In("KeyCrouch")).IsWaiting());
  // The first B only ends the wait and the panel must stay open; the second one, below, closes it.
  PressKey(*g, "PadB");
  EXPECT_FALSE(g->Get<KeyBindButton>(In("KeyCrouch")).IsWaiting());
  EXPECT_TRUE(g->Active(kPanel));
  EXPECT_EQ(player_options::BoundKey(BoundAction::Crouch), "C");
  PressKey(*g, "PadB");
  EXPECT_FALSE(g->Active(kPanel));
  // With the panel closed, the menu's own navigator has to take the pad again, or the menu would
  // no longer react to it.
  EXPECT_TRUE(g->Get<FocusNavigator>("/Canvas").Listening());
}

}  // namespace
}  // namespace pc::test
