/*
 * Simulates an ads backend for one world. A request queues work with Later, the worker thread
 * settles the answer, and Report posts it to the main-thread queue, where the game's handlers run.
 * FrameStart drives this: it checks the pause state, ages the ad on screen and then advances the
 * worker's clock, so without frames no load or event completes. The on-screen state changes at
 * once, while the events that tell of it arrive later. Initialize has to be called before a load,
 * or the load is answered with an error.
 */
#include "platform/ads/AdsService.h"

#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace pc::ads {

namespace {
constexpr int kNoFillCode = 3;
constexpr int kInvalidRequestCode = 1;
constexpr int kNotInitialisedCode = 0;

// In millionths of the currency: 1500 is 0.0015 USD for one interstitial shown.
int64_t PaidMicros(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return 1500;
    case AdFormat::Rewarded: return 4000;
    case AdFormat::AppOpen: return 800;
  }
  return 0;
}
}  // namespace

const char* AdPositionName(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return "top";
    case AdPosition::Bottom: return "bottom";
    case AdPosition::TopLeft: return "top-left";
    case AdPosition::TopRight: return "top-right";
    case AdPosition::BottomLeft: return "bottom-left";
    case AdPosition::BottomRight: return "bottom-right";
    case AdPosition::Center: return "center";
  }
  return "center";
}

bool ParseFillMode(const std::string& text, FillMode& out) {
  // Matching against FillModeName keeps the accepted words and the printed ones the same. Without
  // a match `out` is left untouched.
  for (FillMode m : {FillMode::Fill, FillMode::NoFill, FillMode::Slow, FillMode::Flaky})
    if (text == FillModeName(m)) {
      out = m;
      return true;
    }
  return false;
}

const char* FillModeName(FillMode mode) {
  switch (mode) {
    case FillMode::Fill: return "fill";
    case FillMode::NoFill: return "nofill";
    case FillMode::Slow: return "slow";
    case FillMode::Flaky: return "flaky";
  }
  return "fill";
}

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::AppOpen: return "app-open";
  }
  return "interstitial";
}

// The pairs are length, then the delay of the close button. A rewarded ad lasts 10 seconds and can
// be closed from 3, so closing it at 4 loses the reward; an interstitial can be closed only when
// its 5 seconds are over.
AdsService::Timing AdsService::TimingOf(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return {5.0, 5.0};
    case AdFormat::Rewarded: return {10.0, 3.0};
    case AdFormat::AppOpen: return {4.0, 1.0};
  }
  return {5.0, 5.0};
}

AdsService::AdsService(World& world, bool headless) : world_(world), queue_(world.Queue()), headless_(headless) {}

AdsService::~AdsService() = default;

// ---------------------------------------------------------------- start

void AdsService::Initialize(std::function<void(const InitializationStatus&)> onDone) {
  // Set at the call, not when onDone runs, so a load asked for in between already counts as
  // started.
  initializeCalled_ = true;
  Later(
      [this, onDone = std::move(onDone)] {
        InitializationStatus status;
        // Read on the worker when the delay is over, so a mode set in the meantime counts. Any
        // mode but Fill, Slow included, shows mediation as not ready.
        const int mediation = mode_ == FillMode::Fill ? 1 : 0;
        status.adapters["pestcontrol.standin.DirectAdapter"] = {1, "Ready."};
        status.adapters["pestcontrol.standin.MediationAdapter"] = {mediation, mediation ? "Ready." : "No network answered."};
        Report([onDone, status] {
          if (onDone) onDone(status);
        });
      },
      0.1);
}

// ---------------------------------------------------------------- loads

bool AdsService::DrawFill(double& latency) {
  switch (mode_) {
    case FillMode::Fill: latency = kFillLatency; return true;
    case FillMode::NoFill: latency = kFillLatency; return false;
    case FillMode::Slow: latency = kSlowLatency; return true;
    case FillMode::Flaky: {
      // Flaky takes two draws per load, latency first and then fill, from one generator with a
      // fixed seed, so the order of loads decides which answer each one gets.
      latency = std::uniform_real_distribution<double>(0.2, 3.0)(flakyDraws_);
      return std::bernoulli_distribution(0.5)(flakyDraws_);
    }
  }
  return true;
}

std::optional<LoadAdError> AdsService::DrawAnswer(bool started, bool emptyId, double& latency) {
  // Drawn before the checks, so the latency is set, and in Flaky mode the draws are used up, even
  // when the load fails for another reason.
  const bool fill = DrawFill(latency);
  if (!started) return LoadAdError{kNotInitialisedCode, "The ads service has not been initialised."};
  if (emptyId) return LoadAdError{kInvalidRequestCode, "Invalid request: the ad unit id is empty."};
  if (!fill) return LoadAdError{kNoFillCode, "No fill."};
  return std::nullopt;
}

