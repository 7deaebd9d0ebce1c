// The object model's rules: creation, activation, start, deactivation, deferred destroy, weak
// references, deferred scene loads, lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Reflection.h"
#include "tests/support/TestWorld.h"

namespace pc {
namespace {

// Records every run point it sees into a shared journal.
class Recorder : public Component {
 public:
  explicit Recorder(std::vector<std::string>* journal = nullptr, std::string name = "r")
      : journal_(journal), name_(std::move(name)) {}
  int frames = 0;

 protected:
  void OnCreate() override { Note("create"); }
  void OnActivate() override { Note("activate"); }
  void OnStart() override { Note("start"); }
  void OnFrame() override { ++frames; }
  void OnDeactivate() override { Note("deactivate"); }
  void OnDestroy() override { Note("destroy"); }

 private:
  void Note(const std::string& what) {
    if (journal_) journal_->push_back(name_ + ":" + what);
  }
  std::vector<std::string>* journal_;
  std::string name_;
};

using Journal = std::vector<std::string>;

TEST(Lifecycle, ActiveAtCreationGetsCreateActivateThenStartNextFrame) {
  test::TestWorld w;
  Journal j;
  Entity& e = w.Create("E");
  auto& r = e.AddComponent<Recorder>(&j);
  EXPECT_EQ(j, (Journal{"r:create", "r:activate"}));
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"r:create", "r:activate", "r:start"}));
  EXPECT_EQ(r.frames, 1);  // started before its first frame update
}

TEST(Lifecycle, InactiveEntityCreatesOnFirstActivationAndStartsOnce) {
  test::TestWorld w;
  Journal j;
  Entity& parent = w.Create("P");
  parent.SetActive(false);
  Entity& child = w.Create("C", &parent);
  auto& r = child.AddComponent<Recorder>(&j);
  w.Frames(2);
  EXPECT_TRUE(j.empty());
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());

  parent.SetActive(true);
  w.Frames(1);
  parent.SetActive(false);
  parent.SetActive(true);
  w.Frames(1);
  EXPECT_EQ(j, (Journal{"r:create", "r:activate", "r:start", "r:deactivate", "r:activate"}));
  EXPECT_EQ(r.frames, 2);
}

TEST(Lifecycle, DeactivatingAParentDeactivatesTheSubtreeButKeepsOwnFlags) {
  test::TestWorld w;
  Journal j;
  Entity& a = w.Create("A");
  Entity& b = w.Create("B", &a);
  Entity& c = w.Create("C", &b);
  c.SetActive(false);
  a.AddComponent<Recorder>(&j, "a");
  b.AddComponent<Recorder>(&j, "b");
  c.AddComponent<Recorder>(&j, "c");
  j.clear();
  a.SetActive(false);
  EXPECT_EQ(j, (Journal{"a:deactivate", "b:deactivate"}));
  EXPECT_FALSE(b.ActiveInHierarchy());
  EXPECT_TRUE(b.ActiveSelf());
  j.clear();
  a.SetActive(true);
  EXPECT_EQ(j, (Journal{"a:activate", "b:activate"}));  // c stays off by its own flag
  EXPECT_FALSE(c.ActiveInHierarchy());
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndRefsGoMissing) {
  test::TestWorld w;
  Journal j;
  Entity& e = w.Create("E");
  Entity& child = w.Create("Child", &e);
  auto& r = child.AddComponent<Recorder>(&j);
  Ref<Entity> entityRef = &e;
  Ref<Recorder> componentRef = &r;
  w.Frames(1);
  w->Destroy(e);
  EXPECT_TRUE(entityRef);  // still there until the frame ends
  w.Frames(1);
  EXPECT_FALSE(entityRef);
  EXPECT_FALSE(componentRef);
  EXPECT_TRUE(componentRef.IsSet());
  EXPECT_EQ(j, (Journal{"r:create", "r:activate", "r:start", "r:deactivate", "r:destroy"}));
  EXPECT_EQ(w->FindPath("/E"), nullptr);
}

