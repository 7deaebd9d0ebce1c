/*
 * Builds a throwaway content folder from links to the source tree's templates and assets plus one
 * generated scene, then gathers what opening and checking it report.
 */
#include "tests/support/ContentCheck.h"

#include <filesystem>

#include "platform/content/ContentLibrary.h"
#include "tests/support/Process.h"
#include "tests/support/TestWorld.h"

namespace pc::test {

std::vector<std::string> CheckSceneContent(const std::string& entities, const std::string& sceneName) {
  namespace fs = std::filesystem;
  const TempDir dir;
  const fs::path content = SourceContentDir();
  // Links instead of copies: removing the temporary folder deletes the links and leaves the
  // folders they point to alone.
  fs::create_directory_symlink(content / "templates", fs::path(dir.Path()) / "templates");
  fs::create_directory_symlink(content / "assets", fs::path(dir.Path()) / "assets");
  dir.Write("scenes/" + sceneName + ".json", R"({"entities": [)" + entities + "]}");
  std::vector<std::string> errors;
  const auto library = ContentLibrary::Open(dir.Path(), errors);
  for (auto& e : library->CheckAll()) errors.push_back(std::move(e));
  return errors;
}

}  // namespace pc::test
