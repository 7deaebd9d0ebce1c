#pragma once
// Inside the physics layer only: the Bullet objects behind colliders and bodies, and the state
// of a world's physics. Nothing outside platform/physics includes this but its tests and
// benchmarks.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/physics/BoundsList.h"
#include "platform/physics/BroadphaseBounds.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace pc::detail {

inline btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
// The collision margin a box of these half extents is built with: 4 cm, or a fifth of its
// thinnest side when that is less (a wider margin would round a thin box away).
inline btScalar BoxMargin(const btVector3& half) { return std::min(btScalar(0.04f), 0.2f * half[half.minAxis()]); }

// Where an entity is, as the physics world last saw it.
struct Placement {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  bool operator==(const Placement&) const = default;
};
// Read for every moved object at every sync, so inline.
inline Placement ReadPlacement(const Entity& e) {
  const Transform& t = e.GetTransform();
  if (!e.Parent()) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
  return {t.Position(), t.Rotation(), t.LossyScale()};
}

// A collider's shape with the entity's scale applied (upright shapes ignore the scale).
struct ScaledShape {
  Collider::Shape::Kind kind = Collider::Shape::Kind::Box;
  glm::vec3 offset{0.0f};       // the scaled center, in the entity's rotated frame
  glm::vec3 halfExtents{0.5f};  // box
  float radius = 0.5f;          // sphere, capsule
  float halfSpine = 0.5f;       // capsule: half the straight part between the caps
  glm::vec3 meshScale{1.0f};
  const std::vector<glm::vec3>* triangles = nullptr;
};
ScaledShape ScaleShape(const Collider::Shape& shape, glm::vec3 scale);
// Asked of every collider at every step, so inline.
inline bool SameShape(const Collider::Shape& a, const Collider::Shape& b) {
  if (a.kind != b.kind || a.center != b.center) return false;
  switch (a.kind) {
    case Collider::Shape::Kind::Box: return a.size == b.size;
    case Collider::Shape::Kind::Sphere: return a.radius == b.radius;
    case Collider::Shape::Kind::Capsule: return a.radius == b.radius && a.height == b.height;
    case Collider::Shape::Kind::Mesh: return a.triangles == b.triangles && a.meshVersion == b.meshVersion;
  }
  return false;
}

// The userPointer of every Bullet object we make.
struct ObjectLink {
  Collider* collider = nullptr;  // an object of one collider
  Rigidbody* body = nullptr;     // a rigid body (its colliders are compound children)
  int boundsRevision = -1;       // the object's transform revision when its bounds were renewed
};

// Collision groups of the broadphase: static solids never pair with each other.
enum Group : int {
  kStaticGroup = 1 << 6,
  kBodyGroup = 1 << 7,
  kTriggerGroup = 1 << 8,
  kCharacterGroup = 1 << 9,
  kAllGroups = kStaticGroup | kBodyGroup | kTriggerGroup | kCharacterGroup,
};

struct PhysicsImpl;

// A trigger's last answer from Bullet's general test for one object it overlaps, and where the
// two were then: while neither has moved, the answer stands. (Each object we build carries a
// serial in its second user index, so a new object where an old one was is not taken for it.)
struct TouchMemo {
  const btCollisionObject* other = nullptr;
  int otherSerial = 0;
  btTransform triggerAt, otherAt;
  bool touching = false;
  std::vector<int> children;  // of a compound `other`, those touched, in Bullet's order
  bool seen = false;          // in this step's overlaps
};

// The collider classes whose shape fields the step's check reads directly (see FieldsChanged);
// any other asks the collider for its shape.
enum class ColliderClass : uint8_t { kBox, kSphere, kCapsule, kOther };

// A trigger's last answer for the object at one place of its overlaps, and the two objects'
// transform revisions then (Bullet counts every transform set). Static and kinematic objects are
// placed, and so bounded, only through a transform set, and a simulation step renews bounds
// itself: while both objects stand and no simulation step came between, the answer stands.
struct ExactMemo {
  enum class Answer : uint8_t {
    kUnknown,
    kApart,     // their broadphase bounds do not meet
    kTouching,  // by the direct test, `touched` (the collider of `other` that it touches)
    kNotTouching,
    kGeneral,  // the pair needs Bullet's general test
  };
  const btCollisionObject* other = nullptr;
  int otherSerial = 0;
  int triggerRevision = 0, otherRevision = 0;
  unsigned simulatedSteps = 0;
  Answer answer = Answer::kUnknown;
  Collider* touched = nullptr;
  bool Stands(const btCollisionObject& o, int trigger, unsigned steps) const {
    return other == &o && otherRevision == o.getUpdateRevisionInternal() && triggerRevision == trigger &&
           otherSerial == o.getUserIndex2() && simulatedSteps == steps && answer != Answer::kUnknown;
  }
};

