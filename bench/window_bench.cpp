// The window: frames per second of a furnished four-room house drawn at 1280x720 (software GL
// under Xvfb on the development machine) at graphics quality levels 0, 2 and 4, and the memory
// the window process holds meanwhile. Skipped without a display. Two cores of software
// rendering, e.g.:
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24"
//     build/bench/pestcontrol_bench --benchmark_filter=Window
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/ScratchDir.h"
#include "bench/WindowBench.h"
#include "platform/render/QualitySettings.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json Box(const std::string& name, glm::vec3 position, glm::vec3 size, const std::string& material) {
  return {{"name", name},
          {"position", {position.x, position.y, position.z}},
          {"components", {{{"type", "MeshRenderer"}, {"shape", "box"}, {"size", {size.x, size.y, size.z}},
                           {"materials", {material}}}}}};
}

json PointLight(const std::string& name, glm::vec3 position, const std::string& color) {
  return {{"name", name},
          {"position", {position.x, position.y, position.z}},
          {"components", {{{"type", "Light"}, {"kind", "point"}, {"color", color}, {"intensity", 1.2}, {"range", 7}}}}};
}

// 16 x 16 m: floor, ceiling-high outer walls, inner walls with a door per room side, ten pieces
// of furniture in each of the four rooms, a sun and a lamp per room, the camera in one corner
// looking across the house through a door.
json HouseScene() {
  json entities = json::array();
  entities.push_back({{"name", "Camera"},
                      {"position", {-6.5, 1.6, 6.5}},
                      {"rotation", {-8, -45, 0}},
                      {"components", {{{"type", "Camera"}, {"main", true}, {"fieldOfView", 60}, {"near", 0.05},
                                       {"far", 60}, {"clearColor", "#202830"}}}}});
  entities.push_back({{"name", "Settings"}, {"components", {{{"type", "RenderSettings"}, {"ambientColor", "#404850"}}}}});
  entities.push_back({{"name", "Sun"},
                      {"rotation", {-50, 30, 0}},
                      {"components", {{{"type", "Light"}, {"kind", "directional"}, {"color", "#fff4e0"}, {"intensity", 0.8}}}}});
  entities.push_back(Box("Floor", {0, -0.1f, 0}, {16.4f, 0.2f, 16.4f}, "Tiles"));
  constexpr float kHeight = 2.5f, kThick = 0.2f;
  for (const float s : {-8.0f, 8.0f}) {
    entities.push_back(Box("WallX", {s, kHeight / 2, 0}, {kThick, kHeight, 16.4f}, "Wall"));
    entities.push_back(Box("WallZ", {0, kHeight / 2, s}, {16.4f, kHeight, kThick}, "Wall"));
  }
  const float spans[][2] = {{-8.0f, -4.8f}, {-3.2f, 3.2f}, {4.8f, 8.0f}};
  for (const auto& span : spans) {
    const float centre = (span[0] + span[1]) / 2, length = span[1] - span[0];
    entities.push_back(Box("InnerX", {0, kHeight / 2, centre}, {kThick, kHeight, length}, "Wall"));
    entities.push_back(Box("InnerZ", {centre, kHeight / 2, 0}, {length, kHeight, kThick}, "Wall"));
  }
  const char* furniture[] = {"Wood", "Fabric", "Metal", "Wood", "Fabric"};
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> along(0.8f, 7.2f), side(0.4f, 1.4f), height(0.4f, 1.8f);
  int n = 0;
  for (const float rx : {-1.0f, 1.0f})
    for (const float rz : {-1.0f, 1.0f}) {
      for (int i = 0; i < 10; ++i, ++n) {
        const glm::vec3 size{side(rng), height(rng), side(rng)};
        entities.push_back(Box("Furniture" + std::to_string(n), {rx * along(rng), size.y / 2, rz * along(rng)}, size,
                               furniture[n % 5]));
      }
      entities.push_back(PointLight("Lamp", {rx * 4, 2.2f, rz * 4}, "#ffe0b0"));
    }
  return {{"entities", entities}};
}

json HouseAssets() {
  return {{"assets",
           {{{"kind", "Texture"}, {"name", "TilePattern"}, {"pattern", "checker"}, {"color1", "#ddddd0"},
             {"color2", "#a0a090"}, {"size", 64}, {"cells", 8}},
            {{"kind", "Material"}, {"name", "Tiles"}, {"texture", "TilePattern"},
             {"textureTransforms", {{"_MainTex", {{"offset", {0, 0}}, {"scale", {8, 8}}}}}}},
            {{"kind", "Material"}, {"name", "Wall"}, {"color", "#c8c0b0"}},
            {{"kind", "Material"}, {"name", "Wood"}, {"color", "#8a5a30"}},
            {{"kind", "Material"}, {"name", "Fabric"}, {"color", "#40608a"}},
            {{"kind", "Material"}, {"name", "Metal"}, {"color", "#a0a8b0"}}}}};
}

// The house written as a content folder the game can start in.
class HouseContent {
 public:
  HouseContent() {
    fs::create_directories(Dir() / "scenes");
    fs::create_directories(Dir() / "assets");
    std::ofstream(Dir() / "scenes" / "House.json") << HouseScene().dump(1);
    std::ofstream(Dir() / "assets" / "house.json") << HouseAssets().dump(1);
  }
  const fs::path& Dir() const { return dir_.Path(); }

 private:
  pc::bench::ScratchDir dir_{"pestcontrol-bench-"};
};

double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

// One whole windowed frame each iteration: events, the world's step, scene and UI, swap; the
// argument is the graphics quality level. With `leastScale` the scene is held at the level's
// least scale, the same pixels however busy the machine is.
void HouseFrame(benchmark::State& state, bool leastScale) {
  const HouseContent content;
  GameOptions game;
  game.contentDir = content.Dir();
  game.dataDir = content.Dir() / "data";
  game.startScene = "House";
  auto run = pc::bench::OpenUnsynced(game, state);
  if (!run) return;
  const int level = static_cast<int>(state.range(0));
  run->GetGame().GetWorld().SetQualityLevel(level);
  if (leastScale) run->Scene().HoldScale(pc::QualitySettings::ForLevel(level).minRenderScale);
  for (int i = 0; i < 10 + pc::bench::kScaleSettleFrames; ++i) run->Frame();  // uploads, layouts, the scale
  pc::bench::TimeFrames(*run, state);
  state.counters["rss_MB"] = ResidentMegabytes();
  pc::bench::AddDrawCounters(state, run->Scene().LastStats());
  pc::bench::AddSceneScale(state, *run);
  const glm::ivec2 size = run->Window().DrawableSize();
  state.counters["width"] = size.x;
  state.counters["height"] = size.y;
  pc::bench::SaveShotIfAsked(*run, (leastScale ? "house-least-scale-" : "house-") + std::to_string(level));
}

void BM_WindowHouseFrame(benchmark::State& state) { HouseFrame(state, false); }
void BM_WindowHouseFrameLeastScale(benchmark::State& state) { HouseFrame(state, true); }
BENCHMARK(BM_WindowHouseFrame)->DenseRange(0, pc::World::kQualityLevelCount - 1)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
// The levels whose scale follows the frame time.
BENCHMARK(BM_WindowHouseFrameLeastScale)->DenseRange(1, 2)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
