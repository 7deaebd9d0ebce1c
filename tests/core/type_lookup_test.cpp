// Lookups by type (World::AllOfType, FindAll, FindOne) keep per-type lists as components come and
// go; on randomised worlds they must give what a walk over the whole entity tree gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/core/Reflection.h"
#include "tests/support/TestWorld.h"

namespace pc {
namespace {

// Puts twenty seeded worlds through 300 random changes each and compares the type lists with a
// fresh tree walk after every change. Sorted and Walked put both sides in address order, so the
// comparison is about content; InSameOrder checks the order between lists separately. A Round is
// also a Shape and must appear in both lists, while Other must appear in neither.
class Shape : public Component {};
class Round : public Shape {};
class Other : public Component {};

const TypeInfo& ShapeType() {
  // A function-local static, so the type is registered on the first call and later calls reuse the
  // same TypeInfo.
  static const TypeInfo& info = TypeRegistry::Instance().Register<Shape>("TypeLookupShape");
  return info;
}
const TypeInfo& RoundType() {
  static const TypeInfo& info = TypeRegistry::Instance().Register<Round>("TypeLookupRound");
  return info;
}

// Every component of type T in the tree, inactive ones included, and the active ones.
template <class T>
std::vector<Component*> Walked(const World& world, bool activeOnly) {
  std::vector<Component*> out;
  for (const auto& root : world.Roots())
    root->ForEachComponentInChildren<T>(
        [&](T& c) {
          if (!activeOnly || c.GetEntity().ActiveInHierarchy()) out.push_back(&c);
        },
        true);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<Component*> Sorted(std::vector<Component*> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Whether `part` lists its components in the order `whole` does.
bool InSameOrder(const std::vector<Component*>& part, const std::vector<Component*>& whole) {
  auto at = whole.begin();
  for (Component* c : part) {
    // Each search starts at the previous match, so an earlier component is not found. With whole
    // {A, B, C}, part {A, C} passes and {C, A} fails at A. Repeats are left to the sorted
    // comparisons.
    at = std::find(at, whole.end(), c);
    if (at == whole.end()) return false;
  }
  return true;
}

TEST(TypeLookup, ListsByTypeMatchATreeWalkThroughRandomCreatesDestroysAndActivations) {
  const TypeInfo& shape = ShapeType();
  const TypeInfo& round = RoundType();
  for (unsigned seed = 1; seed <= 20; ++seed) {
    test::TestWorld w(0.01f, false);
    // Seeded by the loop counter, so the seed and step printed on failure are enough to replay it.
    // pick takes a remainder because the standard fixes the output of mt19937 but not that of its
    // distributions.
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::vector<Ref<Entity>> entities;
    // Drops references to destroyed entities first, so pick sees only live ones. Returns null when
    // none are left, and pick(0), a division by zero, is never reached.
    auto anyEntity = [&]() -> Entity* {
      std::erase_if(entities, [](const Ref<Entity>& e) { return !e; });
      return entities.empty() ? nullptr : entities[static_cast<size_t>(pick(static_cast<int>(entities.size())))].Get();
    };
    auto addComponents = [&](Entity& e) {
      // Counts down to 0 inclusive, so an entity gets one to three components.
      for (int k = pick(3); k >= 0; --k) {
        switch (pick(3)) {
          case 0: e.AddComponent<Shape>(); break;
          case 1: e.AddComponent<Round>(); break;
          default: e.AddComponent<Other>(); break;
        }
      }
    };
    // Asked for before the world has anything, then kept up to date.
    if (seed % 2) {
      // Odd seeds only. Even seeds first ask after step 0, when components may already exist and
      // the list must pick them up.
      EXPECT_TRUE(w->AllOfType(shape).empty());
    }
    for (int step = 0; step < 300; ++step) {
      // Seven outcomes, two of them creation, so that worlds tend to grow. Only the last one steps
      // a frame; the checks after the others see the world before any frame has followed the
      // change.
      switch (pick(7)) {
        case 0:
        case 1: {
          Entity& e = w.Create("e", pick(2) ? anyEntity() : nullptr);
          addComponents(e);
          entities.push_back(&e);
          break;
        }
        case 2: {  // a staged tree made live at once
          Entity& root = w->CreateStagedEntity("staged");
          addComponents(root);
          addComponents(w->CreateStagedEntity("child", &root));
          w->CommitStaged(root, pick(2) ? anyEntity() : nullptr);
          // Only the root is remembered. The child is never picked itself, but changes through its
          // root.
          entities.push_back(&root);
          break;
        }
        case 3:
          if (Entity* e = anyEntity()) w->Destroy(*e);
          break;
        case 4:
          if (Entity* e = anyEntity()) w->DestroyImmediate(*e);
          break;
        case 5:
          if (Entity* e = anyEntity()) e->SetActive(!e->ActiveSelf());
          break;
        default:
          if (Entity* e = anyEntity(); e && !e->Components().empty())
            w->Destroy(*e->Components()[static_cast<size_t>(pick(static_cast<int>(e->Components().size())))]);
          w.Frames(1);
          break;
      }
      const std::vector<Component*>& shapes = w->AllOfType(shape);
      const std::vector<Component*>& rounds = w->AllOfType(round);
      ASSERT_EQ(Sorted(shapes), Walked<Shape>(w.world(), false)) << "seed " << seed << " step " << step;
      ASSERT_EQ(Sorted(rounds), Walked<Round>(w.world(), false)) << "seed " << seed << " step " << step;
      ASSERT_TRUE(InSameOrder(rounds, shapes)) << "seed " << seed << " step " << step;
      const std::vector<Component*> activeShapes = w->FindAll(shape);
      ASSERT_EQ(Sorted(activeShapes), Walked<Shape>(w.world(), true)) << "seed " << seed << " step " << step;
      ASSERT_TRUE(InSameOrder(activeShapes, shapes));
      // FindOne must give the first entry of FindAll, not just any active match, and null when
      // there is none.
      ASSERT_EQ(w->FindOne(shape), activeShapes.empty() ? nullptr : activeShapes.front());
    }
  }
}

}  // namespace
}  // namespace pc
