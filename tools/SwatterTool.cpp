/*
 * Keeps the swatter live between StartSwat and StopSwat. OnFrame does nothing but drain the
 * battery, while hits arrive separately through OnTriggerEnter, which checks the same isSwatting
 * and isRecharging flags. StopSwat is the common way back to idle, used when the battery runs out,
 * when the tool is put away and when a recharge begins. batteryCapacity gives the slider its
 * maximum in OnStart and is the current charge afterwards; a recharge hands it to FillGauge
 * together with isRecharging.
 */
#include "tools/SwatterTool.h"

#include "gameplay/GameManager.h"
#include "pests/MosquitoFall.h"
#include "pests/PestHealth.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/EntityBuilder.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "tools/ToolParts.h"
#include "tools/ToolWork.h"

void SwatterTool::Describe(pc::TypeBuilder<SwatterTool>& t) {
  // The drain rate passes a not-negative check because OnFrame subtracts it; a negative one would
  // charge the battery in use.
  t.Field("zapSound", &SwatterTool::zapSound)
      .Field("damage", &SwatterTool::damage)
      .Field("batteryCapacity", &SwatterTool::batteryCapacity)
      .Field("batteryDrainRate", &SwatterTool::batteryDrainRate, toolparts::NotNegativeRate("batteryDrainRate"))
      .Field("rechargeDuration", &SwatterTool::rechargeDuration)
      .Field("batterySlider", &SwatterTool::batterySlider)
      .Field("rechargeButton", &SwatterTool::rechargeButton)
      .Field("swatterButton", &SwatterTool::swatterButton)
      .Field("swatterRenderer", &SwatterTool::swatterRenderer)
      .Field("defaultMaterial", &SwatterTool::defaultMaterial)
      .Field("glowMaterial", &SwatterTool::glowMaterial)
      .Field("splashParticleTemplate", &SwatterTool::splashParticleTemplate)
      .Field("splashSound", &SwatterTool::splashSound)
      .Field("flyingPestTag", &SwatterTool::flyingPestTag)
      .Private("isSwatting", &SwatterTool::isSwatting)
      .Private("isRecharging", &SwatterTool::isRecharging)
      .Op("StartSwat", &SwatterTool::StartSwat)
      .Op("StopSwat", &SwatterTool::StopSwat)
      .Op("StartRecharge", &SwatterTool::StartRecharge);
}

// ---------------------------------------------------------------- run points

void SwatterTool::OnStart() {
  // The slider's maximum keeps the full charge from here on, as batteryCapacity itself goes down
  // with use.
  if (pc::Slider* slider = batterySlider.Get()) {
    slider->SetMaxValue(batteryCapacity);
    slider->SetValue(batteryCapacity);
  }
  toolparts::Show(rechargeButton, false);
  SetMaterial(defaultMaterial);
}

void SwatterTool::OnFrame() {
  if (!isSwatting || isRecharging || !(batteryCapacity > 0)) return;
  // Drain is per second of swatting: at 0.05, a frame of 0.02 seconds takes 0.001 from the charge.
  batteryCapacity -= batteryDrainRate * GetWorld().DeltaTime();
  ShowCharge();
  if (batteryCapacity <= 0) {
    batteryCapacity = 0;
    // Clearing isSwatting also keeps this block from running again next frame, so the notice is
    // given once per emptying.
    StopSwat();
    toolparts::Show(rechargeButton, true);
    if (GameManager* gm = GameManager::instance.Get()) gm->SetNotify(kBatteryEmptyNotice);
  }
}

void SwatterTool::OnActivate() {
  toolparts::Show(batterySlider, true);
  toolparts::Show(swatterButton, true);
  toolparts::Show(rechargeButton, batteryCapacity <= 0);
}

void SwatterTool::OnDeactivate() {
  toolparts::Show(batterySlider, false);
  toolparts::Show(swatterButton, false);
  toolparts::Show(rechargeButton, false);
  // Without this the zap would play on, and the swatter would come back still live.
  StopSwat();
}

void SwatterTool::OnTriggerEnter(pc::Collider& other) {
  pc::Entity& pestEntity = other.GetEntity();
  // Entering is the only moment that counts, so a pest that stays inside takes one hit per entry.
  if (!isSwatting || isRecharging || !pestEntity.CompareTag(flyingPestTag)) return;
  PestHealth* pest = pestEntity.GetComponent<PestHealth>();
  // A pest already dead takes no hit and makes no splash when it touches the swatter.
  if (!pest || pest->isDead) return;
  pest->TakeDamage(damage);
  // The pest was alive just above, so being dead here means this very hit killed it, and the fall
  // is started once.
  if (pest->isDead)
    if (MosquitoFall* fall = pestEntity.GetComponent<MosquitoFall>()) fall->FallDown();
  const glm::vec3 at = pestEntity.GetTransform().Position();
  PlaySplashEffect(at);
  pc::log::Info("Swatter hit pest: {} at position ({:.2f}, {:.2f}, {:.2f})", pestEntity.Name(), at.x, at.y, at.z);
}

// ---------------------------------------------------------------- public operations

void SwatterTool::StartSwat() {
  if (!(batteryCapacity > 0) || isRecharging) return;
  isSwatting = true;
  SetMaterial(glowMaterial);
  // Repeated calls during one hold leave the running sound alone instead of restarting it.
  toolparts::PlayIfIdle(zapSound);
}

void SwatterTool::StopSwat() {
  // Does not ask whether the swatter was live, so callers may use it from any state.
  isSwatting = false;
  SetMaterial(defaultMaterial);
  toolparts::StopIfPlaying(zapSound);
}

void SwatterTool::StartRecharge() {
  if (!isRecharging) RechargeProcess();
}

// ---------------------------------------------------------------- helpers

void SwatterTool::SetMaterial(const std::shared_ptr<const pc::Material>& material) {
  // An unset material leaves the present one in place, so a swatter without a glow material still
  // works and just looks the same.
  if (pc::MeshRenderer* renderer = swatterRenderer.Get(); renderer && material) renderer->SetMaterial(material);
}

void SwatterTool::PlaySplashEffect(glm::vec3 position) {
  // The splash appears unrotated, as this quaternion is the identity with w first. Without a
  // template the sound still plays.
  if (splashParticleTemplate)
    pc::Instantiate(GetWorld(), *splashParticleTemplate, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (pc::AudioSource* sound = splashSound.Get()) sound->Play();
}

// The battery fills from where it stands to the slider's maximum, the full charge.
void SwatterTool::RechargeProcess() {
  // A battery at 40 starts its gauge at 40, and the charge rises along with the slider. The
  // swatter is stopped as the recharge begins; the button is hidden only once it has finished.
  FillGauge(
      *this, batteryCapacity, batterySlider, batteryCapacity, rechargeDuration, LevelDuringFill::FollowsGauge,
      isRecharging, [this] { StopSwat(); }, [this] { toolparts::Show(rechargeButton, false); });
}

void SwatterTool::ShowCharge() {
  if (pc::Slider* slider = batterySlider.Get()) slider->SetValue(batteryCapacity);
}
