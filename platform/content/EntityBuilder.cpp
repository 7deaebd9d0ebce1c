/*
 * Turns scene and template JSON into entities that stay staged until a caller commits or discards
 * them. BuildEntity recurses through AddListed for children and through BuildInstance for
 * templates, while AddComponent and the overrides queue their field objects in pending_.
 * ApplyFields drains that queue last, in queue order, so a later entry overwrites an earlier one.
 * Problems are appended to the caller's error list and building goes on where it can, which lets
 * one pass report many of them. Instantiate and InstallContent wrap the builder for spawning a
 * template and for loading scenes by name.
 */
#include "platform/content/EntityBuilder.h"

#include <algorithm>

#include "platform/core/EntityPath.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace pc {

namespace {
// Counts templates inside templates, not children. A scene starts at depth 0 and BuildTemplate at
// 1, since its own template is the first level; both thus allow 16 nested templates, and the
// instance met at depth 16 is refused.
constexpr int kMaxTemplateDepth = 16;
}  // namespace

EntityBuilder::EntityBuilder(World& world, const ContentLibrary* content, std::vector<std::string>& errors)
    : world_(world), content_(content), errors_(errors) {}

ReadContext EntityBuilder::Context(const std::string& file, const std::string& path, Resolver resolver) const {
  ReadContext ctx;
  ctx.file = file;
  ctx.path = path;
  ctx.world = &world_;
  ctx.content = content_;
  ctx.resolveEntity = std::move(resolver);
  ctx.errors = &errors_;
  return ctx;
}

bool EntityBuilder::BuildScene(const json& scene, const std::string& file, std::vector<Entity*>& roots) {
  const size_t before = errors_.size();
  // The resolver outlives the calls that build the entities, because queued contexts carry it into
  // ApplyFields. Sharing the list lets it see roots that are added after the resolver was made.
  auto shared = std::make_shared<std::vector<Entity*>>();
  World* world = &world_;
  // Scene paths resolve among this scene's roots, then among the live entities that survive loads.
  Resolver resolver = [shared, world](std::string_view path) -> Entity* {
    if (path.empty() || path[0] != '/') return nullptr;
    // The scene's own roots win over a live entity with the same path. A live match that would not
    // survive the load is rejected, so a new scene gets no reference into one being replaced.
    if (Entity* e = FindInTree(*shared, path)) return e;
    Entity* live = world->FindPath(path);
    return live && live->SurvivesSceneLoad() ? live : nullptr;
  };
  ReadContext ctx = Context(file, "", resolver);
  if (!scene.is_object() || !scene.contains("entities") || !scene["entities"].is_array()) {
    ctx.Error("a scene needs an \"entities\" list");
    return false;
  }
  for (const auto& [key, value] : scene.items())
    if (key != "entities") ctx.At(key).Error("unknown key in a scene");
  const json& list = scene["entities"];
  // A root that fails is left out and the loop goes on, so the remaining roots are still built and
  // their problems reported.
  for (size_t i = 0; i < list.size(); ++i)
    if (Entity* e = BuildEntity(list[i], nullptr, ctx.At("entities").At(i), 0)) shared->push_back(e);
  ApplyFields();
  // The roots are handed over even when there were errors, unlike in BuildTemplate; the caller has
  // to deal with a partly built scene after a false result.
  roots = *shared;
  // The list may already hold entries from the caller, so success means that it did not grow
  // during this call.
  return errors_.size() == before;
}

Entity* EntityBuilder::BuildTemplate(const Template& tmpl) {
  const size_t before = errors_.size();
  auto root = std::make_shared<Entity*>(nullptr);
  Resolver resolver = [root](std::string_view path) -> Entity* { return FindBelow(*root, path); };
  ReadContext ctx = Context(tmpl.file, "", resolver);
  // Entering the template's own name first means that an instance of it further in is caught as a
  // cycle.
  if (EnterTemplate(tmpl.name, ctx)) {
    *root = BuildEntity(tmpl.root, nullptr, ctx, 1);
    templateChain_.pop_back();
  }
  // Fields can fail too, so the error count is compared after this step; the tree is discarded
  // when reading or validating a value added a problem.
  ApplyFields();
  if (errors_.size() != before) {
    if (*root) world_.DiscardStaged(**root);
    return nullptr;
  }
  return *root;
}

