/*
 * Turns a line of text into a call of a named handler: Execute splits off the first word, looks it
 * up among the registered commands and hands over the rest, and the handler appends its answer to
 * the output. Commands that take a reference go through Resolve, which finds the entity or
 * component, and `call` then reads its argument with ParseArg or PickOverload. Failures travel as
 * a false result plus an error line. Handlers get the console itself, so they can reach the world,
 * the host and other commands.
 */
#include "platform/console/Console.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/console/StateHash.h"
#include "platform/core/EntityPath.h"
#include "platform/core/EventHook.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/store/SettingsStore.h"

namespace pc {

namespace {

// The whole text has to be the number: "12" passes, while "12x", "+12", " 12" and "3000000000"
// (beyond 32 bits) fail. Callers trim first.
bool ParseInt(std::string_view s, int32_t& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

bool ParseFloat(std::string_view s, float& out) {
  if (s.empty()) return false;
  // strtof needs a terminating zero, which a string_view does not promise.
  const std::string copy(s);
  char* end = nullptr;
  out = std::strtof(copy.c_str(), &end);
  // An overflow such as "1e99" comes back as infinity, and the words "inf" and "nan" parse too;
  // isfinite turns them away.
  return end == copy.c_str() + copy.size() && std::isfinite(out);
}

// The fields every entity shows to `get`.
bool EntityField(const Entity& e, std::string_view field, std::string& out) {
  const Transform& t = e.GetTransform();
  if (field == "name") out = e.Name();
  else if (field == "tag") out = e.Tag();
  else if (field == "layer") out = layers::Name(e.Layer());
  else if (field == "activeSelf") out = FieldCodec<bool>::Print(e.ActiveSelf());
  else if (field == "activeInHierarchy" || field == "active") out = FieldCodec<bool>::Print(e.ActiveInHierarchy());
  else if (field == "position") out = FieldCodec<glm::vec3>::Print(t.Position());
  else if (field == "localPosition") out = FieldCodec<glm::vec3>::Print(t.LocalPosition());
  else if (field == "localScale") out = FieldCodec<glm::vec3>::Print(t.LocalScale());
  else if (field == "forward") out = FieldCodec<glm::vec3>::Print(t.Forward());
  else if (field == "childCount") out = std::to_string(e.ChildCount());
  else return false;
  return true;
}

}  // namespace

Console::Console(World& world, Host host) : world_(world), host_(std::move(host)) { RegisterBuiltins(); }

// Replaces the handler in place when the name is taken, so a name occurs once in the list. The
// built-ins are registered by the constructor, so a later call can override one of them.
void Console::Register(std::string name, Handler handler) {
  for (auto& [n, h] : commands_)
    if (n == name) {
      h = std::move(handler);
      return;
    }
  commands_.emplace_back(std::move(name), std::move(handler));
}

// Returns false every time so that a handler can report and leave with a single `return
// Fail(...)`.
bool Console::Fail(Output& out, std::string message) {
  out.push_back("error: " + message);
  return false;
}

// The casts to unsigned char matter because isspace is undefined for negative char values, which
// UTF-8 text can contain. The result is a view into the caller's text, not a copy.
std::string_view Console::Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Moves the caller's view along: from "get /A  name" it returns "get" and leaves "/A  name". Empty
// input gives an empty word, which handlers test to detect a missing argument.
std::string_view Console::NextWord(std::string_view& rest) {
  rest = Trim(rest);
  size_t end = 0;
  while (end < rest.size() && !std::isspace(static_cast<unsigned char>(rest[end]))) ++end;
  const std::string_view word = rest.substr(0, end);
  rest = Trim(rest.substr(end));
  return word;
}

bool Console::Execute(std::string_view line, Output& out) {
  std::string_view rest = Trim(line);
  // Returns before the observer is told, so blank and comment lines are not observed.
  if (rest.empty() || rest.front() == '#') return true;
  // A handler may call Execute again; such a nested line runs with depth_ above 0 and is not
  // observed, though its output still reaches the observer as part of the outer answer if it goes
  // to the same list.
  const bool observed = depth_ == 0;
  if (observed && observer_.before) observer_.before(Trim(line));
  // The caller's list may already hold earlier answers, so the start is remembered to give the
  // observer just the lines of this command.
  const size_t first = out.size();
  ++depth_;
  bool ok = false;
  const std::string_view name = NextWord(rest);
  auto it = std::find_if(commands_.begin(), commands_.end(), [&](const auto& c) { return c.first == name; });
  if (it == commands_.end()) ok = Fail(out, "unknown command \"" + std::string(name) + "\"");
  else ok = it->second(*this, rest, out);
  --depth_;
  if (observed && observer_.after) observer_.after(Trim(line), Output(out.begin() + static_cast<long>(first), out.end()), ok);
  return ok;
}

// Returns true in two cases: the target was found, or `missing` is set because the reference is
// well formed but names nothing at present. False means a malformed reference, an unknown type or
// field, or an entity without the named component. Callers must test `missing` before they use
// `entity`, which may then be null.
bool Console::Resolve(std::string_view ref, Target& out, std::string& error) const {
  out = {};
  ref = Trim(ref);
  if (ref.empty()) {
    error = "missing REF";
    return false;
  }
  // Split "head" and ".field" steps; steps only follow a component (@Type or /path:Type).
  std::string_view head = ref;
  std::vector<std::string_view> steps;
  const TypeInfo* type = nullptr;
  if (ref.front() == '@') {
    const size_t dot = ref.find('.');
    // For "@Door.key" the head is "Door" and ".key" is left in `ref` for the loop at the end,
    // which strips the leading dot of each step.
    head = ref.substr(1, dot == std::string_view::npos ? std::string_view::npos : dot - 1);
    type = TypeRegistry::Instance().Find(head);
    if (!type) {
      error = "unknown component type \"" + std::string(head) + "\"";
      return false;
    }
    out.component = world_.FindOne(*type);
    if (!out.component) {
      out.missing = true;
      return true;
    }
    out.entity = &out.component->GetEntity();
    ref = dot == std::string_view::npos ? std::string_view() : ref.substr(dot);
  } else if (ref.front() == '/') {
    // The last colon separates path and type, so "/A/B:Door.key" gives the path "/A/B" and the
    // rest "Door.key".
    const size_t colon = ref.rfind(':');
    std::string_view path = colon == std::string_view::npos ? ref : ref.substr(0, colon);
    if (!CheckPathIndices(path, error)) return false;
    out.entity = world_.FindPath(path);
    if (!out.entity) {
      out.missing = true;
      return true;
    }
    // A bare path ends here, so a dot in it is part of the path and does not start a field step.
    if (colon == std::string_view::npos) return true;
    std::string_view typeAndSteps = ref.substr(colon + 1);
    const size_t dot = typeAndSteps.find('.');
    // Without a dot, `dot` is npos and substr takes the whole text.
    const std::string_view typeName = typeAndSteps.substr(0, dot);
    type = TypeRegistry::Instance().Find(typeName);
    if (!type) {
      error = "unknown component type \"" + std::string(typeName) + "\"";
      return false;
    }
    out.component = out.entity->FindComponent(*type);
    // An entity that exists but lacks the component is an error, while an entity that does not
    // exist is only missing.
    if (!out.component) {
      error = out.entity->Path() + " has no " + type->name + " component";
      return false;
    }
    ref = dot == std::string_view::npos ? std::string_view() : typeAndSteps.substr(dot);
  } else {
    error = "a REF starts with / (a path) or @ (a component type)";
    return false;
  }
  // Follow ".field" steps through reference fields.
  while (!ref.empty()) {
    ref.remove_prefix(1);  // the dot
    const size_t dot = ref.find('.');
    const std::string_view field = ref.substr(0, dot);
    ref = dot == std::string_view::npos ? std::string_view() : ref.substr(dot);
    // The previous step may have led to an entity, which has no reference fields to follow.
    if (!out.component) {
      error = "\"." + std::string(field) + "\" needs a component before it";
      return false;
    }
    const FieldInfo* f = out.component->Type() ? out.component->Type()->Field(field) : nullptr;
    if (!f || !f->follow) {
      error = out.component->TypeName() + " has no reference field \"" + std::string(field) + "\"";
      return false;
    }
    Object* next = f->follow(out.component);
    // The reference may lead to a component, to an entity or to nothing. dynamic_cast turns null
    // into null, so an empty reference ends as missing, and steps after it are not examined.
    out.component = dynamic_cast<Component*>(next);
    out.entity = out.component ? &out.component->GetEntity() : dynamic_cast<Entity*>(next);
    if (!out.entity) {
      out.missing = true;
      out.component = nullptr;
      return true;
    }
  }
  return true;
}

// Int comes before Float because "3" reads as both, and Text comes last because it accepts
// whatever is left. Given a form of each kind, "true" picks Bool, "3" Int, "3.5" Float, "/A"
// Reference if it resolves, and other words Text. Empty text matches only a form without a
// parameter, not a Text form.
const OperationInfo* Console::PickOverload(const std::vector<const OperationInfo*>& ops, std::string_view text,
                                           Arg& out) const {
  // No argument: the form without one; else the first form, in this order, that reads it.
  static constexpr ArgKind kOrder[] = {ArgKind::Bool, ArgKind::Int, ArgKind::Float, ArgKind::Reference, ArgKind::Text};
  const bool none = Trim(text).empty();
  for (const ArgKind kind : kOrder)
    for (const OperationInfo* op : ops) {
      // A failed attempt only means that the next form is tried, so its message is dropped.
      std::string ignored;
      if (none ? op->param == ArgKind::None : op->param == kind && ParseArg(text, kind, out, ignored)) return op;
    }
  return nullptr;
}

// Writes `out` only on success, which lets PickOverload try one kind after another on the same
// Arg.
bool Console::ParseArg(std::string_view text, ArgKind kind, Arg& out, std::string& error) const {
  text = Trim(text);
  switch (kind) {
    // Ignores the text, so `call` has to reject a stray argument itself.
    case ArgKind::None:
      out = std::monostate{};
      return true;
    case ArgKind::Bool:
      if (text == "true" || text == "false") {
        out = text == "true";
        return true;
      }
      error = "expected true or false";
      return false;
    case ArgKind::Int: {
      int32_t v = 0;
      if (!ParseInt(text, v)) {
        error = "expected a whole number";
        return false;
      }
      out = v;
      return true;
    }
    case ArgKind::Float: {
      float v = 0;
      if (!ParseFloat(text, v)) {
        error = "expected a number";
        return false;
      }
      out = v;
      return true;
    }
    case ArgKind::Text:
      out = std::string(text);
      return true;
    case ArgKind::Reference: {
      // Tested before Resolve, which would refuse the word for lacking a leading / or @.
      if (text == "none") {
        out = Ref<Object>();
        return true;
      }
      Target t;
      if (!Resolve(text, t, error)) return false;
      // An operation argument has to name something that exists, so what Resolve reports as
      // missing becomes an error here. An intended null is written as "none".
      if (t.missing) {
        error = "\"" + std::string(text) + "\" names nothing";
        return false;
      }
      // Resolve fills in the owning entity along with a component, so the component has to be
      // looked at first.
      out = t.component ? Ref<Object>(t.component) : Ref<Object>(t.entity);
      return true;
    }
  }
  return false;
}

// The handlers capture nothing and work on the console passed to them. Being written inside a
// member function, they may use its private members through `c`.
void Console::RegisterBuiltins() {
  Register("frames", [](Console& c, std::string_view args, Output& out) {
    int32_t n = 0;
    if (!ParseInt(Trim(args), n) || n < 0) return Fail(out, "usage: frames N");
    c.host_.stepFrames(n);
    out.push_back("ok");
    return true;
  });
  Register("wait", [](Console& c, std::string_view args, Output& out) {
    float seconds = 0;
    if (!ParseFloat(Trim(args), seconds) || seconds < 0) return Fail(out, "usage: wait SECONDS");
    // Rounds up so that at least the time asked for passes: 0.51 s at 60 frames a second is 30.6
    // frames, hence 31. The small subtraction keeps float error from adding a frame, so 30.00002
    // stays 30.
    const double frames = std::ceil(seconds / static_cast<double>(c.host_.frameDelta) - 1e-4);
    // Checked while the count is still a double, because converting a value beyond the range of
    // int is undefined.
    if (frames > std::numeric_limits<int32_t>::max())
      return Fail(out, fmt::format("wait {} is too long: at most {:.0f} seconds", Trim(args),
                                   std::floor(std::numeric_limits<int32_t>::max() * static_cast<double>(c.host_.frameDelta))));
    c.host_.stepFrames(static_cast<int>(frames));
    out.push_back("ok");
    return true;
  });
  Register("scene", [](Console& c, std::string_view, Output& out) {
    out.push_back(c.world_.SceneName());
    return true;
  });
  Register("load", [](Console& c, std::string_view args, Output& out) {
    const std::string name(Trim(args));
    if (name.empty()) return Fail(out, "usage: load NAME");
    if (!c.world_.LoadSceneNow(name)) return Fail(out, "scene \"" + name + "\" did not load (see log)");
    out.push_back("ok");
    return true;
  });
  Register("timescale", [](Console& c, std::string_view, Output& out) {
    out.push_back(FormatFloat(c.world_.TimeScale()));
    return true;
  });
  Register("clock", [](Console& c, std::string_view, Output& out) {
    out.push_back(FormatFloat(static_cast<float>(c.world_.Clock())));
    return true;
  });
  // Only sets a flag that QuitRequested reports, so the command still gets its answer and the
  // loop's owner decides when to stop.
  Register("quit", [](Console& c, std::string_view, Output& out) {
    c.quit_ = true;
    out.push_back("ok");
    return true;
  });
  Register("active", [](Console& c, std::string_view args, Output& out) {
    Target t;
    std::string error;
    if (!c.Resolve(args, t, error)) return Fail(out, error);
    // A missing target is a valid answer here, not a failure as in `get` and `call`. For a
    // component reference the answer is about its entity, not the component's own switch.
    out.push_back(t.missing ? "missing" : (t.entity->ActiveInHierarchy() ? "true" : "false"));
    return true;
  });
  Register("get", [](Console& c, std::string_view args, Output& out) {
    const std::string_view ref = NextWord(args);
    const std::string_view field = Trim(args);
    if (ref.empty() || field.empty()) return Fail(out, "usage: get REF FIELD");
    Target t;
    std::string error;
    if (!c.Resolve(ref, t, error)) return Fail(out, error);
    if (t.missing) return Fail(out, std::string(ref) + " is missing");
    // The component's own fields come first, so one that shares a name with an entity field, such
    // as "tag", hides it.
    if (t.component && t.component->Type()) {
      if (const FieldInfo* f = t.component->Type()->Field(field)) {
        out.push_back(f->print(t.component));
        return true;
      }
    }
    std::string value;
    if (EntityField(*t.entity, field, value)) {
      out.push_back(value);
      return true;
    }
    return Fail(out, (t.component ? t.component->TypeName() : t.entity->Path()) + " has no field \"" +
                         std::string(field) + "\"");
  });
  Register("call", [](Console& c, std::string_view args, Output& out) {
    const std::string_view ref = NextWord(args);
    const std::string_view opName = NextWord(args);
    if (ref.empty() || opName.empty()) return Fail(out, "usage: call REF OPERATION [ARG]");
    Target t;
    std::string error;
    if (!c.Resolve(ref, t, error)) return Fail(out, error);
    if (t.missing) return Fail(out, std::string(ref) + " is missing");
    const TypeInfo* type = t.component ? t.component->Type() : nullptr;
    std::vector<const OperationInfo*> ops;
    if (type) ops = type->Overloads(opName);
    // Entity operations are looked up only when the reference names no component; an unknown
    // operation on a component does not fall back to its entity.
    if (ops.empty() && !t.component)
      if (const OperationInfo* own = FindEntityOperation(opName)) ops.push_back(own);
    if (ops.empty()) return Fail(out, (type ? type->name : t.entity->Path()) + " has no operation \"" + std::string(opName) + "\"");
    Arg arg;
    // A single form is parsed further down, which yields a precise message such as "expected a
    // whole number". With several forms, PickOverload has already filled `arg`.
    const OperationInfo* op = ops.size() == 1 ? ops.front() : c.PickOverload(ops, args, arg);
    if (!op) return Fail(out, "no form of " + std::string(opName) + " takes \"" + std::string(Trim(args)) + "\"");
    if (ops.size() == 1) {
      if (op->param == ArgKind::None && !Trim(args).empty()) return Fail(out, std::string(opName) + " takes no argument");
      if (!c.ParseArg(args, op->param, arg, error)) return Fail(out, error);
    }
    if (t.component) op->invoke(t.component, arg);
    else op->invoke(t.entity, arg);
    out.push_back("ok");
    return true;
  });
  Register("log", [](Console&, std::string_view, Output& out) {
    for (const auto& line : log::TakeLines()) out.push_back(std::string(log::LevelName(line.level)) + ": " + line.text);
    out.push_back("end");
    return true;
  });
  Register("find", [](Console& c, std::string_view args, Output& out) {
    const std::string name(Trim(args));
    const TypeInfo* type = TypeRegistry::Instance().Find(name);
    if (!type) return Fail(out, "unknown component type \"" + name + "\"");
    std::vector<std::string> paths;
    for (Component* comp : c.world_.FindAll(*type)) {
      std::string p = comp->GetEntity().Path();
      // Drops repeats that follow each other, as when an entity has two such components; other
      // repeats go in the unique step, which needs the sorted order.
      if (paths.empty() || paths.back() != p) paths.push_back(std::move(p));
    }
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    for (auto& p : paths) out.push_back(std::move(p));
    out.push_back("end");
    return true;
  });
  Register("pref", [](Console&, std::string_view args, Output& out) {
    const std::string key(Trim(args));
    if (key.empty()) return Fail(out, "usage: pref KEY");
    // The stored type decides how the value is printed. An absent key answers "missing" and still
    // counts as success.
    const auto v = SettingsStore::Active().Find(key);
    if (!v) out.push_back("missing");
    else if (v->type == StoredValue::Type::Int) out.push_back(std::to_string(v->intValue));
    else if (v->type == StoredValue::Type::Float) out.push_back(FormatFloat(v->floatValue));
    else out.push_back(v->text);
    return true;
  });
  Register("setpref", [](Console&, std::string_view args, Output& out) {
    const std::string key(NextWord(args));
    const std::string_view type = NextWord(args);
    // NextWord leaves the rest trimmed, so a text value may hold inner spaces but loses those at
    // its ends. The key, being one word, cannot contain spaces.
    const std::string_view value = args;
    SettingsStore& store = SettingsStore::Active();
    if (key.empty()) return Fail(out, "usage: setpref KEY int|float|text VALUE");
    if (type == "int") {
      int32_t v = 0;
      if (!ParseInt(value, v)) return Fail(out, "expected a whole number");
      store.SetInt(key, v);
    } else if (type == "float") {
      float v = 0;
      if (!ParseFloat(value, v)) return Fail(out, "expected a number");
      store.SetFloat(key, v);
    } else if (type == "text") {
      store.SetString(key, value);
    } else {
      return Fail(out, "usage: setpref KEY int|float|text VALUE");
    }
    out.push_back("ok");
    return true;
  });
  Register("statehash", [](Console& c, std::string_view, Output& out) {
    out.push_back(FormatStateHash(WorldStateHash(c.world_)));
    return true;
  });
  Register("app", [](Console& c, std::string_view args, Output& out) {
    const std::string_view what = Trim(args);
    // Both words are checked first, so that a typo is refused and not taken for "resume" by the
    // comparison below.
    if (what != "pause" && what != "resume") return Fail(out, "usage: app pause|resume");
    c.world_.SendAppPause(what == "pause");
    out.push_back("ok");
    return true;
  });
}

}  // namespace pc