// Loads in two worker steps: the first settles the answer at the next advance, the second posts it
// once the latency has passed. Whether the service was started is noted at the call, so a later
// Initialize does not rescue an earlier load. The handler gets either a loaded ad or null with an
// error, and it must not be empty.
template <class Ad>
void AdsService::Load(AdFormat format, const std::optional<std::string>& adUnitId, LoadHandler<Ad> onDone) {
  if (!adUnitId) throw std::invalid_argument(std::string("The ") + AdFormatName(format) + " ad unit id is missing.");
  auto ad = std::make_shared<Ad>(*this, *adUnitId);
  const bool started = initializeCalled_;
  const bool emptyId = adUnitId->empty();
  // The fill is drawn on the worker when the load starts, the answer comes after the latency.
  Later([this, ad, onDone = std::move(onDone), started, emptyId, format] {
    double latency = 0;
    const std::optional<LoadAdError> error = DrawAnswer(started, emptyId, latency);
    const ResponseInfo info{std::string("stand-in ") + AdFormatName(format) + " ad #" + std::to_string(++responses_) +
                            " for " + ad->AdUnitId() + " (pestcontrol.standin.DirectAdapter)"};
    // A load made before Initialize is answered without latency, within the same advance; an empty
    // id or no fill takes as long as a filled load.
    Later(
        [this, ad, onDone, error, info] {
          Report([ad, onDone, error, info] {
            if (error) {
              onDone(nullptr, error);
              return;
            }
            // Comes before onDone, so a handler that shows the ad straight away finds it already
            // marked.
            ad->MarkLoaded(info);
            onDone(ad, std::nullopt);
          });
        },
        error && !started ? 0 : latency);
  });
}

void AdsService::LoadInterstitial(const std::optional<std::string>& id, const AdRequest&, LoadHandler<InterstitialAd> onDone) {
  Load<InterstitialAd>(AdFormat::Interstitial, id, std::move(onDone));
}
void AdsService::LoadRewarded(const std::optional<std::string>& id, const AdRequest&, LoadHandler<RewardedAd> onDone) {
  Load<RewardedAd>(AdFormat::Rewarded, id, std::move(onDone));
}
void AdsService::LoadAppOpen(const std::optional<std::string>& id, const AdRequest&, LoadHandler<AppOpenAd> onDone) {
  Load<AppOpenAd>(AdFormat::AppOpen, id, std::move(onDone));
}

std::shared_ptr<BannerView> AdsService::CreateBannerView(const std::optional<std::string>& id, AdSize size,
                                                         AdPosition position) {
  if (!id) throw std::invalid_argument("The banner ad unit id is missing.");
  auto view = std::make_shared<BannerView>(*this, *id, size, position);
  // This strong reference keeps the view alive until Destroy, even if the game drops its own.
  banners_.push_back(view);
  return view;
}

void AdsService::LoadBanner(const std::shared_ptr<BannerView>& view) {
  const bool started = initializeCalled_;
  const bool emptyId = view->AdUnitId().empty();
  // Weak, so a load under way does not prolong the view's life; if the view is gone by the time of
  // the report, neither event is raised.
  std::weak_ptr<BannerView> weak = view;
  Later([this, weak, started, emptyId] {
    double latency = 0;
    const std::optional<LoadAdError> error = DrawAnswer(started, emptyId, latency);
    Later([this, weak, error] {
      Report([weak, error] {
        auto v = weak.lock();
        if (!v) return;
        if (error) {
          v->OnBannerAdLoadFailed.Raise(*error);
          return;
        }
        v->MarkLoaded();
        v->OnBannerAdLoaded.Raise();
      });
    }, latency);
  });
}

void AdsService::ForgetBanner(const BannerView& view) {
  std::erase_if(banners_, [&](const auto& v) { return v.get() == &view; });
}

// ---------------------------------------------------------------- application state

int AdsService::SubscribeAppState(AppStateHandler handler) {
  const int id = nextAppStateId_++;
  appStateHandlers_[id] = std::move(handler);
  return id;
}

void AdsService::UnsubscribeAppState(int id) { appStateHandlers_.erase(id); }

void AdsService::CheckAppState(World& world) {
  // Only a change is passed on. As lastPaused_ starts false, a world that starts unpaused reports
  // nothing in its first frame.
  if (world.AppPaused() == lastPaused_) return;
  lastPaused_ = world.AppPaused();
  const AppState state = lastPaused_ ? AppState::Background : AppState::Foreground;
  Later([this, state] {
    Report([this, state] {
      // Whoever is subscribed when the report arrives hears it.
      const auto handlers = appStateHandlers_;
      // Walks a copy, so handlers may subscribe or unsubscribe while it runs. One removed by an
      // earlier handler is skipped, and one added now waits for the next change.
      for (const auto& [id, handler] : handlers)
        if (appStateHandlers_.contains(id)) handler(state);
    });
  });
}

