/*
 * Turns a collider's authored shape into the two things computed here: a world-space bounding box
 * and a triangle soup. Both take the same path: GetShape gives the local shape, PlacementFor gives
 * the entity's position, rotation and scale, ScaleShape folds the scale into the sizes, and
 * rotation and position are applied last. The activation methods enter and leave the physics world
 * through state_, where the registered flag and owner guard the calls. MeshCollider adds a cache
 * that must be marked stale before its edited fields show. The codecs at the end read and print
 * mesh fields as JSON.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsInternal.h"

namespace pc {

using detail::PhysicsAccess;

namespace {

// Appends a box's 12 triangles, faces wound counter-clockwise seen from outside.
template <class ToWorld>
void AppendBox(TriangleSoup& out, glm::vec3 center, glm::vec3 half, ToWorld&& toWorld) {
  // Gives each face its own four vertices, so a box adds 24 vertices and 36 indices.
  for (int axis = 0; axis < 3; ++axis) {
    for (int sign = -1; sign <= 1; sign += 2) {
      glm::vec3 n(0), u(0), v(0);
      n[axis] = static_cast<float>(sign) * half[axis];
      u[(axis + 1) % 3] = half[(axis + 1) % 3];
      v[(axis + 2) % 3] = half[(axis + 2) % 3];
      // With cyclic axes u × v points along +axis. On the negative face the swap turns it to
      // -axis, which keeps the corner order below counter-clockwise from outside.
      if (sign < 0) std::swap(u, v);
      const int base = static_cast<int>(out.vertices.size());
      out.vertices.push_back(toWorld(center + n - u - v));
      out.vertices.push_back(toWorld(center + n + u - v));
      out.vertices.push_back(toWorld(center + n + u + v));
      out.vertices.push_back(toWorld(center + n - u + v));
      out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
}

// A sphere (halfSpine 0) or a Y capsule as rings from the top pole to the bottom pole.
template <class ToWorld>
void AppendRound(TriangleSoup& out, glm::vec3 center, float radius, float halfSpine, ToWorld&& toWorld) {
  // Vertices lie on the true surface, so the flat facets cut slightly inside it: with 12 segments
  // the middle of a facet is at cos 15°, about 0.966 of the ring's radius.
  constexpr int kQuarter = 3;   // rings per quarter circle
  constexpr int kSegments = 12;
  constexpr float kPi = 3.14159265358979f;
  struct Ring {
    float y, r;
  };
  std::vector<Ring> rings;
  for (int k = 0; k <= kQuarter; ++k) {
    const float theta = kPi * 0.5f * static_cast<float>(k) / kQuarter;
    // The pole radius is set to exactly zero because the triangle loop tests r > 0. In the lower
    // half sin(pi) in floats is not quite zero and would let sliver triangles through.
    rings.push_back({std::cos(theta) * radius + halfSpine, k == 0 ? 0.0f : std::sin(theta) * radius});
  }
  // A capsule repeats the equator ring at -halfSpine, and the band between the two equators is its
  // straight side: 8 rings. A sphere would get two coincident rings, so it starts one later: 7
  // rings.
  for (int k = halfSpine > 0 ? kQuarter : kQuarter + 1; k <= 2 * kQuarter; ++k) {
    const float theta = kPi * 0.5f * static_cast<float>(k) / kQuarter;
    rings.push_back({std::cos(theta) * radius - halfSpine, k == 2 * kQuarter ? 0.0f : std::sin(theta) * radius});
  }
  auto point = [&](const Ring& ring, int j) {
    // The wrap makes j = 12 reuse the angle of j = 0, so the seam closes on identical points.
    const float phi = 2.0f * kPi * static_cast<float>(j % kSegments) / kSegments;
    return toWorld(center + glm::vec3(std::cos(phi) * ring.r, ring.y, std::sin(phi) * ring.r));
  };
  auto tri = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const int base = static_cast<int>(out.vertices.size());
    out.vertices.insert(out.vertices.end(), {a, b, c});
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2});
  };
  for (size_t k = 0; k + 1 < rings.size(); ++k) {
    for (int j = 0; j < kSegments; ++j) {
      const glm::vec3 a = point(rings[k], j), b = point(rings[k], j + 1);
      const glm::vec3 c = point(rings[k + 1], j + 1), d = point(rings[k + 1], j);
      // Bands touching a pole have one triangle per segment instead of two. A zero radius makes
      // every ring a point, and nothing is appended.
      if (rings[k].r > 0) tri(a, b, c);
      if (rings[k + 1].r > 0) tri(a, c, d);
    }
  }
}

detail::Placement PlacementFor(const Collider& c, bool upright) {
  detail::Placement p = detail::ReadPlacement(c.GetEntity());
  // Position is kept; only rotation and scale are dropped, so an upright shape's center offset
  // runs along world axes.
  if (upright) {
    p.rotation = glm::quat(1, 0, 0, 0);
    p.scale = glm::vec3(1.0f);
  }
  return p;
}

}  // namespace

// ---------------------------------------------------------------- shared helpers

namespace detail {

// Sizes use the absolute scale, but the offset and the mesh keep its sign, so a negative scale
// mirrors where a shape sits without giving negative extents.
ScaledShape ScaleShape(const Collider::Shape& shape, glm::vec3 scale) {
  using Kind = Collider::Shape::Kind;
  const glm::vec3 s = glm::abs(scale);
  ScaledShape out;
  out.kind = shape.kind;
  out.offset = shape.center * scale;
  switch (shape.kind) {
    case Kind::Box:
      out.halfExtents = glm::max(shape.size, glm::vec3(0.0f)) * s * 0.5f;
      break;
    case Kind::Sphere:
      out.radius = std::max(shape.radius, 0.0f) * std::max({s.x, s.y, s.z});
      break;
    case Kind::Capsule: {
      out.radius = std::max(shape.radius, 0.0f) * std::max(s.x, s.z);
      // Height never falls below the two caps, so halfSpine cannot go negative. Radius 0.5 and
      // height 2 under scale (2, 1, 1) give radius 1 and total 2: halfSpine is 0, a sphere.
      const float total = std::max(shape.height * s.y, 2.0f * out.radius);
      out.halfSpine = total * 0.5f - out.radius;
      break;
    }
    case Kind::Mesh:
      out.meshScale = scale;
      // Borrowed, not copied: the pointer is good only as long as the vertex list behind the
      // Shape.
      out.triangles = shape.triangles;
      break;
  }
  return out;
}

}  // namespace detail

// ---------------------------------------------------------------- Collider

void Collider::Describe(TypeBuilder<Collider>& t) {
  t.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
}

// Defined here rather than in the header because unique_ptr needs the complete ColliderState to
// destroy it.
Collider::Collider() = default;

// The derived part is already gone at this point, so nothing reached from here may call GetShape.
Collider::~Collider() {
  // The world is being torn down (or the component removed without deactivating): no notices.
  if (state_ && state_->registered && state_->owner) state_->owner->Unregister(*this, false);
}

// If the world yields no physics implementation, the collider just stays unregistered.
void Collider::OnActivate() {
  if (detail::PhysicsImpl* impl = PhysicsAccess::Impl(GetWorld())) impl->Register(*this);
}

void Collider::OnDeactivate() {
  if (state_ && state_->registered && state_->owner) state_->owner->Unregister(*this, true);
}

// The call is virtual, so a subclass's OnDeactivate runs on destruction too.
void Collider::OnDestroy() { OnDeactivate(); }

Rigidbody* Collider::AttachedRigidbody() const {
  Rigidbody* rb = GetEntity().GetComponent<Rigidbody>();
  return rb && rb->IsActiveAndEnabled() ? rb : nullptr;
}

// Registration alone is not enough; the state must also report itself built.
bool Collider::InPhysicsWorld() const { return state_ && state_->registered && state_->Built(); }

// The shape is marked changed first, so whoever handles the dirty entity gets fresh data from
// GetShape. For an unregistered collider only that mark is made.
void Collider::Refresh() {
  OnShapeChanged();
  if (state_ && state_->registered && state_->owner) state_->owner->MarkDirty(GetEntity());
}

Bounds Collider::WorldBounds() const {
  using Kind = Shape::Kind;
  const bool upright = Upright();
  const detail::Placement p = PlacementFor(*this, upright);
  const Shape shape = GetShape();
  const detail::ScaledShape ss = detail::ScaleShape(shape, p.scale);
  const glm::mat3 r = glm::mat3_cast(p.rotation);
  // The offset was already scaled by ScaleShape, so it is only rotated here.
  const glm::vec3 c = p.position + r * ss.offset;
  glm::vec3 extent(0.0f);
  switch (ss.kind) {
    case Kind::Box: {
      // Absolute matrix entries add up each axis's reach. Half extents (2, 1, 1) turned 45° about
      // Y reach 0.707 · 2 + 0.707 · 1 ≈ 2.12 along X and Z, and 1 along Y.
      const glm::mat3 a(glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2]));
      extent = a * ss.halfExtents;
      break;
    }
    case Kind::Sphere: extent = glm::vec3(ss.radius); break;
    // Column r[1] is the capsule's Y axis in world space; the caps add the radius equally in each
    // direction.
    case Kind::Capsule: extent = glm::abs(r[1]) * ss.halfSpine + glm::vec3(ss.radius); break;
    case Kind::Mesh: {
      Bounds b;
      // A mesh without triangles gets a box holding just its center point.
      if (!ss.triangles || ss.triangles->empty()) {
        b.Encapsulate(c);
        return b;
      }
      for (const glm::vec3& v : *ss.triangles) b.Encapsulate(c + r * (v * ss.meshScale));
      return b;
    }
  }
  Bounds b;
  b.min = c - extent;
  b.max = c + extent;
  return b;
}

// Any Rigidbody on the entity or an ancestor rules it out, even an inactive one, unlike
// AttachedRigidbody, which wants it active.
bool Collider::IsStaticSolid() const {
  if (!IsActiveAndEnabled() || isTrigger) return false;
  for (const Entity* e = &GetEntity(); e; e = e->Parent())
    if (e->GetComponent<Rigidbody>()) return false;
  return true;
}

void Collider::AppendTriangles(TriangleSoup& out) const {
  using Kind = Shape::Kind;
  const detail::Placement p = PlacementFor(*this, Upright());
  const detail::ScaledShape ss = detail::ScaleShape(GetShape(), p.scale);
  const glm::mat3 r = glm::mat3_cast(p.rotation);
  auto toWorld = [&](glm::vec3 local) { return p.position + r * local; };
  // The soup may already hold other colliders' triangles, so the rewinding at the end starts from
  // this index. It applies to meshes only, since the other shapes use absolute sizes. Scale (-1,
  // 1, 1) has a negative product and is rewound; (-1, -1, 1) amounts to a half turn and is not.
  const size_t first = out.indices.size();
  switch (ss.kind) {
    case Kind::Box: AppendBox(out, ss.offset, ss.halfExtents, toWorld); break;
    case Kind::Sphere: AppendRound(out, ss.offset, ss.radius, 0.0f, toWorld); break;
    case Kind::Capsule: AppendRound(out, ss.offset, ss.radius, ss.halfSpine, toWorld); break;
    case Kind::Mesh:
      if (!ss.triangles) break;
      for (size_t i = 0; i + 2 < ss.triangles->size(); i += 3) {
        const int base = static_cast<int>(out.vertices.size());
        for (size_t k = 0; k < 3; ++k) out.vertices.push_back(toWorld(ss.offset + (*ss.triangles)[i + k] * ss.meshScale));
        out.indices.insert(out.indices.end(), {base, base + 1, base + 2});
      }
      break;
  }
  // A mirroring scale turns faces inside out: wind them back.
  if (ss.kind == Kind::Mesh && p.scale.x * p.scale.y * p.scale.z < 0)
    for (size_t i = first; i + 2 < out.indices.size(); i += 3) std::swap(out.indices[i + 1], out.indices[i + 2]);
}

// ---------------------------------------------------------------- shapes

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) { t.Inherit<Collider>().Field("size", &BoxCollider::size); }

// Reads the fields afresh on each call, so edits need no stale mark here; the sphere and capsule
// work the same way.
Collider::Shape BoxCollider::GetShape() const {
  Shape s;
  s.kind = Shape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
  t.Inherit<Collider>().Field("radius", &SphereCollider::radius);
}

Collider::Shape SphereCollider::GetShape() const {
  Shape s;
  s.kind = Shape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  t.Inherit<Collider>().Field("radius", &CapsuleCollider::radius).Field("height", &CapsuleCollider::height);
}

Collider::Shape CapsuleCollider::GetShape() const {
  Shape s;
  s.kind = Shape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  return s;
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) {
  t.Inherit<Collider>().Field("triangles", &MeshCollider::triangles).Field("boxes", &MeshCollider::boxes);
}

void MeshCollider::OnActivate() {
  // Set before the base call, so a GetShape made during registration already rebuilds from the
  // current fields.
  stale_ = true;
  Collider::OnActivate();
}

Collider::Shape MeshCollider::GetShape() const {
  // Rebuilds lazily, from a const method, into mutable members. The returned pointer refers to
  // built_, whose contents the next rebuild replaces; meshVersion tells a caller that this
  // happened.
  if (stale_) {
    stale_ = false;
    ++version_;
    built_.clear();
    const auto& v = triangles.vertices;
    // Drops an incomplete last triangle, which code can leave in the field: 7 vertices become 6.
    built_.insert(built_.end(), v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() - v.size() % 3));
    for (const MeshBox& box : boxes) {
      TriangleSoup soup;
      // Stays in local space, because the entity's placement is applied by whoever uses the shape.
      AppendBox(soup, box.center, glm::vec3(box.size) * 0.5f, [](glm::vec3 p) { return p; });
      // Expands the indices into a flat list, 36 vertices per box.
      for (int i : soup.indices) built_.push_back(soup.vertices[static_cast<size_t>(i)]);
    }
  }
  Shape s;
  s.kind = Shape::Kind::Mesh;
  s.center = center;
  s.triangles = &built_;
  s.meshVersion = version_;
  return s;
}

// ---------------------------------------------------------------- codecs

bool FieldCodec<MeshBox>::Read(const json& j, MeshBox& out, const ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("expected a box {\"center\": [x, y, z], \"size\": [x, y, z]}");
    return false;
  }
  // Filled separately so that a failed read leaves out untouched. Keys that are absent take
  // MeshBox's defaults, not out's earlier values.
  MeshBox box;
  bool ok = true;
  for (const auto& [key, value] : j.items()) {
    // Read stands before "&& ok" so that later keys are still parsed, and their errors reported,
    // after one has failed.
    if (key == "center") ok = FieldCodec<glm::vec3>::Read(value, box.center, ctx.At(key)) && ok;
    else if (key == "size") ok = FieldCodec<NonNegativeVec3>::Read(value, box.size, ctx.At(key)) && ok;
    else {
      ctx.At(key).Error("unknown key in a box (center, size)");
      ok = false;
    }
  }
  if (ok) out = box;
  return ok;
}

std::string FieldCodec<MeshBox>::Print(const MeshBox& v) {
  return fmt::format("{{center {}, size {}}}", FieldCodec<glm::vec3>::Print(v.center), FieldCodec<NonNegativeVec3>::Print(v.size));
}

bool FieldCodec<TriangleList>::Read(const json& j, TriangleList& out, const ReadContext& ctx) {
  std::vector<glm::vec3> vertices;
  if (!FieldCodec<std::vector<glm::vec3>>::Read(j, vertices, ctx)) return false;
  // An empty list passes and means no triangles.
  if (vertices.size() % 3 != 0) {
    ctx.Error(fmt::format("expected three vertices per triangle (got {} vertices)", vertices.size()));
    return false;
  }
  out.vertices = std::move(vertices);
  return true;
}

std::string FieldCodec<TriangleList>::Print(const TriangleList& v) {
  // A summary for people: the vertices are not printed, so the text cannot be read back.
  return fmt::format("{} triangles", v.vertices.size() / 3);
}

}  // namespace pc
