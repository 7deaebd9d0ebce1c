#pragma once
// Checks for authored render values, for TypeBuilder::Field(name, member, check): each returns
// what is wrong with a value, or an empty text when it is fine. NaN fails every check.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Value.h"

namespace pc::checks {

inline std::string NotNegative(float v) {
  return v >= 0.0f ? std::string() : fmt::format("must not be negative (got {})", FormatFloat(v));
}

inline std::string NotNegative3(const glm::vec3& v) {
  return v.x >= 0.0f && v.y >= 0.0f && v.z >= 0.0f
             ? std::string()
             : fmt::format("no side may be negative (got {})", FieldCodec<glm::vec3>::Print(v));
}

inline std::string Finite(float v) {
  return std::isfinite(v) ? std::string() : std::string("must be a finite number");
}

inline std::string Positive(float v) {
  return v > 0.0f ? std::string() : fmt::format("must be greater than 0 (got {})", FormatFloat(v));
}

// Strictly between `low` and `high`.
inline auto Between(float low, float high) {
  return [low, high](float v) {
    return v > low && v < high ? std::string()
                               : fmt::format("must lie between {} and {} (got {})", FormatFloat(low),
                                             FormatFloat(high), FormatFloat(v));
  };
}

// Within [low, high], both ends included.
inline auto Within(float low, float high) {
  return [low, high](float v) {
    return v >= low && v <= high ? std::string()
                                 : fmt::format("must be from {} to {} (got {})", FormatFloat(low), FormatFloat(high),
                                               FormatFloat(v));
  };
}

// Within [low, high], both ends included.
inline auto InRange(int32_t low, int32_t high) {
  return [low, high](int32_t v) {
    return v >= low && v <= high ? std::string() : fmt::format("must be from {} to {} (got {})", low, high, v);
  };
}

// One of `names` (which must outlive the check); `what` names the kind of value in the error.
inline auto OneOf(const std::vector<std::string>& names, const char* what) {
  return [&names, what](const std::string& v) {
    for (const std::string& n : names)
      if (n == v) return std::string();
    return fmt::format("unknown {} \"{}\" (known: {})", what, v, fmt::join(names, ", "));
  };
}

}  // namespace pc::checks
