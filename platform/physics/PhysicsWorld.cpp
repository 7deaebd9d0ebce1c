#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "platform/core/World.h"
#include "platform/physics/CapsuleSweep.h"
#include "platform/physics/ExactOverlap.h"
#include "platform/physics/PhysicsInternal.h"

namespace pc {

namespace detail {

namespace {

constexpr float kTinyExtent = 1e-3f;
constexpr float kBroadphaseSlack = 0.35f;

// Asked for every collider at every step: registered colliders remember the answer.
bool IsCharacter(const Collider& c) {
  if (const ColliderState* s = PhysicsAccess::Existing(c); s && s->registered) return s->character;
  return dynamic_cast<const CharacterBody*>(&c) != nullptr;
}
bool WantsTrigger(const Collider& c) { return c.isTrigger && !IsCharacter(c); }

ColliderClass ClassOf(const Collider& c) {
  const std::type_info& type = typeid(c);
  if (type == typeid(BoxCollider)) return ColliderClass::kBox;
  if (type == typeid(SphereCollider)) return ColliderClass::kSphere;
  if (type == typeid(CapsuleCollider)) return ColliderClass::kCapsule;
  return ColliderClass::kOther;
}

// Whether two vectors hold the same bits (and so, but for not-a-number, the same values).
[[gnu::always_inline]] inline bool SameBits(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                            const glm::vec3& d) {
  uint64_t a0, b0, c0, d0;
  uint32_t a1, b1, c1, d1;
  std::memcpy(&a0, &a, 8);
  std::memcpy(&a1, &a.z, 4);
  std::memcpy(&b0, &b, 8);
  std::memcpy(&b1, &b.z, 4);
  std::memcpy(&c0, &c, 8);
  std::memcpy(&c1, &c.z, 4);
  std::memcpy(&d0, &d, 8);
  std::memcpy(&d1, &d.z, 4);
  return ((a0 ^ b0) | (c0 ^ d0) | (a1 ^ b1) | (c1 ^ d1)) == 0;
}

[[gnu::noinline]] bool ShapeChanged(const Collider& c, const ColliderState& s) {
  return !SameShape(c.GetShape(), s.shape);
}

// Whether a registered collider's fields no longer match what was built: its shape, or whether
// it is a trigger. Asked of every collider at every step, so the plain shapes' fields are
// compared in place, as SameShape would compare the shape they make.
[[gnu::always_inline]] inline bool FieldsChanged(const Collider& c) {
  const ColliderState& s = *PhysicsAccess::Existing(c);
  if ((c.isTrigger && !s.character) != s.trigger) return true;
  switch (s.kind) {
    case ColliderClass::kBox: {
      // Most steps every box is as built: its bits tell at once (unless a value was not a number).
      const glm::vec3& size = static_cast<const BoxCollider&>(c).size.value;
      if (!s.hasNaN && SameBits(c.center, s.shape.center, size, s.shape.size)) return false;
      return c.center != s.shape.center || size != s.shape.size;
    }
    case ColliderClass::kSphere: {
      const auto& sphere = static_cast<const SphereCollider&>(c);
      return c.center != s.shape.center || static_cast<float>(sphere.radius) != s.shape.radius;
    }
    case ColliderClass::kCapsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(c);
      return c.center != s.shape.center || static_cast<float>(capsule.radius) != s.shape.radius ||
             static_cast<float>(capsule.height) != s.shape.height;
    }
    case ColliderClass::kOther: break;
  }
  return ShapeChanged(c, s);
}

// Whether a body whose entity did not move is as built (SyncBody would leave it be): its
// switches, and with `full` its colliders' fields. Asked of every body at every step.
[[gnu::always_inline]] inline bool SwitchesAsBuilt(const Rigidbody& rb, const BodyState& bs, bool full) {
  if (!bs.body) return true;
  if (rb.isKinematic != bs.kinematic || (!bs.kinematic && static_cast<float>(rb.mass) != bs.mass) ||
      rb.useGravity != bs.gravity)
    return false;
  if (full)
    for (const Collider* c : bs.children)
      if (FieldsChanged(*c)) return false;
  return true;
}

Placement PlacementOf(const Collider& c) {
  Placement p = ReadPlacement(c.GetEntity());
  if (PhysicsAccess::Upright(c)) {
    p.rotation = glm::quat(1, 0, 0, 0);
    p.scale = glm::vec3(1.0f);
  }
  return p;
}

// Where a collider's own object goes for a placement of its entity (its shape built at that
// placement's scale).
inline btTransform ObjectTransform(const ColliderState& s, const Placement& p) {
  return btTransform(ToBt(p.rotation), ToBt(p.position + p.rotation * s.offset));
}

const Entity& EntityOf(const ObjectLink& link) {
  return link.collider ? link.collider->GetEntity() : link.body->GetEntity();
}

// The bit of the layer of an object's entity, as RayCallback reads it (0: never hit).
uint32_t LayerBit(const btCollisionObject& object) {
  const auto* link = static_cast<const ObjectLink*>(object.getUserPointer());
  if (!link) return 0;
  const int layer = EntityOf(*link).Layer();
  return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

// Whether an object is a trigger's.
bool IsTrigger(const btCollisionObject& object) {
  const auto* link = static_cast<const ObjectLink*>(object.getUserPointer());
  if (!link || !link->collider) return false;
  const ColliderState* s = PhysicsAccess::Existing(*link->collider);
  return s && s->trigger;
}

// Closest ray hit on a layer of the mask, triggers as the setting says.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, uint32_t layerMask, bool hitTriggers)
      : ClosestRayResultCallback(from, to), layers(layerMask), triggers(hitTriggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!object->getUserPointer() || (!triggers && IsTrigger(*object))) return false;
    return (LayerBit(*object) & layers) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  uint32_t layers;
  bool triggers;
  int child = -1;
};

// What blocks a character: static and kinematic solids but itself.
bool BlocksCharacter(const btBroadphaseProxy* proxy, const btCollisionObject* self) {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (object == self) return false;
  const auto* link = static_cast<const ObjectLink*>(object->getUserPointer());
  if (!link) return false;
  if (link->collider) {
    const ColliderState* s = PhysicsAccess::Existing(*link->collider);
    return s && !s->trigger;
  }
  const BodyState* b = PhysicsAccess::Existing(*link->body);
  return b && b->kinematic;
}

// Closest sweep hit against static and kinematic solids, ignoring surfaces the shape moves
// away from or along (so a capsule resting against a wall slides instead of sticking).
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* selfObject)
      : ClosestConvexResultCallback(from, to), self(selfObject), direction((to - from).normalized()) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return BlocksCharacter(proxy, self); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(direction) > -1e-4f) return m_closestHitFraction;
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const btCollisionObject* self;
  btVector3 direction;
  int child = -1;
};

struct SolidRayCallback : btCollisionWorld::ClosestRayResultCallback {
  SolidRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* selfObject)
      : ClosestRayResultCallback(from, to), self(selfObject) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return BlocksCharacter(proxy, self); }
  const btCollisionObject* self;
};

// Whether a trigger's ghost touches an object, and which compound children it touches.
struct TriggerContacts : btCollisionWorld::ContactResultCallback {
  explicit TriggerContacts(const btCollisionObject* ghostObject) : ghost(ghostObject) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;
    touching = true;
    const int child = w0->getCollisionObject() == ghost ? index1 : index0;
    if (std::find(children.begin(), children.end(), child) == children.end()) children.push_back(child);
    (void)w1;
    return 0;
  }
  const btCollisionObject* ghost;
  bool touching = false;
  std::vector<int> children;
};

