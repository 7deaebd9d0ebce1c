#pragma once
// The mobile ads service stand-in: initialisation with adapter states, interstitial, rewarded and
// app-open loads, banner views, the application-state notifier, and the ad on screen. One per
// world: `world.GetSystem<pc::ads::AdsService>()`.
//
// Loads, events and rewards are worked out on the service's own thread (AdsWorker), with the
// latency and fill of its FillMode, and every report is handed over to the game thread through
// the world's main-thread queue before any handler of the game runs. Each report runs in the
// frame after the one whose time it came due in.
//
// A shown full-screen ad covers the game (the world stands still beneath it) for its length in
// unscaled time. In the window the player closes it: an interstitial's close button comes after
// its countdown, a rewarded ad's earlier (closing before the end forfeits the reward). Headless
// it closes by itself at the end, a rewarded ad reporting its reward first.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ads/AdsTypes.h"
#include "platform/ads/AdsWorker.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/System.h"

namespace pc {
class World;
}

namespace pc::ads {

class AdsService final : public System {
 public:
  template <class Ad>
  using LoadHandler = std::function<void(std::shared_ptr<Ad>, std::optional<LoadAdError>)>;
  using AppStateHandler = std::function<void(AppState)>;

  // Seconds of the formats on screen, and when their close button comes.
  struct Timing {
    double length;
    double closeAfter;
  };
  static Timing TimingOf(AdFormat format);
  static constexpr double kFillLatency = 0.5;
  static constexpr double kSlowLatency = 6.0;

  AdsService(World& world, bool headless);
  ~AdsService() override;

  void SetFillMode(FillMode mode) { mode_ = mode; }
  FillMode Mode() const { return mode_; }

  // ---- start
  void Initialize(std::function<void(const InitializationStatus&)> onDone);
  bool InitializeCalled() const { return initializeCalled_; }

  // ---- loads. A missing ad-unit id (as opposed to an empty one) throws std::invalid_argument.
  void LoadInterstitial(const std::optional<std::string>& adUnitId, const AdRequest& request,
                        LoadHandler<InterstitialAd> onDone);
  void LoadRewarded(const std::optional<std::string>& adUnitId, const AdRequest& request, LoadHandler<RewardedAd> onDone);
  void LoadAppOpen(const std::optional<std::string>& adUnitId, const AdRequest& request, LoadHandler<AppOpenAd> onDone);
  std::shared_ptr<BannerView> CreateBannerView(const std::optional<std::string>& adUnitId, AdSize size,
                                               AdPosition position);

  // ---- application state (reported when the runtime's pause notice changes)
  int SubscribeAppState(AppStateHandler handler);
  void UnsubscribeAppState(int id);

  // ---- the screen
  struct OnScreenAd {
    std::shared_ptr<FullScreenAd> ad;
    double elapsed = 0;
    Timing timing{};
    bool rewardReported = false;
    bool Closable() const { return elapsed >= timing.closeAfter; }
    bool Finished() const { return elapsed >= timing.length; }
  };
  const OnScreenAd* FullScreen() const { return onScreen_ ? &*onScreen_ : nullptr; }
  // The player taps the close button (nothing when it is not showing yet).
  bool CloseFullScreen();
  void ClickFullScreen();
  std::vector<std::shared_ptr<BannerView>> BannersOnScreen() const;
  void ClickBanner(const std::shared_ptr<BannerView>& banner);

  // Hands a report to the game thread. Any thread; the service's own thread uses it for each
  // completion, event and reward.
  void Report(std::function<void()> call) { queue_->Post(std::move(call)); }

  // The service's side of ads and views (game thread).
  void Present(const std::shared_ptr<FullScreenAd>& ad);
  void LoadBanner(const std::shared_ptr<BannerView>& view);
  void ForgetBanner(const BannerView& view);
  void Later(std::function<void()> workerTask, double delay = 0) { worker_.After(delay, std::move(workerTask)); }

  void FrameStart(World& world) override;

 private:
  template <class Ad>
  void Load(AdFormat format, const std::optional<std::string>& adUnitId, LoadHandler<Ad> onDone);
  // Worker thread: whether a load fills, and after how long.
  bool DrawFill(double& latency);
  // Worker thread: the error a load answers with, if any.
  std::optional<LoadAdError> DrawAnswer(bool started, bool emptyId, double& latency);
  void Close();
  void CheckAppState(World& world);

  World& world_;
  std::shared_ptr<MainThreadQueue> queue_;
  bool headless_;
  FillMode mode_ = FillMode::Fill;
  bool initializeCalled_ = false;
  std::optional<OnScreenAd> onScreen_;
  std::vector<std::shared_ptr<BannerView>> banners_;  // every view until destroyed
  std::map<int, AppStateHandler> appStateHandlers_;
  int nextAppStateId_ = 1;
  bool lastPaused_ = false;
  uint64_t responses_ = 0;
  std::mt19937 flakyDraws_{16};  // worker thread only
  AdsWorker worker_;             // last: stopped before what its tasks use goes
};

}  // namespace pc::ads
