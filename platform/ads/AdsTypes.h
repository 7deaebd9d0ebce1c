#pragma once
// The records the ads service hands to the game: requests, errors, rewards, paid values,
// response information, banner sizes and places, application states, adapter states.
#include <cstdint>
#include <map>
#include <string>

namespace pc::ads {

struct AdRequest {
  std::map<std::string, std::string> extras;
};

struct AdError {
  int code = 0;
  std::string message;
  std::string ToString() const { return message + " (code " + std::to_string(code) + ")"; }
};
using LoadAdError = AdError;

struct Reward {
  std::string type;
  double amount = 0;
};

struct AdValue {
  int64_t value = 0;  // in millionths of the currency
  std::string currencyCode;
};

struct ResponseInfo {
  std::string text;
  std::string ToString() const { return text; }
};

struct AdSize {
  int width = 0, height = 0;
  static AdSize Banner() { return {320, 50}; }
  static AdSize MediumRectangle() { return {300, 250}; }
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* AdPositionName(AdPosition position);

enum class AppState { Background = 0, Foreground = 1 };
inline const char* AppStateName(AppState state) { return state == AppState::Background ? "Background" : "Foreground"; }

struct AdapterStatus {
  int initializationState = 0;  // 0 not ready, 1 ready
  std::string description;
};
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapters;  // in name order
};

// How the stand-in answers loads.
enum class FillMode { Fill, NoFill, Slow, Flaky };
bool ParseFillMode(const std::string& text, FillMode& out);
const char* FillModeName(FillMode mode);

}  // namespace pc::ads
