#pragma once
// The main menu: volumes from the stored settings, the flashing title and play button, the quit
// and settings panels, outside web pages, and the play button's load of the gameplay scene.
#include "platform/core/Reflection.h"

namespace pc {
class Image;
class AudioSource;
}  // namespace pc

class MainMenu : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<MainMenu>& t);

  void Play();
  void QuitBtnClick();
  void QuitYes();
  void OpenSetting();
  void PrivacyPolicy();
  void MoreGames();
  void RateUs();
  void OurGames(std::string link);

  // The addresses the menu opens (settings of the build).
  static std::string PrivacyPolicyAddress();
  static std::string MoreGamesAddress();
  static std::string RateAddress(const std::string& packageId);

  pc::Ref<pc::Image> titleImg;
  pc::Ref<pc::Image> playImg;
  pc::Ref<pc::Entity> loading;
  pc::Ref<pc::Entity> quitPanel;
  pc::Ref<pc::Entity> settingPanel;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnGui() override;

 private:
  void initialSoundSetting();
  pc::Sequence TitleColorChange();
  pc::Sequence LoadScene(std::string sceneName);
  pc::AudioSource* Music() const;
  void OpenPage(const std::string& address);

  // Ad steps: each tests the ads condition first and returns at once.
  void InterstitialStep();
  void BannerOnStep();
  void BannerOffStep();
};