// Sets up a broadphase walk along `delta` (`dir`: its direction, or zero), as Bullet does.
void Aim(btBroadphaseRayCallback& walk, const btVector3& dir, const btVector3& delta) {
  for (int i = 0; i < 3; ++i) {
    walk.m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
    walk.m_signs[i] = walk.m_rayDirectionInverse[i] < 0;
  }
  walk.m_lambda_max = dir.dot(delta);
}

// The narrow phase of a ray cast, one candidate object at a time. Boxes, spheres and capsules
// (most of a house, its pests and its people), also as the one child of a body, are tested
// exactly here; everything else goes through Bullet's own narrow phase. A ray that starts inside
// a shape does not hit it, as with Bullet's convex tests.
struct RayTest {
  RayTest(const btVector3& from, const btVector3& to, RayCallback& callback) : result(callback) {
    fromTrans.setIdentity();
    fromTrans.setOrigin(from);
    toTrans.setIdentity();
    toTrans.setOrigin(to);
    delta = to - from;
  }

  // `object` comes from the bounds list, which has already left out the layers the ray ignores.
  void Test(btCollisionObject* object) {
    if (!result.triggers && IsTrigger(*object)) return;
    const btCollisionShape* shape = object->getCollisionShape();
    switch (shape->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE: Box(object, static_cast<const btBoxShape*>(shape)); break;
      case SPHERE_SHAPE_PROXYTYPE:
        Sphere(object, object->getWorldTransform().getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius());
        break;
      case CAPSULE_SHAPE_PROXYTYPE:
        Capsule(object, object->getWorldTransform(), *static_cast<const btCapsuleShape*>(shape));
        break;
      case COMPOUND_SHAPE_PROXYTYPE: {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (compound->getNumChildShapes() == 1 && compound->getChildShape(0)->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
          const btVector3 centre = object->getWorldTransform()(compound->getChildTransform(0).getOrigin());
          Sphere(object, centre, static_cast<const btSphereShape*>(compound->getChildShape(0))->getRadius());  // a pest
        } else {
          Bullets(object);
        }
        break;
      }
      default: Bullets(object);
    }
  }

  void Bullets(btCollisionObject* object) {
    btCollisionWorld::rayTestSingle(fromTrans, toTrans, object, object->getCollisionShape(),
                                    object->getWorldTransform(), result);
  }

  // The capsule's spine grown by its radius, in the capsule's frame and in doubles (a ray may be
  // kilometres long): the side, then the two caps.
  void Capsule(const btCollisionObject* object, const btTransform& at, const btCapsuleShape& capsule) {
    const btMatrix3x3& basis = at.getBasis();
    const btVector3 of = (fromTrans.getOrigin() - at.getOrigin()) * basis, df = delta * basis;  // = basisᵀ · v
    const int up = capsule.getUpAxis(), u = (up + 1) % 3, v = (up + 2) % 3;
    const double r = capsule.getRadius(), h = capsule.getHalfHeight();
    const double o[3] = {of[0], of[1], of[2]}, d[3] = {df[0], df[1], df[2]};
    // Starts inside: no hit.
    const double along = std::clamp(o[up], -h, h);
    if (o[u] * o[u] + o[v] * o[v] + (o[up] - along) * (o[up] - along) <= r * r) return;
    double best = result.m_closestHitFraction;
    double normal[3] = {0, 0, 0};
    bool hit = false;
    // The side: the first point of the ray at distance r from the axis, between the caps' centres.
    const double a = d[u] * d[u] + d[v] * d[v], b = o[u] * d[u] + o[v] * d[v], c = o[u] * o[u] + o[v] * o[v] - r * r;
    if (a > 0 && b * b - a * c >= 0) {
      const double f = (-b - std::sqrt(b * b - a * c)) / a;
      const double y = o[up] + d[up] * f;
      if (f >= 0 && f < best && y >= -h && y <= h) {
        best = f;
        normal[u] = (o[u] + d[u] * f) / r;
        normal[v] = (o[v] + d[v] * f) / r;
        normal[up] = 0;
        hit = true;
      }
    }
    // The caps: spheres about the ends of the spine, each counting beyond its end only.
    for (const double side : {-1.0, 1.0}) {
      const double end = side * h;
      const double p[3] = {o[0] - (up == 0 ? end : 0), o[1] - (up == 1 ? end : 0), o[2] - (up == 2 ? end : 0)};
      const double qa = d[0] * d[0] + d[1] * d[1] + d[2] * d[2], qb = p[0] * d[0] + p[1] * d[1] + p[2] * d[2];
      const double qc = p[0] * p[0] + p[1] * p[1] + p[2] * p[2] - r * r, disc = qb * qb - qa * qc;
      if (qc <= 0 || disc < 0 || qb > 0) continue;
      const double f = (-qb - std::sqrt(disc)) / qa;
      const double y = p[up] + d[up] * f;  // from the end, along the axis
      if (f < 0 || f >= best || y * side < 0) continue;
      best = f;
      for (int i = 0; i < 3; ++i) normal[i] = (p[i] + d[i] * f) / r;
      hit = true;
    }
    if (!hit) return;
    Report(object, static_cast<btScalar>(best),
           basis * btVector3(static_cast<btScalar>(normal[0]), static_cast<btScalar>(normal[1]),
                             static_cast<btScalar>(normal[2])));
  }

  // Slab test in the box's own frame.
  void Box(const btCollisionObject* object, const btBoxShape* box) {
    const btTransform& t = object->getWorldTransform();
    const btMatrix3x3& basis = t.getBasis();
    const btVector3 o = (fromTrans.getOrigin() - t.getOrigin()) * basis;  // = basisᵀ · (from - origin)
    const btVector3 d = delta * basis;
    const btVector3 half = box->getHalfExtentsWithMargin();
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
      if (btFabs(d[i]) < 1e-12f) {
        if (o[i] < -half[i] || o[i] > half[i]) return;
        continue;
      }
      const btScalar inv = 1 / d[i];
      btScalar t0 = (-half[i] - o[i]) * inv, t1 = (half[i] - o[i]) * inv;
      if (t0 > t1) std::swap(t0, t1);
      if (t0 > enter) {
        enter = t0;
        axis = i;
      }
      leave = std::min(leave, t1);
      if (enter > leave) return;
    }
    if (axis < 0 || enter < 0 || enter >= result.m_closestHitFraction) return;  // inside, or behind a nearer hit
    btVector3 n(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1 : 1;
    Report(object, enter, basis * n);
  }

  void Sphere(const btCollisionObject* object, const btVector3& centre, btScalar r) {
    const btVector3 oc = fromTrans.getOrigin() - centre;
    const btScalar a = delta.length2(), b = oc.dot(delta), c = oc.length2() - r * r;
    if (c <= 0) return;  // starts inside
    const btScalar disc = b * b - a * c;
    if (disc < 0 || b > 0) return;
    const btScalar f = (-b - btSqrt(disc)) / a;
    if (f < 0 || f >= result.m_closestHitFraction) return;
    Report(object, f, (oc + delta * f) / r);
  }

