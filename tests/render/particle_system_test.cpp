// Particle systems: emission at the authored rate in scaled time, stopping, fading, the
// emission cone along the entity's forward, and what deactivation does.
#include <gtest/gtest.h>

#include <limits>

#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/TestWorld.h"

namespace pc {
namespace {

// Every test gets a fresh world, so particle counts start from zero and can be worked out from
// rate and time alone.
class RenderParticlesTest : public ::testing::Test {
 protected:
  // One emitter built from scene data, as the game authors it.
  ParticleSystem& Load(std::string_view fields, std::string_view entityKeys = "") {
    // Doubled braces are literal ones for fmt. entityKeys lands in front of "components" and must
    // bring its own trailing comma; fields closes the component and must not end with one.
    const std::string scene = fmt::format(R"({{"entities": [{{"name": "Spray", {} "components": [
        {{"type": "ParticleSystem", {}}}]}}]}})",
                                          entityKeys, fields);
    std::vector<std::string> errors;
    // The ASSERT macros return without a value, which a function returning a reference cannot do,
    // hence EXPECT.
    EXPECT_TRUE(w_.LoadSceneJson(scene, &errors)) << (errors.empty() ? "" : errors[0]);
    ParticleSystem* p = w_->FindPath("/Spray")->GetComponent<ParticleSystem>();
    EXPECT_NE(p, nullptr);
    return *p;
  }
  test::TestWorld w_;
};

TEST_F(RenderParticlesTest, EmitsAtItsRateThenStopsAndFadesOut) {
  ParticleSystem& p = Load(R"("rate": 40, "lifetime": 2, "speed": 3, "startColor": "#ccffffaa",
                              "endColor": "#ccffff00", "size": 0.05, "playOnAwake": false)");
  // Half a second at rate 40 would give 20 particles if the emitter started by itself.
  w_.Seconds(0.5f);
  EXPECT_FALSE(p.IsPlaying());
  EXPECT_EQ(p.ParticleCount(), 0u);

  p.Play();
  w_.Seconds(1.0f);
  EXPECT_TRUE(p.IsPlaying());
  // 40 a second for 1 s, and with a lifetime of 2 s none has aged out yet. The tolerance of one
  // allows for where the frame boundaries fall.
  EXPECT_NEAR(static_cast<double>(p.ParticleCount()), 40.0, 1.0);
  const glm::vec3 origin = p.GetTransform().Position();
  for (const Particle& q : p.Particles()) {
    EXPECT_GE(glm::dot(q.position - origin, p.GetTransform().Forward()), 0.0f);  // none behind the nozzle
    EXPECT_FLOAT_EQ(q.size, 0.05f);
    EXPECT_LE(p.ColorOf(q).a, 0xaa / 255.0f + 1e-6f);
  }

  p.Stop();
  const size_t atStop = p.ParticleCount();
  float alphaAtStop = 0;
  // The brightest particle at the moment of stopping, taken before time moves on; later every
  // survivor has to be fainter than this.
  for (const Particle& q : p.Particles()) alphaAtStop = std::max(alphaAtStop, p.ColorOf(q).a);
  // The particles were born over the last second, so their ages now run from 1.5 to 2.5 s: about
  // half are past the lifetime of 2 s.
  w_.Seconds(1.5f);
  EXPECT_FALSE(p.IsPlaying());
  EXPECT_TRUE(p.IsAlive());
  EXPECT_GT(p.ParticleCount(), 0u);
  EXPECT_LT(p.ParticleCount(), atStop);  // the oldest have aged out, none were added
  for (const Particle& q : p.Particles()) EXPECT_LT(p.ColorOf(q).a, alphaAtStop);
  // 2.1 s after the stop even the youngest is older than 2 s, so the system is empty and no longer
  // alive.
  w_.Seconds(0.6f);
  EXPECT_EQ(p.ParticleCount(), 0u);
  EXPECT_FALSE(p.IsAlive());
}