TEST(Lifecycle, DestroyImmediateRemovesAtOnce) {
  test::TestWorld w;
  Entity& e = w.Create("E");
  Ref<Entity> ref = &e;
  w->DestroyImmediate(e);
  EXPECT_FALSE(ref);
}

TEST(Lifecycle, RefsToReusedSlotsStayMissing) {
  test::TestWorld w;
  Ref<Entity> old = &w.Create("Old");
  w->DestroyImmediate(*old);
  Entity& fresh = w.Create("Fresh");  // likely takes the freed slot
  EXPECT_FALSE(old);
  EXPECT_EQ(Ref<Entity>(&fresh).Get(), &fresh);
}

TEST(Lifecycle, FindOneAndFindByTagSeeActiveEntitiesOnly) {
  test::TestWorld w;
  Entity& a = w.Create("A");
  a.SetTag("Pest");
  auto& r = a.AddComponent<Recorder>();
  Entity& b = w.Create("B");
  b.SetTag("Pest");
  b.SetActive(false);
  EXPECT_EQ(w->FindOne<Recorder>(), &r);
  EXPECT_EQ(w->FindByTag("Pest"), (std::vector<Entity*>{&a}));
  a.SetActive(false);
  EXPECT_EQ(w->FindOne<Recorder>(), nullptr);
  EXPECT_TRUE(w->FindByTag("Pest").empty());
}

TEST(Lifecycle, PathsTellSiblingsOfTheSameNameApart) {
  test::TestWorld w;
  Entity& canvas = w.Create("Canvas");
  Entity& first = w.Create("Item", &canvas);
  Entity& second = w.Create("Item", &canvas);
  Entity& solo = w.Create("Panel", &canvas);
  EXPECT_EQ(first.Path(), "/Canvas/Item[0]");
  EXPECT_EQ(second.Path(), "/Canvas/Item[1]");
  EXPECT_EQ(solo.Path(), "/Canvas/Panel");
  EXPECT_EQ(w->FindPath("/Canvas/Item[1]"), &second);
  EXPECT_EQ(w->FindPath("/Canvas/Item"), &first);
  EXPECT_EQ(w->FindPath("/Canvas/Nope"), nullptr);
}