  void Report(const btCollisionObject* object, btScalar fraction, const btVector3& normal) {
    result.m_closestHitFraction = fraction;
    result.m_collisionObject = object;
    result.m_hitNormalWorld = normal;
    result.m_hitPointWorld.setInterpolate3(fromTrans.getOrigin(), toTrans.getOrigin(), fraction);
    result.child = -1;
  }

  RayCallback& result;
  btTransform fromTrans, toTrans;
  btVector3 delta;
};

// The broadphase walk of btCollisionWorld::convexSweepTest, with the same candidates in the same
// order. The pairs SweepDirectly decides (a capsule against an upright box, most of a house) are
// worked out there; every other goes through Bullet's own narrow phase.
struct SweepWalk : btBroadphaseRayCallback {
  SweepWalk(const btConvexShape& castShape, const btTransform& fromTrans, const btTransform& toTrans,
            SweepCallback& callback)
      : shape(castShape), from(fromTrans), to(toTrans), result(callback) {
    const btVector3 delta = to.getOrigin() - from.getOrigin();
    Aim(*this, delta.fuzzyZero() ? btVector3(0, 0, 0) : delta.normalized(), delta);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (result.m_closestHitFraction == 0) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result.needsCollision(object->getBroadphaseHandle())) return true;
    SweepContact contact;
    switch (SweepDirectly(shape, from.getOrigin(), to.getOrigin(), *object, contact)) {
      case SweepOutcome::kMiss: break;
      case SweepOutcome::kHit:
        if (contact.fraction < result.m_closestHitFraction) {
          btCollisionWorld::LocalConvexResult r(object, nullptr, contact.normal, contact.point, contact.fraction);
          result.addSingleResult(r, true);
        }
        break;
      case SweepOutcome::kUndecided:
        btCollisionWorld::objectQuerySingle(&shape, from, to, object, object->getCollisionShape(),
                                            object->getWorldTransform(), result, 0);
    }
    return true;
  }

  const btConvexShape& shape;
  const btTransform& from;
  const btTransform& to;
  SweepCallback& result;
};

// Whether the segment from `from` to `to`, grown by the bounds [lo, hi] of a shape about its
// origin and a few millimetres, lies inside the area: then no leaf outside it can be reached.
bool Holds(const SweepArea& area, const btVector3& from, const btVector3& to, const btVector3& lo,
           const btVector3& hi) {
  constexpr btScalar kRoom = 5e-3f;
  for (int i = 0; i < 3; ++i)
    if (std::min(from[i], to[i]) + lo[i] - kRoom < area.lo[i] || std::max(from[i], to[i]) + hi[i] + kRoom > area.hi[i])
      return false;
  return true;
}

// The world's narrow phase: triggers are tested in UpdateTriggers, and two objects that do not
// move under physics (static, kinematic, characters) have nothing to resolve.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (a->getInternalType() == btCollisionObject::CO_GHOST_OBJECT ||
      b->getInternalType() == btCollisionObject::CO_GHOST_OBJECT)
    return;
  if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Takes `item` off its entity's list `field`, and the entity off the map once it has nothing.
template <class Map, class List, class Item>
void Forget(Map& map, const Entity& e, List Map::mapped_type::*field, Item* item) {
  const auto it = map.find(&e);
  if (it == map.end()) return;
  std::erase(it->second.*field, item);
  if (it->second.colliders.empty() && it->second.bodies.empty()) map.erase(it);
}

bool Contains(const std::vector<TriggerPair>& pairs, const Collider* a, const Collider* b) {
  return std::any_of(pairs.begin(), pairs.end(), [&](const TriggerPair& p) { return p.Is(a, b); });
}

// Contains, looking first about place `near` (a list of pairs against one made from it, where
// most pairs sit at the same place, or one off).
bool ContainsNear(const std::vector<TriggerPair>& pairs, size_t near, const Collider* a, const Collider* b) {
  for (size_t i = near > 0 ? near - 1 : 0; i <= near + 1 && i < pairs.size(); ++i)
    if (pairs[i].Is(a, b)) return true;
  return Contains(pairs, a, b);
}

}  // namespace

// ---------------------------------------------------------------- life

PhysicsImpl::PhysicsImpl(World& w) : world(w) {
  broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
  dispatcher.setNearCallback(&NearCallback);
  dynamics.setGravity(ToBt(gravity));
  // Only awake objects get new bounds each step; Sync updates the bounds of whatever it moves,
  // and static solids and triggers sleep (see BuildObject).
  dynamics.setForceUpdateAllAabbs(false);
  // Moving objects' leaves in the broadphase get 35 cm of slack instead of Bullet's 5 cm: a pest
  // flying 3 cm a frame is put back in the tree (and its new pairs looked for) about once in ten
  // frames instead of every other one. The leaves only choose which pairs and sweep candidates
  // get the exact tests, so wider ones cost a few more cheap bounds tests.
  gDbvtMargin = kBroadphaseSlack;
}

PhysicsImpl::~PhysicsImpl() {
  for (Rigidbody* rb : bodies) {
    RemoveBody(*rb);
    BodyState& s = PhysicsAccess::State(*rb);
    s.registered = false;
    s.owner = nullptr;
  }
  for (Collider* c : colliders) {
    RemoveObject(*c);
    ColliderState& s = PhysicsAccess::State(*c);
    s.registered = false;
    s.owner = nullptr;
  }
  bodies.clear();
  colliders.clear();
  pairs.clear();
  broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(nullptr);
}

// ---------------------------------------------------------------- registration

void PhysicsImpl::Register(Collider& c) {
  ColliderState& s = PhysicsAccess::State(c);
  if (s.registered) return;
  s.owner = this;
  s.registered = true;
  s.index = colliders.size();
  s.link = {&c, nullptr};
  s.character = dynamic_cast<const CharacterBody*>(&c) != nullptr;
  s.kind = ClassOf(c);
  colliders.push_back(&c);
  listsStale = true;
  objectsOf[&c.GetEntity()].colliders.push_back(&c);
  c.GetEntity().GetTransform().Watch();
  MarkDirty(c.GetEntity());
}

void PhysicsImpl::Unregister(Collider& c, bool notify) {
  ColliderState& s = PhysicsAccess::State(c);
  if (!s.registered) return;
  if (s.body) {
    RemoveBody(*s.body);  // rebuilt without this collider at the next sync
    MarkDirty(c.GetEntity());
  }
  RemoveObject(c);
  const size_t i = s.index;
  colliders[i] = colliders.back();
  PhysicsAccess::State(*colliders[i]).index = i;
  colliders.pop_back();
  listsStale = true;
  Forget(objectsOf, c.GetEntity(), &EntityObjects::colliders, &c);
  s.registered = false;
  WakeBodies();

  std::vector<TriggerPair> ended;
  for (const TriggerPair& p : pairs)
    if (p.a == &c || p.b == &c) ended.push_back(p);
  std::erase_if(pairs, [&](const TriggerPair& p) { return p.a == &c || p.b == &c; });
  if (!notify) return;
  for (const TriggerPair& p : ended) {
    Ref<Collider> a(p.a), b(p.b);
    if (a && b) Notify(p.a->GetEntity(), false, *p.b);
    if (a && b) Notify(p.b->GetEntity(), false, *p.a);
  }
}