struct ColliderState {
  PhysicsImpl* owner = nullptr;
  bool registered = false;
  size_t index = 0;  // in owner->colliders
  ColliderClass kind = ColliderClass::kOther;  // set when registered
  // As built:
  Collider::Shape shape;
  bool hasNaN = false;  // shape.center or shape.size holds a not-a-number
  glm::vec3 scale{1.0f};
  glm::vec3 offset{0.0f};  // the shape's center scaled, see ScaledShape
  bool trigger = false;
  bool character = false;  // a CharacterBody (set when registered)
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionShape> btShape;
  std::unique_ptr<btCollisionObject> object;  // its own object; null while part of a body
  Rigidbody* body = nullptr;                  // the body whose compound holds btShape
  ObjectLink link;
  Placement placement;
  std::vector<TouchMemo> touches;  // a trigger's, see UpdateTriggers
  std::vector<ExactMemo> exact;    // a trigger's, by place in its overlaps
  bool Built() const { return object || body; }
};

struct BodyState {
  PhysicsImpl* owner = nullptr;
  bool registered = false;
  size_t index = 0;  // in owner->bodies
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;  // a body without solid colliders
  std::unique_ptr<btRigidBody> body;
  std::vector<Collider*> children;  // compound child i
  ObjectLink link;
  bool kinematic = false;  // as built
  float mass = 1.0f;
  bool gravity = true;
  Placement placement;
  bool moved = false;  // its entity reported moved, in the Sync under way
};

// One overlapping pair; `a` is a trigger.
struct TriggerPair {
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool Is(const Collider* x, const Collider* y) const { return (a == x && b == y) || (a == y && b == x); }
};

struct SweepHit {
  float fraction = 1.0f;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  const Collider* collider = nullptr;
};

// The solids in a box that may block a character, in the order Bullet's broadphase walk offers
// them (see PhysicsImpl::FindSweepArea). A character's move sweeps its capsule several times in
// one small place: one walk of the broadphase's trees serves all of them, as long as nothing
// moves meanwhile.
struct SweepArea {
  btVector3 lo{0, 0, 0}, hi{0, 0, 0};
  const btCollisionObject* self = nullptr;
  std::vector<btBroadphaseProxy*> solids;
};

struct PhysicsImpl {
  explicit PhysicsImpl(World& w);
  ~PhysicsImpl();

  World& world;
  // Bullet's default pools hold 4,096 contact manifolds and collision algorithms (4.4 MB, every
  // page written when the pools are linked up); a house has a few dozen touching pairs at once,
  // and a pair beyond the pools is allocated on the heap instead.
  static btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btGhostPairCallback ghostPairs;  // before the world: it is called while objects leave
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  bool raysHitTriggers = true;
  std::vector<Collider*> colliders;
  std::vector<Rigidbody*> bodies;
  std::vector<Ref<Entity>> dirty;  // entities whose objects must be (re)built
  bool switchesChanged = false;    // a Rigidbody setter ran
  // The registered colliders and bodies of an entity.
  struct EntityObjects {
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
  };
  std::unordered_map<const Entity*, EntityObjects> objectsOf;
  std::vector<Ref<Entity>> moved;     // scratch for World::TakeMoved
  std::vector<Rigidbody*> movedBodies;  // scratch for Sync
  BoundsList bounds;                  // of every object in `dynamics`, for ray casts
  uint64_t layerChangesSeen = 0;      // Entity::LayerChanges when `bounds` last took the layers
  unsigned serials = 0;  // of the objects built, see TouchMemo
  std::vector<TriggerPair> pairs;
  std::vector<TriggerPair> overlapping;  // scratch for UpdateTriggers
  // Lists made again after objects came or went (`listsStale`): the trigger colliders with
  // objects and the colliders not part of a body, in the order of `colliders`; the objects of
  // `dynamics` that can be awake (bodies and characters: other objects are built asleep and
  // nothing wakes them), in the world's order.
  bool listsStale = true;
  std::vector<Collider*> triggers, standalone;
  // The plain boxes among `standalone` (most of a house) with the fields they were built from,
  // so the step's check that nothing changed reads only the boxes themselves.
  struct BuiltBox {
    const BoxCollider* box;
    glm::vec3 center, size;
    bool trigger;
  };
  std::vector<BuiltBox> builtBoxes;
  std::vector<Collider*> otherStandalone;  // the rest of `standalone`
  // Whether a field of a collider not part of a body differs from what was built.
  bool AnyStandaloneChanged() const;
  std::vector<btCollisionObject*> wakeful;
  void MakeLists();

