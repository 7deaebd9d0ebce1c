#pragma once
// The reflection table: each component (and data asset) type registers its fields and public
// operations once, in a static Describe function:
//
//   static void Describe(pc::TypeBuilder<LevelTimerManager>& t) {
//     t.Field("levelTimeLimit", &LevelTimerManager::levelTimeLimit);   // authored in scene data
//     t.Private("timeRemaining", &LevelTimerManager::timeRemaining);   // console only
//     t.Op("StartTimer", &LevelTimerManager::StartTimer);
//   }
//   pc::TypeRegistry::Instance().Register<LevelTimerManager>("LevelTimerManager");
//
// Scene loading sets fields and binds hooks through it; the console reads and calls through it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Value.h"

namespace pc {

struct FieldInfo {
  std::string name;
  bool authored = true;  // settable from scene data; private fields are console-only
  std::function<bool(void* object, const json& value, const ReadContext& ctx)> read;
  std::function<std::string(const void* object)> print;
  std::function<Object*(const void* object)> follow;  // reference fields only
  // Worked out from other state when read (console only), so no state of its own.
  bool workedOut = false;
};

struct OperationInfo {
  std::string name;
  ArgKind param = ArgKind::None;
  std::function<void(void* object, const Arg& arg)> invoke;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> createComponent;  // components only
  std::function<std::shared_ptr<Asset>()> createAsset;          // data assets only
  // An asset type with its own file format reads itself; otherwise its fields are read.
  std::function<std::shared_ptr<Asset>(const json&, const ReadContext&)> readAsset;
  std::function<bool(const Component&)> isInstance;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  // Checks a whole component once all its authored fields are read (a non-empty answer is a
  // content error), for rules that tie fields together.
  std::function<std::string(const void* object)> validate;

  const FieldInfo* Field(std::string_view n) const;
  // The first operation named `n`. Several operations may share a name when their arguments
  // differ (ShowInfoPanel(), ShowInfoPanel(bool), ShowInfoPanel(float)).
  const OperationInfo* Operation(std::string_view n) const;
  // The operation named `n` that takes `param`, or nullptr.
  const OperationInfo* Operation(std::string_view n, ArgKind param) const;
  // Every operation named `n`, in registration order.
  std::vector<const OperationInfo*> Overloads(std::string_view n) const;
  bool IsInstance(const Component& c) const { return isInstance && isInstance(c); }
};

class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  template <class T>
  TypeInfo& Register(std::string name);
  template <class T>
  TypeInfo& RegisterAsset(std::string name);

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo* Of() const { return Find(std::type_index(typeid(T))); }
  const TypeInfo* FindFor(const Component& c) const { return Find(std::type_index(typeid(c))); }
  std::vector<const TypeInfo*> All() const;