TEST_F(RenderParticlesTest, RunsInScaledTime) {
  ParticleSystem& p = Load(R"("rate": 100, "lifetime": 5)");
  w_.Seconds(0.2f);
  const size_t count = p.ParticleCount();
  EXPECT_GT(count, 0u);
  const glm::vec3 first = p.Particles().front().position;
  // Seconds() advances unscaled time. At scale 0 the frames still run, but nothing may be born,
  // age or move, so the position is compared exactly.
  w_->SetTimeScale(0);
  w_.Seconds(1.0f);
  EXPECT_EQ(p.ParticleCount(), count);
  EXPECT_EQ(p.Particles().front().position, first);
  w_->SetTimeScale(0.5f);
  w_.Seconds(0.4f);  // 0.2 s of game time
  // 100 a second for 0.2 s adds 20, and the lifetime of 5 s keeps the earlier ones in the count.
  EXPECT_NEAR(static_cast<double>(p.ParticleCount()), count + 20.0, 1.0);
}

TEST_F(RenderParticlesTest, DeactivatingStopsAndClears) {
  ParticleSystem& p = Load(R"("rate": 50, "lifetime": 5)");
  w_.Seconds(0.3f);
  EXPECT_TRUE(p.IsPlaying());
  EXPECT_GT(p.ParticleCount(), 0u);
  p.GetEntity().SetActive(false);
  // No frame runs between the switch and these checks: deactivation has to take effect at once, as
  // does the restart further down.
  EXPECT_FALSE(p.IsPlaying());
  EXPECT_EQ(p.ParticleCount(), 0u);
  EXPECT_TRUE(RenderSystem::Collect(w_.world()).particles.empty());
  p.GetEntity().SetActive(true);  // plays on awake again
  EXPECT_TRUE(p.IsPlaying());
}

TEST_F(RenderParticlesTest, OneShotEmitsForItsDurationOnly) {
  ParticleSystem& p = Load(R"("rate": 10, "lifetime": 5, "looping": false, "duration": 0.5)");
  w_.Seconds(2.0f);
  EXPECT_FALSE(p.IsPlaying());
  // Emission lasts 0.5 s of the 2 s: 10 x 0.5 = 5.
  EXPECT_NEAR(static_cast<double>(p.ParticleCount()), 5.0, 1.0);
  p.Play();  // a one-shot can fire again
  w_.Seconds(1.0f);
  // The first five are at most 3 s old and still alive, so the second shot brings the total to 10.
  EXPECT_NEAR(static_cast<double>(p.ParticleCount()), 10.0, 1.0);
}

TEST_F(RenderParticlesTest, NeverHoldsMoreThanMaxParticles) {
  ParticleSystem& p = Load(R"("rate": 1000, "lifetime": 5, "maxParticles": 7)");
  w_.Seconds(0.5f);
  // 500 births are due in half a second, but the cap of 7 holds.
  EXPECT_EQ(p.ParticleCount(), 7u);
  p.Emit(3);
  // The request has to be cut to the free room, which is none here, however large it is.
  p.Emit(std::numeric_limits<int32_t>::max());  // the console can ask anything
  EXPECT_EQ(p.ParticleCount(), 7u);
  p.Clear();
  // Asked of an empty system, where a negative count taken for a huge unsigned one would show up
  // as 7 particles.
  p.Emit(-4);
  EXPECT_EQ(p.ParticleCount(), 0u);
}

