// The pest templates as a level designer places them: each builds, carries what its kind
// needs, can be hit by a tool's ray, animates parts that exist, and dies as its kind does.
#include <gtest/gtest.h>

#include "pests/BetterFlyingPestMovement.h"
#include "pests/PestAnimatorController.h"
#include "pests/PestHealth.h"
#include "pests/PestMovementRoam.h"
#include "pests/PestSetup.h"
#include "platform/animation/Animator.h"
#include "platform/animation/PoseBinding.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "tests/pests/PestTestSupport.h"
#include "tools/VacuumPullEffect.h"

namespace pc::test {
namespace {

using Kind = PestHealth::PestType;

struct TemplateCase {
  const char* name;
  Kind kind;
};
constexpr TemplateCase kTemplates[] = {
    {"Mosquito", Kind::Flying}, {"Cockroach", Kind::Ground}, {"Spider", Kind::Ground}, {"Rat", Kind::Rodent}};

// The template's pest over a floor: standing on it, or 1.5 m above it for a flier.
Entity* SpawnOverFloor(TestWorld& w, const TemplateCase& c) {
  if (!w.LoadSceneJson(FloorSceneJson())) {
    ADD_FAILURE() << "the floor scene did not load";
    return nullptr;
  }
  return Spawn(w.world(), c.name, {0, c.kind == Kind::Flying ? 1.5f : 0.0f, 0});
}

// By type name: the navigation and physics headers do not go together in one file.
bool Has(const Entity& e, const char* type) {
  const TypeInfo* info = TypeRegistry::Instance().Find(type);
  for (const auto& c : e.Components())
    if (info && info->IsInstance(*c)) return true;
  return false;
}

// The clips a pest may play: its controller's own, or its kind's for a walking pest.
std::vector<std::shared_ptr<const AnimationClip>> ClipsOf(const Entity& pest) {
  if (const auto* setup = pest.GetComponent<PestSetup>())
    return {setup->data->idleClip, setup->data->moveClip, setup->data->deathClip};
  std::vector<std::shared_ptr<const AnimationClip>> clips;
  for (const AnimatorState& s : pest.GetComponent<Animator>()->RuntimeController()->layers.at(0).states)
    clips.push_back(s.clip);
  return clips;
}

TEST(PestTemplates, EachCarriesWhatItsKindNeeds) {
  for (const TemplateCase& c : kTemplates) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    Entity* pest = SpawnOverFloor(w, c);
    ASSERT_NE(pest, nullptr);
    w.Frames(1);

    EXPECT_EQ(pest->Layer(), layers::Find("Pest"));
    ASSERT_NE(pest->GetComponent<PestHealth>(), nullptr);
    EXPECT_EQ(pest->GetComponent<PestHealth>()->pestType, c.kind);
    const auto* collider = pest->GetComponent<SphereCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_GE(float(collider->radius), 0.15f);
    EXPECT_LE(float(collider->radius), 0.25f);
    ASSERT_NE(pest->GetComponent<Animator>(), nullptr);
    for (const auto& clip : ClipsOf(*pest)) {
      ASSERT_NE(clip, nullptr);
      SCOPED_TRACE(clip->name);
      EXPECT_FALSE(clip->tracks.empty());
      for (const AnimationTrack& t : clip->tracks) {
        EXPECT_FALSE(t.path.empty()) << "the root is moved by code, not by clips";
        EXPECT_NE(FindBelow(*pest, t.path), nullptr) << t.path;
      }
    }

    if (c.kind == Kind::Flying) {
      EXPECT_EQ(pest->Tag(), "FlyingPest");
      ASSERT_NE(pest->GetComponent<Rigidbody>(), nullptr);
      EXPECT_TRUE(pest->GetComponent<Rigidbody>()->isKinematic);
      EXPECT_FALSE(collider->isTrigger);  // it lands on the floor when swatted
      ASSERT_NE(pest->GetComponent<BetterFlyingPestMovement>(), nullptr);
      EXPECT_TRUE(pest->GetComponent<BetterFlyingPestMovement>()->obstacleLayers.Contains(layers::Find("Wall")));
    } else {
      EXPECT_TRUE(Has(*pest, "NavMeshAgent"));
      EXPECT_NE(pest->GetComponent<PestMovementRoam>(), nullptr);
      EXPECT_NE(pest->GetComponent<PestAnimatorController>(), nullptr);
      EXPECT_TRUE(collider->isTrigger);  // the player walks through it
      ASSERT_NE(pest->Child(0), nullptr);
      ASSERT_NE(pest->Child(0)->Child(0), nullptr);
      EXPECT_FALSE(pest->Child(0)->Child(0)->ActiveSelf());
    }

    // A tool's ray aimed at the pest's body meets the pest itself.
    RaycastHit hit;
    const glm::vec3 body = pest->GetTransform().Position() + glm::vec3(0, 0.03f, 0);
    ASSERT_TRUE(Raycast(w.world(), body + glm::vec3(0, 0, 2), {0, 0, -1}, 3, layers::RaycastDefault(), hit));
    EXPECT_EQ(hit.entity, pest);
  }
}

TEST(PestTemplates, DeathShowsTheMarkerOfGroundPestsAndTurnsTheBodyOver) {
  for (const TemplateCase& c : kTemplates) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    Entity* pest = SpawnOverFloor(w, c);
    ASSERT_NE(pest, nullptr);
    w.Frames(2);
    Entity* body = pest->Child(0);
    Entity* flipped = c.kind == Kind::Flying ? body : body->FindChild("Model");
    ASSERT_NE(flipped, nullptr);
    const glm::vec3 upBefore = flipped->GetTransform().Up();

    pest->GetComponent<PestHealth>()->TakeDamage(2);
    w.Seconds(1);
    EXPECT_EQ(pest->GetComponent<Animator>()->CurrentStateName(), "Dead");
    EXPECT_LT(glm::dot(flipped->GetTransform().Up(), upBefore), 0.1f);  // on its back or side
    if (c.kind != Kind::Flying) {
      EXPECT_EQ(body->Child(0)->ActiveSelf(), c.kind == Kind::Ground);
    }
  }
}