 private:
  TypeInfo& Add(std::string name, std::type_index type);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F>
  TypeBuilder& Field(std::string name, F T::*member) {
    info_.fields.push_back(MakeField(std::move(name), member, true));
    return *this;
  }
  // A field whose authored value must also pass `check`, which returns what is wrong with it (an
  // empty text when it is fine). A refused value is a content error and leaves the field as it was.
  template <class F, class Check>
    requires std::is_invocable_r_v<std::string, const Check&, const F&>
  TypeBuilder& Field(std::string name, F T::*member, Check check) {
    FieldInfo f = MakeField(std::move(name), member, true);
    f.read = [member, check](void* o, const json& j, const ReadContext& ctx) {
      F value = static_cast<T*>(o)->*member;
      if (!FieldCodec<F>::Read(j, value, ctx)) return false;
      if (const std::string problem = check(std::as_const(value)); !problem.empty()) {
        ctx.Error(problem);
        return false;
      }
      static_cast<T*>(o)->*member = std::move(value);
      return true;
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // An authored field that `check` vets after each read: a non-empty answer is a content error
  // at this field, which then keeps its previous value.
  template <class F>
  TypeBuilder& Field(std::string name, F T::*member, std::function<std::string(const T&)> check) {
    FieldInfo f = MakeField(std::move(name), member, true);
    f.read = [member, check = std::move(check)](void* o, const json& j, const ReadContext& ctx) {
      T& object = *static_cast<T*>(o);
      F previous = object.*member;
      if (!FieldCodec<F>::Read(j, object.*member, ctx)) return false;
      const std::string problem = check(object);
      if (problem.empty()) return true;
      object.*member = std::move(previous);
      ctx.Error(problem);
      return false;
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // A rule over several fields, checked after all of them are read from scene data.
  TypeBuilder& Validate(std::function<std::string(const T&)> check) {
    info_.validate = [check = std::move(check)](const void* o) { return check(*static_cast<const T*>(o)); };
    return *this;
  }
  template <class F>
  TypeBuilder& Private(std::string name, F T::*member) {
    info_.fields.push_back(MakeField(std::move(name), member, false));
    return *this;
  }
  // A console-only value that `getter` works out when it is read; it cannot be set.
  template <class R>
  TypeBuilder& Private(std::string name, R (T::*getter)() const) {
    FieldInfo f;
    f.name = std::move(name);
    f.authored = false;
    f.workedOut = true;
    f.read = [](void*, const json&, const ReadContext& ctx) {
      ctx.Error("worked out when read, not set");
      return false;
    };
    f.print = [getter](const void* o) { return FieldCodec<R>::Print((static_cast<const T*>(o)->*getter)()); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // An enumeration field authored by name (or by its number).
  template <class E>
  TypeBuilder& Enum(std::string name, E T::*member, std::vector<std::string> names, bool authored = true) {
    FieldInfo f;
    f.name = std::move(name);
    f.authored = authored;
    f.read = [member, names](void* o, const json& j, const ReadContext& ctx) {
      if (j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<uint64_t>() < names.size()) {
        static_cast<T*>(o)->*member = static_cast<E>(j.get<int>());
        return true;
      }
      if (j.is_string())
        for (size_t i = 0; i < names.size(); ++i)
          if (names[i] == j.get<std::string>()) {
            static_cast<T*>(o)->*member = static_cast<E>(i);
            return true;
          }
      ctx.Error("expected one of: " + fmt::format("{}", fmt::join(names, ", ")));
      return false;
    };
    f.print = [member, names](const void* o) {
      const auto v = static_cast<size_t>(static_cast<const T*>(o)->*member);
      return v < names.size() ? names[v] : std::to_string(v);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  TypeBuilder& Op(std::string name, void (T::*fn)()) {
    info_.operations.push_back({std::move(name), ArgKind::None, [fn](void* o, const Arg&) { (static_cast<T*>(o)->*fn)(); }});
    return *this;
  }
  template <class A>
  TypeBuilder& Op(std::string name, void (T::*fn)(A)) {
    using P = std::remove_cvref_t<A>;
    info_.operations.push_back({std::move(name), ArgTraits<P>::kind, [fn](void* o, const Arg& a) {
                                  (static_cast<T*>(o)->*fn)(ArgTraits<P>::From(a));
                                }});
    return *this;
  }
  // Takes over the fields and operations of an already registered base type.
  template <class Base>
  TypeBuilder& Inherit() {
    static_assert(std::is_base_of_v<Base, T>);
    if (const TypeInfo* base = TypeRegistry::Instance().Of<Base>()) {
      info_.fields.insert(info_.fields.begin(), base->fields.begin(), base->fields.end());
      info_.operations.insert(info_.operations.begin(), base->operations.begin(), base->operations.end());
    }
    return *this;
  }

 private:
  template <class F>
  static FieldInfo MakeField(std::string name, F T::*member, bool authored) {
    FieldInfo f;
    f.name = std::move(name);
    f.authored = authored;
    f.read = [member](void* o, const json& j, const ReadContext& ctx) {
      return FieldCodec<F>::Read(j, static_cast<T*>(o)->*member, ctx);
    };
    f.print = [member](const void* o) { return FieldCodec<F>::Print(static_cast<const T*>(o)->*member); };
    if constexpr (requires(const F& v) { FieldCodec<F>::Follow(v); })
      f.follow = [member](const void* o) { return FieldCodec<F>::Follow(static_cast<const T*>(o)->*member); };
    return f;
  }
  TypeInfo& info_;
};

template <class T>
TypeInfo& TypeRegistry::Register(std::string name) {
  static_assert(std::is_base_of_v<Component, T>);
  TypeInfo& info = Add(std::move(name), typeid(T));
  info.isInstance = [](const Component& c) { return ComponentCast<T>(&c) != nullptr; };
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    info.createComponent = [] { return std::make_unique<T>(); };
  info.fields.clear();
  info.operations.clear();
  if constexpr (requires(TypeBuilder<T>& b) { T::Describe(b); }) {
    TypeBuilder<T> builder(info);
    T::Describe(builder);
  }
  return info;
}

template <class T>
TypeInfo& TypeRegistry::RegisterAsset(std::string name) {
  static_assert(std::is_base_of_v<Asset, T>);
  TypeInfo& info = Add(std::move(name), typeid(T));
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    info.createAsset = [] { return std::make_shared<T>(); };
  info.fields.clear();
  if constexpr (requires(TypeBuilder<T>& b) { T::Describe(b); }) {
    TypeBuilder<T> builder(info);
    T::Describe(builder);
  }
  if constexpr (requires(const json& j, const ReadContext& c) { T::ReadAsset(j, c); })
    info.readAsset = [](const json& j, const ReadContext& c) -> std::shared_ptr<Asset> { return T::ReadAsset(j, c); };
  return info;
}

template <class T>
bool FieldCodec<Ref<T>>::Read(const json& j, Ref<T>& out, const ReadContext& ctx) {
  if (j.is_null()) {
    out.Reset();
    return true;
  }
  bool ok = false;
  const TypeInfo* wanted = nullptr;
  if constexpr (std::is_base_of_v<Component, T>) wanted = TypeRegistry::Instance().Of<T>();
  Object* o = ReadReference(j, wanted, ok, ctx);
  if (!ok) return false;
  if constexpr (std::is_same_v<T, Entity>) {
    out = dynamic_cast<Entity*>(o);
  } else if constexpr (std::is_same_v<T, Object>) {
    out = o;
  } else {
    T* t = dynamic_cast<T*>(o);
    if (!t)
      if (auto* e = dynamic_cast<Entity*>(o)) t = e->GetComponent<T>();
    if (!t) {
      ctx.Error(fmt::format("\"{}\" has no component of the type this field needs", j.get<std::string>()));
      return false;
    }
    out = t;
  }
  return true;
}

// Registers the runtime's own component types (called once by whoever builds a world).
void RegisterCoreTypes();

}  // namespace pc