void PhysicsImpl::Register(Rigidbody& rb) {
  BodyState& s = PhysicsAccess::State(rb);
  if (s.registered) return;
  s.owner = this;
  s.registered = true;
  s.index = bodies.size();
  s.link = {nullptr, &rb};
  bodies.push_back(&rb);
  objectsOf[&rb.GetEntity()].bodies.push_back(&rb);
  rb.GetEntity().GetTransform().Watch();
  MarkDirty(rb.GetEntity());
}

void PhysicsImpl::Unregister(Rigidbody& rb) {
  BodyState& s = PhysicsAccess::State(rb);
  if (!s.registered) return;
  RemoveBody(rb);
  PhysicsAccess::PendingForce(rb) = PhysicsAccess::PendingVelocityChange(rb) = glm::vec3(0.0f);
  const size_t i = s.index;
  bodies[i] = bodies.back();
  PhysicsAccess::State(*bodies[i]).index = i;
  bodies.pop_back();
  Forget(objectsOf, rb.GetEntity(), &EntityObjects::bodies, &rb);
  s.registered = false;
  MarkDirty(rb.GetEntity());  // its colliders become static
}

// ---------------------------------------------------------------- building

bool PhysicsImpl::BuildShape(Collider& c, glm::vec3 scale) {
  using Kind = Collider::Shape::Kind;
  ColliderState& s = PhysicsAccess::State(c);
  s.shape = c.GetShape();
  s.hasNaN = glm::any(glm::isnan(s.shape.center)) || glm::any(glm::isnan(s.shape.size));
  s.scale = scale;
  s.trigger = WantsTrigger(c);
  listsStale = true;
  s.btShape.reset();
  s.mesh.reset();
  const ScaledShape ss = ScaleShape(s.shape, scale);
  s.offset = ss.offset;
  switch (ss.kind) {
    case Kind::Box: {
      const glm::vec3 half = glm::max(ss.halfExtents, glm::vec3(kTinyExtent));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      box->setMargin(BoxMargin(ToBt(half)));
      s.btShape = std::move(box);
      break;
    }
    case Kind::Sphere: s.btShape = std::make_unique<btSphereShape>(std::max(ss.radius, kTinyExtent)); break;
    case Kind::Capsule:
      s.btShape = std::make_unique<btCapsuleShape>(std::max(ss.radius, kTinyExtent), 2.0f * ss.halfSpine);
      break;
    case Kind::Mesh: {
      if (!ss.triangles || ss.triangles->size() < 3) return false;
      s.mesh = std::make_unique<btTriangleMesh>();
      const auto& v = *ss.triangles;
      for (size_t i = 0; i + 2 < v.size(); i += 3)
        s.mesh->addTriangle(ToBt(v[i] * ss.meshScale), ToBt(v[i + 1] * ss.meshScale), ToBt(v[i + 2] * ss.meshScale), true);
      s.btShape = std::make_unique<btBvhTriangleMeshShape>(s.mesh.get(), true);
      break;
    }
  }
  return true;
}


void PhysicsImpl::BuildObject(Collider& c) {
  ColliderState& s = PhysicsAccess::State(c);
  const Placement p = PlacementOf(c);
  if (!BuildShape(c, p.scale)) return;
  std::unique_ptr<btCollisionObject> object;
  int group = kStaticGroup, mask = kBodyGroup | kTriggerGroup | kCharacterGroup;
  if (s.trigger) {
    auto ghost = std::make_unique<btPairCachingGhostObject>();
    ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    object = std::move(ghost);
    group = kTriggerGroup;
    mask = kAllGroups;
  } else if (IsCharacter(c)) {
    object = std::make_unique<btCollisionObject>();
    object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    object->setActivationState(DISABLE_DEACTIVATION);
    group = kCharacterGroup;
    mask = kBodyGroup | kTriggerGroup;
  } else {
    object = std::make_unique<btCollisionObject>();
  }
  object->setCollisionShape(s.btShape.get());
  object->setWorldTransform(ObjectTransform(s, p));
  s.link.boundsRevision = -1;  // (Bullet's first bounds leave out the contact threshold)
  object->setUserPointer(&s.link);
  object->setUserIndex2(static_cast<int>(++serials));
  // Objects the simulation never moves sleep: only awake objects get new bounds each step, so
  // the broadphase can keep these in its tree of fixed objects, which sweeps walk far faster.
  // Sync moves and re-bounds them when their entities move; triggers are tested by UpdateTriggers.
  if (group != kCharacterGroup) object->setActivationState(ISLAND_SLEEPING);
  dynamics.addCollisionObject(object.get(), group, mask);
  listsStale = true;
  bounds.Add(*object, LayerBit(*object));
  s.object = std::move(object);
  s.placement = p;
  if (group == kStaticGroup) WakeBodies();
}

void PhysicsImpl::BuildBody(Rigidbody& rb, const std::vector<Collider*>& solids) {
  BodyState& bs = PhysicsAccess::State(rb);
  const Placement p = ReadPlacement(rb.GetEntity());
  bs.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
  bs.children.clear();
  for (Collider* c : solids) {
    if (!BuildShape(*c, p.scale)) continue;
    ColliderState& cs = PhysicsAccess::State(*c);
    btTransform local;
    local.setIdentity();
    local.setOrigin(ToBt(ScaleShape(cs.shape, p.scale).offset));
    bs.compound->addChildShape(local, cs.btShape.get());
    cs.body = &rb;
    cs.placement = p;
    bs.children.push_back(c);
  }
  int mask = kAllGroups;
  if (bs.children.empty()) {  // still simulated, touching nothing
    bs.placeholder = std::make_unique<btSphereShape>(0.05f);
    btTransform identity;
    identity.setIdentity();
    bs.compound->addChildShape(identity, bs.placeholder.get());
    mask = 0;
  }
  const bool kinematic = rb.isKinematic;
  const float mass = kinematic ? 0.0f : static_cast<float>(rb.mass);
  btVector3 inertia(0, 0, 0);
  if (!kinematic) bs.compound->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, bs.compound.get(), inertia);
  info.m_startWorldTransform = btTransform(ToBt(p.rotation), ToBt(p.position));
  info.m_angularDamping = 0.05f;
  bs.body = std::make_unique<btRigidBody>(info);
  bs.link.boundsRevision = -1;
  bs.body->setUserPointer(&bs.link);
  bs.body->setUserIndex2(static_cast<int>(++serials));
  if (kinematic) {
    bs.body->setCollisionFlags(bs.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    bs.body->setActivationState(DISABLE_DEACTIVATION);
  }
  dynamics.addRigidBody(bs.body.get(), kBodyGroup, mask);
  listsStale = true;
  bounds.Add(*bs.body, LayerBit(*bs.body));
  bs.kinematic = kinematic;
  bs.mass = rb.mass;
  bs.placement = p;
  ApplyGravity(rb);
  if (!kinematic) {
    bs.body->setLinearVelocity(ToBt(PhysicsAccess::Velocity(rb)));
    bs.body->setAngularVelocity(ToBt(PhysicsAccess::AngularVelocity(rb)));
  }
  PhysicsAccess::VelocitySet(rb) = false;
}

