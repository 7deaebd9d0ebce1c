/*
 * Emits particles along the entity's forward, ages them by frame and turns them into draws.
 * OnFrame feeds Simulate, which ages the living, records one motion step, drops the dead and only
 * then emits. Motion is replayed later by CatchUp, when something reads the particles. This rests
 * on shared bookkeeping: steps_ holds the steps from stepBase_ up to stepCount_, and a particle's
 * movedThrough says where in that range it stands, so those four must change together.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/World.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderChecks.h"

namespace pc {

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
  t.Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("looping", &ParticleSystem::looping)
      .Field("duration", &ParticleSystem::duration, checks::Positive)
      .Field("rate", &ParticleSystem::rate, checks::NotNegative)
      .Field("lifetime", &ParticleSystem::lifetime, checks::Positive)
      .Field("speed", &ParticleSystem::speed, checks::Finite)
      .Field("size", &ParticleSystem::size, checks::NotNegative)
      .Field("endSizeScale", &ParticleSystem::endSizeScale, checks::NotNegative)
      .Field("drag", &ParticleSystem::drag, checks::NotNegative)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Enum("shape", &ParticleSystem::shape, {"cone", "sphere"})
      .Field("angle", &ParticleSystem::angle, checks::Within(0.0f, 180.0f))
      .Field("radius", &ParticleSystem::radius, checks::NotNegative)
      .Field("gravityModifier", &ParticleSystem::gravityModifier, checks::Finite)
      .Field("maxParticles", &ParticleSystem::maxParticles, checks::InRange(0, 100000))
      .Field("material", &ParticleSystem::material)
      .Private("isPlaying", &ParticleSystem::playing_)
      .Op("Play", &ParticleSystem::Play)
      .Op("Stop", &ParticleSystem::Stop)
      .Op("Clear", &ParticleSystem::Clear)
      .Op("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::OnActivate() {
  // Each system gets its own stream, different from its neighbours' but the same every run.
  random_.seed(0x5eed + SlotIndex());
  // Taken here as well as in OnFrame, so that an Emit before the first frame already obeys the
  // quality level.
  share_ = QualitySettings::Of(GetWorld()).particleShare;
  if (playOnAwake) Play();
}

void ParticleSystem::OnDeactivate() {
  Stop();
  Clear();
}

void ParticleSystem::OnFrame() {
  share_ = QualitySettings::Of(GetWorld()).particleShare;
  Simulate(GetWorld().DeltaTime());
}

void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  playTime_ = 0.0f;
  // Stop leaves the old cycle time and owed fraction in place, so a new run has to reset both.
  emitCarry_ = 0.0;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() {
  particles_.clear();
  steps_.clear();
  // Keeps steps_.size() equal to stepCount_ - stepBase_, which the indexing in CatchUp relies on.
  stepBase_ = stepCount_;
}

int32_t ParticleSystem::MaxLive() const {
  // A share above 1 raises the limit: 1000 particles at 0.6 give 600, at 2.0 they give 2000.
  return static_cast<int32_t>(std::lround(std::max(0, maxParticles) * share_));
}

void ParticleSystem::Emit(int32_t count) {
  // Signed, because the share can drop while many particles live: the room is then negative,
  // nothing is emitted and the surplus ages out.
  const auto room = static_cast<int64_t>(MaxLive()) - static_cast<int64_t>(particles_.size());
  for (int64_t i = 0; i < std::min<int64_t>(count, room); ++i) EmitOne();
}

void ParticleSystem::Simulate(float dt) {
  if (!(dt > 0.0f)) return;  // paused (time scale 0), or nonsense
  if (!particles_.empty()) {
    // Drag and gravity are stored with the step, so changing them later does not alter motion
    // already due. The exponential makes drag independent of the frame rate: two steps of 0.05 s
    // leave the same share of speed as one of 0.1 s.
    steps_.push_back({dt, std::exp(-drag * dt), {0.0f, -kGravity * gravityModifier, 0.0f}});
    ++stepCount_;
    for (Particle& p : particles_) p.age += dt;
    // Looks at the whole list, since lifetime may change between births and an older particle can
    // outlast a younger one. The order of the survivors is kept, which the use of front() below
    // needs.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // Steps every living particle has had are dropped (the oldest has had the fewest).
    const uint32_t needed = particles_.empty() ? stepCount_ : particles_.front().movedThrough;
    // Erasing from the front of a vector moves the rest, so used steps go in batches of more than
    // 64, or at once when no particle is left to need them.
    if (needed - stepBase_ > 64 || particles_.empty()) {
      steps_.erase(steps_.begin(), steps_.begin() + (needed - stepBase_));
      stepBase_ = needed;
    }
  }
  if (!playing_) return;

  // Must be worked out before playTime_ advances. A single run emits only for what is left of it:
  // with duration 5, playTime_ 4.95 and dt 0.1, that is 0.05 s.
  const float emitting = looping ? dt : std::clamp(duration - playTime_, 0.0f, dt);
  playTime_ += dt;
  if (looping && duration > 0.0f) playTime_ = std::fmod(playTime_, duration);
  // Rate 10 at share 0.6 over 0.1 s adds 0.6: the first frame emits nothing, the second reaches
  // 1.2, emits one and carries 0.2.
  emitCarry_ += static_cast<double>(rate) * share_ * emitting;
  const double whole = std::floor(emitCarry_ + 1e-4);  // 0.4 × 100 frames is 40, not 39
  emitCarry_ -= whole;
  // Capped before the cast so that a huge rate cannot overflow int32_t. Particles that find no
  // room are not owed later, as the carry has already been reduced.
  Emit(static_cast<int32_t>(std::min(whole, static_cast<double>(MaxLive()))));
  if (!looping && playTime_ >= duration) playing_ = false;
}

void ParticleSystem::CatchUp() const {
  if (steps_.empty()) return;
  for (Particle& p : particles_) {
    // Comparing with != and subtracting unsigned numbers keeps this right even when the step
    // counter wraps around.
    for (uint32_t s = p.movedThrough; s != stepCount_; ++s) {
      const Step& step = steps_[s - stepBase_];
      // Velocity changes first and the position then uses the new one; swapping the lines would
      // change the paths. From rest without drag, gravity 9.81 over 0.1 s gives 0.981 of speed and
      // a fall of 0.0981.
      p.velocity = p.velocity * step.keep + step.gravity * step.dt;
      p.position += p.velocity * step.dt;
    }
    p.movedThrough = stepCount_;
  }
  steps_.clear();
  stepBase_ = stepCount_;
}

void ParticleSystem::AppendDraw(std::vector<ParticleDraw>& out) const {
  if (particles_.empty()) return;
  CatchUp();
  ParticleDraw draw{material ? material : Material::DefaultSprites(), {}, GetEntity().Layer(), &GetEntity()};
  draw.particles.reserve(particles_.size());
  for (const Particle& p : particles_) {
    // With endSizeScale 3, a particle of size 0.1 halfway through its life is drawn at 0.2.
    const float grown = std::lerp(1.0f, endSizeScale, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
    draw.particles.push_back({p.position, p.size * grown, ColorOf(p)});
  }
  out.push_back(std::move(draw));
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  return glm::mix(startColor, endColor, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

float ParticleSystem::Uniform(float min, float max) {
  return std::uniform_real_distribution<float>(min, max)(random_);
}

namespace {
// Two unit vectors that make a right-handed frame with `forward`.
std::pair<glm::vec3, glm::vec3> Across(glm::vec3 forward) {
  // A helper nearly parallel to `forward` would make the cross product almost zero and normalizing
  // it meaningless, so steep directions use the x axis.
  const glm::vec3 helper = std::abs(forward.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 a = glm::normalize(glm::cross(forward, helper));
  return {a, glm::cross(forward, a)};
}
}  // namespace

glm::vec3 ParticleSystem::RandomDirection(glm::vec3 forward) {
  // Uniform over the spherical cap around `forward` (the whole sphere at 180 degrees).
  const float maxAngle = shape == EmitShape::Sphere ? glm::pi<float>() : glm::radians(angle);
  // Equal ranges of the cosine cover equal areas of a sphere, so the cosine is drawn evenly, not
  // the angle, which would crowd the axis. At 60 degrees it runs from 0.5 to 1.
  const float cosTheta = 1.0f - Uniform(0.0f, 1.0f) * (1.0f - std::cos(maxAngle));
  const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  const float phi = Uniform(0.0f, glm::two_pi<float>());
  const auto [a, b] = Across(forward);
  return forward * cosTheta + (a * std::cos(phi) + b * std::sin(phi)) * sinTheta;
}

glm::vec3 ParticleSystem::RandomOffset(glm::vec3 forward) {
  if (!(radius > 0.0f)) return glm::vec3(0.0f);
  if (shape == EmitShape::Sphere) {
    const glm::vec3 dir = RandomDirection(forward);
    // The cube root spreads points evenly through the volume: a draw of 0.125 lands at half the
    // radius, which encloses an eighth of the ball.
    return dir * radius * std::cbrt(Uniform(0.0f, 1.0f));
  }
  // A point of the disc across the cone's base.
  const float phi = Uniform(0.0f, glm::two_pi<float>());
  const auto [a, b] = Across(forward);
  // Area grows with the square of the radius, hence the square root: a draw of 0.25 lands at half
  // the radius.
  return (a * std::cos(phi) + b * std::sin(phi)) * radius * std::sqrt(Uniform(0.0f, 1.0f));
}

void ParticleSystem::EmitOne() {
  if (particles_.size() >= static_cast<size_t>(MaxLive())) return;
  const Transform& t = GetTransform();
  const glm::vec3 forward = t.Forward();
  const glm::vec3 origin = t.Position() + RandomOffset(forward);
  // Lifetime and size are copied at birth, so later edits affect new particles only. Starting at
  // stepCount_ exempts the newcomer from steps recorded before it existed.
  particles_.push_back({origin, RandomDirection(forward) * speed, 0.0f, lifetime, size, stepCount_});
}

}  // namespace pc
