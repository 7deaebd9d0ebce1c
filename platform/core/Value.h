#pragma once
// How authored values are read from scene data and printed for the console. A field or
// operation parameter of type T is read by FieldCodec<T>; platform layers add codecs for their
// own types by specialising it.
#include <fmt/format.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Layers.h"
#include "platform/core/Object.h"

namespace pc {

using json = nlohmann::json;
using Color = glm::vec4;

class ContentLibrary;
class World;
struct TypeInfo;

// Where a value comes from (file and JSON path, for error messages) and how names resolve.
// Reading goes one key or index further in at every step, and most steps never report an
// error, so a step refers to the context it came from instead of copying its path.
struct ReadContext {
  std::string_view file;  // the file read, which outlives the context
  std::string path;       // where this context starts in the file ("" for the top)
  World* world = nullptr;
  const ContentLibrary* content = nullptr;
  std::function<Entity*(std::string_view path)> resolveEntity;  // scene or template paths
  std::vector<std::string>* errors = nullptr;

  void Error(std::string_view message) const;
  // The context one key or index further in. It refers to this context and to `key`, which must
  // outlive it (as they do while a value is read): Kept() makes one that may be stored.
  ReadContext At(std::string_view key) const;
  ReadContext At(size_t index) const;
  // "/entities/2/components/0": where in the file this context is.
  std::string Path() const;
  // The same context on its own, with its whole path and its resolver, to keep after the
  // contexts it came from are gone.
  ReadContext Kept() const;
  // The entity at a scene or template path, by the nearest resolver (nullptr: none there).
  Entity* Resolve(std::string_view entityPath) const;

 private:
  void AppendStep(std::string& out) const;  // "/key" or "/index"
  const ReadContext* parent_ = nullptr;
  std::string_view key_;
  size_t index_ = 0;
  bool indexed_ = false;
};

// Text forms used by the console and the log.
std::string FormatFloat(float v);  // up to 6 significant digits: 0.35, 240
std::string FormatObject(const Object* object);  // entity path, or "none"

// An authored asset (template, data record, material, clip...). Read-only once loaded.
class Asset {
 public:
  virtual ~Asset() = default;
  std::string name;
};

template <class T, class Enable = void>
struct FieldCodec;  // static bool Read(const json&, T&, const ReadContext&); static std::string Print(const T&);

template <>
struct FieldCodec<bool> {
  static bool Read(const json& j, bool& out, const ReadContext& ctx);
  static std::string Print(bool v) { return v ? "true" : "false"; }
};
template <>
struct FieldCodec<int32_t> {
  static bool Read(const json& j, int32_t& out, const ReadContext& ctx);
  static std::string Print(int32_t v) { return std::to_string(v); }
};
template <>
struct FieldCodec<float> {
  static bool Read(const json& j, float& out, const ReadContext& ctx);
  static std::string Print(float v) { return FormatFloat(v); }
};
template <>
struct FieldCodec<std::string> {
  static bool Read(const json& j, std::string& out, const ReadContext& ctx);
  static std::string Print(const std::string& v) { return v; }
};
template <>
struct FieldCodec<glm::vec2> {
  static bool Read(const json& j, glm::vec2& out, const ReadContext& ctx);
  static std::string Print(glm::vec2 v);
};
template <>
struct FieldCodec<glm::vec3> {
  static bool Read(const json& j, glm::vec3& out, const ReadContext& ctx);
  static std::string Print(glm::vec3 v);
};
// Colours: [r, g, b], [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<glm::vec4> {
  static bool Read(const json& j, glm::vec4& out, const ReadContext& ctx);
  static std::string Print(glm::vec4 v);
};
// Rotations are authored as Euler angles in degrees.
template <>
struct FieldCodec<glm::quat> {
  static bool Read(const json& j, glm::quat& out, const ReadContext& ctx);
  static std::string Print(glm::quat v);
};
// A layer mask: a layer name, a list of names, or the bits as a number.
template <>
struct FieldCodec<LayerMask> {
  static bool Read(const json& j, LayerMask& out, const ReadContext& ctx);
  static std::string Print(LayerMask v) { return std::to_string(v.bits); }
};

