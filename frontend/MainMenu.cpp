/*
 * Connects the menu's operations to the world, the ads and the device's web pages. The stored
 * volumes are read on creation and on start, while the stored quality is read on each GUI pass, so
 * a changed quality takes hold at the next pass. Play is the one operation that leaves for another
 * scene, through a timed sequence that shows the loading entity and a banner first. Panels, images
 * and the music are tested before use, so an unset one is skipped.
 */
#include "frontend/MainMenu.h"

#include "ads/AdSteps.h"
#include "frontend/TitleColour.h"
#include "gameplay/PlayerPrefsManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/device/DeviceServices.h"
#include "platform/ui/Image.h"

#ifndef PESTCONTROL_PRIVACY_URL
// This default and the two below apply only when the build has not defined the macro itself.
#define PESTCONTROL_PRIVACY_URL "https://pestcontrol.example.org/privacy"
#endif
#ifndef PESTCONTROL_STORE_URL
// Written without a trailing slash, since the paths joined to it begin with one.
#define PESTCONTROL_STORE_URL "https://play.example.org"
#endif
#ifndef PESTCONTROL_DEVELOPER_ID
#define PESTCONTROL_DEVELOPER_ID "PestControlStudio"
#endif

void MainMenu::Describe(pc::TypeBuilder<MainMenu>& t) {
  t.Field("titleImg", &MainMenu::titleImg)
      .Field("playImg", &MainMenu::playImg)
      .Field("loading", &MainMenu::loading)
      .Field("quitPanel", &MainMenu::quitPanel)
      .Field("settingPanel", &MainMenu::settingPanel)
      .Op("Play", &MainMenu::Play)
      .Op("QuitBtnClick", &MainMenu::QuitBtnClick)
      .Op("QuitYes", &MainMenu::QuitYes)
      .Op("OpenSetting", &MainMenu::OpenSetting)
      .Op("PrivacyPolicy", &MainMenu::PrivacyPolicy)
      .Op("MoreGames", &MainMenu::MoreGames)
      .Op("RateUs", &MainMenu::RateUs)
      .Op("OurGames", &MainMenu::OurGames);
}

std::string MainMenu::PrivacyPolicyAddress() { return PESTCONTROL_PRIVACY_URL; }
std::string MainMenu::MoreGamesAddress() {
  return std::string(PESTCONTROL_STORE_URL) + "/store/apps/dev?id=" + PESTCONTROL_DEVELOPER_ID;
}
std::string MainMenu::RateAddress(const std::string& packageId) {
  return std::string(PESTCONTROL_STORE_URL) + "/store/apps/details?id=" + packageId;
}

// ---------------------------------------------------------------- run points

void MainMenu::OnCreate() {
  // Before the music (the next component of this entity) starts playing on its activation, so a
  // stored "Music" of 0 is silent from the first frame on.
  initialSoundSetting();
}

void MainMenu::OnStart() {
  initialSoundSetting();
  StartSequence(TitleColorChange());
}

void MainMenu::OnGui() {
  // The stored quality is applied again on every pass while the menu shows.
  GetWorld().SetQualityLevel(PlayerPrefsManager::GraphicsPref(), true);
}

// ---------------------------------------------------------------- public operations

void MainMenu::Play() {
  // The scene change is requested only about 7 s later, so without this the music would play on
  // behind the loading entity.
  if (pc::AudioSource* music = Music()) music->Stop();
  if (pc::Entity* l = loading.Get()) l->SetActive(true);
  StartSequence(LoadScene("GamePlay"));
}

void MainMenu::QuitBtnClick() {
  // The panel opens whether or not the ad step did anything.
  InterstitialStep();
  if (pc::Entity* p = quitPanel.Get()) p->SetActive(true);
}

void MainMenu::QuitYes() { GetWorld().Quit(); }

void MainMenu::OpenSetting() {
  InterstitialStep();
  if (pc::Entity* p = settingPanel.Get()) p->SetActive(true);
}

void MainMenu::PrivacyPolicy() { OpenPage(PrivacyPolicyAddress()); }
void MainMenu::MoreGames() { OpenPage(MoreGamesAddress()); }
void MainMenu::RateUs() {
  OpenPage(RateAddress(std::string(pc::DeviceServices::PackageIdentifier())));
}
void MainMenu::OurGames(std::string link) { OpenPage(link); }

// ---------------------------------------------------------------- private

void MainMenu::initialSoundSetting() {
  // The music preference sets this one source, whereas the sound preference sets the listener's
  // volume.
  if (pc::AudioSource* music = Music()) music->volume = PlayerPrefsManager::MusicPref();
  pc::audio::SetListenerVolume(PlayerPrefsManager::SoundPref());
}

pc::Sequence MainMenu::TitleColorChange() {
  for (;;) {
    // Drawn once per pass so that the title and the play button share a colour; a draw for each
    // would make them differ.
    const pc::Color colour = RandomTitleColour();
    if (pc::Image* title = titleImg.Get()) title->color = colour;
    if (pc::Image* play = playImg.Get()) play->color = colour;
    co_await pc::Wait(0.1f);
  }
}

// Keeps the banner up for 3 + 4 = 7 s and takes it down before asking for the scene. The name is
// taken by value so that the sequence still owns it after the waits.
pc::Sequence MainMenu::LoadScene(std::string sceneName) {
  BannerOnStep();
  co_await pc::Wait(3.0f);
  co_await pc::Wait(4.0f);
  BannerOffStep();
  GetWorld().LoadScene(std::move(sceneName));
}

// Null when the entity has no audio source, so callers test the result.
pc::AudioSource* MainMenu::Music() const { return GetEntity().GetComponent<pc::AudioSource>(); }

void MainMenu::InterstitialStep() { ads::InterstitialStep(GetWorld()); }
void MainMenu::BannerOnStep() { ads::BannerOnStep(GetWorld()); }
void MainMenu::BannerOffStep() { ads::BannerOffStep(GetWorld()); }

void MainMenu::OpenPage(const std::string& address) {
  if (auto* device = GetWorld().GetSystem<pc::DeviceServices>()) device->OpenUrl(address);
}
