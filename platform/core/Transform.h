#pragma once
// Position, rotation and scale of an entity relative to its parent. The forward direction is
// the local -Z axis (the usual camera convention), up is +Y and right is +X.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pc {

class Entity;

// Owes transforms a write it has put off (an animator works its pose out only once something
// looks at it). A transform it owes settles it before any read or write of its placement and
// before any world placement below it is worked out.
class DeferredWrite {
 public:
  virtual void Settle() = 0;

 protected:
  ~DeferredWrite() = default;
};

// Holds transforms at a pose it wrote and wants to hear of the next write by anyone else, or of
// a writer coming to owe one a write (an animator at rest sleeps until then). It takes itself
// off the transforms it keeps as it hears.
class TransformKeeper {
 public:
  virtual void Disturbed() = 0;

 protected:
  ~TransformKeeper() = default;
};

class Transform {
 public:
  explicit Transform(Entity& owner) : owner_(owner) {}

  glm::vec3 LocalPosition() const {
    SettleOwed();
    return localPosition_;
  }
  glm::quat LocalRotation() const {
    SettleOwed();
    return localRotation_;
  }
  glm::vec3 LocalScale() const {
    SettleOwed();
    return localScale_;
  }
  void SetLocalPosition(glm::vec3 p) {
    SettleOwed();
    Disturb();
    localPosition_ = p;
    MarkMoved();
  }
  void SetLocalRotation(glm::quat r) {
    SettleOwed();
    Disturb();
    localRotation_ = glm::normalize(r);
    MarkMoved();
  }
  void SetLocalScale(glm::vec3 s) {
    SettleOwed();
    Disturb();
    localScale_ = s;
    MarkMoved();
  }

  glm::vec3 Position() const { return fresh_ & kPosition ? cache_.position : WorkOutPosition(); }
  glm::quat Rotation() const { return fresh_ & kRotation ? cache_.rotation : WorkOutRotation(); }
  glm::vec3 LossyScale() const { return fresh_ & kScale ? cache_.scale : WorkOutScale(); }
  void SetPosition(glm::vec3 world);
  void SetRotation(glm::quat world);
  void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);
  void Translate(glm::vec3 worldOffset) { SetPosition(Position() + worldOffset); }

  glm::mat4 LocalMatrix() const;
  glm::mat4 WorldMatrix() const;
  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, -1); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

  Entity& Owner() const { return owner_; }

  // The world placement of this transform and of everything below it is out of date: called
  // by every setter and by re-parenting.
  void MarkMoved();
  // Reports this entity to World::TakeMoved whenever its world placement changes (physics
  // keeps its copy of collider placements this way instead of comparing them all).
  void Watch();
  bool Watched() const { return watched_; }

  // `writer` owes this transform a write (nullptr: no longer), which makes its world placement
  // and all below it out of date. The writer clears this before it settles or goes.
  void SetOwedBy(DeferredWrite* writer) {
    if (writer) Disturb();
    owedBy_ = writer;
    if (writer) MarkMoved();
  }
  DeferredWrite* OwedBy() const { return owedBy_; }
  // `keeper` hears of the next write to this transform (nullptr: no keeper).
  void SetKeptBy(TransformKeeper* keeper) { keptBy_ = keeper; }
  TransformKeeper* KeptBy() const { return keptBy_; }

 private:
  friend class World;  // hands out and settles the moved watched transforms

  // World placement, remembered until this transform or one above it moves (reads far outnumber
  // writes). Its parts are worked out when first asked for: most readers want only the position
  // and rotation, which need neither this transform's matrix nor a product of two matrices. A
  // transform none of whose parts is fresh has none fresh below it, so marking stops there; nor
  // does it walk its children when none of them has had a part worked out since the last walk
  // (the wings and legs of a pest nobody draws).
  struct WorldCache {
    glm::mat4 matrix{1.0f};
    bool matrixOnlyMoves = true;  // no turn, scale or projection in `matrix`, just an offset
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
  };
  enum Part : uint8_t { kPosition = 1, kRotation = 2, kScale = 4, kMatrix = 8 };
  const glm::mat4& Matrix() const;
  glm::vec3 WorkOutPosition() const;
  glm::quat WorkOutRotation() const;
  glm::vec3 WorkOutScale() const;
  // Makes a part fresh, so that the next move is marked (and reported when watched).
  void Settle() const { (void)Position(); }
  void SettleOwed() const {
    if (owedBy_) [[unlikely]]
      owedBy_->Settle();
  }
  void Disturb() {
    if (keptBy_) [[unlikely]]
      keptBy_->Disturbed();
  }
  mutable WorldCache cache_;
  mutable uint8_t fresh_ = 0;  // the parts of cache_ that are up to date
  mutable bool freshBelow_ = false;  // a child may have a fresh part
  // Makes `parts` fresh; the parent learns that a child of its has fresh parts.
  void NoteFresh(uint8_t parts, const Transform* parent) const {
    fresh_ |= parts;
    if (parent) parent->freshBelow_ = true;
  }
  bool watched_ = false;
  bool reported_ = false;  // waiting in the world's moved list
  DeferredWrite* owedBy_ = nullptr;
  TransformKeeper* keptBy_ = nullptr;
  Entity& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
};

// The rotation whose forward (-Z) looks along `direction` with `up` as up.
glm::quat LookRotation(glm::vec3 direction, glm::vec3 up = {0, 1, 0});
// Rotation from Euler angles in degrees (pitch about X, yaw about Y, roll about Z).
glm::quat EulerDegrees(glm::vec3 degrees);

}  // namespace pc