void PhysicsImpl::ApplyGravity(Rigidbody& rb) {
  BodyState& bs = PhysicsAccess::State(rb);
  bs.gravity = rb.useGravity;
  if (!bs.body) return;
  if (bs.kinematic || !rb.useGravity) {
    bs.body->setFlags(bs.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    bs.body->setGravity(btVector3(0, 0, 0));
  } else {
    bs.body->setFlags(bs.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    bs.body->setGravity(ToBt(gravity));
  }
}

void PhysicsImpl::RemoveObject(Collider& c) {
  ColliderState& s = PhysicsAccess::State(c);
  if (s.object) {
    s.touches.clear();
    s.exact.clear();
    bounds.Remove(*s.object);
    dynamics.removeCollisionObject(s.object.get());
    s.object.reset();
    listsStale = true;
  }
  if (!s.body) {
    s.btShape.reset();
    s.mesh.reset();
  }
}

void PhysicsImpl::RemoveBody(Rigidbody& rb) {
  BodyState* bs = PhysicsAccess::Existing(rb);
  if (!bs || !bs->body) return;
  if (!bs->kinematic) {
    PhysicsAccess::Velocity(rb) = ToGlm(bs->body->getLinearVelocity());
    PhysicsAccess::AngularVelocity(rb) = ToGlm(bs->body->getAngularVelocity());
  } else if (!PhysicsAccess::VelocitySet(rb)) {
    PhysicsAccess::Velocity(rb) = glm::vec3(0.0f);  // a body let go starts from rest
    PhysicsAccess::AngularVelocity(rb) = glm::vec3(0.0f);
  }
  bounds.Remove(*bs->body);
  dynamics.removeRigidBody(bs->body.get());
  bs->body.reset();
  listsStale = true;
  bs->compound.reset();
  bs->placeholder.reset();
  for (Collider* c : bs->children) {
    ColliderState& cs = PhysicsAccess::State(*c);
    cs.body = nullptr;
    cs.btShape.reset();
    cs.mesh.reset();
  }
  bs->children.clear();
  WakeBodies();
}

void PhysicsImpl::Rebuild(Entity& e) {
  Rigidbody* rb = nullptr;
  std::vector<Collider*> mine;
  for (const auto& owned : e.Components()) {
    Component* comp = owned.get();
    if (auto* b = dynamic_cast<Rigidbody*>(comp)) {
      const BodyState* s = PhysicsAccess::Existing(*b);
      if (!rb && s && s->registered && s->owner == this) rb = b;
    } else if (auto* c = dynamic_cast<Collider*>(comp)) {
      const ColliderState* s = PhysicsAccess::Existing(*c);
      if (s && s->registered && s->owner == this) mine.push_back(c);
    }
  }
  const auto reshapes = [&](Collider* c) {
    const ColliderState& s = PhysicsAccess::State(*c);
    return s.character && s.object && !s.trigger && !WantsTrigger(*c) && PlacementOf(*c).scale == s.scale;
  };
  if (!rb && !mine.empty() && std::all_of(mine.begin(), mine.end(), reshapes)) {
    for (Collider* c : mine) Reshape(*c);
    return;
  }
  if (rb) RemoveBody(*rb);
  for (Collider* c : mine) RemoveObject(*c);
  if (rb) {
    std::vector<Collider*> solids;
    for (Collider* c : mine)
      if (!WantsTrigger(*c) && !IsCharacter(*c)) solids.push_back(c);
    BuildBody(*rb, solids);
  }
  for (Collider* c : mine)
    if (!PhysicsAccess::State(*c).body) BuildObject(*c);
}

// A character crouching or standing up keeps its place in Bullet's world and in the bounds
// list: its capsule is swapped for the new one and its bounds renewed, as for a move, instead of
// the object being taken out and put back (which would also lay the bounds list out anew).
void PhysicsImpl::Reshape(Collider& c) {
  ColliderState& s = PhysicsAccess::State(c);
  const Placement p = PlacementOf(c);
  std::unique_ptr<btCollisionShape> old = std::move(s.btShape);
  BuildShape(c, p.scale);  // a capsule: always built
  btCollisionObject& object = *s.object;
  broadphase.getOverlappingPairCache()->cleanProxyFromPairs(object.getBroadphaseHandle(), &dispatcher);
  object.setCollisionShape(s.btShape.get());
  object.setWorldTransform(ObjectTransform(s, p));
  object.setUserIndex2(static_cast<int>(++serials));  // triggers' memos of the old shape no longer apply
  UpdateBounds(object);
  s.placement = p;
}

void PhysicsImpl::WakeBodies() {
  for (Rigidbody* rb : bodies) {
    BodyState& bs = *PhysicsAccess::Existing(*rb);
    if (bs.body && !bs.kinematic) bs.body->activate(true);
  }
}

// ---------------------------------------------------------------- keeping in step

void PhysicsImpl::Sync(bool full) {
  if (!full && dirty.empty() && !switchesChanged && !world.AnyMoved()) return;

  std::vector<Entity*> rebuilt;
  auto rebuildOnce = [&](Entity& e) {
    if (std::find(rebuilt.begin(), rebuilt.end(), &e) != rebuilt.end()) return;
    rebuilt.push_back(&e);
    Rebuild(e);
  };
  auto todo = std::move(dirty);
  dirty.clear();
  for (const Ref<Entity>& ref : todo)
    if (Entity* e = ref.Get()) rebuildOnce(*e);

  std::vector<Entity*> changed;
  bool wake = false;
  if (full) {
    if (listsStale) MakeLists();
    if (AnyStandaloneChanged())
      for (Collider* c : standalone)
        if (FieldsChanged(*c)) changed.push_back(&c->GetEntity());
  }
  // Only colliders and bodies whose entity (or one above it) moved can have a new placement.
  world.TakeMoved(moved);
  movedBodies.clear();
  for (const Ref<Entity>& ref : moved) {
    const Entity* e = ref.Get();
    const auto it = e ? objectsOf.find(e) : objectsOf.end();
    if (it == objectsOf.end()) continue;
    for (Collider* c : it->second.colliders) {
      ColliderState& s = *PhysicsAccess::Existing(*c);
      if (s.body || !s.object) continue;  // moves with its body, or not in the world
      const Placement p = PlacementOf(*c);
      if (p == s.placement) continue;
      if (p.scale != s.scale) {
        changed.push_back(&c->GetEntity());
        continue;
      }
      s.object->setWorldTransform(ObjectTransform(s, p));
      UpdateBounds(*s.object);
      s.placement = p;
      if (!s.trigger && !IsCharacter(*c)) wake = true;
    }
    movedBodies.insert(movedBodies.end(), it->second.bodies.begin(), it->second.bodies.end());
  }
  // Switches are compared on every body when one may have changed; otherwise only moved bodies
  // can differ. Either way in the order of `bodies`: the broadphase's pairs (and so the order of
  // trigger notices) depend on the order it is told of moves.
  if (full || switchesChanged) {
    for (Rigidbody* rb : movedBodies) PhysicsAccess::Existing(*rb)->moved = true;
    for (Rigidbody* rb : bodies) {
      BodyState& bs = *PhysicsAccess::Existing(*rb);
      if (!bs.moved && SwitchesAsBuilt(*rb, bs, full)) continue;  // what SyncBody would find
      if (!SyncBody(*rb, full, bs.moved)) changed.push_back(&rb->GetEntity());
      bs.moved = false;
    }
  } else {
    std::sort(movedBodies.begin(), movedBodies.end(), [](Rigidbody* a, Rigidbody* b) {
      return PhysicsAccess::Existing(*a)->index < PhysicsAccess::Existing(*b)->index;
    });
    for (Rigidbody* rb : movedBodies)
      if (!SyncBody(*rb, false, true)) changed.push_back(&rb->GetEntity());
  }
  for (Entity* e : changed) rebuildOnce(*e);
  switchesChanged = false;
  if (wake) WakeBodies();
}

bool PhysicsImpl::SyncBody(Rigidbody& rb, bool full, bool moved) {
  BodyState& bs = *PhysicsAccess::Existing(rb);
  if (!bs.body) return true;
  // (A body whose entity did not move keeps its placement, and so its scale.)
  const Placement p = moved ? ReadPlacement(rb.GetEntity()) : Placement{};
  bool structural = (moved && p.scale != bs.placement.scale) || rb.isKinematic != bs.kinematic ||
                    (!bs.kinematic && static_cast<float>(rb.mass) != bs.mass);
  if (full && !structural)
    for (Collider* c : bs.children)
      if (FieldsChanged(*c)) structural = true;  // built as solids: one that wants to be a trigger changed too
  if (structural) return false;
  if (rb.useGravity != bs.gravity) {
    ApplyGravity(rb);
    bs.body->activate(true);
  }
  if (!moved || p == bs.placement) return true;
  const btTransform t(ToBt(p.rotation), ToBt(p.position));
  bs.body->setWorldTransform(t);  // a kinematic body gets its speed from the move
  if (!bs.kinematic) {
    bs.body->setInterpolationWorldTransform(t);
    bs.body->activate(true);
  }
  UpdateBounds(*bs.body);
  bs.placement = p;
  return true;
}

void PhysicsImpl::Step(float dt) {
  Sync(true);
  for (Rigidbody* rb : bodies) {
    BodyState& bs = *PhysicsAccess::Existing(*rb);
    glm::vec3& force = PhysicsAccess::PendingForce(*rb);
    glm::vec3& dv = PhysicsAccess::PendingVelocityChange(*rb);
    if (bs.body && !bs.kinematic && (force != glm::vec3(0.0f) || dv != glm::vec3(0.0f))) {
      if (dv != glm::vec3(0.0f)) bs.body->setLinearVelocity(bs.body->getLinearVelocity() + ToBt(dv));
      if (force != glm::vec3(0.0f)) bs.body->applyCentralForce(ToBt(force));
      bs.body->activate(true);
    }
    force = dv = glm::vec3(0.0f);
  }

  const bool simulated = AnySimulatedBody();
  if (simulated) {
    dynamics.stepSimulation(dt, 0);
    ++simulatedSteps;
  } else {
    KeepUpWithoutSimulation();
  }
  ++pairPasses;

  for (Rigidbody* rb : bodies) {
    BodyState& bs = *PhysicsAccess::Existing(*rb);
    if (!bs.body || bs.kinematic) continue;
    PhysicsAccess::Velocity(*rb) = ToGlm(bs.body->getLinearVelocity());
    PhysicsAccess::AngularVelocity(*rb) = ToGlm(bs.body->getAngularVelocity());
    if (!bs.body->isActive()) continue;
    const btTransform& t = bs.body->getWorldTransform();
    Entity& e = rb->GetEntity();
    e.GetTransform().SetPositionAndRotation(ToGlm(t.getOrigin()), ToGlm(t.getRotation()));
    bs.placement = ReadPlacement(e);
  }
  // Colliders that ride on moved entities (triggers of bodies, children) follow, then the
  // broadphase catches up so trigger tests see where everything is now. Every new bound finds
  // its new pairs at once; pairs that ended are dropped at the next step's pair pass, and the
  // trigger tests are exact, so no second pair pass is needed here (it would also send every
  // object moved once a frame back and forth between the broadphase's two trees).
  Sync(false);
  if (simulated) {  // the step moved bodies; without one nothing moved but through Sync, which keeps `bounds`
    dynamics.updateAabbs();
    bounds.UpdateAll();  // after the step's own bounds updates and this one
  }
  UpdateTriggers();
}

// What Collider::AttachedRigidbody answers. A body runs exactly while it is registered, so on an
// entity without a registered body (a wall: most hits) there is none to look for.
Rigidbody* PhysicsImpl::AttachedBody(const Collider& c) const {
  const auto it = objectsOf.find(&c.GetEntity());
  if (it == objectsOf.end() || it->second.bodies.empty()) return nullptr;
  return c.AttachedRigidbody();
}

bool PhysicsImpl::AnySimulatedBody() const {
  return std::any_of(bodies.begin(), bodies.end(), [](Rigidbody* rb) {
    const BodyState* bs = PhysicsAccess::Existing(*rb);
    return bs && bs->body && !bs->kinematic;
  });
}

// With no body to simulate, a step of Bullet's world would only work out kinematic speeds (for
// contacts with bodies that do not exist), renew the bounds of awake objects and run the pair
// pass. The last two keep the broadphase as a step would; the first is put off by carrying each
// kinematic body's start-of-step placement along, so the speed a later step works out is the
// one it would have been.
void PhysicsImpl::KeepUpWithoutSimulation() {
  for (Rigidbody* rb : bodies) {
    BodyState& bs = *PhysicsAccess::Existing(*rb);
    if (bs.body && bs.kinematic && bs.body->getActivationState() != ISLAND_SLEEPING) {
      // Set in place: Bullet's setter would count a transform change, and so make the answers
      // kept for this body's place (bounds, trigger tests) look stale while it stands.
      bs.body->getInterpolationWorldTransform() = bs.body->getWorldTransform();
    }
  }
  // What dynamics.updateAabbs() does, the bounds of every awake object afresh in the world's
  // order, but for the objects given bounds since the last pair pass and not moved since (every
  // move comes with UpdateBounds). The same bounds again would only count a call and put the
  // object first in its list of this pass's objects: none of these awake objects (kinematic
  // bodies and characters, which never sleep) is in a list when that list is moved to the
  // broadphase's tree of fixed objects, so that order never counts.
  if (listsStale) MakeLists();
  for (btCollisionObject* object : wakeful) {
    if (!object->isActive()) continue;
    const auto* proxy = static_cast<const btDbvtProxy*>(object->getBroadphaseHandle());
    if (object->getUserIndex3() == pairPasses && proxy && proxy->stage == broadphase.m_stageCurrent) continue;
    // An object not moved since its last bounds (a resting pest, a character standing still)
    // keeps them.
    auto* link = static_cast<ObjectLink*>(object->getUserPointer());
    if (link && link->boundsRevision == object->getUpdateRevisionInternal()) {
      RenewSameBounds(dynamics, broadphase, *object);
    } else {
      RenewBounds(dynamics, broadphase, *object);
      if (link) link->boundsRevision = object->getUpdateRevisionInternal();
    }
  }
  dynamics.computeOverlappingPairs();
}

bool PhysicsImpl::AnyStandaloneChanged() const {
  for (const BuiltBox& b : builtBoxes)
    if (b.box->isTrigger != b.trigger || !SameBits(b.box->center, b.center, b.box->size.value, b.size)) return true;
  for (const Collider* c : otherStandalone)
    if (FieldsChanged(*c)) return true;
  return false;
}

void PhysicsImpl::MakeLists() {
  triggers.clear();
  standalone.clear();
  builtBoxes.clear();
  otherStandalone.clear();
  for (Collider* c : colliders) {
    const ColliderState& s = PhysicsAccess::State(*c);
    if (s.trigger && s.object) triggers.push_back(c);
    if (s.body) continue;
    standalone.push_back(c);
    if (s.kind == ColliderClass::kBox && !s.character && !s.hasNaN) {
      builtBoxes.push_back({static_cast<const BoxCollider*>(c), s.shape.center, s.shape.size, s.trigger});
    } else {
      otherStandalone.push_back(c);
    }
  }
  wakeful.clear();
  const btCollisionObjectArray& objects = dynamics.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i)
    if (!objects[i]->isStaticObject() || btRigidBody::upcast(objects[i])) wakeful.push_back(objects[i]);
  listsStale = false;
}

// ---------------------------------------------------------------- triggers

void PhysicsImpl::UpdateTriggers() {
  std::vector<TriggerPair>& now = overlapping;
  now.clear();
  // A pair can come twice only as two triggers (from each one's overlaps) or as two children
  // of a body put down to one collider; a trigger meets any other collider once.
  auto add = [&](Collider* trigger, Collider* other) {
    if (!other || other == trigger) return;
    const ColliderState* o = PhysicsAccess::Existing(*other);
    const bool once = o && !o->trigger && !o->body;
    if (once || !Contains(now, trigger, other)) now.push_back({trigger, other});
  };
  if (listsStale) MakeLists();
  for (Collider* c : triggers) {
    ColliderState& s = *PhysicsAccess::Existing(*c);
    auto* ghost = static_cast<btPairCachingGhostObject*>(s.object.get());
    for (TouchMemo& m : s.touches) m.seen = false;
    const int overlaps = ghost->getNumOverlappingObjects();
    s.exact.resize(static_cast<size_t>(overlaps));
    const int revision = ghost->getUpdateRevisionInternal();
    for (int i = 0; i < overlaps; ++i) {
      btCollisionObject* other = ghost->getOverlappingObject(i);
      const auto* link = static_cast<const ObjectLink*>(other->getUserPointer());
      // Most overlaps stay where they were from one step to the next, and so does their answer.
      ExactMemo& memo = s.exact[static_cast<size_t>(i)];
      if (!memo.Stands(*other, revision, simulatedSteps)) {
        memo.other = other;
        memo.otherSerial = other->getUserIndex2();
        memo.triggerRevision = revision;
        memo.otherRevision = other->getUpdateRevisionInternal();
        memo.simulatedSteps = simulatedSteps;
        // The broadphase pairs objects whose slack-grown leaves meet; most do not touch.
        if (!link || !BoundsMeet(*ghost, *other)) {
          memo.answer = ExactMemo::Answer::kApart;
        } else if (const std::optional<bool> touching = TouchExactly(*ghost, *other); !touching) {
          memo.answer = ExactMemo::Answer::kGeneral;
        } else if (*touching) {
          memo.answer = ExactMemo::Answer::kTouching;
          memo.touched = link->collider ? link->collider : ColliderOf(other, 0);
        } else {
          memo.answer = ExactMemo::Answer::kNotTouching;
        }
      }
      if (memo.answer == ExactMemo::Answer::kTouching) add(c, memo.touched);
      if (memo.answer != ExactMemo::Answer::kGeneral) continue;
      const TouchMemo& contacts = Touch(s, *other);
      if (!contacts.touching) continue;
      if (link->collider) {
        add(c, link->collider);
      } else {
        for (int child : contacts.children) add(c, ColliderOf(other, child));
      }
    }
    std::erase_if(s.touches, [](const TouchMemo& m) { return !m.seen; });
  }

  struct Notice {
    Ref<Collider> a, b;
    bool enter;
  };
  // Most steps nothing starts or stops overlapping, and the pairs come in the same order.
  const auto same = [](const TriggerPair& x, const TriggerPair& y) { return x.a == y.a && x.b == y.b; };
  if (std::equal(now.begin(), now.end(), pairs.begin(), pairs.end(), same)) return;
  std::vector<Notice> notices;
  for (size_t i = 0; i < pairs.size(); ++i)
    if (!ContainsNear(now, i, pairs[i].a, pairs[i].b)) notices.push_back({pairs[i].a, pairs[i].b, false});
  for (size_t i = 0; i < now.size(); ++i)
    if (!ContainsNear(pairs, i, now[i].a, now[i].b)) notices.push_back({now[i].a, now[i].b, true});
  pairs.swap(now);

  for (const Notice& n : notices) {
    Collider* a = n.a.Get();
    Collider* b = n.b.Get();
    if (!a || !b) continue;
    if (n.enter && !Contains(pairs, a, b)) continue;  // ended (with its leave notices) meanwhile
    Notify(a->GetEntity(), n.enter, *b);
    if (!n.a || !n.b) continue;
    if (n.enter && !Contains(pairs, a, b)) continue;
    Notify(b->GetEntity(), n.enter, *a);
  }
}

const TouchMemo& PhysicsImpl::Touch(ColliderState& trigger, btCollisionObject& other) {
  btCollisionObject& ghost = *trigger.object;
  auto it = std::find_if(trigger.touches.begin(), trigger.touches.end(), [&](const TouchMemo& m) {
    return m.other == &other && m.otherSerial == other.getUserIndex2();
  });
  if (it == trigger.touches.end()) {
    it = trigger.touches.emplace(trigger.touches.end());
    it->other = &other;
    it->otherSerial = other.getUserIndex2();
  } else if (it->triggerAt == ghost.getWorldTransform() && it->otherAt == other.getWorldTransform()) {
    it->seen = true;
    return *it;
  }
  TriggerContacts contacts(&ghost);
  contacts.children.swap(it->children);
  contacts.children.clear();
  dynamics.contactPairTest(&ghost, &other, contacts);
  it->triggerAt = ghost.getWorldTransform();
  it->otherAt = other.getWorldTransform();
  it->touching = contacts.touching;
  it->children.swap(contacts.children);
  it->seen = true;
  return *it;
}

void PhysicsImpl::Notify(Entity& e, bool enter, Collider& other) {
  if (!e.ActiveInHierarchy()) return;
  std::vector<Ref<Component>> targets;
  targets.reserve(e.Components().size());
  for (const auto& c : e.Components()) targets.emplace_back(c.get());
  const Ref<Collider> otherRef(&other);
  for (const Ref<Component>& ref : targets) {
    Component* c = ref.Get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    if (!otherRef) return;
    if (enter) ComponentEvents::TriggerEnter(*c, other);
    else ComponentEvents::TriggerLeave(*c, other);
  }
}

// ---------------------------------------------------------------- queries

// (A hit on a MeshCollider inside a body of several colliders reports a triangle, not a child:
// such a hit is put down to the body's first collider.)
Collider* PhysicsImpl::ColliderOf(const btCollisionObject* object, int child) const {
  const auto* link = static_cast<const ObjectLink*>(object->getUserPointer());
  if (!link) return nullptr;
  if (link->collider) return link->collider;
  const BodyState* bs = PhysicsAccess::Existing(*link->body);
  if (!bs || bs->children.empty()) return nullptr;
  if (child >= 0 && static_cast<size_t>(child) < bs->children.size()) return bs->children[static_cast<size_t>(child)];
  return bs->children.front();
}

bool PhysicsImpl::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit) {
  const float length = glm::length(direction);
  if (!(length > 1e-12f) || !(maxDistance > 0)) return false;
  Sync(false);
  const float distance = std::isfinite(maxDistance) ? std::min(maxDistance, PhysicsWorld::kMaxRayDistance)
                                                    : PhysicsWorld::kMaxRayDistance;
  const glm::vec3 d = direction / length;
  const btVector3 from = ToBt(origin), to = ToBt(origin + d * distance);
  RayCallback cb(from, to, mask.bits & ~(1u << layers::kIgnoreRaycast), raysHitTriggers);
  RayTest test(from, to, cb);
  if (Entity::LayerChanges() != layerChangesSeen) {
    layerChangesSeen = Entity::LayerChanges();
    bounds.SetLayers(&LayerBit);
  }
  // Nearest bounds first: once a hit is nearer than the next bounds, nothing beyond can beat it.
  for (const BoundsList::Candidate& candidate : bounds.Along(from, to - from, cb.layers)) {
    if (candidate.enter > cb.m_closestHitFraction || cb.m_closestHitFraction == 0) break;
    test.Test(candidate.object);
  }
  if (!cb.hasHit()) return false;
  Collider* c = ColliderOf(cb.m_collisionObject, cb.child);
  if (!c) return false;
  const auto* link = static_cast<const ObjectLink*>(cb.m_collisionObject->getUserPointer());
  hit.collider = c;
  hit.entity = &c->GetEntity();
  hit.rigidbody = link->body ? link->body : AttachedBody(*c);
  hit.distance = cb.m_closestHitFraction * distance;
  hit.point = origin + d * hit.distance;
  const glm::vec3 n = ToGlm(cb.m_hitNormalWorld);
  hit.normal = glm::length(n) > 0 ? glm::normalize(n) : -d;
  return true;
}

