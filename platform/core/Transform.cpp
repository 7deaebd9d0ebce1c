#include "platform/core/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Entity.h"
#include "platform/core/World.h"

namespace pc {

namespace {
const Transform* ParentOf(const Transform& t) {
  const Entity* parent = t.Owner().Parent();
  return parent ? &parent->GetTransform() : nullptr;
}

// No turn, scale or projection: the identity but for the offset in the last column.
bool OnlyMoves(const glm::mat4& m) {
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 4; ++r)
      if (m[c][r] != (c == r ? 1.0f : 0.0f)) return false;
  return m[3][3] == 1.0f;
}
}  // namespace

// translate(identity, position) * mat4_cast(rotation), then scale: the same bits, signs of
// zeros included, without multiplying two whole matrices. Translating the identity leaves no
// negative zero in the offset, and an entry of a turned column that comes out zero is negative
// only when every term summed into it was.
glm::mat4 Transform::LocalMatrix() const {
  SettleOwed();
  const glm::mat3 turn = glm::mat3_cast(localRotation_);
  const glm::vec3 at = localPosition_ + 0.0f;
  glm::mat4 m;
  for (int c = 0; c < 3; ++c) {
    glm::vec3 column = turn[c];
    // Only a turn about an axis has zeros in its columns: most columns need no sign work.
    if (column.x == 0.0f || column.y == 0.0f || column.z == 0.0f) [[unlikely]] {
      const bool allNegative = std::signbit(column.x) && std::signbit(column.y) && std::signbit(column.z);
      for (int r = 0; r < 3; ++r)
        if (column[r] == 0.0f) column[r] = allNegative && std::signbit(at[r]) ? -0.0f : 0.0f;
    }
    m[c] = glm::vec4(column * localScale_[c], 0.0f * localScale_[c]);
  }
  m[3] = glm::vec4(at, 1.0f);
  return m;
}

const glm::mat4& Transform::Matrix() const {
  if (fresh_ & kMatrix) return cache_.matrix;
  SettleOwed();  // only a transform with no fresh part can be owed a write
  const Transform* parent = ParentOf(*this);
  cache_.matrix = parent ? parent->Matrix() * LocalMatrix() : LocalMatrix();
  cache_.matrixOnlyMoves = OnlyMoves(cache_.matrix);
  cache_.position = glm::vec3(cache_.matrix[3]);
  NoteFresh(kMatrix | kPosition, parent);
  return cache_.matrix;
}

void Transform::MarkMoved() {
  if (!fresh_) return;  // already stale, and so is everything below
  fresh_ = 0;
  owner_.GetWorld().NoteLayerMove(owner_.Layer());
  if (watched_ && !reported_) {
    reported_ = true;
    owner_.GetWorld().NoteMoved(owner_);
  }
  if (!freshBelow_) return;
  freshBelow_ = false;
  for (size_t i = 0; i < owner_.ChildCount(); ++i) owner_.Child(i)->GetTransform().MarkMoved();
}

void Transform::Watch() {
  watched_ = true;
  Settle();  // so the next move is reported
}

glm::mat4 Transform::WorldMatrix() const { return Matrix(); }

// The last column of the parent's matrix times the local one, summed in the order of that
// product: the same bits as the whole matrix's, without its other three columns.
glm::vec3 Transform::WorkOutPosition() const {
  SettleOwed();
  const glm::vec3 at = localPosition_ + 0.0f;  // as LocalMatrix's offset
  const Transform* parent = ParentOf(*this);
  if (parent) {
    const glm::mat4& m = parent->Matrix();
    cache_.position = glm::vec3(m[0] * at.x + m[1] * at.y + m[2] * at.z + m[3] * 1.0f);
  } else {
    cache_.position = at;
  }
  NoteFresh(kPosition, parent);
  return cache_.position;
}

glm::quat Transform::WorkOutRotation() const {
  SettleOwed();
  const Transform* parent = ParentOf(*this);
  cache_.rotation = parent ? parent->Rotation() * localRotation_ : localRotation_;
  NoteFresh(kRotation, parent);
  return cache_.rotation;
}

glm::vec3 Transform::WorkOutScale() const {
  SettleOwed();
  const Transform* parent = ParentOf(*this);
  cache_.scale = parent ? parent->LossyScale() * localScale_ : localScale_;
  NoteFresh(kScale, parent);
  return cache_.scale;
}

void Transform::SetPosition(glm::vec3 world) {
  SettleOwed();
  Disturb();
  const Transform* parent = ParentOf(*this);
  if (!parent) {
    localPosition_ = world;
  } else {
    const glm::mat4& m = parent->Matrix();
    // Most parents only move (folders of a scene): their inverse takes the offset off, to the same
    // bits as the full inverse, at a fraction of its cost.
    localPosition_ = parent->cache_.matrixOnlyMoves ? world - glm::vec3(m[3])
                                                    : glm::vec3(glm::inverse(m) * glm::vec4(world, 1.0f));
  }
  MarkMoved();
}

void Transform::SetRotation(glm::quat world) {
  SettleOwed();
  Disturb();
  const Transform* parent = ParentOf(*this);
  localRotation_ = glm::normalize(parent ? glm::inverse(parent->Rotation()) * world : world);
  MarkMoved();
}

void Transform::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

glm::quat LookRotation(glm::vec3 direction, glm::vec3 up) {
  const float len = glm::length(direction);
  if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = direction / len;
  glm::vec3 u = glm::normalize(up);
  // GLM builds the side axis from cross(up, direction) and only scales it back to unit length
  // when it is long enough (its square over 1e-5): an up nearly along the direction would give
  // a skewed, non-unit rotation, so another up is taken before that.
  if (glm::length(glm::cross(f, u)) < 1e-2f) u = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
  return glm::quatLookAtRH(f, u);
}

glm::quat EulerDegrees(glm::vec3 degrees) {
  // Yaw, then pitch, then roll, so a pitch never tilts the yaw axis.
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

}  // namespace pc
