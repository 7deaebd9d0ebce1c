/*
 * Turns JSON into typed values and typed values into short text. A reader checks the JSON kind
 * and, on a mismatch, reports through its ReadContext and returns false, leaving the caller to
 * decide whether to go on. Contexts form a chain of pointers up to the one holding the starting
 * path, and the full path is put together only when an error is recorded or a context is kept.
 * References climb the same chain to find a resolver, and ReadArg picks the reader for an
 * operation argument by its kind.
 */
#include "platform/core/Value.h"

#include <charconv>
#include <iterator>

#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace pc {

void ReadContext::Error(std::string_view message) const {
  // Leaving `errors` null makes a failed read silent and spares building the path.
  if (!errors) return;
  const std::string at = Path();
  errors->push_back(fmt::format("{}: {}: {}", file.empty() ? "<data>" : file, at.empty() ? "/" : at, message));
}

ReadContext ReadContext::At(std::string_view key) const {
  // `path` and `resolveEntity` stay empty in the new context: Path() and Resolve() reach them
  // through parent_, which saves copying a string and a std::function at each step.
  ReadContext c;
  c.file = file;
  c.world = world;
  c.content = content;
  c.errors = errors;
  c.parent_ = this;
  c.key_ = key;
  return c;
}

ReadContext ReadContext::At(size_t index) const {
  ReadContext c = At(std::string_view());
  c.index_ = index;
  // Tells index 0 from an empty key, so that AppendStep writes "/0" and not a bare "/".
  c.indexed_ = true;
  return c;
}

std::string ReadContext::Path() const {
  // Spelled out from the top in one string: the steps are gathered first, nearest last.
  const ReadContext* steps[32];
  size_t count = 0;
  const ReadContext* top = this;
  for (; top->parent_; top = top->parent_) {
    // With 40 steps, 32 are gathered here and the recursion on `top` spells out the other 8, its
    // own step included; the gathered ones then follow, outermost first.
    if (count == std::size(steps)) {  // deeper than any content file: the long way
      std::string out = top->Path();
      for (size_t i = count; i-- > 0;) steps[i]->AppendStep(out);
      return out;
    }
    steps[count++] = top;
  }
  std::string out;
  out.reserve(top->path.size() + count * 12);
  out = top->path;
  for (size_t i = count; i-- > 0;) steps[i]->AppendStep(out);
  return out;
}

void ReadContext::AppendStep(std::string& out) const {
  out += '/';
  if (indexed_) {
    // A 64-bit index has at most 20 digits, so to_chars cannot run out of room; it writes no
    // terminator, hence the append up to `end`.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, index_).ptr;
    out.append(digits, end);
  } else {
    out += key_;
  }
}

ReadContext ReadContext::Kept() const {
  ReadContext c;
  c.file = file;
  c.path = Path();
  c.world = world;
  c.content = content;
  // parent_ stays null in the copy, so the nearest resolver has to be copied into it. `file`,
  // `world`, `content` and `errors` still refer to things owned elsewhere, which must outlive the
  // kept context.
  for (const ReadContext* at = this; at; at = at->parent_)
    if (at->resolveEntity) {
      c.resolveEntity = at->resolveEntity;
      break;
    }
  c.errors = errors;
  return c;
}

Entity* ReadContext::Resolve(std::string_view entityPath) const {
  // The nearest resolver has the last word: when it finds nothing, those further out are not
  // asked.
  for (const ReadContext* at = this; at; at = at->parent_)
    if (at->resolveEntity) return at->resolveEntity(entityPath);
  return nullptr;
}

std::string FormatFloat(float v) {
  if (v == 0.0f) return "0";  // no "-0"
  // Large and tiny values switch to exponents: 1234567 prints as 1.23457e+06.
  return fmt::format("{:.6g}", v);
}

std::string FormatObject(const Object* object) {
  if (!object) return "none";
  if (auto* e = dynamic_cast<const Entity*>(object)) return e->Path();
  // A component prints as its entity's path without its type, so two components of one entity look
  // the same.
  if (auto* c = dynamic_cast<const Component*>(object)) return c->GetEntity().Path();
  return "none";
}

bool FieldCodec<bool>::Read(const json& j, bool& out, const ReadContext& ctx) {
  if (!j.is_boolean()) {
    ctx.Error("expected true or false");
    return false;
  }
  out = j.get<bool>();
  return true;
}

