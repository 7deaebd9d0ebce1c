/*
 * Decides whether an authored key name is accepted and words the error when it is not. Single
 * characters, function keys and the named table are tested in turn; matching is exact, so "w" and
 * "escape" fail.
 */
#include "platform/fpskit/KeyNames.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace pc {

namespace {
// Keep the size equal to the number of names: a larger one would leave empty entries at the end,
// and an empty name would then pass as a key. The error text lists this table too.
constexpr std::array<std::string_view, 27> kNamedKeys = {
    "Up",        "Down",      "Left",     "Right",     "Space",     "Escape",      "Return",
    "Tab",       "Backspace", "Backquote", "LeftShift", "RightShift", "LeftCtrl",  "RightCtrl",
    "MouseLeft", "MouseRight", "MouseMiddle", "PadA",   "PadB",      "PadX",        "PadY",
    "PadStart",  "PadBack",   "PadLeftShoulder", "PadRightShoulder", "PadLeftStick", "PadRightStick"};

bool IsFunctionKey(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return false;
  if (!std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  // Without this, "F01" would be read as 1 and pass the range test.
  if (name[1] == '0') return false;
  // "F12" gives 1 * 10 + 2 = 12 and passes; "F13" gives 13 and fails.
  const int number = name.size() == 2 ? name[1] - '0' : (name[1] - '0') * 10 + (name[2] - '0');
  return number >= 1 && number <= 12;
}
}  // namespace

bool IsKeyName(std::string_view name) {
  if (name.size() == 1) return (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9');
  return IsFunctionKey(name) || std::find(kNamedKeys.begin(), kNamedKeys.end(), name) != kNamedKeys.end();
}

std::string CheckKeyName(const std::string& name) {
  if (IsKeyName(name)) return {};
  return fmt::format("unknown key \"{}\" (keys: A..Z, 0..9, F1..F12, {})", name, fmt::join(kNamedKeys, ", "));
}

std::string CheckKeyNames(const std::vector<std::string>& names) {
  // Stops at the first bad name, so a list with two mistakes reports them one at a time. An empty
  // list passes.
  for (const std::string& name : names)
    if (std::string problem = CheckKeyName(name); !problem.empty()) return problem;
  return {};
}

}  // namespace pc
