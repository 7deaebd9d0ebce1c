#include "platform/physics/CharacterBody.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/PhysicsInternal.h"

namespace pc {

using detail::PhysicsAccess;

namespace {
constexpr int kSlideIterations = 4;
constexpr float kTinyMove = 1e-6f;
constexpr float kEdgeProbe = 0.02f;  // how far past an edge to look for the ground it belongs to
constexpr float kLevel = 0.99f;      // the up part of a ground's normal that counts as level

// The sweeps of one move of a character's capsule: up by the rise and the step, across sliding
// along walls, down by the step taken back and the fall, then the ground check. `p` is the
// capsule's centre, carried along as the sweeps go.
struct Stride {
  detail::PhysicsImpl& impl;
  const btConvexShape& shape;
  const btCollisionObject* self;
  detail::SweepArea& area;
  float minWalkY;    // the up part of the flattest normal still walkable
  float stepOffset;  // the highest edge stepped onto
  glm::vec3 p;
  bool edgeProbed = false;  // a probe looked for ground beyond an edge

  struct Outcome {
    uint32_t flags = CharacterBody::kNone;
    bool grounded = false;
  };

  // Moves p along delta until something is in the way, keeping CharacterBody::kSkin; false when blocked.
  bool Advance(glm::vec3 delta, detail::SweepHit* hitOut) {
    const float len = glm::length(delta);
    if (len < kTinyMove) return true;
    detail::SweepHit hit;
    if (!impl.Sweep(shape, self, p, p + delta, hit, &area)) {
      p += delta;
      return true;
    }
    p += delta / len * std::max(0.0f, hit.fraction * len - CharacterBody::kSkin);
    if (hitOut) *hitOut = hit;
    return false;
  }

  // Whether a hit below holds the body up: walkable ground, or the edge of a step no higher than
  // stepOffset above `bottom` (seen as an edge when just beyond it lies walkable ground).
  bool Supports(const detail::SweepHit& hit, float bottom) {
    if (hit.normal.y >= minWalkY) return true;
    if (hit.normal.y <= 0 || hit.point.y - bottom > stepOffset + CharacterBody::kSkin) return false;
    glm::vec3 out(hit.point.x - p.x, 0.0f, hit.point.z - p.z);
    if (glm::length(out) < 1e-4f) return false;
    edgeProbed = true;
    const glm::vec3 from = hit.point + glm::normalize(out) * kEdgeProbe + glm::vec3(0.0f, 2.0f * kEdgeProbe, 0.0f);
    detail::SweepHit top;
    return impl.SolidRay(from, from - glm::vec3(0.0f, 4.0f * kEdgeProbe, 0.0f), self, top) && top.normal.y >= minWalkY;
  }

  Outcome Take(glm::vec3 across, float vertical, float upWanted, float halfHeight) {
    Outcome outcome;
    const float startBottom = p.y - halfHeight;
    // 1. Up.
    const float before = p.y;
    if (upWanted > 0 && !Advance({0.0f, upWanted, 0.0f}, nullptr) && vertical > 0) outcome.flags |= CharacterBody::kAbove;
    const float up = p.y - before;

    // 2. Across, sliding along walls (and up walkable slopes).
    glm::vec3 remaining = across;
    for (int i = 0; i < kSlideIterations && glm::length(remaining) > kTinyMove; ++i) {
      const float len = glm::length(remaining);
      const glm::vec3 start = p;
      detail::SweepHit hit;
      if (Advance(remaining, &hit)) break;
      glm::vec3 n = hit.normal;
      if (n.y < minWalkY) {  // a wall blocks only across
        outcome.flags |= CharacterBody::kSides;
        n.y = 0.0f;
        if (glm::length(n) < 1e-4f) break;
        n = glm::normalize(n);
      }
      const float moved = glm::length(p - start);
      const glm::vec3 rest = remaining / len * std::max(0.0f, len - moved);
      remaining = rest - glm::dot(rest, n) * n;
    }

    // 3. Down: the step taken back plus the fall of the displacement. A surface too steep to
    // stand on (a steep slope, the edge of a ledge too high to step on) is slid down.
    const float down = std::max(0.0f, up - std::max(vertical, 0.0f)) + std::max(-vertical, 0.0f);
    glm::vec3 fall(0.0f, -down, 0.0f);
    bool onFlatGround = false;  // landed straight down on ground about level
    for (int i = 0; i < kSlideIterations && glm::length(fall) > kTinyMove; ++i) {
      const float len = glm::length(fall);
      const glm::vec3 start = p;
      detail::SweepHit hit;
      if (Advance(fall, &hit)) break;
      if (Supports(hit, startBottom)) {  // landed
        onFlatGround = i == 0 && hit.normal.y >= kLevel;
        break;
      }
      outcome.flags |= CharacterBody::kSides;
      const float moved = glm::length(p - start);
      const glm::vec3 rest = fall / len * std::max(0.0f, len - moved);
      fall = rest - glm::dot(rest, hit.normal) * hit.normal;
    }

    // 4. Grounded: walkable ground within a little more than the skin. Having just landed on
    // level ground, the body stands a skin above it: a sweep down would meet it again.
    detail::SweepHit ground;
    if (vertical <= 0 &&
        (onFlatGround ||
         (impl.Sweep(shape, self, p, p - glm::vec3(0.0f, 3.0f * CharacterBody::kSkin, 0.0f), ground, &area) &&
          Supports(ground, p.y - halfHeight)))) {
      outcome.grounded = true;
      outcome.flags |= CharacterBody::kBelow;
    }
    return outcome;
  }
};
}  // namespace

// A move's answer depends on where it starts, the displacement, whether the body stood on
// something, its shape and settings, and the solids of its sweep area that may touch the body
// there (which, in what order, built when and placed where). While all of these are as they
// were, it is the same answer. A solid whose shape's bounds stay clear of the area (a flying
// pest whose broadphase leaf, grown with slack, reaches into it) can meet none of the sweeps.
struct CharacterBody::MoveMemo {
  struct Solid {
    const btBroadphaseProxy* proxy;
    int serial;  // of the object, new whenever it is built or reshaped
    btTransform placed;
  };
  // What the move started from.
  glm::vec3 from{0.0f}, displacement{0.0f};
  bool grounded = false;
  float stepOffset = 0, slopeLimit = 0;
  const detail::PhysicsImpl* owner = nullptr;  // serials count per physics world
  const btCollisionShape* shape = nullptr;
  int selfSerial = 0;
  std::vector<Solid> solids;
  // Where it ended.
  glm::vec3 to{0.0f};
  uint32_t flags = kNone;
  bool groundedAfter = false;
  bool valid = false;