void PhysicsImpl::FindSweepArea(const btConvexShape& shape, glm::vec3 at, float reach, const btCollisionObject* self,
                                SweepArea& area) {
  btTransform placed;
  placed.setIdentity();
  placed.setOrigin(ToBt(at));
  shape.getAabb(placed, area.lo, area.hi);
  const btScalar grow = reach + 0.01f;
  area.lo -= btVector3(grow, grow, grow);
  area.hi += btVector3(grow, grow, grow);
  area.self = self;
  area.solids.clear();
  // The walk of btDbvtBroadphase::aabbTest: the moving objects' tree, then the fixed ones', each
  // depth first with the second child first (a stack), without its virtual call per leaf.
  const btDbvtVolume box = btDbvtVolume::FromMM(area.lo, area.hi);
  for (const btDbvt& tree : broadphase.m_sets)
    ForEachLeafMeeting(tree, box, nullptr, walk, [&](const btDbvtNode* leaf) {
      if (auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data); BlocksCharacter(proxy, self))
        area.solids.push_back(proxy);
    });
}

bool PhysicsImpl::Sweep(const btConvexShape& shape, const btCollisionObject* self, glm::vec3 from, glm::vec3 to,
                        SweepHit& hit, const SweepArea* area) {
  if (glm::length(to - from) < 1e-7f) return false;
  btTransform a, b;
  a.setIdentity();
  b.setIdentity();
  a.setOrigin(ToBt(from));
  b.setOrigin(ToBt(to));
  SweepCallback cb(a.getOrigin(), b.getOrigin(), self);
  btVector3 boundsMin, boundsMax;  // the shape's bounds about the origin widen the walk's ray
  btTransform unmoved;
  unmoved.setIdentity();
  shape.getAabb(unmoved, boundsMin, boundsMax);
  SweepWalk walk(shape, a, b, cb);
  // Bullet's walk reaches the leaves whose bounds, grown by the shape's, the segment passes
  // through (the nodes above a leaf hold it, so they pass too): the same test on the area's
  // leaves, in the same order, offers the same candidates.
  if (area && area->self == self && Holds(*area, a.getOrigin(), b.getOrigin(), boundsMin, boundsMax)) {
    for (btBroadphaseProxy* proxy : area->solids) {
      const btDbvtVolume& leaf = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
      const btVector3 bounds[2] = {leaf.Mins() - boundsMax, leaf.Maxs() - boundsMin};
      btScalar tmin = 1;
      if (btRayAabb2(a.getOrigin(), walk.m_rayDirectionInverse, walk.m_signs, bounds, tmin, 0, walk.m_lambda_max))
        walk.process(proxy);
    }
  } else {
    broadphase.rayTest(a.getOrigin(), b.getOrigin(), walk, boundsMin, boundsMax);
  }
  if (!cb.hasHit()) return false;
  hit.fraction = cb.m_closestHitFraction;
  hit.point = ToGlm(cb.m_hitPointWorld);
  const glm::vec3 n = ToGlm(cb.m_hitNormalWorld);
  hit.normal = glm::length(n) > 0 ? glm::normalize(n) : glm::normalize(from - to);
  hit.collider = ColliderOf(cb.m_hitCollisionObject, cb.child);
  return true;
}

