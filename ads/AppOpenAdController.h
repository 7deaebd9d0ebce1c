#pragma once
// Keeps one app-open ad, valid for 4 hours after it loaded by the local clock, and shows it when
// the application comes back to the foreground.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdsTypes.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/core/Reflection.h"

class AppOpenAdController : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<AppOpenAdController>& t);
  static constexpr std::chrono::hours kAdLifetime{4};

  bool IsAdAvailable() const;
  void LoadAppOpenAd();
  void ShowAppOpenAd();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  void OnAppStateChanged(pc::ads::AppState state);
  void RegisterEventHandlers(const std::shared_ptr<pc::ads::AppOpenAd>& ad);
  void RegisterReloadHandler(const std::shared_ptr<pc::ads::AppOpenAd>& ad);
  std::chrono::system_clock::time_point LocalNow() const;

  std::optional<std::string> _adUnitId;
  std::shared_ptr<pc::ads::AppOpenAd> appOpenAd;
  std::chrono::system_clock::time_point expireTime = std::chrono::system_clock::time_point::min();
  int appStateSubscription_ = 0;
};

// Reacts to the runtime's pause and resume notices: reloads the app-open ad when the application
// goes to the background and asks for it to be shown when it comes back.
class AppStateHandler : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<AppStateHandler>&) {}

 protected:
  void OnAppPause(bool paused) override;
};
