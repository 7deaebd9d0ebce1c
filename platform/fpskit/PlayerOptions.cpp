/*
 * Serves the player's options from a per-thread copy of what the settings store holds. Each getter
 * asks Current() for that copy and fills just the entry it needs; when the store's change count
 * differs, all entries are dropped together. Setters write to the store alone and leave it to the
 * count to make the next read fresh. Numbers are bounded on both writing and reading, since the
 * store may hold values that did not come through these setters.
 */
#include "platform/fpskit/PlayerOptions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>

#include "platform/core/Log.h"
#include "platform/fpskit/KeyNames.h"
#include "platform/store/SettingsStore.h"

namespace pc::player_options {

namespace {
float Within(float value, float low, float high, float fallback) {
  // std::clamp would let NaN through and turn infinity into a limit, so neither reaches it. A
  // finite sensitivity of 5 becomes 3, while NaN becomes the default 1.
  return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

// The options as last read, kept while the store takes no write: the player's controller asks
// for them every frame.
struct Remembered {
  explicit Remembered(uint64_t changes) : storeChanges(changes) {}
  uint64_t storeChanges;
  std::optional<float> lookSensitivity;
  std::optional<bool> invertLook;
  // The outer optional says whether the store has been read, the inner one whether it held an
  // angle, so "unset" is remembered too and not looked up each frame.
  std::optional<std::optional<float>> fieldOfView;
  // Indexed by the enumerator's value and sized from the last one. An action added after
  // Screenshot must replace it here, or at() in BoundKey throws.
  std::array<std::optional<std::string>, static_cast<size_t>(BoundAction::Screenshot) + 1> boundKeys;  // by action
};

Remembered& Current() {
  thread_local Remembered remembered(SettingsStore::Changes());
  // The constructor argument above counts only on a thread's first call; this comparison catches
  // later writes. Replacing the struct also frees the texts BoundKey has handed out.
  if (const uint64_t changes = SettingsStore::Changes(); remembered.storeChanges != changes)
    remembered = Remembered(changes);
  return remembered;
}

float ReadLookSensitivity() {
  const float stored = SettingsStore::Active().GetFloat(kLookSensitivityKey, kLookSensitivityDefault);
  return Within(stored, kMinLookSensitivity, kMaxLookSensitivity, kLookSensitivityDefault);
}

std::optional<float> ReadFieldOfView() {
  const std::optional<StoredValue> stored = SettingsStore::Active().Find(kFieldOfViewKey);
  // An entry of another type, such as an integer, counts as unset, while a float out of range is
  // bounded: 120 reads as 100.
  if (!stored || stored->type != StoredValue::Type::Float) return std::nullopt;
  return Within(stored->floatValue, kMinFieldOfView, kMaxFieldOfView, kFieldOfViewDefault);
}

std::string ReadBoundKey(BoundAction action);
}  // namespace

float LookSensitivity() {
  std::optional<float>& value = Current().lookSensitivity;
  if (!value) value = ReadLookSensitivity();
  return *value;
}

void SetLookSensitivity(float value) {
  SettingsStore::Active().SetFloat(kLookSensitivityKey,
                                   Within(value, kMinLookSensitivity, kMaxLookSensitivity, kLookSensitivityDefault));
}

bool InvertLook() {
  std::optional<bool>& value = Current().invertLook;
  if (!value) value = SettingsStore::Active().GetInt(kInvertLookKey, 0) != 0;
  return *value;
}

void SetInvertLook(bool value) { SettingsStore::Active().SetInt(kInvertLookKey, value ? 1 : 0); }

std::optional<float> FieldOfView() {
  std::optional<std::optional<float>>& value = Current().fieldOfView;
  if (!value) value = ReadFieldOfView();
  return *value;
}

void SetFieldOfView(float degrees) {
  SettingsStore::Active().SetFloat(kFieldOfViewKey, Within(degrees, kMinFieldOfView, kMaxFieldOfView, kFieldOfViewDefault));
}

const std::vector<BindableAction>& Actions() {
  // Built once and never changed, so pointers from FindAction stay valid while the program runs;
  // KeyBinding holds on to one.
  static const std::vector<BindableAction> actions = {
      {BoundAction::MoveForward, "MoveForward", "Forward", "W"},
      {BoundAction::MoveBack, "MoveBack", "Back", "S"},
      {BoundAction::MoveLeft, "MoveLeft", "Left", "A"},
      {BoundAction::MoveRight, "MoveRight", "Right", "D"},
      {BoundAction::Crouch, "Crouch", "Crouch", "C"},
      {BoundAction::Pause, "Pause", "Pause", "Escape"},
      {BoundAction::Console, "Console", "Console", "Backquote"},
      {BoundAction::Screenshot, "Screenshot", "Screenshot", "F12"},
  };
  return actions;
}

const BindableAction* FindAction(std::string_view name) {
  for (const BindableAction& a : Actions())
    if (name == a.name) return &a;
  return nullptr;
}

const BindableAction& Action(BoundAction action) {
  for (const BindableAction& a : Actions())
    if (a.action == action) return a;
  return Actions().front();  // every enumerator is listed
}

std::string StoreKey(const BindableAction& action) { return std::string("Key.") + action.name; }

const std::string& BoundKey(BoundAction action) {
  // A reference into the cache: assigning through it stores the key for later calls, and the
  // returned text lives there.
  std::optional<std::string>& key = Current().boundKeys.at(static_cast<size_t>(action));
  if (!key) key = ReadBoundKey(action);
  return *key;
}

namespace {
std::string ReadBoundKey(BoundAction action) {
  const BindableAction& a = Action(action);
  const std::string key = StoreKey(a);
  const std::optional<StoredValue> stored = SettingsStore::Active().Find(key);
  if (!stored) return a.defaultKey;
  // Read every frame: a bad value is warned about once, until a good one replaces it.
  static std::map<std::string, std::string, std::less<>> warned;
  const bool isText = stored->type == StoredValue::Type::Text;
  if (isText && IsKeyName(stored->text)) {
    // Forgets the old warning, so the same bad value is reported again if it returns after a good
    // one.
    if (!warned.empty()) warned.erase(key);
    return stored->text;
  }
  const std::string shown = isText ? "\"" + stored->text + "\"" : "a number";
  // The cache is dropped on any store change, so this runs again even when another option was
  // written. Comparing with the text last warned about keeps that from repeating the message.
  if (auto it = warned.find(key); it == warned.end() || it->second != shown) {
    warned[key] = shown;
    log::Warning("settings: \"{}\" holds {}, which is no key; using {}", key, shown, a.defaultKey);
  }
  return a.defaultKey;
}
}  // namespace

bool Bind(BoundAction action, const std::string& key) {
  if (!IsKeyName(key)) return false;
  // Copied, because the writes below change the store and the next BoundKey call may then free the
  // text a reference would point to.
  const std::string previous = BoundKey(action);
  // Compares effective keys, so defaults count as well: with nothing stored, binding Crouch to "W"
  // stores "C" for MoveForward and then "W" for Crouch. Binding an action to the key it already
  // has moves no other.
  for (const BindableAction& other : Actions())
    if (other.action != action && BoundKey(other.action) == key)
      SettingsStore::Active().SetString(StoreKey(other), previous);
  SettingsStore::Active().SetString(StoreKey(Action(action)), key);
  return true;
}

}  // namespace pc::player_options
