#pragma once
// The electric swatter held in first person. While its button is held it is live: it glows,
// zaps and drains its battery, and a flying pest that enters its trigger volume takes a hit.
// An empty battery stops it and offers a recharge.
#include <memory>
#include <string>

#include "platform/core/Reflection.h"

namespace pc {
class AudioSource;
class Button;
class Material;
class MeshRenderer;
class Slider;
class Template;
}  // namespace pc

class SwatterTool : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<SwatterTool>& t);
  static constexpr const char* kBatteryEmptyNotice = "Battery Empty! Recharge Required.";

  void StartSwat();
  void StopSwat();
  void StartRecharge();

  pc::Ref<pc::AudioSource> zapSound;
  int32_t damage = 2;
  float batteryCapacity = 100;
  float batteryDrainRate = 0.05f;
  float rechargeDuration = 3;
  pc::Ref<pc::Slider> batterySlider;
  pc::Ref<pc::Button> rechargeButton;
  pc::Ref<pc::Button> swatterButton;
  pc::Ref<pc::MeshRenderer> swatterRenderer;
  std::shared_ptr<const pc::Material> defaultMaterial;
  std::shared_ptr<const pc::Material> glowMaterial;
  std::shared_ptr<const pc::Template> splashParticleTemplate;
  pc::Ref<pc::AudioSource> splashSound;
  std::string flyingPestTag = "FlyingPest";

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnTriggerEnter(pc::Collider& other) override;

 private:
  void SetMaterial(const std::shared_ptr<const pc::Material>& material);
  void PlaySplashEffect(glm::vec3 position);
  void RechargeProcess();
  void ShowCharge();

  bool isSwatting = false;
  bool isRecharging = false;
};
