#include "tools/VacuumPullEffect.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "pests/PestHealth.h"
#include "platform/core/World.h"
#include "tools/VacuumCleaner.h"

void VacuumPullEffect::Describe(pc::TypeBuilder<VacuumPullEffect>& t) {
  t.Field("body", &VacuumPullEffect::body)
      .Field("spinSpeed", &VacuumPullEffect::spinSpeed)
      .Field("endScale", &VacuumPullEffect::endScale)
      .Private("pulled", &VacuumPullEffect::pulled)
      .Private("idle", &VacuumPullEffect::idle);
}

void VacuumPullEffect::OnStart() { health = GetEntity().GetComponent<PestHealth>(); }

void VacuumPullEffect::Begin(PestHealth& pest) {
  auto* effect = pest.GetEntity().GetComponent<VacuumPullEffect>();
  if (!effect || !effect->idle) return;  // running already, or left off by its author
  effect->idle = false;
  effect->SetEnabled(true);  // runs from the next frame's walk on
  effect->Pull();            // and shows in this one, as when it looked every frame
}

void VacuumPullEffect::OnFrame() {
  if (!Pull()) {
    idle = true;
    SetEnabled(false);
  }
}

bool VacuumPullEffect::Pull() {
  const PestHealth* pest = health.Get();
  if (!pest || !pest->isBeingSucked) return false;
  pc::Entity* model = body.Get();
  if (!model) return true;
  pc::Transform& t = model->GetTransform();
  if (pulled < 0) {
    pulled = 0;
    startScale = t.LocalScale();
  }
  const float dt = GetWorld().DeltaTime();
  pulled += dt;
  const float k = std::clamp(pulled / VacuumCleaner::kPullSeconds, 0.0f, 1.0f);
  const float shrink = 1 + (endScale - 1) * k * k;  // slow at first, then gone in a gulp
  const float stretch = 1 + 0.8f * k * (1 - k);     // drawn out mid-way
  t.SetLocalScale(startScale * glm::vec3(shrink / stretch, shrink / stretch, shrink * stretch));
  // The pest itself spins (its animator may hold the model's pose; nothing else turns a body).
  pc::Transform& self = GetTransform();
  self.SetLocalRotation(glm::angleAxis(glm::radians(spinSpeed * dt), glm::vec3(0, 1, 0)) * self.LocalRotation());
  return true;
}
