/*
 * Turns authored hook entries into bound calls and runs them. Reading settles each entry's target,
 * component type and operation up front and converts the argument to the kind that operation
 * takes, so firing only has to find the component and invoke. An entry keeps the component's type
 * and not the component itself; InvokeOperation looks up the instance on the target at each call.
 * Run-time listeners are kept apart from the entries and called after them.
 */
#include "platform/core/EventHook.h"

#include "platform/core/Log.h"

namespace pc {

const std::vector<OperationInfo>& EntityOperations() {
  // Built once and not changed afterwards, so the pointers FindEntityOperation returns into it
  // stay valid for the entries that keep them.
  static const std::vector<OperationInfo> ops = {
      {"SetActive", ArgKind::Bool,
       [](void* o, const Arg& a) { static_cast<Entity*>(o)->SetActive(ArgTraits<bool>::From(a)); }},
  };
  return ops;
}

const OperationInfo* FindEntityOperation(std::string_view name) {
  for (const auto& op : EntityOperations())
    if (op.name == name) return &op;
  return nullptr;
}

// The operation receives an untyped pointer: the Entity when type is null, otherwise the Component
// base pointer. Its cast has to start from exactly that type.
void InvokeOperation(Entity& target, const TypeInfo* type, const OperationInfo& op, const Arg& arg) {
  if (!type) {
    op.invoke(&target, arg);
    return;
  }
  if (Component* c = target.FindComponent(*type)) {
    op.invoke(c, arg);
    return;
  }
  log::Warning("{} has no {} component for {}", target.Path(), type->name, op.name);
}

void EventHook::Fire() const {
  // Copies, so a call that rebinds this hook does not disturb the firing.
  const auto entries = entries_;
  // A listener removed during the firing is therefore still called this time, and one added is
  // first called at the next firing.
  const auto listeners = listeners_;
  for (const Entry& e : entries) {
    Entity* target = e.target.Get();
    if (!target) {
      log::Warning("A hook entry calling {} has lost its target", e.op ? e.op->name : "?");
      continue;
    }
    if (e.op) InvokeOperation(*target, e.type, *e.op, e.arg);
  }
  for (const auto& [id, fn] : listeners) fn();
}

int EventHook::AddListener(std::function<void()> fn) {
  listeners_.emplace_back(nextListener_, std::move(fn));
  // Removal leaves the counter alone, so a freed id does not pass to the next listener added.
  return nextListener_++;
}

void EventHook::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

namespace {

// Of the operations sharing a name, the one whose parameter fits the authored "arg" (`arg` is
// nullptr when it is left out): a flag, a whole number (else a number), a number, a text (else
// a reference). A single operation is taken as it is, so its own argument check reports misfits.
const OperationInfo* PickOverload(const std::vector<const OperationInfo*>& ops, const json* arg) {
  if (ops.size() == 1) return ops.front();
  std::vector<ArgKind> wanted;
  if (!arg) wanted = {ArgKind::None};
  else if (arg->is_boolean()) wanted = {ArgKind::Bool};
  else if (arg->is_number_integer()) wanted = {ArgKind::Int, ArgKind::Float};
  else if (arg->is_number()) wanted = {ArgKind::Float};
  else if (arg->is_string()) wanted = {ArgKind::Text, ArgKind::Reference};
  else if (arg->is_null()) wanted = {ArgKind::Reference};
  // Kinds are tried in order of preference, so an authored 3 picks an Int form over a Float form
  // even when the Float form is listed first. An object or array leaves the list empty and matches
  // nothing.
  for (const ArgKind kind : wanted)
    for (const OperationInfo* op : ops)
      if (op->param == kind) return op;
  return nullptr;
}

// Works in stages, and each failure is reported and ends the entry: shape and keys, target,
// operation, argument. The type comes from "component" if given, else from a component named by
// "target", else from a search of the target's components, and stays null for an operation of the
// entity itself.
bool ReadEntry(const json& j, EventHook::Entry& entry, const ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("expected a hook entry {\"target\": ..., \"op\": ...}");
    return false;
  }
  for (const auto& [key, value] : j.items())
    if (key != "target" && key != "component" && key != "op" && key != "arg") {
      ctx.At(key).Error("unknown key in a hook entry");
      return false;
    }
  if (!j.contains("target") || !j.contains("op") || !j["op"].is_string()) {
    ctx.Error("a hook entry needs \"target\" and \"op\"");
    return false;
  }
  bool ok = false;
  Object* o = ReadReference(j["target"], nullptr, ok, ctx.At("target"));
  if (!ok) return false;
  // "/B:Button" names a component: the entry calls on its entity, with that component's type
  // unless "component" says otherwise.
  auto* named = dynamic_cast<Component*>(o);
  Entity* target = named ? &named->GetEntity() : dynamic_cast<Entity*>(o);
  if (!target) {
    ctx.At("target").Error("expected an entity or component reference");
    return false;
  }
  entry.target = target;
  const std::string opName = j["op"].get<std::string>();
  // Null only when the key is left out. An authored null is a value of its own, which PickOverload
  // matches to a reference parameter.
  const json* authoredArg = j.contains("arg") ? &j["arg"] : nullptr;