  static const btCollisionObject& ObjectOf(const btBroadphaseProxy* proxy) {
    return *static_cast<const btCollisionObject*>(proxy->m_clientObject);
  }
  static bool Clear(const btCollisionObject& object, const btTransform& placed, const detail::SweepArea& area) {
    constexpr btScalar kMargin = 0.01f;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(placed, lo, hi);
    for (int i = 0; i < 3; ++i)
      if (hi[i] + kMargin < area.lo[i] || lo[i] - kMargin > area.hi[i]) return true;
    return false;
  }

  bool Repeats(glm::vec3 at, glm::vec3 delta, bool onGround, const CharacterBody& body, const detail::ColliderState& s,
               const detail::SweepArea& area) const {
    if (!valid || at != from || delta != displacement || onGround != grounded || body.stepOffset != stepOffset ||
        body.slopeLimit != slopeLimit || s.owner != owner || s.btShape.get() != shape ||
        s.object->getUserIndex2() != selfSerial)
      return false;
    size_t next = 0;
    for (const btBroadphaseProxy* proxy : area.solids) {
      const btCollisionObject& object = ObjectOf(proxy);
      const btTransform& now = object.getWorldTransform();
      if (next < solids.size() && proxy == solids[next].proxy && object.getUserIndex2() == solids[next].serial) {
        // The same solid: where it was, or clear of the body both then and now.
        if (!(now == solids[next].placed) && !(Clear(object, now, area) && Clear(object, solids[next].placed, area)))
          return false;
        ++next;
      } else if (!Clear(object, now, area)) {
        return false;  // one come into the area that may touch the body
      }
    }
    return next == solids.size();  // one gone may have touched it
  }

