#pragma once
// Decides which of the three tools the player holds: arms the spray gun at the start of play,
// switches tools from the tool panel (popping the chosen button, showing the tool's icon and,
// from the second choice of a tool on, asking for an interstitial), opens and closes the panel,
// and hands out the rewards of rewarded ads.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Reflection.h"

namespace pc {
class AudioSource;
class Button;
class Image;
class Sprite;
}  // namespace pc

class ToolManager : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<ToolManager>& t);
  static constexpr const char* kUnknownToolWarning = "Unknown tool name: ";

  // What RefillAfterRewardAd grants, by refilNbr.
  enum Reward : int32_t { SprayRefill = 0, SwatterRecharge = 1, VacuumRecharge = 2, ExtraTime = 3, Revive = 4 };

  void InitializeTool();
  void ToggleToolPanel();
  void ActivateTool(std::string toolName);
  void SetRefilNumbr(int32_t Nbr);
  void RefillAfterRewardAd();

  pc::Ref<pc::Entity> sprayTool;
  pc::Ref<pc::Entity> swatterTool;
  pc::Ref<pc::Entity> vacuumCleanerTool;
  pc::Ref<pc::Button> sprayButton;
  pc::Ref<pc::Button> swatterButton;
  pc::Ref<pc::Button> vacuumButton;
  pc::Ref<pc::Entity> sitButton;
  pc::Ref<pc::Entity> toolPanel;
  pc::Ref<pc::AudioSource> toolSwitchSound;
  float popScaleAmount = 1.2f;
  float popDuration = 0.2f;
  pc::Ref<pc::Image> selectedToolIcon;
  std::shared_ptr<const pc::Sprite> sprayIcon;
  std::shared_ptr<const pc::Sprite> swatterIcon;
  std::shared_ptr<const pc::Sprite> vacuumIcon;

 protected:
  // The interstitial step: filled in by the advertising layer. Virtual so tests can count it.
  virtual void ShowInterAds();

 private:
  // One tool as the selector sees it.
  struct ToolChoice {
    std::string_view name;
    pc::Ref<pc::Entity> ToolManager::*tool;
    pc::Ref<pc::Button> ToolManager::*button;
    int32_t ToolManager::*selectIndex;
    std::shared_ptr<const pc::Sprite> ToolManager::*icon;
    bool sitButtonShown;  // crouching makes no sense with the swatter in hand
  };
  static const std::array<ToolChoice, 3> kChoices;

  void BtnInsideAdsIcon();
  void DeactivateAllTools();
  void AnimateButton(const pc::Ref<pc::Button>& button);
  pc::Sequence PopButton(pc::Ref<pc::Entity> button);
  void ShowIcon(const std::shared_ptr<const pc::Sprite>& icon);

  int32_t spraySelectIndex = 0;
  int32_t swatterSelectIndex = 0;
  int32_t vacuumSelectIndex = 0;
  int32_t refilNbr = 0;
  // The scale each popped button rests at, so pops that overlap never leave it enlarged.
  std::unordered_map<pc::Ref<pc::Entity>, glm::vec3, pc::RefHash> restScales_;
};
