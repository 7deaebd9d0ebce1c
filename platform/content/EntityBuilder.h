#pragma once
// Builds staged entity trees from scene or template JSON in two passes: first the entities and
// their components, then every field (so references can point anywhere in the tree).
//
// Entity keys: "name", "tag", "layer", "active", "position", "rotation" (Euler degrees),
// "scale", "components": [{"type": "X", "enabled": true, ...fields}], "children": [...],
// and for a template instance "template": "Name" with "overrides": {"Type": {...fields}}.
// Scene references are absolute paths ("/Canvas/Panel"); template references are relative to
// the template's root ("." the root itself, "Body/Marker" a descendant).
#include <functional>
#include <string>
#include <vector>

#include "platform/content/ContentLibrary.h"
#include "platform/core/EntityPath.h"

namespace pc {

class EntityBuilder {
 public:
  EntityBuilder(World& world, const ContentLibrary* content, std::vector<std::string>& errors);

  // A whole scene: staged roots in `roots`. Returns false when anything was wrong.
  bool BuildScene(const json& scene, const std::string& file, std::vector<Entity*>& roots);
  // One template as a staged root. Returns nullptr (and discards what was built) on error.
  Entity* BuildTemplate(const Template& tmpl);

 private:
  using Resolver = std::function<Entity*(std::string_view)>;
  struct PendingFields {
    Ref<Component> component;
    const json* fields;
    ReadContext ctx;  // kept: the contexts it came from are gone by then
  };
  Entity* BuildEntity(const json& j, Entity* parent, const ReadContext& ctx, int depth);
  Entity* BuildInstance(const json& j, Entity* parent, const ReadContext& ctx, int depth);
  bool ApplyEntityKeys(Entity& e, const json& j, const ReadContext& ctx, bool isInstance);
  // The "components" and "children" written in `j`, added to `e`.
  void AddListed(Entity& e, const json& j, const ReadContext& ctx, int depth);
  void AddComponent(Entity& e, const json& j, const ReadContext& ctx);
  void ApplyFields();
  ReadContext Context(const std::string& file, const std::string& path, Resolver resolver) const;
  // False (with the error, once per cycle) when `name` is already being built further out.
  bool EnterTemplate(const std::string& name, const ReadContext& ctx);

  World& world_;
  const ContentLibrary* content_;
  std::vector<std::string>& errors_;
  std::vector<PendingFields> pending_;
  // Templates being built, outermost first, and where the outermost was asked for.
  std::vector<std::string> templateChain_;
  ReadContext chainStart_;
  std::vector<std::string> reportedCycles_;
  int entityDepth_ = 0;
  size_t entityCount_ = 0;
  bool tooManyReported_ = false;
};

// Limits that keep a broken or hostile file from exhausting the stack or the memory.
inline constexpr int kMaxEntityDepth = 64;            // entities nested in one another
inline constexpr size_t kMaxEntitiesPerBuild = 50000;  // entities one scene or template builds

// Spawns a copy of a template at a position and rotation, optionally under a parent.
// Returns nullptr (with the errors in the log) when the template does not build.
Entity* Instantiate(World& world, const Template& tmpl, glm::vec3 position, glm::quat rotation,
                    Entity* parent = nullptr);

// Lets `world` load scenes by name from `content`.
void InstallContent(World& world, std::shared_ptr<const ContentLibrary> content);

}  // namespace pc