TEST_F(RenderParticlesTest, LeavesAlongForwardWithinTheConeAndFalls) {
  // Yawed a quarter turn: forward is world -X.
  ParticleSystem& p = Load(R"("rate": 0, "angle": 10, "speed": 2, "gravityModifier": 1, "lifetime": 5)",
                           R"("position": [0, 1, 0], "rotation": [0, 90, 0],)");
  const glm::vec3 forward = p.GetTransform().Forward();
  ASSERT_NEAR(forward.x, -1.0f, 1e-5f);
  // Emit() works at rate 0, which makes these 200 the only particles.
  p.Emit(200);
  float widest = 0;
  for (const Particle& q : p.Particles()) {
    // Rounding can lift the dot product of two unit vectors just above 1, where acos gives NaN, so
    // it is capped first.
    const float degrees = glm::degrees(std::acos(std::min(1.0f, glm::dot(glm::normalize(q.velocity), forward))));
    EXPECT_LE(degrees, 10.0f + 1e-3f);
    EXPECT_NEAR(glm::length(q.velocity), 2.0f, 1e-4f);
    widest = std::max(widest, degrees);
  }
  // Without this, a cone collapsed onto its axis would pass the checks above.
  EXPECT_GT(widest, 5.0f);  // they do spread over the cone

  const float vy = p.Particles().front().velocity.y;
  w_.Seconds(0.5f);
  // Still the same particle: none reaches its 5 s lifetime and rate 0 adds none. kGravity is a
  // positive magnitude, so the fall is negative in y.
  EXPECT_NEAR(p.Particles().front().velocity.y - vy, -ParticleSystem::kGravity * 0.5f, 1e-3f);
}

TEST_F(RenderParticlesTest, PuffsSwellAsTheyAgeAndDragSlowsThem) {
  ParticleSystem& p = Load(R"("rate": 0, "lifetime": 1, "speed": 4, "size": 0.1, "endSizeScale": 5,
                              "drag": 2, "angle": 0, "playOnAwake": false)");
  p.Emit(1);
  // Reads the size from the draw list, because growth with age is applied there and not stored in
  // the particle.
  auto drawnSize = [&] {
    std::vector<ParticleDraw> draws;
    p.AppendDraw(draws);
    return draws.at(0).particles.at(0).size;
  };
  EXPECT_NEAR(drawnSize(), 0.1f, 1e-5f);
  w_.Seconds(0.5f);
  EXPECT_NEAR(drawnSize(), 0.3f, 0.01f) << "half-way from 1x to 5x";
  // Drag is exponential decay: 4 x e^-1 is about 1.47 after half a second.
  EXPECT_NEAR(glm::length(p.Particles()[0].velocity), 4 * std::exp(-2 * 0.5f), 0.05f);
  EXPECT_FLOAT_EQ(p.Particles()[0].size, 0.1f) << "a particle keeps its birth size";
}

TEST_F(RenderParticlesTest, ParticlesLookedAtRarelyMoveExactlyAsThoseLookedAtEveryFrame) {
  // Two emitters that send every particle straight along forward, so their random streams do
  // not matter: one is read every frame, the other only now and then (its motion is put off
  // until then, over more frames than the put-off steps are kept).
  const std::string fields = R"("rate": 30, "lifetime": 2, "speed": 3, "gravityModifier": 0.5, "drag": 0.7, "angle": 0)";
  ParticleSystem& often = Load(fields);
  Entity& other = w_->CreateEntity("Other");
  ParticleSystem& seldom = other.AddComponent<ParticleSystem>();
  // Copies every field set in the string above; one added there has to be copied here too, or the
  // two emitters drift apart.
  seldom.rate = often.rate;
  seldom.lifetime = often.lifetime;
  seldom.speed = often.speed;
  seldom.gravityModifier = often.gravityModifier;
  seldom.drag = often.drag;
  seldom.angle = often.angle;
  for (int frame = 1; frame <= 300; ++frame) {
    w_.Frames(1);
    (void)often.Particles();
    // Reads the second emitter at frames 97, 194, 291 and 300, so its motion is put off over long
    // gaps and a short one.
    if (frame % 97 != 0 && frame != 300) continue;
    ASSERT_EQ(seldom.ParticleCount(), often.ParticleCount());
    for (size_t i = 0; i < often.ParticleCount(); ++i) {
      const Particle& a = often.Particles()[i];
      const Particle& b = seldom.Particles()[i];
      // Exact equality on purpose: the put-off motion must replay the same steps in the same
      // order, as one merged step would round differently.
      ASSERT_TRUE(a.position == b.position && a.velocity == b.velocity && a.age == b.age) << "frame " << frame;
    }
  }
}

}  // namespace
}  // namespace pc
