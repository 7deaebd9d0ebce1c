/*
 * Indexes a content folder and turns its JSON into scenes, templates and assets found by name.
 * Open parses the files and keeps the JSON, collecting problems in a list instead of stopping at
 * the first. An asset is built when it is first asked for, and its entry then remembers the object
 * or the failure. Build hands the library and the error list on through the ReadContext, and
 * FindAssetByName uses them to look up further assets, so one build can set off others. CheckAll
 * forces every build and tries scenes and templates out in a scratch world.
 */
#include "platform/content/ContentLibrary.h"

#include <fstream>
#include <sstream>

#include "platform/content/EntityBuilder.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace pc {

namespace fs = std::filesystem;

namespace {

// Falls back to the path as given when no relative one can be formed. generic_string writes
// forward slashes on every platform, so messages read the same.
std::string Relative(const fs::path& file, const fs::path& dir) {
  std::error_code ec;
  auto rel = fs::relative(file, dir, ec);
  return (ec || rel.empty() ? file : rel).generic_string();
}

// Sorted because directory iteration has no set order; otherwise the order of errors, and which of
// two duplicate assets is kept, could differ between machines. A missing folder gives an empty
// list, so the subfolders are optional.
std::vector<fs::path> JsonFiles(const fs::path& dir, bool recursive) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return files;
  if (recursive) {
    for (const auto& e : fs::recursive_directory_iterator(dir, ec))
      if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  } else {
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Adds exactly one error when it fails; Open relies on that when it takes errors.back() as the
// reason.
bool ParseFile(const fs::path& file, const std::string& shown, json& out, std::vector<std::string>& errors) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  // Checked before reading, so an oversized file is not pulled into memory. If the size cannot be
  // had, the opening below decides.
  if (!ec && size > kMaxContentFileBytes) {
    errors.push_back(fmt::format("{}: the file is larger than {} MB", shown, kMaxContentFileBytes >> 20));
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.push_back(shown + ": cannot be read");
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string problem;
  if (!ParseContentJson(buffer.str(), out, problem)) {
    errors.push_back(shown + ": " + problem);
    return false;
  }
  return true;
}

}  // namespace

// Counts brackets without parsing: {"a": [1, "[["]} gives 2, because brackets inside strings are
// skipped. Unmatched closing brackets are ignored here and left for the parser to reject.
size_t JsonNestingDepth(std::string_view text) {
  size_t depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (inString) {
      // Steps over the character after a backslash, so an escaped quote does not end the string.
      if (ch == '\\') ++i;
      else if (ch == '"') inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((ch == ']' || ch == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

bool ParseContentJson(std::string_view text, json& out, std::string& problem) {
  if (text.size() > kMaxContentFileBytes) {
    problem = fmt::format("the file is larger than {} MB", kMaxContentFileBytes >> 20);
    return false;
  }
  // Checked before parsing: deep nesting would cost the parser and every later walk its stack.
  if (JsonNestingDepth(text) > kMaxJsonDepth) {
    problem = fmt::format("the JSON nests deeper than {} levels", kMaxJsonDepth);
    return false;
  }
  // json::parse throws on malformed text; catching it here means callers deal only with a result
  // and a message.
  try {
    out = json::parse(text);
    return true;
  } catch (const json::exception& e) {
    problem = fmt::format("malformed JSON: {}", e.what());
    return false;
  }
}

// Returns a library even when the folder is absent or files are broken, so callers have to look at
// `errors` to learn of trouble.
std::shared_ptr<ContentLibrary> ContentLibrary::Open(const fs::path& dir, std::vector<std::string>& errors) {
  auto lib = std::shared_ptr<ContentLibrary>(new ContentLibrary());
  lib->dir_ = dir;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    errors.push_back(fmt::format("{}: the content folder does not exist", dir.string()));
    return lib;
  }
  for (const auto& file : JsonFiles(dir / "scenes", false)) {
    const std::string shown = Relative(file, dir);
    json j;
    if (!ParseFile(file, shown, j, errors)) {
      // Keeps the reason, so that SceneProblem can tell a broken scene from an unknown one.
      lib->brokenScenes_[file.stem().string()] = errors.back();
      continue;
    }
    lib->scenes_[file.stem().string()] = {shown, std::move(j)};
  }
  for (const auto& file : JsonFiles(dir / "templates", true)) {
    const std::string shown = Relative(file, dir);
    json j;
    if (!ParseFile(file, shown, j, errors)) continue;
    AssetEntry entry;
    entry.kind = "Template";
    entry.file = shown;
    entry.data = std::move(j);
    lib->assets_[{"Template", file.stem().string()}] = std::move(entry);
  }
  for (const auto& file : JsonFiles(dir / "assets", true)) {
    const std::string shown = Relative(file, dir);
    json j;
    if (!ParseFile(file, shown, j, errors)) continue;
    lib->AddAssetFile(file, j, errors);
  }
  return lib;
}

// A file holds either one asset or an object with an "assets" list. Entries are added one by one,
// so a bad one is reported and the others still go in.
void ContentLibrary::AddAssetFile(const fs::path& file, const json& j, std::vector<std::string>& errors) {
  const std::string shown = Relative(file, dir_);
  auto addOne = [&](const json& a, const std::string& path) {
    if (!a.is_object() || !a.contains("kind") || !a["kind"].is_string() || !a.contains("name") || !a["name"].is_string()) {
      errors.push_back(fmt::format("{}: {}: an asset needs a \"kind\" and a \"name\"", shown, path.empty() ? "/" : path));
      return;
    }
    const std::string kind = a["kind"].get<std::string>();
    const std::string name = a["name"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Instance().Find(kind);
    // A registered type with neither function has no way to be built as an asset, so it is refused
    // like an unknown one.
    if (!type || !(type->createAsset || type->readAsset)) {
      errors.push_back(fmt::format("{}: {}/kind: unknown asset kind \"{}\"", shown, path, kind));
      return;
    }
    // The first one stays. Kind and name form the key together, so assets of two kinds may share a
    // name.
    if (assets_.count({kind, name})) {
      errors.push_back(fmt::format("{}: {}/name: a {} named \"{}\" already exists", shown, path, kind, name));
      return;
    }
    AssetEntry entry;
    entry.kind = kind;
    entry.file = shown;
    // Kept so that errors found later, in Build, can point to the place in the file, such as
    // /assets/3.
    entry.jsonPath = path;
    entry.data = a;
    assets_[{kind, name}] = std::move(entry);
  };
  if (j.is_object() && j.contains("assets")) {
    if (!j["assets"].is_array()) {
      errors.push_back(shown + ": /assets: expected a list of assets");
      return;
    }
    for (size_t i = 0; i < j["assets"].size(); ++i) addOne(j["assets"][i], "/assets/" + std::to_string(i));
  } else {
    addOne(j, "");
  }
}

std::vector<std::string> ContentLibrary::SceneNames() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : scenes_) names.push_back(name);
  return names;
}

// The result points into the library, so it must not be used after the library is gone.
const json* ContentLibrary::Scene(std::string_view name, std::string* file) const {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) return nullptr;
  if (file) *file = it->second.file;
  return &it->second.data;
}

// Empty both for a scene that parsed and for a name with no file.
std::string ContentLibrary::SceneProblem(std::string_view name) const {
  auto it = brokenScenes_.find(name);
  return it == brokenScenes_.end() ? std::string() : it->second;
}

std::shared_ptr<Asset> ContentLibrary::Build(const std::string& name, const AssetEntry& entry,
                                             std::vector<std::string>* errors) const {
  if (entry.built) return entry.built;
  // The problem was reported when the build failed, so later requests get null without a repeated
  // message.
  if (entry.failed) return nullptr;
  std::vector<std::string> local;
  // Without a caller's list the errors gather in `local` and are logged at the end.
  std::vector<std::string>& sink = errors ? *errors : local;
  // If A refers to B and B back to A, the inner request for A finds this flag set and stops
  // instead of recursing without end. The error it adds to the shared list makes both builds fail.
  if (entry.building) {
    sink.push_back(fmt::format("{}: {}: \"{}\" refers back to itself", entry.file, entry.jsonPath.empty() ? "/" : entry.jsonPath, name));
    return nullptr;
  }
  entry.building = true;
  // The list may already hold errors from elsewhere, so failure is judged by its growth and not by
  // whether it is empty.
  const size_t before = sink.size();
  ReadContext ctx;
  ctx.file = entry.file;
  ctx.path = entry.jsonPath;
  ctx.content = this;
  ctx.errors = &sink;
  std::shared_ptr<Asset> asset;
  if (entry.kind == "Template") {
    auto t = std::make_shared<Template>();
    // The entry's JSON is gone after this, so it can be read only once; the check of entry.built
    // at the top sees to that.
    t->root = std::move(entry.data);  // the template keeps it from now on: no copy of the tree
    t->file = entry.file;
    t->library = this;
    asset = t;
  } else if (const TypeInfo* type = TypeRegistry::Instance().Find(entry.kind)) {
    if (type->readAsset) {
      asset = type->readAsset(entry.data, ctx);
    } else {
      asset = type->createAsset();
      for (const auto& [key, value] : entry.data.items()) {
        // These two keys filed the entry under its kind and name and are not fields of the asset.
        if (key == "kind" || key == "name") continue;
        const FieldInfo* f = type->Field(key);
        if (!f || !f->authored) {
          ctx.At(key).Error(fmt::format("{} has no field \"{}\"", entry.kind, key));
          continue;
        }
        f->read(asset.get(), value, ctx.At(key));
      }
    }
  }
  entry.building = false;
  if (!asset || sink.size() > before) {
    entry.failed = true;
    if (!errors)
      for (const auto& e : local) log::Error("{}", e);
    return nullptr;
  }
  asset->name = name;
  // Stored only after reading added no errors, so a half-read object is not handed out.
  entry.built = asset;
  return asset;
}

std::shared_ptr<const Asset> ContentLibrary::FindAsset(std::string_view name, const std::type_info& type,
                                                       std::vector<std::string>* errors) const {
  const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(type));
  // Open files templates under this fixed kind, so finding them does not depend on the type
  // registry.
  const std::string_view kind =
      type == typeid(Template) ? std::string_view("Template") : (info ? std::string_view(info->name) : std::string_view());
  auto it = assets_.find(std::pair<std::string_view, std::string_view>(kind, name));
  if (it == assets_.end()) return nullptr;
  return Build(it->first.second, it->second, errors);
}

std::shared_ptr<const Template> ContentLibrary::FindTemplate(std::string_view name) const {
  return std::dynamic_pointer_cast<const Template>(FindAsset(name, typeid(Template)));
}

namespace {

struct RegisteredSceneCheck {
  ContentLibrary::SceneCheck check;
  bool alsoOnBrokenScenes = false;
};

// A static inside a function is created on first use, so checks can be registered from static
// initializers in other source files whatever order those run in.
std::map<std::string, RegisteredSceneCheck>& SceneChecks() {
  static std::map<std::string, RegisteredSceneCheck> checks;
  return checks;
}

}  // namespace

// Registering a name again replaces the earlier check. The map keeps the checks in name order,
// which is also the order they run in.
void ContentLibrary::AddSceneCheck(const std::string& name, SceneCheck check, bool alsoOnBrokenScenes) {
  SceneChecks()[name] = {std::move(check), alsoOnBrokenScenes};
}

std::vector<std::string> ContentLibrary::CheckAll() const {
  std::vector<std::string> errors;
  for (const auto& [key, entry] : assets_) Build(key.second, entry, &errors);
  World scratch;
  for (const auto& [name, entry] : scenes_) {
    EntityBuilder builder(scratch, this, errors);
    std::vector<Entity*> roots;
    // After a failed build the roots may be incomplete, so only checks registered with
    // alsoOnBrokenScenes get to see them.
    const bool built = builder.BuildScene(entry.data, entry.file, roots);
    for (const auto& [checkName, rule] : SceneChecks())
      if (rule.alsoOnBrokenScenes) rule.check(roots, entry.file, errors);
    if (built)
      for (const auto& [checkName, rule] : SceneChecks())
        if (!rule.alsoOnBrokenScenes) rule.check(roots, entry.file, errors);
    // Dropped before the next scene is built, so that the scenes do not pile up in the scratch
    // world.
    for (Entity* r : roots) scratch.DiscardStaged(*r);
  }
  // Building a template asset only stored its JSON, so mistakes in its entities come to light when
  // a tree is built from it here.
  for (const auto& [key, entry] : assets_) {
    if (key.first != "Template" || !entry.built) continue;
    EntityBuilder builder(scratch, this, errors);
    if (Entity* root = builder.BuildTemplate(static_cast<const Template&>(*entry.built))) scratch.DiscardStaged(*root);
  }
  return errors;
}

// `out` shares ownership of the asset and the returned pointer is only a view of it, so keep `out`
// as long as the pointer is in use.
const Asset* FindAssetByName(const ReadContext& ctx, std::string_view name, const std::type_info& type,
                             std::shared_ptr<const Asset>& out) {
  if (!ctx.content) return nullptr;
  out = ctx.content->FindAsset(name, type, ctx.errors);
  return out.get();
}

// Takes the first that applies: the explicit folder, which is not checked; "content" beside the
// binary if it holds a "scenes" folder; the path compiled in. For a binary /opt/game/app the
// second is /opt/game/content.
fs::path FindContentDir(const fs::path& explicitDir, const fs::path& binary) {
  if (!explicitDir.empty()) return explicitDir;
  std::error_code ec;
  const fs::path beside = fs::weakly_canonical(binary, ec).parent_path() / "content";
  if (!binary.empty() && fs::is_directory(beside / "scenes", ec)) return beside;
  return fs::path(PESTCONTROL_SOURCE_CONTENT);
}

}  // namespace pc
