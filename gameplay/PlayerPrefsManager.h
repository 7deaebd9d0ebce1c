#pragma once
// The one place that names the keys of the player's progress and settings.
// Holds no state: every accessor goes straight to pc::SettingsStore::Active(), and each write
// is in the store (committed to its file) when it returns.
#include <cstdint>

class PlayerPrefsManager {
 public:
  PlayerPrefsManager() = delete;

  static constexpr const char* kActivityKey = "Activity";               // int, current activity 0..2
  static constexpr const char* kUnlockedActivityKey = "UnlockedLevel";  // int, highest unlocked
  static constexpr const char* kActivityCompletedKey = "LevelCompleted";  // int, completions counted
  static constexpr const char* kCashKey = "Cash";                       // int, unused by the game
  static constexpr const char* kGraphicsKey = "Quality";                // int, 0 low, 2 medium, 4 high
  static constexpr const char* kSoundKey = "Sound";                     // float, 0..1
  static constexpr const char* kMusicKey = "Music";                     // float, 0..1

  static constexpr int32_t kActivityCount = 3;  // activities 0, 1 and 2
  static constexpr int32_t kActivityDefault = 0;
  static constexpr int32_t kUnlockedActivityDefault = 0;
  static constexpr int32_t kActivityCompletedDefault = 0;
  static constexpr int32_t kCashDefault = 5000;
  static constexpr int32_t kGraphicsDefault = 2;
  static constexpr float kSoundDefault = 1.0f;
  static constexpr float kMusicDefault = 1.0f;

  // A stored value outside 0..kActivityCount-1 is reset to 0, with a warning in the log.
  static int32_t ActivityPref();
  static void SetActivityPref(int32_t value);
  static int32_t UnlockedActivityPref();
  static void SetUnlockedActivityPref(int32_t value);
  static int32_t ActivityCompletedPref();
  static void SetActivityCompletedPref(int32_t value);
  static int32_t CashPref();
  static void SetCashPref(int32_t value);
  static int32_t GraphicsPref();
  static void SetGraphicsPref(int32_t value);
  static float SoundPref();
  static void SetSoundPref(float value);
  static float MusicPref();
  static void SetMusicPref(float value);
};
