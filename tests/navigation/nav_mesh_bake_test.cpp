// Baked meshes: a bake loads the very mesh it was made from; a bake made from other geometry, or
// a damaged one, is passed over for a build, with a warning.
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/navigation/NavMeshBake.h"
#include "tests/navigation/NavSceneJson.h"
#include "tests/support/Process.h"

namespace pc::test {
namespace {

std::vector<json> WalledScene(glm::vec3 wallAt = {0, 1, 0}) {
  std::vector<json> scene = FloorWithWall({{"position", Vec(wallAt)}});
  scene.push_back(SurfaceEntity());
  return scene;
}

// A fresh world (so nothing comes from the in-memory cache) that reads bakes from `folder`.
struct BakedWorld {
  explicit BakedWorld(const std::string& folder) {
    RegisterNavTestTypes();
    Nav().UseBakes(folder);
  }
  NavMeshWorld& Nav() { return *w->GetSystem<NavMeshWorld>(); }
  void Load(const std::vector<json>& entities) { ASSERT_TRUE(w.LoadSceneJson(SceneText(entities))); }
  std::vector<glm::vec3> CornersAcross() {
    NavMeshPath path;
    EXPECT_TRUE(Nav().CalculatePath({-5, 0, 2}, {5, 0, -3}, kAllAreas, path));
    return path.corners;
  }
  TestWorld w;
};

// Bakes the walled scene into `folder`; the corners of a path across its freshly built mesh.
std::vector<glm::vec3> BakeWalledScene(const std::string& folder) {
  BakedWorld baker(folder);
  baker.Load(WalledScene());
  std::string error;
  EXPECT_TRUE(baker.Nav().BakeLoadedScene(error)) << error;
  return baker.CornersAcross();
}

std::string Warnings() {
  std::string out;
  for (const log::Line& l : log::TakeLines())
    if (l.level == log::Level::Warning) out += l.text + "\n";
  return out;
}

TEST(NavMeshBake, ABakeLoadsTheMeshItWasMadeFromAndOtherGeometryIsBuilt) {
  TempDir folder;
  const std::vector<glm::vec3> built = BakeWalledScene(folder.Path());
  ASSERT_GT(built.size(), 2u);
  log::TakeLines();

  BakedWorld loader(folder.Path());
  loader.Load(WalledScene());
  EXPECT_EQ(loader.Nav().Source(), NavMeshWorld::MeshSource::kBake);
  EXPECT_EQ(loader.Nav().BuildCount(), 0);
  EXPECT_EQ(loader.CornersAcross(), built);
  EXPECT_EQ(Warnings(), "");

  BakedWorld moved(folder.Path());
  moved.Load(WalledScene({2, 1, 0}));
  EXPECT_EQ(moved.Nav().Source(), NavMeshWorld::MeshSource::kBuilt);
  EXPECT_NE(moved.CornersAcross(), built);
  EXPECT_NE(Warnings().find("was made from other geometry or settings"), std::string::npos);

  // Rebuild asks for a build whatever the bake says.
  EXPECT_TRUE(loader.Nav().Rebuild());
  EXPECT_EQ(loader.Nav().Source(), NavMeshWorld::MeshSource::kBuilt);
}

TEST(NavMeshBake, ADamagedBakeIsBuiltInsteadWithAWarning) {
  TempDir folder;
  const std::vector<glm::vec3> built = BakeWalledScene(folder.Path());
  const std::filesystem::path file = NavMeshBakeFile(folder.Path(), "Fixture");
  std::ifstream in(file, std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(good.size(), 100u);

  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string flipped = good;
  flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x5a);
  std::string hugeSize = good;
  hugeSize[20 + 7] = '\x7f';  // the top byte of the size field, after magic, version and hash
  const Case cases[] = {
      {"cut short", good.substr(0, good.size() - 10)},
      {"a byte changed", flipped},
      {"a wrong size field", hugeSize},
      {"something else", "not a bake at all, just text"},
      {"bytes added", good + "xyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    log::TakeLines();
    BakedWorld loader(folder.Path());
    loader.Load(WalledScene());
    EXPECT_EQ(loader.Nav().Source(), NavMeshWorld::MeshSource::kBuilt);
    EXPECT_EQ(loader.CornersAcross(), built);
    EXPECT_NE(Warnings().find("is damaged"), std::string::npos);
  }
}

TEST(NavMeshBake, OnlyPlainSceneNamesHaveABakeFile) {
  EXPECT_EQ(NavMeshBakeFile("bakes", "GamePlay"), std::filesystem::path("bakes") / "GamePlay.navmesh");
  for (const char* name : {"", "../GamePlay", "a/b", "Game Play", "."}) EXPECT_TRUE(NavMeshBakeFile("bakes", name).empty()) << name;
  EXPECT_TRUE(NavMeshBakeFile("", "GamePlay").empty());
}

}  // namespace
}  // namespace pc::test