TEST(Lifecycle, TransformsComposeThroughParents) {
  test::TestWorld w;
  Entity& parent = w.Create("P");
  parent.GetTransform().SetPosition({10, 0, 0});
  parent.GetTransform().SetRotation(EulerDegrees({0, 90, 0}));
  Entity& child = w.Create("C", &parent);
  child.GetTransform().SetLocalPosition({0, 0, -1});  // one unit along the parent's forward
  const glm::vec3 p = child.GetTransform().Position();
  EXPECT_NEAR(p.x, 9, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  EXPECT_NEAR(glm::length(parent.GetTransform().Forward() - glm::vec3(-1, 0, 0)), 0, 1e-5);
  child.SetParent(nullptr);  // keeps its world placement
  EXPECT_NEAR(glm::length(child.GetTransform().Position() - p), 0, 1e-5);
}

// Under a parent that only moves, a world position is set by taking the parent's offset off; it
// must land on the same bits as going through the parent's full inverse.
TEST(Lifecycle, APositionSetUnderAParentThatOnlyMovesMatchesTheFullInverse) {
  test::TestWorld w;
  Entity& root = w.Create("Folder");
  Entity& folder = w.Create("Sub", &root);
  Entity& child = w.Create("C", &folder);
  const glm::vec3 offsets[] = {{0, 0, 0}, {3.7f, -0.0f, 12.25f}, {-1e-3f, 4e4f, 0.1f}};
  const glm::vec3 targets[] = {{0, 0, 0}, {3.7f, 1, -5.5f}, {-0.3f, 0.1f, 1e5f}, {1e-7f, -2, 3}};
  for (const glm::vec3& offset : offsets)
    for (const glm::vec3& target : targets) {
      root.GetTransform().SetPosition(offset);
      folder.GetTransform().SetLocalPosition(offset * 0.5f);
      child.GetTransform().SetPosition(target);
      const glm::mat4 parent = folder.GetTransform().WorldMatrix();
      const glm::vec3 expected(glm::inverse(parent) * glm::vec4(target, 1.0f));
      const glm::vec3 local = child.GetTransform().LocalPosition();
      EXPECT_EQ(std::memcmp(&local, &expected, sizeof local), 0) << offset.x << " " << target.x;
    }
  // A turned parent takes the full inverse.
  folder.GetTransform().SetRotation(EulerDegrees({0, 90, 0}));
  child.GetTransform().SetPosition({1, 2, 3});
  EXPECT_NEAR(glm::length(child.GetTransform().Position() - glm::vec3(1, 2, 3)), 0, 1e-4);
}

// The local matrix is put together entry by entry; it must be translate * rotate * scale of the
// matrices to the bit, negative zeros included (they reach atan2 through positions).
TEST(Lifecycle, TheLocalMatrixIsTranslateRotateScaleToTheBit) {
  test::TestWorld w;
  Transform& t = w.Create("E").GetTransform();
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> any(-3, 3);
  std::uniform_int_distribution<int> pick(0, 7);
  auto value = [&] {
    const int k = pick(rng);
    return k == 0 ? 0.0f : k == 1 ? -0.0f : k == 2 ? -1.0f : any(rng);
  };
  for (int i = 0; i < 20000; ++i) {
    const glm::vec3 position(value(), value(), value());
    const glm::quat rotation = i % 3 == 0 ? glm::quat(1, 0, 0, 0) : glm::normalize(glm::quat(value(), value(), value(), any(rng)));
    const glm::vec3 scale = i % 2 == 0 ? glm::vec3(1) : glm::vec3(value(), value(), value());
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    t.SetLocalScale(scale);
    const glm::mat4 expected =
        glm::scale(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(t.LocalRotation()), scale);
    const glm::mat4 local = t.LocalMatrix();
    ASSERT_EQ(std::memcmp(&local, &expected, sizeof local), 0) << "case " << i;
  }
}

// The world position, rotation and scale are worked out each on its own, in whatever order they
// are read; each must be what the whole chain of matrix products gives, to the bit.
TEST(Lifecycle, WorldPartsReadInAnyOrderMatchTheMatrixProductToTheBit) {
  test::TestWorld w;
  Entity& root = w.Create("Root");
  Entity& middle = w.Create("Middle", &root);
  Entity& leaf = w.Create("Leaf", &middle);
  Transform* chain[] = {&root.GetTransform(), &middle.GetTransform(), &leaf.GetTransform()};
  std::mt19937 rng(8);
  std::uniform_real_distribution<float> any(-3, 3);
  std::uniform_int_distribution<int> pick(0, 5);
  for (int i = 0; i < 5000; ++i) {
    for (Transform* t : chain) {
      t->SetLocalPosition({any(rng), pick(rng) == 0 ? -0.0f : any(rng), any(rng)});
      t->SetLocalRotation(pick(rng) == 0 ? glm::quat(1, 0, 0, 0) : glm::quat(any(rng), any(rng), any(rng), any(rng)));
      t->SetLocalScale(pick(rng) < 3 ? glm::vec3(1) : glm::vec3(any(rng), any(rng), any(rng)));
    }
    glm::mat4 matrix(1.0f);
    glm::quat rotation(1, 0, 0, 0);
    glm::vec3 scale(1.0f);
    for (int k = 0; k < 3; ++k) {
      matrix = k ? matrix * chain[k]->LocalMatrix() : chain[k]->LocalMatrix();
      rotation = k ? rotation * chain[k]->LocalRotation() : chain[k]->LocalRotation();
      scale = k ? scale * chain[k]->LocalScale() : chain[k]->LocalScale();
    }
    Transform& t = *chain[2];
    const glm::vec3 position(matrix[3]);
    // Each case reads the parts in another order, sometimes the parent's first.
    if (i % 4 == 1) (void)chain[1]->Rotation();
    if (i % 4 == 2) (void)chain[1]->WorldMatrix();
    const glm::vec3 gotPosition = t.Position();
    const glm::quat gotRotation = t.Rotation();
    const glm::vec3 gotScale = t.LossyScale();
    const glm::mat4 gotMatrix = t.WorldMatrix();
    ASSERT_EQ(std::memcmp(&gotPosition, &position, sizeof position), 0) << "case " << i;
    ASSERT_EQ(std::memcmp(&gotRotation, &rotation, sizeof rotation), 0) << "case " << i;
    ASSERT_EQ(std::memcmp(&gotScale, &scale, sizeof scale), 0) << "case " << i;
    ASSERT_EQ(std::memcmp(&gotMatrix, &matrix, sizeof matrix), 0) << "case " << i;
  }
}

// A move marks what is below it out of date, skipping children none of whose parts was worked
// out since: whichever level moves and whichever were read before, every read is current.
TEST(Lifecycle, WorldPartsAreCurrentWhicheverLevelMovedAndWhateverWasReadBefore) {
  test::TestWorld w;
  Entity* parent = nullptr;
  std::vector<Transform*> chain;
  for (int k = 0; k < 4; ++k) {
    parent = &w.Create("Level" + std::to_string(k), parent);
    chain.push_back(&parent->GetTransform());
  }
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> any(-3, 3);
  std::uniform_int_distribution<int> level(0, 3);
  for (int i = 0; i < 3000; ++i) {
    // A few moves, each followed by a read of one level, before every level is checked.
    for (int step = 0; step < 3; ++step) {
      Transform& moved = *chain[static_cast<size_t>(level(rng))];
      if (step % 2) moved.SetLocalPosition({any(rng), any(rng), any(rng)});
      else moved.SetLocalRotation(glm::quat(any(rng), any(rng), any(rng), any(rng)));
      const Transform& read = *chain[static_cast<size_t>(level(rng))];
      (void)(step == 1 ? glm::vec3(read.Rotation() * glm::vec3(1)) : read.Position());
    }
    for (size_t k = 0; k < chain.size(); ++k) {
      glm::mat4 matrix = chain[0]->LocalMatrix();
      glm::quat rotation = chain[0]->LocalRotation();
      for (size_t j = 1; j <= k; ++j) {
        matrix = matrix * chain[j]->LocalMatrix();
        rotation = rotation * chain[j]->LocalRotation();
      }
      const glm::vec3 position(matrix[3]);
      const glm::vec3 got = chain[k]->Position();
      const glm::quat gotRotation = chain[k]->Rotation();
      ASSERT_EQ(std::memcmp(&got, &position, sizeof position), 0) << "case " << i << ", level " << k;
      ASSERT_EQ(std::memcmp(&gotRotation, &rotation, sizeof rotation), 0) << "case " << i << ", level " << k;
    }
  }
}

TEST(Lifecycle, WatchedTransformsReportEachMoveOnceUntilTaken) {
  test::TestWorld w;
  Entity& root = w.Create("Root");
  Entity& middle = w.Create("Middle", &root);  // never read: stays out of date
  Entity& watched = w.Create("Watched", &middle);
  Entity& other = w.Create("Other");
  watched.GetTransform().Watch();
  std::vector<Ref<Entity>> moved;
  auto take = [&] {
    w->TakeMoved(moved);
    std::vector<Entity*> out;
    for (const auto& r : moved) out.push_back(r.Get());
    return out;
  };
  EXPECT_TRUE(take().empty());

  // Moves above it report it, once however many there are; unwatched entities never appear.
  root.GetTransform().SetPosition({1, 0, 0});
  middle.GetTransform().SetLocalPosition({0, 2, 0});
  root.GetTransform().SetPosition({3, 0, 0});
  other.GetTransform().SetPosition({5, 0, 0});
  EXPECT_EQ(take(), std::vector<Entity*>{&watched});
  EXPECT_NEAR(glm::length(watched.GetTransform().Position() - glm::vec3(3, 2, 0)), 0, 1e-5);

  // After a take, the next move is reported again, even though nobody read the middle.
  root.GetTransform().SetPosition({4, 0, 0});
  EXPECT_EQ(take(), std::vector<Entity*>{&watched});
  EXPECT_NEAR(watched.GetTransform().Position().x, 4, 1e-5);

  // Re-parenting reports the moved subtree; a destroyed entity leaves an empty reference.
  middle.SetParent(&other, false);
  EXPECT_EQ(take(), std::vector<Entity*>{&watched});
  EXPECT_NEAR(watched.GetTransform().Position().x, 5, 1e-5);
  other.GetTransform().SetPosition({6, 0, 0});
  w->DestroyImmediate(watched);
  EXPECT_EQ(take(), std::vector<Entity*>{nullptr});
}

// A component that deactivates or destroys things from inside its own run points.
class SelfSwitcher : public Component {
 public:
  Ref<Entity> victim;
  bool destroyVictim = false;

 protected:
  void OnFrame() override {
    if (Entity* v = victim.Get()) {
      if (destroyVictim) GetWorld().Destroy(*v);
      else v->SetActive(false);
    }
  }
};

TEST(Lifecycle, ChangesMadeDuringAFrameAreSafe) {
  test::TestWorld w;
  Journal j;
  Entity& a = w.Create("A");
  auto& s = a.AddComponent<SelfSwitcher>();
  s.victim = &a;  // switches itself off mid-update
  Entity& b = w.Create("B");
  auto& rb = b.AddComponent<Recorder>(&j, "b");
  auto& s2 = b.AddComponent<SelfSwitcher>();
  s2.victim = &b;
  s2.destroyVictim = true;
  w.Frames(3);
  EXPECT_FALSE(a.ActiveInHierarchy());
  EXPECT_EQ(w->FindPath("/B"), nullptr);
  (void)rb;
  EXPECT_EQ(j.back(), "b:destroy");
}

// Writes its name into a shared list from the per-frame run points it uses.
class FramePoints : public Component {
 public:
  FramePoints(Journal* journal, std::string name, bool frame, bool late)
      : journal_(journal), name_(std::move(name)), frame_(frame), late_(late) {}
  std::function<void(FramePoints&)> onFrame;

 protected:
  void OnFrame() override {
    if (!frame_) return Component::OnFrame();
    journal_->push_back(name_ + ":frame");
    if (onFrame) onFrame(*this);
  }
  void OnLateFrame() override {
    if (!late_) return Component::OnLateFrame();
    journal_->push_back(name_ + ":late");
  }

 private:
  Journal* journal_;
  std::string name_;
  bool frame_, late_;
};

TEST(Lifecycle, PerFrameRunPointsKeepActivationOrderAndSkipTheUnused) {
  test::TestWorld w;
  Journal j;
  Entity& e = w.Create("E");
  auto& first = e.AddComponent<FramePoints>(&j, "first", true, true);
  e.AddComponent<FramePoints>(&j, "late", false, true);
  auto& gone = e.AddComponent<FramePoints>(&j, "gone", true, false);
  Entity& later = w.Create("Later");
  later.SetActive(false);
  later.AddComponent<FramePoints>(&j, "new", true, false);
  w.Create("Switched").AddComponent<FramePoints>(&j, "switched", true, true);
  w.Create("Doomed").AddComponent<FramePoints>(&j, "doomed", true, true);
  first.onFrame = [&](FramePoints&) {
    later.SetActive(true);  // starts next frame
    // Those further on in the same walk that stop running are skipped at once.
    if (Entity* e = w->FindPath("/Switched")) e->SetActive(false);
    if (Entity* e = w->FindPath("/Doomed")) w->DestroyImmediate(*e);
  };
  gone.onFrame = [&](FramePoints& self) { w->Destroy(self); };        // removed at the frame's end
  w.Frames(2);
  EXPECT_EQ(j, (Journal{"first:frame", "gone:frame", "first:late", "late:late",
                        "first:frame", "new:frame", "first:late", "late:late"}));
}

}  // namespace
}  // namespace pc
