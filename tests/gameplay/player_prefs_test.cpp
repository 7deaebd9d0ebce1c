/*
 * Checks that the preference accessors read and write the active settings store under fixed key
 * names, with defaults for values that are absent or of another type. The active store is shared
 * by the whole process, so each test installs one backed by a file in its own temporary directory
 * and takes it out again before the directory is deleted. Closing and reopening that file stands
 * for an application restart.
 */
#include "gameplay/PlayerPrefsManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string_view>

#include "platform/store/SettingsStore.h"

namespace fs = std::filesystem;
using pc::SettingsStore;

namespace {

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "pc_prefs_XXXXXX").string();
    // mkdtemp creates the directory and writes its final name over the X's in tmpl, which is why
    // dir_ is taken from tmpl only afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    SettingsStore::SetActive(SettingsStore::OpenFile(File()));
  }
  void TearDown() override {
    SettingsStore::SetActive(nullptr);
    fs::remove_all(dir_);
  }
  fs::path File() const { return dir_ / "settings.db"; }
  fs::path dir_;
};

TEST_F(PlayerPrefsTest, FreshInstallReadsTheDefaults) {
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 0);
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 0);
  EXPECT_EQ(PlayerPrefsManager::ActivityCompletedPref(), 0);
  EXPECT_EQ(PlayerPrefsManager::CashPref(), 5000);
  EXPECT_EQ(PlayerPrefsManager::GraphicsPref(), 2);
  EXPECT_EQ(PlayerPrefsManager::SoundPref(), 1.0f);
  EXPECT_EQ(PlayerPrefsManager::MusicPref(), 1.0f);
}

// Saved settings are found by these strings, so changing one would make existing installations
// fall back to the default for it.
TEST_F(PlayerPrefsTest, KeysAreTheStoredNames) {
  EXPECT_EQ(std::string_view(PlayerPrefsManager::kActivityKey), "Activity");
  EXPECT_EQ(std::string_view(PlayerPrefsManager::kUnlockedActivityKey), "UnlockedLevel");
  EXPECT_EQ(std::string_view(PlayerPrefsManager::kActivityCompletedKey), "LevelCompleted");
  EXPECT_EQ(std::string_view(PlayerPrefsManager::kCashKey), "Cash");
  EXPECT_EQ(std::string_view(PlayerPrefsManager::kGraphicsKey), "Quality");
  EXPECT_EQ(std::string_view(PlayerPrefsManager::kSoundKey), "Sound");
  EXPECT_EQ(std::string_view(PlayerPrefsManager::kMusicKey), "Music");
}

// The seven values differ from each other and from their defaults, so two accessors sharing a key,
// or a value that was not saved, would show.
TEST_F(PlayerPrefsTest, EachAccessorKeepsItsOwnValueAcrossARestart) {
  PlayerPrefsManager::SetActivityPref(2);
  PlayerPrefsManager::SetUnlockedActivityPref(1);
  PlayerPrefsManager::SetActivityCompletedPref(3);
  PlayerPrefsManager::SetCashPref(42);
  PlayerPrefsManager::SetGraphicsPref(4);
  PlayerPrefsManager::SetSoundPref(0.35f);
  PlayerPrefsManager::SetMusicPref(0.25f);
  EXPECT_EQ(PlayerPrefsManager::SoundPref(), 0.35f);  // at once, before any restart

  SettingsStore::SetActive(nullptr);  // the application quits ...
  // With no active store the accessor returns its default, which also shows that the values read
  // below come from the file and not from memory.
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 0);
  SettingsStore::SetActive(SettingsStore::OpenFile(File()));  // ... and starts again
  EXPECT_EQ(PlayerPrefsManager::ActivityPref(), 2);
  EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), 1);
  EXPECT_EQ(PlayerPrefsManager::ActivityCompletedPref(), 3);
  EXPECT_EQ(PlayerPrefsManager::CashPref(), 42);
  EXPECT_EQ(PlayerPrefsManager::GraphicsPref(), 4);
  EXPECT_EQ(PlayerPrefsManager::SoundPref(), 0.35f);
  EXPECT_EQ(PlayerPrefsManager::MusicPref(), 0.25f);
}

TEST_F(PlayerPrefsTest, DirectStoreWritesAreInterchangeableWithTheAccessors) {
  // The settings panel writes straight into the store under the same keys.
  SettingsStore::Active().SetFloat("Sound", 0.2f);
  // Quality 0 differs from the default of 2, so reading 0 proves that a stored zero is not taken
  // for a missing value.
  SettingsStore::Active().SetInt("Quality", 0);
  EXPECT_EQ(PlayerPrefsManager::SoundPref(), 0.2f);
  EXPECT_EQ(PlayerPrefsManager::GraphicsPref(), 0);
  PlayerPrefsManager::SetMusicPref(0.6f);
  EXPECT_EQ(SettingsStore::Active().GetFloat("Music", 1.0f), 0.6f);
  // Integer keys are read as integers, float keys as floats: a mistyped value reads as default.
  SettingsStore::Active().SetInt("Sound", 0);
  EXPECT_EQ(PlayerPrefsManager::SoundPref(), 1.0f);
}

}  // namespace