TEST(PestTemplates, SoundsAtDeathAndShrinksSpinningIntoTheVacuum) {
  for (const TemplateCase& c : kTemplates) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    Entity* pest = SpawnOverFloor(w, c);
    ASSERT_NE(pest, nullptr);
    w.Frames(2);
    const auto* buzz = pest->FindChild("Buzz") ? pest->FindChild("Buzz")->GetComponent<AudioSource>() : nullptr;
    const auto* kill = pest->FindChild("KillSound")->GetComponent<AudioSource>();
    ASSERT_NE(kill, nullptr);
    EXPECT_EQ(buzz != nullptr, c.kind == Kind::Flying) << "only fliers buzz";
    if (buzz) {
      EXPECT_TRUE(buzz->IsPlaying());
      EXPECT_TRUE(buzz->spatial) << "heard from where it flies";
    }
    EXPECT_FALSE(kill->IsPlaying());

    auto& health = *pest->GetComponent<PestHealth>();
    health.TakeDamage(2);
    w.Frames(1);
    EXPECT_TRUE(kill->IsPlaying());
    if (buzz) {
      EXPECT_FALSE(buzz->IsPlaying());
    }
    w.Seconds(1);

    Entity* body = pest->Child(0);
    const glm::vec3 scaleBefore = body->GetTransform().LocalScale();
    const glm::quat turnBefore = pest->GetTransform().Rotation();
    health.isBeingSucked = true;  // as the vacuum cleaner marks the body it takes
    VacuumPullEffect::Begin(health);
    w.Seconds(0.8f);
    EXPECT_LT(body->GetTransform().LocalScale().x, 0.7f * scaleBefore.x);
    EXPECT_LT(std::abs(glm::dot(pest->GetTransform().Rotation(), turnBefore)), 0.99f) << "it spins";
  }
}

}  // namespace
}  // namespace pc::test