bool FieldCodec<int32_t>::Read(const json& j, int32_t& out, const ReadContext& ctx) {
  // A number written with a fraction is refused, even 3.0.
  if (!j.is_number_integer()) {
    ctx.Error("expected a whole number");
    return false;
  }
  // Read through 64 bits so that 3000000000 is reported as out of range instead of wrapping to a
  // negative number.
  const auto v = j.get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) {
    ctx.Error("number out of range");
    return false;
  }
  out = static_cast<int32_t>(v);
  return true;
}

bool FieldCodec<float>::Read(const json& j, float& out, const ReadContext& ctx) {
  if (!j.is_number()) {
    ctx.Error("expected a number");
    return false;
  }
  out = j.get<float>();
  return true;
}

bool FieldCodec<std::string>::Read(const json& j, std::string& out, const ReadContext& ctx) {
  if (!j.is_string()) {
    ctx.Error("expected a text");
    return false;
  }
  out = j.get<std::string>();
  return true;
}

namespace {
// `out` needs room for `max` floats. Entries past the end of a shorter list keep what the caller
// put there, and a bad element leaves the earlier ones already written, so callers pass a local
// array and copy it on success.
bool ReadFloats(const json& j, float* out, size_t min, size_t max, const ReadContext& ctx, const char* what) {
  if (!j.is_array() || j.size() < min || j.size() > max) {
    ctx.Error(fmt::format("expected {}", what));
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) {
      ctx.At(i).Error("expected a number");
      return false;
    }
    out[i] = j[i].get<float>();
  }
  return true;
}
}  // namespace

bool FieldCodec<glm::vec2>::Read(const json& j, glm::vec2& out, const ReadContext& ctx) {
  float v[2];
  if (!ReadFloats(j, v, 2, 2, ctx, "[x, y]")) return false;
  out = {v[0], v[1]};
  return true;
}
std::string FieldCodec<glm::vec2>::Print(glm::vec2 v) { return fmt::format("({}, {})", FormatFloat(v.x), FormatFloat(v.y)); }

bool FieldCodec<glm::vec3>::Read(const json& j, glm::vec3& out, const ReadContext& ctx) {
  float v[3];
  if (!ReadFloats(j, v, 3, 3, ctx, "[x, y, z]")) return false;
  out = {v[0], v[1], v[2]};
  return true;
}
std::string FieldCodec<glm::vec3>::Print(glm::vec3 v) {
  return fmt::format("({}, {}, {})", FormatFloat(v.x), FormatFloat(v.y), FormatFloat(v.z));
}

bool FieldCodec<glm::vec4>::Read(const json& j, glm::vec4& out, const ReadContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // Checking length and digits first means std::stoi below cannot throw.
    const bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                     s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!hex) {
      ctx.Error("expected a colour as \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)]");
      return false;
    }
    // "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with alpha 1 as it has no fourth
    // pair.
    auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
    out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    return true;
  }
  // The last 1 is the alpha that remains when only three numbers are given.
  float v[4] = {0, 0, 0, 1};
  if (!ReadFloats(j, v, 3, 4, ctx, "a colour as [r, g, b] or [r, g, b, a]")) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}
std::string FieldCodec<glm::vec4>::Print(glm::vec4 v) {
  return fmt::format("({}, {}, {}, {})", FormatFloat(v.x), FormatFloat(v.y), FormatFloat(v.z), FormatFloat(v.w));
}

bool FieldCodec<glm::quat>::Read(const json& j, glm::quat& out, const ReadContext& ctx) {
  float v[3];
  if (!ReadFloats(j, v, 3, 3, ctx, "Euler angles in degrees [x, y, z]")) return false;
  out = EulerDegrees({v[0], v[1], v[2]});
  return true;
}
// Prints the quaternion as w, x, y, z, not the authored angles: [0, 90, 0] comes out as (0.707107,
// 0, 0.707107, 0).
std::string FieldCodec<glm::quat>::Print(glm::quat q) {
  return fmt::format("({}, {}, {}, {})", FormatFloat(q.w), FormatFloat(q.x), FormatFloat(q.y), FormatFloat(q.z));
}