Entity* EntityBuilder::BuildEntity(const json& j, Entity* parent, const ReadContext& ctx, int depth) {
  if (!j.is_object()) {
    ctx.Error("expected an entity object");
    return nullptr;
  }
  // The depth rises around a child list and not around a template, so an instance's root sits at
  // the depth of the instance. Roots are at 0 and the deepest accepted entity at 63.
  if (entityDepth_ >= kMaxEntityDepth) {
    ctx.Error(fmt::format("entities nest deeper than {} levels", kMaxEntityDepth));
    return nullptr;
  }
  if (entityCount_ >= kMaxEntitiesPerBuild) {
    if (!tooManyReported_) ctx.Error(fmt::format("more than {} entities in one build", kMaxEntitiesPerBuild));
    tooManyReported_ = true;
    return nullptr;
  }
  // Branches off before the count goes up: the instance becomes the root of its template, which is
  // counted when BuildInstance calls back into this method.
  if (j.contains("template")) return BuildInstance(j, parent, ctx, depth);
  ++entityCount_;
  std::string name = "Entity";
  if (j.contains("name")) {
    if (!j["name"].is_string()) ctx.At("name").Error("expected a text");
    else name = j["name"].get<std::string>();
  }
  Entity& e = world_.CreateStagedEntity(name, parent);
  ApplyEntityKeys(e, j, ctx, false);
  AddListed(e, j, ctx, depth);
  return &e;
}

void EntityBuilder::AddListed(Entity& e, const json& j, const ReadContext& ctx, int depth) {
  if (const auto it = j.find("components"); it != j.end()) {
    const ReadContext at = ctx.At("components");
    if (!it->is_array()) at.Error("expected a list of components");
    else
      for (size_t i = 0; i < it->size(); ++i) AddComponent(e, (*it)[i], at.At(i));
  }
  if (const auto it = j.find("children"); it != j.end()) {
    const ReadContext at = ctx.At("children");
    if (!it->is_array()) {
      at.Error("expected a list of entities");
    } else {
      ++entityDepth_;
      // Children keep the same template depth, as they belong to the same file; entityDepth_ is
      // what limits them.
      for (size_t i = 0; i < it->size(); ++i) BuildEntity((*it)[i], &e, at.At(i), depth);
      --entityDepth_;
    }
  }
}

bool EntityBuilder::EnterTemplate(const std::string& name, const ReadContext& ctx) {
  // An empty chain means this is the outermost template. Its context is kept because a cycle found
  // deep inside is reported at this place, where the outermost template was asked for.
  if (templateChain_.empty()) chainStart_ = ctx.Kept();
  const auto again = std::find(templateChain_.begin(), templateChain_.end(), name);
  if (again == templateChain_.end()) {
    templateChain_.push_back(name);
    return true;
  }
  // The text covers the loop alone. With the chain A, B, C and a new request for B, it reads "B" →
  // "C" → "B", and A is left out. The same text is reported once, however many instances lead into
  // it.
  std::string chain;
  for (auto it = again; it != templateChain_.end(); ++it) chain += "\"" + *it + "\" → ";
  chain += "\"" + name + "\"";
  if (std::find(reportedCycles_.begin(), reportedCycles_.end(), chain) == reportedCycles_.end()) {
    reportedCycles_.push_back(chain);
    chainStart_.Error(fmt::format("template \"{}\" contains itself: {}", name, chain));
  }
  return false;
}

