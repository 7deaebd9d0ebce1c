#pragma once
// Small readers shared by the animation assets, which read their own nested JSON: every problem
// is a content error at its JSON path, and each reader says whether everything it read was good.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace pc::anim {

// False (with an error) unless `j` is a JSON object; `what` names it, e.g. "a state".
bool ExpectObject(const json& j, std::string_view what, const ReadContext& ctx);
// Reports each key of the object `j` that is not in `known`.
bool CheckKeys(const json& j, std::initializer_list<std::string_view> known, const ReadContext& ctx);
// Points `out` at the list under `key` (nullptr when the key is missing); false when it is no list.
bool FindList(const json& j, std::string_view key, const json*& out, const ReadContext& ctx);

// Reads j[key] into `out` when the key is there; a missing key leaves `out` as it is.
template <class T>
bool ReadOptional(const json& j, std::string_view key, T& out, const ReadContext& ctx) {
  const auto it = j.find(std::string(key));
  return it == j.end() || FieldCodec<T>::Read(*it, out, ctx.At(key));
}

// Sets `out` only when the key is there.
template <class T>
bool ReadOptional(const json& j, std::string_view key, std::optional<T>& out, const ReadContext& ctx) {
  const auto it = j.find(std::string(key));
  if (it == j.end()) return true;
  T value{};
  if (!FieldCodec<T>::Read(*it, value, ctx.At(key))) return false;
  out = value;
  return true;
}

// Reads j[key] into `out`; a missing key is an error.
template <class T>
bool ReadRequired(const json& j, std::string_view key, T& out, const ReadContext& ctx) {
  if (!j.contains(std::string(key))) {
    ctx.Error(fmt::format("missing \"{}\"", key));
    return false;
  }
  return ReadOptional(j, key, out, ctx);
}

}  // namespace pc::anim
