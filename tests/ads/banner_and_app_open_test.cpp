// The banner component and the app-open ad against the ads service stand-in.
#include <gtest/gtest.h>

#include "ads/AppOpenAdController.h"
#include "ads/BannerAd.h"
#include "tests/ads/AdsTestSupport.h"

namespace pc::test {
namespace {

class BannerAndAppOpenTest : public AdsWorld {
 protected:
  std::vector<std::string> Banners() {
    std::vector<std::string> out;
    for (const auto& b : Ads().BannersOnScreen())
      out.push_back(std::to_string(b->Size().width) + "x" + std::to_string(b->Size().height) + " " +
                    ads::AdPositionName(b->Position()));
    std::sort(out.begin(), out.end());
    return out;
  }
  BannerAd& Banner() { return *w->FindOne<BannerAd>(); }
  AppOpenAdController& AppOpen() { return *w->FindOne<AppOpenAdController>(); }
};

TEST_F(BannerAndAppOpenTest, TwoStandardBannersStayOnTheRectangleOnlyWhenAskedAndADuplicateRequestsNothing) {
  StartAllOn();
  EXPECT_EQ(Banners(), (std::vector<std::string>{"320x50 top-left", "320x50 top-right"}));
  Banner().ShowRect();
  EXPECT_EQ(Banners().size(), 3u);
  EXPECT_EQ(Banners()[0], "300x250 bottom-right");
  Banner().HideRect();
  Banner().HideBanner();
  EXPECT_TRUE(Banners().empty());
  Banner().ShowBanner();
  EXPECT_EQ(Banners().size(), 2u);

  ASSERT_TRUE(w.LoadSceneJson(R"({"entities": [{"name": "B2", "tag": "BannerAd", "components": [{"type": "BannerAd"}]}]})"));
  w.Seconds(1.0f);
  EXPECT_EQ(w->FindByTag("BannerAd").size(), 1u);
  EXPECT_EQ(Banners().size(), 2u);  // the first one's banners stay as they are
}

TEST_F(BannerAndAppOpenTest, ShowRectBeforeAnyRequestCreatesTheViewsAndKeepsTheRectangleHidden) {
  Net(true);
  Start(kAllAdsOn);
  w.Frames(1);
  On("/Banner");  // starts before the service: requests nothing
  w.Frames(1);
  On("/Manage");
  w.Seconds(1.0f);
  EXPECT_TRUE(Banners().empty());
  Banner().HideRect();  // nothing to hide
  Banner().ShowRect();  // requests all three
  w.Seconds(1.0f);
  EXPECT_EQ(Banners(), (std::vector<std::string>{"320x50 top-left", "320x50 top-right"}));
  Banner().ShowRect();
  EXPECT_EQ(Banners().size(), 3u);
}

TEST_F(BannerAndAppOpenTest, TheAppOpenAdShowsOnReturnToTheForegroundUntilItIsFourHoursOld) {
  auto now = std::chrono::system_clock::now();
  w->GetSystem<DeviceServices>()->SetClockForTests([&] { return now; });
  StartAllOn();
  EXPECT_TRUE(AppOpen().IsAdAvailable());
  Lines();
  // Background: the stored ad is destroyed and a new one asked for; the foreground comes back
  // through both the service's notifier and the runtime's resume.
  w->SendAppPause(true);
  w.Seconds(1.0f);
  EXPECT_EQ(Count(Lines(), "info: Loading the app open ad."), 1u);
  w->SendAppPause(false);
  w.Frames(2);
  auto lines = Lines();
  EXPECT_EQ(Count(lines, "info: App is resumed."), 1u);
  EXPECT_EQ(Count(lines, "info: App State changed to : Foreground"), 1u);
  EXPECT_EQ(Count(lines, "info: Showing app open ad."), 1u);
  ASSERT_TRUE(Ads().FullScreen());
  w.Seconds(4.1f);
  lines = Lines();
  EXPECT_EQ(Count(lines, "info: App open ad full screen content closed."), 2u);
  EXPECT_EQ(Count(lines, "info: Loading the app open ad."), 1u);
  w.Seconds(1.0f);
  EXPECT_TRUE(AppOpen().IsAdAvailable());

  now += AppOpenAdController::kAdLifetime;  // the clock says four hours have gone by
  EXPECT_FALSE(AppOpen().IsAdAvailable());
  w->FindPath("/Open")->GetComponent<AppStateHandler>()->SetEnabled(false);  // only the notifier now
  w->SendAppPause(true);
  w.Frames(2);
  w->SendAppPause(false);
  w.Frames(2);
  lines = Lines();
  EXPECT_EQ(Count(lines, "info: App State changed to : Foreground"), 1u);
  EXPECT_EQ(Count(lines, "info: Showing app open ad."), 0u);
  EXPECT_FALSE(Ads().FullScreen());
}

}  // namespace
}  // namespace pc::test
