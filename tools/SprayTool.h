#pragma once
// The spray gun held in first person. While its button is held it sprays: mist and hiss play,
// the tank empties, and a ray straight ahead finds a pest. A pest takes a dose after a full
// second under the spray, counted over any number of passes while it stays alive and in range.
// An empty tank stops the gun and offers a refill.
#include <unordered_map>

#include "platform/core/Reflection.h"

namespace pc {
class AudioSource;
class Button;
class ParticleSystem;
class Slider;
}  // namespace pc
class PestHealth;

class SprayTool : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<SprayTool>& t);
  static constexpr const char* kTankEmptyNotice = "Spray Gun Empty! Refil Required.";

  void StartSpray();
  void StopSpray();
  void RefillSprayTank();

  pc::Ref<pc::ParticleSystem> sprayEffect;
  float sprayRange = 3;
  int32_t damage = 1;
  float sprayTankCapacity = 100;
  float sprayConsumptionRate = 0.05f;
  float refillDuration = 3;
  pc::Ref<pc::Slider> sprayTankSlider;
  pc::Ref<pc::Button> refillButton;
  pc::Ref<pc::Button> sprayButton;
  pc::Ref<pc::AudioSource> spraySoundSource;
  pc::Ref<pc::AudioSource> refillSoundSource;

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  void SprayAtRay(float dt);
  void CleanSprayTimers();
  void ShowRefillButton();
  void RefillProcess();
  void ShowLevel();

  bool isSpraying = false;
  bool isRefilling = false;
  // Seconds of spray each pest has taken since its last dose.
  std::unordered_map<pc::Ref<PestHealth>, float, pc::RefHash> sprayTimers;
};