  void Start(glm::vec3 at, glm::vec3 delta, bool onGround, const CharacterBody& body, const detail::ColliderState& s,
             const detail::SweepArea& area) {
    from = at;
    displacement = delta;
    grounded = onGround;
    stepOffset = body.stepOffset;
    slopeLimit = body.slopeLimit;
    owner = s.owner;
    shape = s.btShape.get();
    selfSerial = s.object->getUserIndex2();
    solids.clear();
    for (const btBroadphaseProxy* proxy : area.solids) {
      const btCollisionObject& object = ObjectOf(proxy);
      solids.push_back({proxy, object.getUserIndex2(), object.getWorldTransform()});
    }
  }
};

CharacterBody::CharacterBody() = default;
CharacterBody::~CharacterBody() = default;

void CharacterBody::Describe(TypeBuilder<CharacterBody>& t) {
  t.Field<glm::vec3>("center", &CharacterBody::center)
      .Field("radius", &CharacterBody::radius)
      .Field("height", &CharacterBody::height)
      .Field("stepOffset", &CharacterBody::stepOffset)
      .Field("crouchHeight", &CharacterBody::crouchHeight)
      .Field("slopeLimit", &CharacterBody::slopeLimit)
      .Private("grounded", &CharacterBody::grounded_)
      .Private("crouched", &CharacterBody::crouched_)
      .Op("SetCrouched", &CharacterBody::SetCrouched);
}

float CharacterBody::CurrentHeight() const {
  const float standing = std::max(static_cast<float>(height), 2.0f * radius);
  return crouched_ ? std::clamp(static_cast<float>(crouchHeight), 2.0f * radius, standing) : standing;
}

Collider::Shape CharacterBody::GetShape() const {
  Shape s;
  s.kind = Shape::Kind::Capsule;
  s.radius = radius;
  s.height = CurrentHeight();
  const float standing = std::max(static_cast<float>(height), 2.0f * radius);
  s.center = center - glm::vec3(0.0f, (standing - s.height) * 0.5f, 0.0f);  // bottom stays put
  return s;
}

void CharacterBody::SetCrouched(bool crouched) {
  if (crouched_ == crouched) return;
  crouched_ = crouched;
  Refresh();
}

void CharacterBody::Move(glm::vec3 displacement) {
  detail::ColliderState* s = PhysicsAccess::Existing(*this);
  detail::PhysicsImpl* impl = s && s->registered ? s->owner : nullptr;
  if (impl) {
    if (!detail::SameShape(GetShape(), s->shape)) Refresh();
    impl->Sync(false);
  }
  if (!impl || !s->object) {  // no physics: just move
    GetTransform().Translate(displacement);
    return;
  }
  const glm::vec3 offset = GetShape().center;
  Stride stride{*impl,
                *static_cast<const btConvexShape*>(s->btShape.get()),
                s->object.get(),
                impl->characterArea,
                std::cos(glm::radians(static_cast<float>(slopeLimit))),
                static_cast<float>(stepOffset),
                GetTransform().Position() + offset};
  const glm::vec3 across(displacement.x, 0.0f, displacement.z);
  const float vertical = displacement.y;
  const bool moving = glm::length(across) > kTinyMove;
  const float step = grounded_ && moving && vertical <= 0 ? static_cast<float>(stepOffset) : 0.0f;
  // The rise of the displacement plus room to step over a low obstacle.
  const float upWanted = step + std::max(vertical, 0.0f);
  // No sweep goes further from the start than the rise, the way across (slides only shorten it),
  // the fall (the rise taken back included) and the ground check together.
  const float reach = 2.0f * upWanted + glm::length(across) + std::max(-vertical, 0.0f) + 3.0f * kSkin;
  impl->FindSweepArea(stride.shape, stride.p, reach, stride.self, stride.area);

  if (!memo_) memo_ = std::make_unique<MoveMemo>();
  MoveMemo& memo = *memo_;
  glm::vec3 p = stride.p;
  if (memo.Repeats(p, displacement, grounded_, *this, *s, stride.area)) {
    p = memo.to;
    flags_ = memo.flags;
    grounded_ = memo.groundedAfter;
  } else {
    memo.Start(p, displacement, grounded_, *this, *s, stride.area);
    const Stride::Outcome outcome = stride.Take(across, vertical, upWanted, CurrentHeight() * 0.5f);
    p = stride.p;
    flags_ = outcome.flags;
    grounded_ = outcome.grounded;
    memo.to = p;
    memo.flags = flags_;
    memo.groundedAfter = grounded_;
    memo.valid = !stride.edgeProbed;  // a probe's ray looks beyond the area's solids
  }

  // A body that stays where it stood (and where physics has it) has nothing to write.
  const glm::vec3 feet = p - offset;
  const btTransform& object = s->object->getWorldTransform();
  if (feet == GetTransform().Position() && object.getOrigin() == detail::ToBt(feet + offset) &&
      object.getBasis() == btMatrix3x3::getIdentity() && s->placement.position == feet)
    return;
  GetTransform().SetPosition(feet);
  detail::Placement placed = detail::ReadPlacement(GetEntity());
  placed.rotation = glm::quat(1, 0, 0, 0);
  placed.scale = glm::vec3(1.0f);
  s->placement = placed;
  s->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), detail::ToBt(placed.position + offset)));
  impl->UpdateBounds(*s->object);
}

bool CharacterBody::CanStandUp(float standingHeight) const {
  const float current = CurrentHeight();
  const float extra = standingHeight - current;
  if (extra <= 1e-5f) return true;
  const detail::ColliderState* s = PhysicsAccess::Existing(*this);
  detail::PhysicsImpl* impl = s && s->registered ? s->owner : nullptr;
  if (!impl) return true;
  impl->Sync(false);
  if (!s->object) return true;
  // The capsule a skin thinner, swept up by the missing height: only ceilings stop it.
  const float r = std::max(static_cast<float>(radius) - kSkin, 0.01f);
  const btCapsuleShape probe(r, std::max(0.0f, current - 2.0f * radius));
  const glm::vec3 c = GetTransform().Position() + GetShape().center;
  detail::SweepHit hit;
  return !impl->Sweep(probe, s->object.get(), c, c + glm::vec3(0.0f, extra + kSkin, 0.0f), hit);
}

}  // namespace pc
