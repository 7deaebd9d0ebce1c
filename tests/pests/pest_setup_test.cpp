// Each walking pest plays its kind's clips through an override of its own and walks at its
// kind's speed; the shared controller and the asset stay as they are.
#include "pests/PestSetup.h"

#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "tests/pests/PestTestSupport.h"

namespace pc::test {
namespace {

// The cast gives null for an asset of another type, and callers dereference the result directly,
// so `name` has to be that of a pest behaviour.
std::shared_ptr<const PestBehaviorData> Behaviour(std::string_view name) {
  return std::dynamic_pointer_cast<const PestBehaviorData>(PestContent().FindAsset(name, typeid(PestBehaviorData)));
}

TEST(PestSetup, GivesEachPestItsKindsSpeedAndClips) {
  TestWorld w;
  ASSERT_TRUE(w.LoadSceneJson(FloorSceneJson()));
  // Two of one kind show that overrides are not shared between pests; the spider shows that clips
  // differ between kinds.
  Entity* pests[] = {Spawn(w.world(), "Cockroach", {-1, 0, 0}), Spawn(w.world(), "Cockroach", {1, 0, 0}),
                     Spawn(w.world(), "Spider", {0, 0, 2})};
  for (Entity* p : pests) ASSERT_NE(p, nullptr);
  w.Frames(1);

  for (Entity* p : pests) {
    const auto data = p->GetComponent<PestSetup>()->data;
    ASSERT_NE(data, nullptr);
    const Animator& animator = *p->GetComponent<Animator>();
    EXPECT_FLOAT_EQ(p->GetComponent<NavMeshAgent>()->speed, data->speed);
    ASSERT_NE(animator.Override(), nullptr);
    // The runtime controller is still the shared object itself; the kind's clips show up only
    // through EffectiveClip, which looks through the override.
    EXPECT_EQ(animator.RuntimeController(), PestController("GroundPest"));
    EXPECT_EQ(animator.EffectiveClip("Idle"), data->idleClip.get());
    EXPECT_EQ(animator.EffectiveClip("Move"), data->moveClip.get());
    EXPECT_EQ(animator.EffectiveClip("Dead"), data->deathClip.get());
  }
  EXPECT_NE(pests[0]->GetComponent<Animator>()->Override(), pests[1]->GetComponent<Animator>()->Override());
  EXPECT_NE(pests[0]->GetComponent<Animator>()->EffectiveClip("Move"),
            pests[2]->GetComponent<Animator>()->EffectiveClip("Move"));

  // The shared controller still plays its placeholders, and the assets keep their values.
  const auto base = PestController("GroundPest");
  const AnimatorLayer& layer = base->layers.at(0);
  // Each placeholder clip bears the name of its state, so a kind's clip written into the shared
  // controller instead of an override would show here as a different name.
  for (const char* state : {"Idle", "Move", "Dead"}) EXPECT_EQ(layer.states.at(layer.FindState(state)).clip->name, state);
  const float authored = Behaviour("Cockroach")->speed;
  // The agent holds its own copy of the speed, so changing it must not reach the asset, which is
  // looked up again for the comparison.
  pests[0]->GetComponent<NavMeshAgent>()->speed = authored + 5;
  EXPECT_FLOAT_EQ(Behaviour("Cockroach")->speed, authored);
}

TEST(PestSetup, WithoutDataNothingChanges) {
  TestWorld w;
  Entity& pest = w.Create("Pest");
  auto& agent = pest.AddComponent<NavMeshAgent>();
  auto& animator = pest.AddComponent<Animator>();
  animator.SetController(PestController("GroundPest"));
  auto& setup = pest.AddComponent<PestSetup>();
  // Agent and animator are wired by hand so that `data` is the one thing left unset, and the frame
  // below runs the setup without it.
  setup.agent = &agent;
  setup.animator = &animator;
  w.Frames(1);
  // 3.5 is the speed a new NavMeshAgent starts with, as nothing here sets another.
  EXPECT_FLOAT_EQ(agent.speed, 3.5f);
  EXPECT_EQ(animator.Override(), nullptr);
}

}  // namespace
}  // namespace pc::test
