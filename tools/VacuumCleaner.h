#pragma once
// The vacuum cleaner held in first person: kills nothing, takes the bodies. While its button is
// held it runs (air stream, suction sound, battery drain) and a ray from its suction point looks
// for a dead pest, which is pulled in over one second, counted as cleaned and removed. An empty
// battery stops it and offers a recharge.
#include "platform/core/Reflection.h"

namespace pc {
class AudioSource;
class Button;
class ParticleSystem;
class Slider;
}  // namespace pc
class PestHealth;

class VacuumCleaner : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<VacuumCleaner>& t);
  static constexpr const char* kBatteryEmptyNotice = "Battery Empty! Recharge Required.";
  static constexpr float kPullSeconds = 1.0f;

  void StartVacuum();
  void StopVacuum();
  void StartRecharge();
  void VaccumSoudOff();

  float vacuumRange = 5;
  float suctionSpeed = 5;  // authored, unread: a pull always takes kPullSeconds
  pc::Ref<pc::Entity> suctionPoint;
  float batteryCapacity = 100;
  float batteryDischargeRate = 0.05f;
  float batteryRechargeDuration = 3;
  pc::Ref<pc::ParticleSystem> airParticleEffect;
  pc::Ref<pc::AudioSource> airSuctionSound;
  pc::Ref<pc::Slider> batterySlider;
  pc::Ref<pc::Button> vacuumButton;
  pc::Ref<pc::Button> rechargeButton;

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  void TakeBodyInRay();
  void SuckPest(PestHealth& pest);
  void RechargeProcess();
  void ShowCharge();

  bool isVacuuming = false;
  bool isRecharging = false;
};
