#pragma once
// Value checks for authored UI fields: each answers what is wrong, or an empty text.
#include <string>

namespace pc::ui_checks {

inline auto InUnitRange(std::string name) {
  return [name](float v) { return v >= 0 && v <= 1 ? std::string() : name + " must lie in 0..1"; };
}

inline auto AboveZero(std::string name) {
  return [name](float v) { return v > 0 ? std::string() : name + " must be above 0"; };
}

}  // namespace pc::ui_checks
