/*
 * Keeps one tool entity active at a time and ties that choice to the panel buttons, the icon and
 * the ads. The kChoices table drives it: ActivateTool finds a row by name, while the helpers walk
 * all rows to hide tools or light badges. The select counters in those rows decide both whether a
 * choice asks for an interstitial and whether a button wears its badge. Rewards take two calls:
 * SetRefilNumbr stores which one is due, then RefillAfterRewardAd grants it. The button pop runs
 * as a sequence over several frames, so it outlasts the call that started it.
 */
#include "tools/ToolManager.h"

#include <algorithm>

#include "ads/AdSteps.h"
#include "gameplay/LevelTimerManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/fpskit/FirstPersonController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tools/SprayTool.h"
#include "tools/SwatterTool.h"
#include "tools/VacuumCleaner.h"

// Rows hold pointers to members, not objects, so one static table serves every ToolManager and is
// applied with this->*. The names are the exact strings ActivateTool accepts, and the last value
// says whether the sit button shows with that tool. A further tool needs its own row and a larger
// array size here and in the header.
const std::array<ToolManager::ToolChoice, 3> ToolManager::kChoices = {{
    {"Spray", &ToolManager::sprayTool, &ToolManager::sprayButton, &ToolManager::spraySelectIndex,
     &ToolManager::sprayIcon, true},
    {"Swatter", &ToolManager::swatterTool, &ToolManager::swatterButton, &ToolManager::swatterSelectIndex,
     &ToolManager::swatterIcon, false},
    {"Vacuum", &ToolManager::vacuumCleanerTool, &ToolManager::vacuumButton, &ToolManager::vacuumSelectIndex,
     &ToolManager::vacuumIcon, true},
}};

void ToolManager::Describe(pc::TypeBuilder<ToolManager>& t) {
  t.Field("sprayTool", &ToolManager::sprayTool)
      .Field("swatterTool", &ToolManager::swatterTool)
      .Field("vacuumCleanerTool", &ToolManager::vacuumCleanerTool)
      .Field("sprayButton", &ToolManager::sprayButton)
      .Field("swatterButton", &ToolManager::swatterButton)
      .Field("vacuumButton", &ToolManager::vacuumButton)
      .Field("sitButton", &ToolManager::sitButton)
      .Field("toolPanel", &ToolManager::toolPanel)
      .Field("toolSwitchSound", &ToolManager::toolSwitchSound)
      .Field("popScaleAmount", &ToolManager::popScaleAmount)
      .Field("popDuration", &ToolManager::popDuration)
      .Field("selectedToolIcon", &ToolManager::selectedToolIcon)
      .Field("sprayIcon", &ToolManager::sprayIcon)
      .Field("swatterIcon", &ToolManager::swatterIcon)
      .Field("vacuumIcon", &ToolManager::vacuumIcon)
      .Private("spraySelectIndex", &ToolManager::spraySelectIndex)
      .Private("swatterSelectIndex", &ToolManager::swatterSelectIndex)
      .Private("vacuumSelectIndex", &ToolManager::vacuumSelectIndex)
      .Private("refilNbr", &ToolManager::refilNbr)
      .Op("InitializeTool", &ToolManager::InitializeTool)
      .Op("ToggleToolPanel", &ToolManager::ToggleToolPanel)
      .Op("ActivateTool", &ToolManager::ActivateTool)
      .Op("SetRefilNumbr", &ToolManager::SetRefilNumbr)
      .Op("RefillAfterRewardAd", &ToolManager::RefillAfterRewardAd);
}

// ---------------------------------------------------------------- public operations

// Puts the spray gun in hand; it does not count as choosing it.
void ToolManager::InitializeTool() {
  // The select counters are left alone here, so a later first ActivateTool("Spray") still finds 0
  // and asks for no ad.
  BtnInsideAdsIcon();
  DeactivateAllTools();
  if (pc::Entity* spray = sprayTool.Get()) spray->SetActive(true);
  if (pc::Entity* sit = sitButton.Get()) sit->SetActive(true);
  ShowIcon(sprayIcon);
}

void ToolManager::ToggleToolPanel() {
  pc::Entity* panel = toolPanel.Get();
  if (!panel) return;
  if (panel->ActiveSelf()) {
    panel->SetActive(false);
    return;
  }
  // Only opening gets this far. The badges are brought up to date and the player is stood up
  // before the panel appears; closing returned above and does neither.
  BtnInsideAdsIcon();
  if (auto* controller = GetWorld().FindOne<pc::FirstPersonController>()) controller->StandUp();
  panel->SetActive(true);
}