bool FieldCodec<LayerMask>::Read(const json& j, LayerMask& out, const ReadContext& ctx) {
  if (j.is_number_unsigned() || j.is_number_integer()) {
    // The low 32 bits are taken as they are, so -1 selects all layers.
    out.bits = static_cast<uint32_t>(j.get<int64_t>());
    return true;
  }
  auto one = [&](const json& name, const ReadContext& at) -> bool {
    const int layer = name.is_string() ? layers::Find(name.get<std::string>()) : -1;
    if (layer < 0) {
      at.Error(name.is_string() ? fmt::format("unknown layer \"{}\"", name.get<std::string>()) : "expected a layer name");
      return false;
    }
    out.bits |= 1u << layer;
    return true;
  };
  // Names are OR-ed in one by one, so the mask has to start empty; an empty list is valid and
  // selects no layer.
  out.bits = 0;
  if (j.is_string()) return one(j, ctx);
  if (!j.is_array()) {
    ctx.Error("expected a layer name or a list of layer names");
    return false;
  }
  bool ok = true;
  // one() stands before `&& ok` so that it still runs after a failure and each bad name gets its
  // own error.
  for (size_t i = 0; i < j.size(); ++i) ok = one(j[i], ctx.At(i)) && ok;
  return ok;
}

Object* ReadReference(const json& j, const TypeInfo* wanted, bool& ok, const ReadContext& ctx) {
  // Stays false on each error path, and a null JSON value counts as an error here: callers that
  // allow "none" must handle it first.
  ok = false;
  if (!j.is_string()) {
    ctx.Error("expected a reference: an entity path such as \"/Canvas/Panel\" (or \"/Canvas/Panel:Type\")");
    return nullptr;
  }
  std::string text = j.get<std::string>();
  std::string typeName;
  // "/Canvas/Panel:Type" splits at the last colon into the path "/Canvas/Panel" and the type
  // "Type", which then takes the place of `wanted`.
  if (const size_t colon = text.rfind(':'); colon != std::string::npos) {
    typeName = text.substr(colon + 1);
    text.resize(colon);
  }
  Entity* e = ctx.Resolve(text);
  if (!e) {
    ctx.Error(fmt::format("reference \"{}\" does not resolve to an entity", j.get<std::string>()));
    return nullptr;
  }
  const TypeInfo* type = wanted;
  if (!typeName.empty()) {
    type = TypeRegistry::Instance().Find(typeName);
    if (!type) {
      ctx.Error(fmt::format("unknown component type \"{}\"", typeName));
      return nullptr;
    }
  }
  // With no type asked for, or one without an instance test, the entity itself is the answer.
  if (!type || !type->isInstance) {
    ok = true;
    return e;
  }
  if (Component* c = e->FindComponent(*type)) {
    ok = true;
    return c;
  }
  ctx.Error(fmt::format("\"{}\" has no {} component", text, type->name));
  return nullptr;
}

Entity* ArgEntity(const Arg& a) {
  // Arguments of another kind and empty references both end as nullptr.
  if (!std::holds_alternative<Ref<Object>>(a)) return nullptr;
  Object* o = std::get<Ref<Object>>(a).Get();
  if (auto* e = dynamic_cast<Entity*>(o)) return e;
  if (auto* c = dynamic_cast<Component*>(o)) return &c->GetEntity();
  return nullptr;
}

// Values are read into locals first, so `out` is unchanged when reading fails.
bool ReadArg(const json& j, ArgKind kind, Arg& out, const ReadContext& ctx) {
  switch (kind) {
    case ArgKind::None:
      out = std::monostate{};
      return true;
    case ArgKind::Bool: {
      bool v = false;
      if (!FieldCodec<bool>::Read(j, v, ctx)) return false;
      out = v;
      return true;
    }
    case ArgKind::Int: {
      int32_t v = 0;
      if (!FieldCodec<int32_t>::Read(j, v, ctx)) return false;
      out = v;
      return true;
    }
    case ArgKind::Float: {
      float v = 0;
      if (!FieldCodec<float>::Read(j, v, ctx)) return false;
      out = v;
      return true;
    }
    case ArgKind::Text: {
      std::string v;
      if (!FieldCodec<std::string>::Read(j, v, ctx)) return false;
      out = std::move(v);
      return true;
    }
    case ArgKind::Reference: {
      if (j.is_null()) {
        out = Ref<Object>();
        return true;
      }
      bool ok = false;
      // No wanted type: the result is an entity unless the text names a component type.
      Object* o = ReadReference(j, nullptr, ok, ctx);
      if (!ok) return false;
      out = Ref<Object>(o);
      return true;
    }
  }
  return false;
}

std::string PrintArg(const Arg& a) {
  // std::visit needs a match for each alternative of Arg, so a type added there needs an overload
  // here.
  struct V {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int32_t i) const { return std::to_string(i); }
    std::string operator()(float f) const { return FormatFloat(f); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const Ref<Object>& r) const { return FormatObject(r.Get()); }
  };
  return std::visit(V{}, a);
}

}  // namespace pc
