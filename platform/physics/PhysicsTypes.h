#pragma once
// Value types of the physics layer: ray-cast hits, force modes, and the checked number
// types that make a negative size, radius or mass a content error (with file and JSON path).
#include <glm/glm.hpp>
#include <string>

#include "platform/core/LimitedFloat.h"
#include "platform/core/Value.h"
#include "platform/render/Bounds.h"  // pc::Bounds, shared with the renderer

namespace pc {

class Collider;
class Entity;
class Rigidbody;

// The closest thing a ray met. The pointers are valid until the scene changes (test a Ref made
// from them if you keep them).
struct RaycastHit {
  Collider* collider = nullptr;
  Entity* entity = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // facing the ray
  float distance = 0.0f;
};

// How Rigidbody::AddForce changes a body's velocity at the next physics step.
enum class ForceMode {
  Force,           // speed change = force × step ÷ mass (the ordinary mode)
  Acceleration,    // speed change = value × step
  Impulse,         // speed change = value ÷ mass
  VelocityChange,  // speed change = value
};

// A size authored as three lengths: none negative.
struct NonNegativeVec3 {
  glm::vec3 value{0.0f};
  constexpr NonNegativeVec3(glm::vec3 v = glm::vec3(0.0f)) : value(v) {}  // NOLINT
  constexpr operator glm::vec3() const { return value; }                   // NOLINT
};

// A float that must be above zero (a mass).
struct PositiveFloat {
  float value = 1.0f;
  constexpr PositiveFloat(float v = 1.0f) : value(v) {}  // NOLINT
  constexpr operator float() const { return value; }    // NOLINT
};

template <>
struct FieldCodec<NonNegativeVec3> {
  static bool Read(const json& j, NonNegativeVec3& out, const ReadContext& ctx);
  static std::string Print(NonNegativeVec3 v) { return FieldCodec<glm::vec3>::Print(v.value); }
};
template <>
struct FieldCodec<PositiveFloat> {
  static bool Read(const json& j, PositiveFloat& out, const ReadContext& ctx);
  static std::string Print(PositiveFloat v) { return FormatFloat(v.value); }
};

}  // namespace pc
