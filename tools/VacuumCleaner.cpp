/*
 * Runs the vacuum from its battery: each frame in use casts a ray for a body, drains the charge
 * and updates the slider. StartVacuum and StopVacuum only switch the running flag and the effects,
 * while OnFrame does the work. Pulls and recharges go on through RunEveryFrame, apart from
 * OnFrame. isRecharging ties them together: while it is set, neither OnFrame nor StartVacuum does
 * anything.
 */
#include "tools/VacuumCleaner.h"

#include <algorithm>

#include "gameplay/GameManager.h"
#include "gameplay/LevelMissionManager.h"
#include "pests/PestHealth.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "tools/ToolParts.h"
#include "tools/ToolWork.h"
#include "tools/VacuumPullEffect.h"

void VacuumCleaner::Describe(pc::TypeBuilder<VacuumCleaner>& t) {
  t.Field("vacuumRange", &VacuumCleaner::vacuumRange)
      .Field("suctionSpeed", &VacuumCleaner::suctionSpeed)
      .Field("suctionPoint", &VacuumCleaner::suctionPoint)
      .Field("batteryCapacity", &VacuumCleaner::batteryCapacity)
      .Field("batteryDischargeRate", &VacuumCleaner::batteryDischargeRate,
             toolparts::NotNegativeRate("batteryDischargeRate"))
      .Field("batteryRechargeDuration", &VacuumCleaner::batteryRechargeDuration)
      .Field("airParticleEffect", &VacuumCleaner::airParticleEffect)
      .Field("airSuctionSound", &VacuumCleaner::airSuctionSound)
      .Field("batterySlider", &VacuumCleaner::batterySlider)
      .Field("vacuumButton", &VacuumCleaner::vacuumButton)
      .Field("rechargeButton", &VacuumCleaner::rechargeButton)
      .Private("isVacuuming", &VacuumCleaner::isVacuuming)
      .Private("isRecharging", &VacuumCleaner::isRecharging)
      .Op("StartVacuum", &VacuumCleaner::StartVacuum)
      .Op("StopVacuum", &VacuumCleaner::StopVacuum)
      .Op("StartRecharge", &VacuumCleaner::StartRecharge)
      .Op("VaccumSoudOff", &VacuumCleaner::VaccumSoudOff);
}

// ---------------------------------------------------------------- run points

void VacuumCleaner::OnStart() {
  // The authored batteryCapacity is taken as the full charge. From here on the field holds the
  // current charge, and the slider's maximum is what a recharge fills up to.
  if (pc::Slider* slider = batterySlider.Get()) {
    slider->SetMaxValue(batteryCapacity);
    slider->SetValue(batteryCapacity);
  }
}

void VacuumCleaner::OnFrame() {
  if (!isVacuuming || isRecharging || !(batteryCapacity > 0)) return;
  // The ray comes before the drain, so the frame that empties the battery can still catch a body.
  TakeBodyInRay();
  // The rate is in charge per second: at the defaults, 100 drained at 0.05 lasts 2000 s.
  batteryCapacity -= batteryDischargeRate * GetWorld().DeltaTime();
  ShowCharge();
  if (batteryCapacity <= 0) {
    // The last drain can go below zero; the reset makes the next recharge start from 0.
    batteryCapacity = 0;
    StopVacuum();
    toolparts::Show(rechargeButton, true);
    if (GameManager* gm = GameManager::instance.Get()) gm->SetNotify(kBatteryEmptyNotice);
  }
}

void VacuumCleaner::OnActivate() {
  toolparts::Show(vacuumButton, true);
  toolparts::Show(batterySlider, true);
  // An empty vacuum cleaner taken in hand keeps its way to a recharge.
  toolparts::Show(rechargeButton, batteryCapacity <= 0);
}

void VacuumCleaner::OnDeactivate() {
  toolparts::Show(vacuumButton, false);
  toolparts::Show(batterySlider, false);
  toolparts::Show(rechargeButton, false);
  toolparts::StopIfPlaying(airParticleEffect);
  toolparts::StopIfPlaying(airSuctionSound);
}