// ---------------------------------------------------------------- the screen

void AdsService::Present(const std::shared_ptr<FullScreenAd>& ad) {
  // The first match wins: a destroyed ad gets code 4 even while another ad is on screen. A refusal
  // leaves the screen as it was.
  std::optional<AdError> error;
  if (ad->IsDestroyed()) error = AdError{4, "The ad was destroyed."};
  else if (!ad->CanShowAd()) error = AdError{1, "The ad has already been shown."};
  else if (onScreen_) error = AdError{3, "Another ad is on screen."};
  if (error) {
    Later([this, ad, e = *error] { Report([ad, e] { ad->OnAdFullScreenContentFailed.Raise(e); }); });
    return;
  }
  // The screen is taken before any event is sent, so a different ad presented in the same frame is
  // refused with code 3.
  ad->MarkShown();
  onScreen_ = OnScreenAd{ad, 0, TimingOf(ad->Format())};
  world_.SetCovered(true);
  const AdValue paid{PaidMicros(ad->Format()), "USD"};
  Later([this, ad, paid] {
    Report([ad] { ad->OnAdFullScreenContentOpened.Raise(); });
    Report([ad] { ad->OnAdImpressionRecorded.Raise(); });
    Report([ad, paid] { ad->OnAdPaid.Raise(paid); });
  });
}

bool AdsService::CloseFullScreen() {
  if (!onScreen_ || !onScreen_->Closable()) return false;
  Close();
  return true;
}

void AdsService::ClickFullScreen() {
  if (!onScreen_) return;
  // Holds the ad itself, so the click still reaches it if the screen is closed before the report
  // runs.
  auto ad = onScreen_->ad;
  Later([this, ad] { Report([ad] { ad->OnAdClicked.Raise(); }); });
}

// Needs an ad on screen, which both callers check first. The local pointer keeps the ad alive for
// its closed event after the reset.
void AdsService::Close() {
  auto ad = onScreen_->ad;
  onScreen_.reset();
  world_.SetCovered(false);
  Later([this, ad] { Report([ad] { ad->OnAdFullScreenContentClosed.Raise(); }); });
}

std::vector<std::shared_ptr<BannerView>> AdsService::BannersOnScreen() const {
  std::vector<std::shared_ptr<BannerView>> out;
  for (const auto& v : banners_)
    if (v->OnScreen()) out.push_back(v);
  return out;
}

void AdsService::ClickBanner(const std::shared_ptr<BannerView>& banner) {
  std::weak_ptr<BannerView> weak = banner;
  Later([this, weak] {
    Report([weak] {
      if (auto v = weak.lock()) v->OnAdClicked.Raise();
    });
  });
}

void AdsService::FrameStart(World& world) {
  CheckAppState(world);
  if (onScreen_) {
    onScreen_->elapsed += world.UnscaledDeltaTime();
    // The flag matters in the window, where a finished ad stays up until the player closes it and
    // would otherwise grant its reward every frame.
    if (onScreen_->Finished() && !onScreen_->rewardReported) {
      onScreen_->rewardReported = true;
      if (auto rewarded = std::dynamic_pointer_cast<RewardedAd>(onScreen_->ad)) {
        const Reward reward{"Reward", 1.0};
        Later([this, rewarded, reward] { Report([rewarded, reward] { rewarded->GrantReward(reward); }); });
      }
    }
    // Follows the reward step so that the reward task is queued ahead of the closed event; tasks
    // with equal due times run in the order given.
    if (onScreen_->Finished() && headless_) Close();
  }
  // Comes last so that the undelayed tasks queued above run in this advance. The game thread waits
  // here while they do, so worker tasks can read mode_ without a lock.
  worker_.Advance(world.UnscaledDeltaTime());
}

// ---------------------------------------------------------------- ads and views

void FullScreenAd::ShowFullScreen() { service_.Present(shared_from_this()); }

FullScreenAd::FullScreenAd(AdsService& service, AdFormat format, std::string adUnitId)
    : service_(service), format_(format), adUnitId_(std::move(adUnitId)) {}

// Does not take the ad off the screen: the service is not told and keeps its own reference until
// Close.
void FullScreenAd::Destroy() { destroyed_ = true; }

void BannerView::LoadAd(const AdRequest& request) {
  request_ = request;
  // Needs the view to be owned by a shared_ptr, as CreateBannerView arranges.
  service_.LoadBanner(shared_from_this());
}

void BannerView::Destroy() {
  destroyed_ = true;
  // May release the last strong reference and with it this object, so it has to stay the final
  // step, after the flag is set.
  service_.ForgetBanner(*this);
}

}  // namespace pc::ads
