// Every input that once crashed a fuzz target (fuzz/regressions/<target>/), and every seed, runs
// through the same target body here, so a fault found by fuzzing stays fixed.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FuzzTargets.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

TEST(FuzzRegressions, EveryKeptInputRunsCleanly) {
  const struct {
    const char* target;
    int (*body)(const uint8_t*, size_t);
  } targets[] = {
      {"scene", &fuzz::SceneJson},
      {"console", &fuzz::ConsoleLines},
      {"settings", &fuzz::SettingsValues},
      {"journal", &fuzz::JournalText},
      {"remote", &fuzz::RemoteConfigAnswer},
  };
  int ran = 0;
  for (const auto& t : targets)
    for (const char* kind : {"seeds", "regressions"}) {
      const fs::path dir = fs::path(PESTCONTROL_FUZZ_DIR) / kind / t.target;
      if (!fs::is_directory(dir)) continue;
      for (const auto& file : fs::directory_iterator(dir)) {
        SCOPED_TRACE(file.path().string());
        EXPECT_TRUE(fuzz::RunFile(t.body, file.path().string()));
        ++ran;
      }
    }
  EXPECT_GT(ran, 0);
}

}  // namespace
}  // namespace pc
