// The bot plays the real game headless from the main menu and wins each activity in time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gameplay/LevelTimerManager.h"
#include "tests/support/Process.h"

namespace pc::test {
namespace {

TEST(Autoplay, WinsTheThreeActivitiesWithinTheirTimeLimits) {
  TempDir data;
  const auto r = RunGame({"--headless", "--autoplay", "--autoplay-activities", "3", "--seed", "1", "--data-dir", data.Path()});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  const int quotas[] = {10, 15, 25};
  for (int activity = 0; activity < 3; ++activity) {
    int a = -1, kills = 0, cleans = 0;
    float seconds = 0;
    char result[32] = {};
    ASSERT_EQ(std::sscanf(lines[activity].c_str(), "activity %d: kills %d, cleans %d, %f s, %31s", &a, &kills, &cleans,
                          &seconds, result),
              5)
        << lines[activity];
    EXPECT_EQ(a, activity);
    EXPECT_GE(kills, quotas[activity]);
    EXPECT_GE(cleans, quotas[activity]);
    EXPECT_LT(seconds, LevelTimerManager::TimeLimitFor(activity));
    EXPECT_STREQ(result, "complete");
  }
  // The level reads its shipped navigation mesh instead of building it at load.
  std::ifstream logFile(std::filesystem::path(data.Path()) / "pestcontrol.log");
  const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("Navigation mesh of scene \"GamePlay\" loaded from its bake"), std::string::npos)
      << "content/navmesh/GamePlay.navmesh is missing or out of date: run pestcontrol --bake-navmesh";
}

}  // namespace
}  // namespace pc::test
