/*
 * Checks the shape of nested JSON before its values are read, putting problems in the ReadContext
 * and answering with a bool.
 */
#include "platform/animation/AssetReading.h"

#include <algorithm>

namespace pc::anim {

bool ExpectObject(const json& j, std::string_view what, const ReadContext& ctx) {
  if (j.is_object()) return true;
  ctx.Error(fmt::format("expected {} as a JSON object", what));
  return false;
}

bool CheckKeys(const json& j, std::initializer_list<std::string_view> known, const ReadContext& ctx) {
  bool ok = true;
  for (const auto& [key, value] : j.items()) {
    // A bad key does not end the loop, so one pass reports all unknown keys.
    if (std::find(known.begin(), known.end(), key) != known.end()) continue;
    ctx.At(key).Error(fmt::format("unknown key \"{}\"", key));
    ok = false;
  }
  return ok;
}

bool FindList(const json& j, std::string_view key, const json*& out, const ReadContext& ctx) {
  // Cleared first, so a failed or empty lookup leaves no stale list behind.
  out = nullptr;
  const auto it = j.find(std::string(key));
  if (it == j.end()) return true;
  if (!it->is_array()) {
    ctx.At(key).Error("expected a list");
    return false;
  }
  out = &*it;
  return true;
}

}  // namespace pc::anim
