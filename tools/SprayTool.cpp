/*
 * Turns the held button into spray, frame by frame. StartSpray and StopSpray only switch a flag;
 * OnFrame acts on it by draining the tank, moving the slider, casting the ray and then pruning the
 * exposure timers. sprayTankCapacity is the full size until OnStart copies it to the slider's
 * maximum, and the current level from then on. An empty tank ends the spraying and shows the
 * refill button, and RefillSprayTank hands level, slider and isRefilling to FillGauge, which
 * blocks spraying while that flag is set.
 */
#include "tools/SprayTool.h"

#include <glm/geometric.hpp>
#include <vector>

#include "gameplay/GameManager.h"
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

void SprayTool::Describe(pc::TypeBuilder<SprayTool>& t) {
  // The consumption rate passes a not-negative check because OnFrame subtracts it: a negative rate
  // would fill the tank while spraying.
  t.Field("sprayEffect", &SprayTool::sprayEffect)
      .Field("sprayRange", &SprayTool::sprayRange)
      .Field("damage", &SprayTool::damage)
      .Field("sprayTankCapacity", &SprayTool::sprayTankCapacity)
      .Field("sprayConsumptionRate", &SprayTool::sprayConsumptionRate, toolparts::NotNegativeRate("sprayConsumptionRate"))
      .Field("refillDuration", &SprayTool::refillDuration)
      .Field("sprayTankSlider", &SprayTool::sprayTankSlider)
      .Field("refillButton", &SprayTool::refillButton)
      .Field("sprayButton", &SprayTool::sprayButton)
      .Field("spraySoundSource", &SprayTool::spraySoundSource)
      .Field("refillSoundSource", &SprayTool::refillSoundSource)
      .Private("isSpraying", &SprayTool::isSpraying)
      .Private("isRefilling", &SprayTool::isRefilling)
      .Op("StartSpray", &SprayTool::StartSpray)
      .Op("StopSpray", &SprayTool::StopSpray)
      .Op("RefillSprayTank", &SprayTool::RefillSprayTank);
}

// ---------------------------------------------------------------- run points

void SprayTool::OnStart() {
  // Must read the capacity before any spraying lowers it, since the slider's maximum is what
  // remembers a full tank.
  if (pc::Slider* slider = sprayTankSlider.Get()) {
    slider->SetMaxValue(sprayTankCapacity);
    slider->SetValue(sprayTankCapacity);
  }
  toolparts::Show(refillButton, false);
}

void SprayTool::OnFrame() {
  // This branch is also what ends the mist after StopSpray, which itself silences only the hiss.
  if (!isSpraying || !(sprayTankCapacity > 0) || isRefilling) {
    toolparts::StopIfPlaying(sprayEffect);
    toolparts::StopIfPlaying(spraySoundSource);
    return;
  }
  toolparts::PlayIfIdle(sprayEffect);
  toolparts::PlayIfIdle(spraySoundSource);
  const float dt = GetWorld().DeltaTime();
  // The rate is per second: at 0.05, a tank of 100 lasts 2000 seconds of spraying.
  sprayTankCapacity -= sprayConsumptionRate * dt;
  ShowLevel();
  if (sprayTankCapacity <= 0) {
    sprayTankCapacity = 0;
    StopSpray();
    ShowRefillButton();
  }
  // The frame that empties the tank still sprays.
  SprayAtRay(dt);
  // Runs after the ray, so a pest killed by this frame's dose loses its timer at once.
  CleanSprayTimers();
}

void SprayTool::OnActivate() {
  toolparts::Show(sprayButton, true);
  toolparts::Show(sprayTankSlider, true);
  // An empty gun taken back in hand keeps its way to a refill (a refill under way hid it).
  toolparts::Show(refillButton, sprayTankCapacity <= 0 && !isRefilling);
}

void SprayTool::OnDeactivate() {
  toolparts::Show(sprayButton, false);
  toolparts::Show(sprayTankSlider, false);
  toolparts::Show(refillButton, false);  // it would sit over the next tool's controls
  toolparts::StopIfPlaying(sprayEffect);
  toolparts::StopIfPlaying(spraySoundSource);
}

// ---------------------------------------------------------------- public operations

void SprayTool::StartSpray() {
  // isSpraying stays set until StopSpray, so one call is enough for a whole hold of the button.
  if (sprayTankCapacity > 0 && !isRefilling) isSpraying = true;
}

void SprayTool::StopSpray() {
  isSpraying = false;
  toolparts::StopIfPlaying(spraySoundSource);
}

void SprayTool::RefillSprayTank() {
  // A second fill over the same level and slider would compete with the first.
  if (!isRefilling) RefillProcess();
}

// ---------------------------------------------------------------- helpers

void SprayTool::SprayAtRay(float dt) {
  const pc::Transform& gun = GetTransform();
  pc::RaycastHit hit;
  // Just the one reported hit counts: if it is not a living pest, nobody gains exposure this
  // frame.
  if (!pc::Raycast(GetWorld(), gun.Position(), gun.Forward(), sprayRange, pc::layers::RaycastDefault(), hit) ||
      !hit.collider)
    return;
  PestHealth* pest = hit.collider->GetEntity().GetComponent<PestHealth>();
  if (!pest || pest->isDead) return;
  // The first contact creates the entry at zero. Missing the pest for a while leaves its time
  // standing, so separate passes add up.
  float& exposure = sprayTimers[pest];
  exposure += dt;
  if (exposure >= 1.0f) {
    pest->TakeDamage(damage);
    // Time beyond the full second is dropped, not carried over: with frames of 0.3 seconds the
    // dose lands at 1.2 and counting restarts from 0.
    exposure = 0;
  }
}

// Drops the timers of pests that are gone, dead or out of range, after the walk over the map.
void SprayTool::CleanSprayTimers() {
  const glm::vec3 gun = GetTransform().Position();
  // Erasing inside the loop would invalidate the iterator it is standing on.
  std::vector<pc::Ref<PestHealth>> dropped;
  for (const auto& [ref, seconds] : sprayTimers) {
    const PestHealth* pest = ref.Get();
    if (!pest || pest->isDead || glm::distance(pest->GetTransform().Position(), gun) > sprayRange)
      dropped.push_back(ref);
  }
  for (const auto& ref : dropped) sprayTimers.erase(ref);
}

void SprayTool::ShowRefillButton() {
  toolparts::Show(refillButton, true);
  if (GameManager* gm = GameManager::instance.Get()) gm->SetNotify(kTankEmptyNotice);
}

// Only the slider moves during a refill; the tank level jumps to full at its end.
void SprayTool::RefillProcess() {
  const pc::Slider* slider = sprayTankSlider.Get();
  // The gauge starts from what the slider shows, or 0 without one. The first callback opens the
  // refill by hiding the button and starting the sound; the second ends the sound.
  FillGauge(
      *this, sprayTankCapacity, sprayTankSlider, slider ? slider->Value() : 0.0f, refillDuration,
      LevelDuringFill::JumpsAtEnd, isRefilling,
      [this] {
        toolparts::Show(refillButton, false);
        if (pc::AudioSource* sound = refillSoundSource.Get()) sound->Play();
      },
      [this] {
        if (pc::AudioSource* sound = refillSoundSource.Get()) sound->Stop();
      });
}

void SprayTool::ShowLevel() {
  if (pc::Slider* slider = sprayTankSlider.Get()) slider->SetValue(sprayTankCapacity);
}