// ---------------------------------------------------------------- public operations

void VacuumCleaner::StartVacuum() {
  if (!(batteryCapacity > 0) || isRecharging) return;
  isVacuuming = true;
  toolparts::PlayIfIdle(airParticleEffect);
  toolparts::PlayIfIdle(airSuctionSound);
}

void VacuumCleaner::StopVacuum() {
  isVacuuming = false;
  toolparts::StopIfPlaying(airParticleEffect);
  toolparts::StopIfPlaying(airSuctionSound);
}

// The guard keeps a second fill from running on the same charge while one is under way.
void VacuumCleaner::StartRecharge() {
  if (!isRecharging) RechargeProcess();
}

// Silences the sound only; the vacuum keeps running and draining.
void VacuumCleaner::VaccumSoudOff() { toolparts::StopIfPlaying(airSuctionSound); }

// ---------------------------------------------------------------- helpers

void VacuumCleaner::TakeBodyInRay() {
  const pc::Entity* point = suctionPoint.Get();
  if (!point) return;
  const pc::Transform& from = point->GetTransform();
  pc::RaycastHit hit;
  if (!pc::Raycast(GetWorld(), from.Position(), from.Forward(), vacuumRange, pc::layers::RaycastDefault(), hit) ||
      !hit.collider)
    return;
  PestHealth* pest = hit.collider->GetEntity().GetComponent<PestHealth>();
  // Living pests are left alone, and so is a body already on its way in, which would otherwise be
  // pulled and counted again every frame the ray meets it.
  if (!pest || !pest->isDead || pest->isBeingSucked) return;
  // The mark must be set before Begin, because the effect's first Pull gives up on a pest that is
  // not marked.
  pest->isBeingSucked = true;
  VacuumPullEffect::Begin(*pest);
  SuckPest(*pest);
}

// Draws the body toward the suction point, which moves with the player, for one second; then
// counts it and removes it where its last step left it.
void VacuumCleaner::SuckPest(PestHealth& pest) {
  // Held as a reference that can be checked, since the body may be destroyed by other code during
  // the pull.
  const pc::Ref<pc::Entity> body(&pest.GetEntity());
  const glm::vec3 start = pest.GetTransform().Position();
  RunEveryFrame(*this, [this, body, start, timer = 0.0f]() mutable {
    pc::Entity* e = body.Get();
    if (!e) return false;  // removed by something else: not counted
    if (timer < kPullSeconds) {
      if (const pc::Entity* point = suctionPoint.Get()) {
        // The path is measured from the fixed start to where the suction point is now: at 0.5 s
        // the body is halfway between them, even if the player has moved. The timer advances after
        // the move, so the first step leaves the body in place.
        const float t = std::clamp(timer / kPullSeconds, 0.0f, 1.0f);
        e->GetTransform().SetPosition(start + (point->GetTransform().Position() - start) * t);
      }
      timer += GetWorld().DeltaTime();
      return true;
    }
    if (auto* mission = GetWorld().FindOne<LevelMissionManager>()) mission->PestCleaned();
    GetWorld().Destroy(*e);
    return false;
  });
}

// The recharge button stays as it is at the end: it goes only when the tool is put away.
void VacuumCleaner::RechargeProcess() {
  // The charge is passed twice: by reference as the level to raise, and by value as the starting
  // point. From 40 of 100 over 3 s it stands at 70 after 1.5 s. StopVacuum runs once isRecharging
  // is set, and without a slider neither happens.
  FillGauge(*this, batteryCapacity, batterySlider, batteryCapacity, batteryRechargeDuration,
            LevelDuringFill::FollowsGauge, isRecharging, [this] { StopVacuum(); });
}

void VacuumCleaner::ShowCharge() {
  if (pc::Slider* slider = batterySlider.Get()) slider->SetValue(batteryCapacity);
}