Entity* EntityBuilder::BuildInstance(const json& j, Entity* parent, const ReadContext& ctx, int depth) {
  if (!j["template"].is_string()) {
    ctx.At("template").Error("expected a template name");
    return nullptr;
  }
  const std::string name = j["template"].get<std::string>();
  if (depth >= kMaxTemplateDepth) {
    ctx.At("template").Error(fmt::format("templates nest too deep at \"{}\"", name));
    return nullptr;
  }
  std::shared_ptr<const Template> tmpl;
  if (content_) tmpl = std::dynamic_pointer_cast<const Template>(content_->FindAsset(name, typeid(Template), &errors_));
  if (!tmpl) {
    ctx.At("template").Error(fmt::format("no template named \"{}\"", name));
    return nullptr;
  }
  if (!EnterTemplate(name, ctx.At("template"))) return nullptr;
  auto root = std::make_shared<Entity*>(nullptr);
  // References written inside the template resolve below this instance's root, so two instances of
  // one template each find their own entities. The pointer is shared because the root is not known
  // until BuildEntity returns.
  Resolver resolver = [root](std::string_view path) -> Entity* { return FindBelow(*root, path); };
  ReadContext inner = Context(tmpl->file, "", resolver);
  *root = BuildEntity(tmpl->root, parent, inner, depth + 1);
  templateChain_.pop_back();
  if (!*root) return nullptr;
  // Runs after the template's root was built, so keys written with the instance replace the values
  // the template gave that root.
  ApplyEntityKeys(**root, j, ctx, true);
  // Components and children written with the instance join what the template brings.
  AddListed(**root, j, ctx, depth);
  if (j.contains("overrides")) {
    const json& overrides = j["overrides"];
    if (!overrides.is_object()) {
      ctx.At("overrides").Error("expected {\"ComponentType\": {fields...}}");
    } else {
      const ReadContext overridesAt = ctx.At("overrides");
      for (const auto& [key, fields] : overrides.items()) {
        // "Type" for the instance's root, "Child/Path:Type" for an entity inside it.
        const ReadContext at = overridesAt.At(key);
        // Cuts at the last colon: "Body/Marker:Light" has it at index 11, giving the path
        // "Body/Marker" and the type "Light". An entity name may therefore contain a colon, but a
        // type name may not.
        const size_t colon = key.rfind(':');
        const std::string path = colon == std::string::npos ? "" : key.substr(0, colon);
        const std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
        const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
        Entity* holder = FindBelow(*root, path);
        Component* target = type && holder ? holder->FindComponent(*type) : nullptr;
        if (!target) {
          at.Error(holder ? fmt::format("\"{}\" of the template has no {} component", path.empty() ? "." : path, typeName)
                          : fmt::format("the template has no entity \"{}\"", path));
          continue;
        }
        if (!fields.is_object()) {
          at.Error("expected an object of fields");
          continue;
        }
        // Queued behind the template's own fields, so the override wins. It carries the context of
        // the instance, not the inner one of the template.
        pending_.push_back({target, &fields, at.Kept()});
      }
    }
  }
  return *root;
}

bool EntityBuilder::ApplyEntityKeys(Entity& e, const json& j, const ReadContext& ctx, bool isInstance) {
  bool ok = true;
  for (const auto& [key, value] : j.items()) {
    if (key == "name") {
      if (value.is_string()) e.SetName(value.get<std::string>());
      continue;
    }
    if (key == "components" || key == "children") continue;  // built by the caller
    const ReadContext at = ctx.At(key);
    if (key == "tag") {
      std::string tag;
      // Read stands to the left of ok so that it runs, and can report, even after an earlier key
      // failed. The value is then not applied.
      if ((ok = FieldCodec<std::string>::Read(value, tag, at) && ok)) e.SetTag(tag);
    } else if (key == "layer") {
      // A name is looked up and an integer taken as it is; other JSON types become -1, which the
      // range check below turns into an error.
      const int layer = value.is_string() ? layers::Find(value.get<std::string>())
                        : value.is_number_integer() ? value.get<int>() : -1;
      if (layer < 0 || layer >= layers::kCount) {
        at.Error(value.is_string() ? fmt::format("unknown layer \"{}\"", value.get<std::string>()) : "expected a layer name");
        ok = false;
      } else {
        e.SetLayer(layer);
      }
    } else if (key == "active") {
      bool active = true;
      if ((ok = FieldCodec<bool>::Read(value, active, at) && ok)) e.SetActive(active);
    } else if (key == "position") {
      glm::vec3 p;
      if ((ok = FieldCodec<glm::vec3>::Read(value, p, at) && ok)) e.GetTransform().SetLocalPosition(p);
    } else if (key == "rotation") {
      glm::quat r;
      if ((ok = FieldCodec<glm::quat>::Read(value, r, at) && ok)) e.GetTransform().SetLocalRotation(r);
    } else if (key == "scale") {
      glm::vec3 s;
      if (value.is_number()) {
        // A single number scales evenly: 2 becomes (2, 2, 2).
        e.GetTransform().SetLocalScale(glm::vec3(value.get<float>()));
      } else if ((ok = FieldCodec<glm::vec3>::Read(value, s, at) && ok)) {
        e.GetTransform().SetLocalScale(s);
      }
    } else if (key == "template" || key == "overrides") {
      // BuildEntity sends anything with a "template" key to BuildInstance, so for a plain entity
      // only "overrides" can get here.
      if (!isInstance) {
        at.Error("\"overrides\" belong to a template instance: this entity has no \"template\"");
        ok = false;
      }
    } else {
      at.Error("unknown key in an entity");
      ok = false;
    }
  }
  return ok;
}