// The tools are put away before the name is looked up, so an unknown name, which includes "spray"
// in lower case, leaves no tool active. The switch sound and the badge update follow in both
// cases.
void ToolManager::ActivateTool(std::string toolName) {
  DeactivateAllTools();
  const auto choice =
      std::find_if(kChoices.begin(), kChoices.end(), [&](const ToolChoice& c) { return c.name == toolName; });
  if (choice != kChoices.end()) {
    int32_t& selectIndex = this->*choice->selectIndex;
    // The counter is tested before it is raised: the first choice finds 0, shows nothing and
    // leaves 1; the second finds 1, asks for the ad and leaves 2.
    if (selectIndex >= 1) ShowInterAds();  // the first choice of each tool is free of ads
    ++selectIndex;
    if (pc::Entity* tool = (this->*choice->tool).Get()) tool->SetActive(true);
    AnimateButton(this->*choice->button);
    if (pc::Entity* sit = sitButton.Get()) sit->SetActive(choice->sitButtonShown);
    ShowIcon(this->*choice->icon);
  } else {
    pc::log::Warning("{}{}", kUnknownToolWarning, toolName);
  }
  if (pc::AudioSource* sound = toolSwitchSound.Get()) sound->Play();
  // This must come after the counter is raised, so that a tool chosen for the first time gets its
  // badge at once.
  BtnInsideAdsIcon();
}

// Call this before RefillAfterRewardAd. The number is kept until the next call, so granting twice
// without setting it again gives the same reward twice; one outside 0 to 4 grants nothing.
void ToolManager::SetRefilNumbr(int32_t Nbr) { refilNbr = Nbr; }

// Each target is looked up now: a tool put away or a missing timer gets nothing.
void ToolManager::RefillAfterRewardAd() {
  pc::World& world = GetWorld();
  switch (refilNbr) {
    case SprayRefill:
      if (auto* spray = world.FindOne<SprayTool>()) spray->RefillSprayTank();
      break;
    case SwatterRecharge:
      if (auto* swatter = world.FindOne<SwatterTool>()) swatter->StartRecharge();
      break;
    case VacuumRecharge:
      if (auto* vacuum = world.FindOne<VacuumCleaner>()) vacuum->StartRecharge();
      break;
    case ExtraTime:
      if (auto* timer = world.FindOne<LevelTimerManager>()) timer->AddRewardedTime();
      break;
    case Revive:
      if (auto* timer = world.FindOne<LevelTimerManager>()) timer->OnReviveAdWatched();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- marked steps

void ToolManager::ShowInterAds() { ads::InterstitialStep(GetWorld()); }

// ---------------------------------------------------------------- helpers

// A tool chosen at least once shows the ad badge (first child) of its panel button for good.
void ToolManager::BtnInsideAdsIcon() {
  for (const ToolChoice& c : kChoices) {
    if (this->*c.selectIndex <= 0) continue;
    if (pc::Button* button = (this->*c.button).Get())
      if (pc::Entity* badge = button->GetEntity().Child(0)) badge->SetActive(true);
  }
}

void ToolManager::DeactivateAllTools() {
  for (const ToolChoice& c : kChoices)
    if (pc::Entity* tool = (this->*c.tool).Get()) tool->SetActive(false);
}

// The pop is given the button's entity, which is also the key its rest scale is stored under.
void ToolManager::AnimateButton(const pc::Ref<pc::Button>& button) {
  if (pc::Button* b = button.Get()) StartSequence(PopButton(&b->GetEntity()));
}

// Grows the button by popScaleAmount over popDuration and brings it back over the same time. A
// pop that starts while another pop of the button runs starts from the scale the button rests at,
// not from the grown one, so quick taps never leave it enlarged.
pc::Sequence ToolManager::PopButton(pc::Ref<pc::Entity> button) {
  if (!button) co_return;
  // try_emplace stores the scale only on the button's first pop and afterwards returns the stored
  // one. A button resting at 1 and tapped again while at 1.1 still gets base 1 and, with
  // popScaleAmount 1.2, a peak of 1.2 rather than 1.32.
  const glm::vec3 base = restScales_.try_emplace(button, button->GetTransform().LocalScale()).first->second;
  const glm::vec3 pop = base * popScaleAmount;
  // The reference is resolved at each step because the button may be gone by the time the sequence
  // resumes.
  auto scaleTo = [&button](glm::vec3 scale) {
    if (pc::Entity* e = button.Get()) e->GetTransform().SetLocalScale(scale);
  };
  // The division is reached only inside the loops, where timer < popDuration held with timer at 0
  // or more, so popDuration is above 0 there. The clamp stops a long frame from overshooting: 0.3
  // s into a 0.2 s pop counts as 1, not 1.5.
  auto progress = [this](float timer) { return std::clamp(timer / popDuration, 0.0f, 1.0f); };
  float timer = 0;
  while (timer < popDuration) {
    timer += GetWorld().DeltaTime();
    scaleTo(base + (pop - base) * progress(timer));
    co_await pc::NextFrame();
  }
  timer = 0;
  while (timer < popDuration) {
    timer += GetWorld().DeltaTime();
    scaleTo(pop + (base - pop) * progress(timer));
    co_await pc::NextFrame();
  }
  // Ends on the exact rest scale, free of rounding from the steps; with popDuration 0 both loops
  // are skipped and this is the only write.
  scaleTo(base);
}

void ToolManager::ShowIcon(const std::shared_ptr<const pc::Sprite>& icon) {
  if (pc::Image* image = selectedToolIcon.Get()) image->sprite = icon;
}
