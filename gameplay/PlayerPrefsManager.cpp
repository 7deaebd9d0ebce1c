/*
 * Reads and writes the player's saved values as plain numbers, each under its own key and with its
 * own default. ActivityPref alone checks what it reads and may write to the store while reading;
 * the other accessors pass values through unchanged. The mission quotas and the level clock both
 * take their activity from it, so they agree on which level is played.
 */
#include "gameplay/PlayerPrefsManager.h"

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace {
pc::SettingsStore& Store() { return pc::SettingsStore::Active(); }
}  // namespace

int32_t PlayerPrefsManager::ActivityPref() {
  const int32_t stored = Store().GetInt(kActivityKey, kActivityDefault);
  // With three activities 0, 1 and 2 pass, while -1 and 3 fall through to the reset.
  if (stored >= 0 && stored < kActivityCount) return stored;
  // A damaged value would leave an empty house with no objective: every reader starts over.
  pc::log::Warning("Stored \"{}\" is {}, outside 0 to {}; it is reset to 0", kActivityKey, stored, kActivityCount - 1);
  // Written back as well as returned, so later reads find a valid 0 and the warning is not
  // repeated each time.
  Store().SetInt(kActivityKey, 0);
  return 0;
}
// The range is not checked here but at the next read: a stored 3 comes back from ActivityPref as
// 0.
void PlayerPrefsManager::SetActivityPref(int32_t value) { Store().SetInt(kActivityKey, value); }

int32_t PlayerPrefsManager::UnlockedActivityPref() {
  // Returned as stored, without a range check, so a caller that uses it as an activity number must
  // check it.
  return Store().GetInt(kUnlockedActivityKey, kUnlockedActivityDefault);
}
void PlayerPrefsManager::SetUnlockedActivityPref(int32_t value) { Store().SetInt(kUnlockedActivityKey, value); }

int32_t PlayerPrefsManager::ActivityCompletedPref() {
  return Store().GetInt(kActivityCompletedKey, kActivityCompletedDefault);
}
void PlayerPrefsManager::SetActivityCompletedPref(int32_t value) { Store().SetInt(kActivityCompletedKey, value); }

int32_t PlayerPrefsManager::CashPref() { return Store().GetInt(kCashKey, kCashDefault); }
void PlayerPrefsManager::SetCashPref(int32_t value) { Store().SetInt(kCashKey, value); }

int32_t PlayerPrefsManager::GraphicsPref() { return Store().GetInt(kGraphicsKey, kGraphicsDefault); }
void PlayerPrefsManager::SetGraphicsPref(int32_t value) { Store().SetInt(kGraphicsKey, value); }

float PlayerPrefsManager::SoundPref() { return Store().GetFloat(kSoundKey, kSoundDefault); }
// Not clamped: keeping the volume within 0 to 1 is up to the caller.
void PlayerPrefsManager::SetSoundPref(float value) { Store().SetFloat(kSoundKey, value); }

float PlayerPrefsManager::MusicPref() { return Store().GetFloat(kMusicKey, kMusicDefault); }
void PlayerPrefsManager::SetMusicPref(float value) { Store().SetFloat(kMusicKey, value); }