// Reads a reference text ("/Path/To/Entity" or "/Path:Type") to an entity or a component.
Object* ReadReference(const json& j, const TypeInfo* wanted, bool& ok, const ReadContext& ctx);

// References to entities and components: a path string, or null for none.
template <class T>
struct FieldCodec<Ref<T>> {
  static bool Read(const json& j, Ref<T>& out, const ReadContext& ctx);
  static std::string Print(const Ref<T>& v) { return FormatObject(v.Get()); }
  static Object* Follow(const Ref<T>& v) { return v.Get(); }
};

// Assets by name.
const Asset* FindAssetByName(const ReadContext& ctx, std::string_view name, const std::type_info& type,
                             std::shared_ptr<const Asset>& out);

template <class T>
struct FieldCodec<std::shared_ptr<const T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static bool Read(const json& j, std::shared_ptr<const T>& out, const ReadContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    if (!j.is_string()) {
      ctx.Error("expected the name of an asset");
      return false;
    }
    std::shared_ptr<const Asset> found;
    FindAssetByName(ctx, j.get<std::string>(), typeid(T), found);
    out = std::dynamic_pointer_cast<const T>(found);
    if (!out) {
      ctx.Error(fmt::format("no asset named \"{}\" of the right kind", j.get<std::string>()));
      return false;
    }
    return true;
  }
  static std::string Print(const std::shared_ptr<const T>& v) { return v ? v->name : "none"; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Read(const json& j, std::vector<T>& out, const ReadContext& ctx) {
    if (!j.is_array()) {
      ctx.Error("expected a list");
      return false;
    }
    std::vector<T> items(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) ok = FieldCodec<T>::Read(j[i], items[i], ctx.At(i)) && ok;
    if (ok) out = std::move(items);
    return ok;
  }
  static std::string Print(const std::vector<T>& v) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + FieldCodec<T>::Print(v[i]);
    return s + "]";
  }
};

// ---- operation arguments (hooks and the console)

enum class ArgKind { None, Bool, Int, Float, Text, Reference };
using Arg = std::variant<std::monostate, bool, int32_t, float, std::string, Ref<Object>>;

template <class P, class Enable = void>
struct ArgTraits;

template <>
struct ArgTraits<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static bool From(const Arg& a) { return std::holds_alternative<bool>(a) && std::get<bool>(a); }
};
template <>
struct ArgTraits<int32_t> {
  static constexpr ArgKind kind = ArgKind::Int;
  static int32_t From(const Arg& a) { return std::holds_alternative<int32_t>(a) ? std::get<int32_t>(a) : 0; }
};
template <>
struct ArgTraits<float> {
  static constexpr ArgKind kind = ArgKind::Float;
  static float From(const Arg& a) {
    if (std::holds_alternative<float>(a)) return std::get<float>(a);
    return std::holds_alternative<int32_t>(a) ? static_cast<float>(std::get<int32_t>(a)) : 0.0f;
  }
};
template <>
struct ArgTraits<std::string> {
  static constexpr ArgKind kind = ArgKind::Text;
  static std::string From(const Arg& a) { return std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : ""; }
};

Entity* ArgEntity(const Arg& a);

template <>
struct ArgTraits<Entity*> {
  static constexpr ArgKind kind = ArgKind::Reference;
  static Entity* From(const Arg& a) { return ArgEntity(a); }
};
template <>
struct ArgTraits<Transform*> {
  static constexpr ArgKind kind = ArgKind::Reference;
  static Transform* From(const Arg& a) {
    Entity* e = ArgEntity(a);
    return e ? &e->GetTransform() : nullptr;
  }
};
template <class T>
struct ArgTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr ArgKind kind = ArgKind::Reference;
  static T* From(const Arg& a) {
    if (!std::holds_alternative<Ref<Object>>(a)) return nullptr;
    Object* o = std::get<Ref<Object>>(a).Get();
    if (auto* t = dynamic_cast<T*>(o)) return t;
    if (auto* e = dynamic_cast<Entity*>(o)) return e->GetComponent<T>();
    return nullptr;
  }
};

// Reads a fixed hook argument from scene data, or a console argument from text.
bool ReadArg(const json& j, ArgKind kind, Arg& out, const ReadContext& ctx);
std::string PrintArg(const Arg& a);

}  // namespace pc