void EntityBuilder::AddComponent(Entity& e, const json& j, const ReadContext& ctx) {
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
    ctx.Error("a component needs a \"type\"");
    return;
  }
  const std::string typeName = j["type"].get<std::string>();
  const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
  if (!type || !type->createComponent) {
    ctx.At("type").Error(fmt::format("unknown component type \"{}\"", typeName));
    return;
  }
  Component& c = e.AddComponent(type->createComponent());
  if (j.contains("enabled")) {
    bool enabled = true;
    if (FieldCodec<bool>::Read(j["enabled"], enabled, ctx.At("enabled"))) c.SetEnabled(enabled);
  }
  // Only a pointer to the JSON is queued, so the scene or template data must stay alive and
  // unmoved until ApplyFields has run.
  pending_.push_back({&c, &j, ctx.Kept()});
}

void EntityBuilder::ApplyFields() {
  // Fields go after the whole tree exists, in authoring order (template values, then overrides).
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& p : pending) {
    // The queue holds a Ref, so a component that is gone by now yields null and its fields are
    // skipped.
    Component* c = p.component.Get();
    if (!c) continue;
    const TypeInfo* type = c->Type();
    for (const auto& [key, value] : p.fields->items()) {
      if (key == "type" || key == "enabled") continue;
      const ReadContext at = p.ctx.At(key);
      const FieldInfo* f = type ? type->Field(key) : nullptr;
      if (!f) {
        at.Error(fmt::format("{} has no field \"{}\"", c->TypeName(), key));
      } else if (!f->authored) {
        at.Error(fmt::format("{}.{} is not set from scene data", c->TypeName(), key));
      } else {
        f->read(c, value, at);
      }
    }
    // Runs once per queued entry, so a component with overrides is checked after its template
    // values and again after the overrides.
    if (type && type->validate)
      if (const std::string problem = type->validate(c); !problem.empty()) p.ctx.Error(problem);
  }
}

Entity* Instantiate(World& world, const Template& tmpl, glm::vec3 position, glm::quat rotation, Entity* parent) {
  std::vector<std::string> errors;
  EntityBuilder builder(world, tmpl.library, errors);
  Entity* root = builder.BuildTemplate(tmpl);
  if (!root) {
    for (const auto& e : errors) log::Error("{}", e);
    return nullptr;
  }
  // Parent and transform are set while the tree is still staged, so both are in place when
  // CommitStaged takes it. The position and rotation replace those the template gave its root.
  if (parent) root->SetParent(parent, false);
  root->GetTransform().SetPositionAndRotation(position, rotation);
  world.CommitStaged(*root);
  return root;
}

void InstallContent(World& world, std::shared_ptr<const ContentLibrary> content) {
  // The lambda holds a shared_ptr copy, which keeps the library alive as long as the world keeps
  // this scene builder.
  world.SetSceneBuilder([content](World& w, const std::string& name, std::vector<Entity*>& roots) {
    std::string file;
    const json* scene = content->Scene(name, &file);
    if (!scene) {
      std::string problem = content->SceneProblem(name);
      if (problem.empty()) {
        problem = fmt::format("There is no scene named \"{}\" in {}", name, content->Dir().string());
        log::Error("{}", problem);
      } else {
        log::Error("Scene \"{}\" cannot be read: {}", name, problem);
      }
      w.NoteSceneLoadProblem(problem);
      return false;
    }
    std::vector<std::string> errors;
    EntityBuilder builder(w, content.get(), errors);
    const bool ok = builder.BuildScene(*scene, file, roots);
    for (const auto& e : errors) log::Error("{}", e);
    // The world gets one line while the log gets the full list: with three errors the note is the
    // first one plus "(and 2 more problems in the log)".
    if (!errors.empty())
      w.NoteSceneLoadProblem(errors.size() == 1 ? errors.front()
                                                : fmt::format("{} (and {} more problems in the log)", errors.front(), errors.size() - 1));
    return ok;
  });
}

}  // namespace pc
