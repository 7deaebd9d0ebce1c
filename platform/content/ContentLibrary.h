#pragma once
// All authored content of the game, read from one folder:
//   scenes/<Name>.json      a scene: {"entities": [ ...entity... ]}
//   templates/<Name>.json   a spawnable entity description (one root entity)
//   assets/**/*.json        data assets: {"kind": "PestBehaviorData", "name": "Cockroach", ...}
//                           or {"assets": [ ...several... ]}
// Every file is parsed up front; assets are built on first use. Errors name file and JSON path.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/Value.h"

namespace pc {

class World;
class ContentLibrary;

// A spawnable entity description.
class Template : public Asset {
 public:
  json root;
  std::string file;
  const ContentLibrary* library = nullptr;
};

class ContentLibrary {
 public:
  // Reads every file under `dir`; malformed files are reported in `errors` and left out.
  static std::shared_ptr<ContentLibrary> Open(const std::filesystem::path& dir, std::vector<std::string>& errors);

  const std::filesystem::path& Dir() const { return dir_; }
  std::vector<std::string> SceneNames() const;
  // The JSON of a scene and its file, or nullptr.
  const json* Scene(std::string_view name, std::string* file = nullptr) const;
  // Why the scene file `name` could not be read ("" when it was, or when there is none).
  std::string SceneProblem(std::string_view name) const;
  // Builds (once) and returns the asset `name` of the given type; errors go to `errors`.
  std::shared_ptr<const Asset> FindAsset(std::string_view name, const std::type_info& type,
                                         std::vector<std::string>* errors = nullptr) const;
  std::shared_ptr<const Template> FindTemplate(std::string_view name) const;

  // Validates everything: every scene builds, every asset and template reads. Uses a scratch world.
  std::vector<std::string> CheckAll() const;

  // A rule over a whole built scene that no single field can check (a locked door whose key
  // lies nowhere, a tool whose slider the scene never sets). It gets the scene's roots (not yet
  // active) and its file, and appends problems. Registered once per name; CheckAll runs every
  // one on every scene that built without errors. A rule about single components that stays
  // true of whatever part of a broken scene did build asks for `alsoOnBrokenScenes`: it then
  // runs there too, before the others, so one pass reports more of what to mend.
  using SceneCheck =
      std::function<void(const std::vector<Entity*>& roots, const std::string& file, std::vector<std::string>& errors)>;
  static void AddSceneCheck(const std::string& name, SceneCheck check, bool alsoOnBrokenScenes = false);

 private:
  struct AssetEntry {
    std::string kind;
    std::string file;
    std::string jsonPath;
    mutable json data;  // a template's moves into it when it is built
    mutable std::shared_ptr<Asset> built;
    mutable bool building = false;
    mutable bool failed = false;
  };
  struct SceneEntry {
    std::string file;
    json data;
  };
  void AddAssetFile(const std::filesystem::path& file, const json& j, std::vector<std::string>& errors);
  std::shared_ptr<Asset> Build(const std::string& name, const AssetEntry& entry, std::vector<std::string>* errors) const;

  std::filesystem::path dir_;
  std::map<std::string, SceneEntry, std::less<>> scenes_;
  std::map<std::string, std::string, std::less<>> brokenScenes_;  // name → why it did not read
  // (kind, name) in that order; a lookup compares views of its two strings without copying them.
  struct AssetKeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return std::pair<std::string_view, std::string_view>(a.first, a.second) <
             std::pair<std::string_view, std::string_view>(b.first, b.second);
    }
  };
  std::map<std::pair<std::string, std::string>, AssetEntry, AssetKeyLess> assets_;
};

// Limits on one content file: larger or deeper files are refused with an error.
inline constexpr size_t kMaxContentFileBytes = size_t{16} << 20;
inline constexpr size_t kMaxJsonDepth = 200;
// The deepest nesting of arrays and objects in JSON text (strings skipped); linear in its size.
size_t JsonNestingDepth(std::string_view text);
// Parses one content file's text within the limits above; `problem` says what is wrong.
bool ParseContentJson(std::string_view text, json& out, std::string& problem);

// Locates the content folder: `explicitDir` when given, else beside the binary, else the source tree.
std::filesystem::path FindContentDir(const std::filesystem::path& explicitDir, const std::filesystem::path& binary);

}  // namespace pc