  if (named && !j.contains("component")) {
    entry.type = named->Type();
    entry.op = entry.type ? entry.type->Operation(opName) : nullptr;
    if (!entry.op) {
      ctx.At("op").Error(fmt::format("{} has no operation \"{}\"", named->TypeName(), opName));
      return false;
    }
  } else if (j.contains("component")) {
    if (!j["component"].is_string()) {
      ctx.At("component").Error("expected a component type name");
      return false;
    }
    entry.type = TypeRegistry::Instance().Find(j["component"].get<std::string>());
    if (!entry.type) {
      ctx.At("component").Error(fmt::format("unknown component type \"{}\"", j["component"].get<std::string>()));
      return false;
    }
    const auto overloads = entry.type->Overloads(opName);
    if (overloads.empty()) {
      ctx.At("op").Error(fmt::format("{} has no operation \"{}\"", entry.type->name, opName));
      return false;
    }
    entry.op = PickOverload(overloads, authoredArg);
  } else {
    // The one component of the target that has this operation, else the entity itself.
    for (const auto& c : target->Components()) {
      // The first component whose type has the operation wins, even if no overload there fits the
      // argument; later components are not tried.
      const TypeInfo* t = c->Type();
      if (t && t->Operation(opName)) {
        entry.type = t;
        entry.op = PickOverload(t->Overloads(opName), authoredArg);
        break;
      }
    }
    if (!entry.type) entry.op = FindEntityOperation(opName);
    // A type without an operation means the name was found but no overload fits. That case passes
    // this test and is reported at "arg" below, not as an unknown operation.
    if (!entry.type && !entry.op) {
      ctx.At("op").Error(fmt::format("no component of \"{}\" has an operation \"{}\"", target->Path(), opName));
      return false;
    }
  }
  if (!entry.op) {
    ctx.At("arg").Error(fmt::format("no form of {} takes {}", opName, authoredArg ? "this argument" : "no argument"));
    return false;
  }
  if (entry.op->param == ArgKind::None) {
    // Only the presence of the key counts, so even "arg": null is refused here.
    if (j.contains("arg")) {
      ctx.At("arg").Error(fmt::format("{} takes no argument", opName));
      return false;
    }
    return true;
  }
  if (!j.contains("arg")) {
    ctx.Error(fmt::format("{} needs an \"arg\"", opName));
    return false;
  }
  return ReadArg(j["arg"], entry.op->param, entry.arg, ctx.At("arg"));
}

}  // namespace

bool FieldCodec<EventHook>::Read(const json& j, EventHook& out, const ReadContext& ctx) {
  if (!j.is_array()) {
    ctx.Error("expected a list of hook entries");
    return false;
  }
  // Entries gather in a local hook, and reading goes on after a bad one so that each faulty entry
  // is reported. Only a list without errors replaces out, and that also drops the listeners out
  // had.
  EventHook hook;
  bool ok = true;
  for (size_t i = 0; i < j.size(); ++i) {
    EventHook::Entry entry;
    if (ReadEntry(j[i], entry, ctx.At(i))) hook.AddEntry(std::move(entry));
    else ok = false;
  }
  if (ok) out = std::move(hook);
  return ok;
}

std::string FieldCodec<EventHook>::Print(const EventHook& h) {
  std::string s;
  for (const auto& e : h.Entries()) {
    if (!s.empty()) s += "; ";
    // A component entry prints its target and then, for example, "GameManager.ShowObjective"; an
    // entity operation has no type prefix. Listeners are not printed.
    s += FormatObject(e.target.Get()) + " " + (e.type ? e.type->name + "." : "") + (e.op ? e.op->name : "?");
    if (!std::holds_alternative<std::monostate>(e.arg)) s += "(" + PrintArg(e.arg) + ")";
  }
  return s.empty() ? "(empty)" : s;
}

}  // namespace pc