bool PhysicsImpl::SolidRay(glm::vec3 from, glm::vec3 to, const btCollisionObject* self, SweepHit& hit) {
  const btVector3 a = ToBt(from), b = ToBt(to);
  SolidRayCallback cb(a, b, self);
  dynamics.rayTest(a, b, cb);
  if (!cb.hasHit()) return false;
  hit.fraction = cb.m_closestHitFraction;
  hit.point = ToGlm(cb.m_hitPointWorld);
  hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
  hit.collider = ColliderOf(cb.m_collisionObject, -1);
  return true;
}

}  // namespace detail

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<detail::PhysicsImpl>(world)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(World& world) { return world.GetSystem<PhysicsWorld>(); }

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask,
                           RaycastHit& hit) const {
  return impl_->Raycast(origin, direction, maxDistance, mask, hit);
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit) const {
  return impl_->Raycast(ray.origin, ray.direction, maxDistance, mask, hit);
}

void PhysicsWorld::SetRaysHitTriggers(bool hit) { impl_->raysHitTriggers = hit; }
bool PhysicsWorld::RaysHitTriggers() const { return impl_->raysHitTriggers; }

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
  impl_->gravity = gravity;
  impl_->dynamics.setGravity(detail::ToBt(gravity));
  for (Rigidbody* rb : impl_->bodies) {
    impl_->switchesChanged = true;
    if (detail::BodyState* bs = detail::PhysicsAccess::Existing(*rb); bs && bs->body) {
      bs->gravity = !rb->useGravity;  // forces ApplyGravity at the next sync
      bs->body->activate(true);
    }
  }
}

glm::vec3 PhysicsWorld::Gravity() const { return impl_->gravity; }

void PhysicsWorld::SyncTransforms() { impl_->Sync(true); }

size_t PhysicsWorld::ColliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::BodyCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::TriggerPairCount() const { return impl_->pairs.size(); }

void PhysicsWorld::PhysicsStep(World&, float dt) { impl_->Step(dt); }

bool Raycast(World& world, glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask,
             RaycastHit& hit) {
  PhysicsWorld* physics = PhysicsWorld::Of(world);
  return physics && physics->Raycast(origin, direction, maxDistance, mask, hit);
}

bool Raycast(World& world, const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit) {
  return Raycast(world, ray.origin, ray.direction, maxDistance, mask, hit);
}

}  // namespace pc