  void Register(Collider& c);
  void Unregister(Collider& c, bool notify);
  void Register(Rigidbody& b);
  void Unregister(Rigidbody& b);
  void MarkDirty(Entity& e) { dirty.push_back(&e); }
  // After `object` moved: new broadphase bounds, in Bullet and in `bounds`. The object's user
  // index 3 notes the pair pass they came before (see KeepUpWithoutSimulation).
  void UpdateBounds(btCollisionObject& object) {
    RenewBounds(dynamics, broadphase, object);
    bounds.Update(object);
    object.setUserIndex3(pairPasses);
    static_cast<ObjectLink*>(object.getUserPointer())->boundsRevision = object.getUpdateRevisionInternal();
  }
  int pairPasses = 0;  // of the broadphase, at the end of every step
  unsigned simulatedSteps = 0;  // of Bullet's world, which move and bound bodies themselves

  // Brings Bullet up to date; `full` also compares shapes and body switches.
  void Sync(bool full);
  void Step(float dt);

  bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit);
  // Sweeps `shape` from `from` to `to` (upright) against static and kinematic solids. With an
  // `area` found since the last move that holds the whole sweep, only its solids are looked at;
  // the answer is the same.
  bool Sweep(const btConvexShape& shape, const btCollisionObject* self, glm::vec3 from, glm::vec3 to,
             SweepHit& hit, const SweepArea* area = nullptr);
  // The area for sweeps of `shape` that stay within `reach` of `at`: the broadphase leaves of
  // the solids blocking `self` there, in the order of Bullet's own walks of its trees (both go
  // depth first, the second child first). Valid until something moves.
  void FindSweepArea(const btConvexShape& shape, glm::vec3 at, float reach, const btCollisionObject* self,
                     SweepArea& area);
  SweepArea characterArea;  // scratch for CharacterBody::Move
  std::vector<const btDbvtNode*> walk;  // scratch for FindSweepArea
  // A ray against the same solids as Sweep.
  bool SolidRay(glm::vec3 from, glm::vec3 to, const btCollisionObject* self, SweepHit& hit);
  // The collider a hit on `object` (compound child `child`) belongs to.
  Collider* ColliderOf(const btCollisionObject* object, int child) const;

 private:
  void Rebuild(Entity& e);
  void BuildObject(Collider& c);
  void BuildBody(Rigidbody& rb, const std::vector<Collider*>& solids);
  bool BuildShape(Collider& c, glm::vec3 scale);
  void RemoveObject(Collider& c);
  void Reshape(Collider& c);
  void RemoveBody(Rigidbody& rb);
  void ApplyGravity(Rigidbody& rb);
  // Brings a body up to date with its entity and switches; false when it must be rebuilt. The
  // entity's placement is read only if it `moved`: else it is the one the body has.
  bool SyncBody(Rigidbody& rb, bool full, bool moved);
  void WakeBodies();
  Rigidbody* AttachedBody(const Collider& c) const;
  bool AnySimulatedBody() const;
  void KeepUpWithoutSimulation();
  void UpdateTriggers();
  // Bullet's answer for a trigger and an object it overlaps, asked again only if one has moved.
  const TouchMemo& Touch(ColliderState& trigger, btCollisionObject& other);
  void Notify(Entity& e, bool enter, Collider& other);
};

// Friend of the components: reaches their physics state.
struct PhysicsAccess {
  static ColliderState& State(Collider& c) {
    if (!c.state_) c.state_ = std::make_unique<ColliderState>();
    return *c.state_;
  }
  static ColliderState* Existing(const Collider& c) { return c.state_.get(); }
  static BodyState& State(Rigidbody& b) {
    if (!b.state_) b.state_ = std::make_unique<BodyState>();
    return *b.state_;
  }
  static BodyState* Existing(const Rigidbody& b) { return b.state_.get(); }
  static PhysicsImpl* Impl(World& w) {
    PhysicsWorld* p = PhysicsWorld::Of(w);
    return p ? p->impl_.get() : nullptr;
  }
  static bool Upright(const Collider& c) { return c.Upright(); }
  static glm::vec3& Velocity(Rigidbody& b) { return b.velocity_; }
  static glm::vec3& AngularVelocity(Rigidbody& b) { return b.angularVelocity_; }
  static glm::vec3& PendingForce(Rigidbody& b) { return b.pendingForce_; }
  static glm::vec3& PendingVelocityChange(Rigidbody& b) { return b.pendingVelocityChange_; }
  static bool& VelocitySet(Rigidbody& b) { return b.velocitySet_; }
};

}  // namespace pc::detail
