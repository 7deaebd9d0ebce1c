#pragma once
// A particle emitter simulated in scaled game time, headless or not: the renderer only draws the
// particles it holds (world space), tests count them.
//   {"type": "ParticleSystem", "rate": 40, "lifetime": 0.6, "speed": 3, "startColor": "#ccffffaa",
//    "size": 0.05, "angle": 15, "playOnAwake": false}
// Particles leave along the entity's forward (-Z) within a cone of half-angle `angle` (or in every
// direction for the sphere shape), from a point or a disc/ball of `radius`. Each one's colour
// goes from startColor to endColor over its life, and its size from `size` to size × endSizeScale
// (a puff of mist swells as it fades); `drag` slows it by that share of its speed per second.
// Stop ends emission; live particles age out. Deactivating the entity stops it and clears its
// particles. The graphics quality level's particle share scales the rate and the maximum
// (QualitySettings).
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/render/Material.h"
#include "platform/render/RenderFrame.h"

namespace pc {

struct Particle {
  glm::vec3 position{0.0f};  // world space
  glm::vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 0.0f;  // at birth
  uint32_t movedThrough = 0;  // the system's steps of motion applied to it so far
};

class ParticleSystem : public Component {
 public:
  enum class EmitShape { Cone, Sphere };
  static constexpr float kGravity = 9.81f;
  static void Describe(TypeBuilder<ParticleSystem>& t);

  bool playOnAwake = true;
  bool looping = true;
  float duration = 5.0f;  // seconds of emission per cycle
  float rate = 10.0f;     // particles per second
  float lifetime = 1.0f;
  float speed = 5.0f;
  float size = 0.1f;
  float endSizeScale = 1.0f;
  float drag = 0.0f;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  EmitShape shape = EmitShape::Cone;
  float angle = 25.0f;  // cone half-angle in degrees
  float radius = 0.0f;  // of the emitting disc (cone) or ball (sphere)
  float gravityModifier = 0.0f;
  int32_t maxParticles = 1000;
  std::shared_ptr<const Material> material;  // none: Material::DefaultSprites()

  // Starts emitting (again from the start of the duration); no effect while playing.
  void Play();
  // Ends emission; live particles age out.
  void Stop();
  // Removes every particle at once.
  void Clear();
  // Emits `count` particles now, playing or not, up to the maximum the quality level allows.
  void Emit(int32_t count);
  // Advances the particles and emission by `dt` seconds (called every frame with the scaled delta).
  // The particles age at once, which is all that decides how many live; their motion is put off
  // until something looks at them (Particles, AppendDraw), with the same values.
  void Simulate(float dt);

  bool IsPlaying() const { return playing_; }
  // Playing, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  size_t ParticleCount() const { return particles_.size(); }
  const std::vector<Particle>& Particles() const {
    CatchUp();
    return particles_;
  }
  // A particle's colour at its age: worked out when drawn, not every step.
  Color ColorOf(const Particle& p) const;
  // Appends this system's draw (nothing when it has no particles).
  void AppendDraw(std::vector<ParticleDraw>& out) const;

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
  void OnFrame() override;

 private:
  void EmitOne();
  int32_t MaxLive() const;  // maxParticles × the quality level's particle share
  glm::vec3 RandomDirection(glm::vec3 forward);
  glm::vec3 RandomOffset(glm::vec3 forward);
  float Uniform(float min, float max);
  // Applies the steps of motion each particle still lacks.
  void CatchUp() const;

  // One step of Simulate, for the motion put off.
  struct Step {
    float dt;
    float keep;  // the share of speed drag leaves
    glm::vec3 gravity;
  };
  mutable std::vector<Particle> particles_;  // oldest first
  mutable std::vector<Step> steps_;          // the steps from number stepBase_ on
  mutable uint32_t stepBase_ = 0;
  uint32_t stepCount_ = 0;
  bool playing_ = false;
  float playTime_ = 0.0f;        // seconds since Play, within the current cycle
  double emitCarry_ = 0.0;       // fraction of a particle owed to the next frame
  float share_ = 1.0f;           // the quality level's particle share, taken every frame
  std::minstd_rand random_{0x5eed};  // own stream: effects never shift the game's random numbers
};

}  // namespace pc
