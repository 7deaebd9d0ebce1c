// Where the window puts the ads: banners at their corners in screen units, the full-screen ad and
// its close button once it may be closed.
#include <gtest/gtest.h>

#include "platform/ads/AdsScreenLayout.h"
#include "tests/support/TestWorld.h"

namespace pc::test {
namespace {

using namespace pc::ads;

// Checks the layout twice on one service: first with banners alone, then with a rewarded ad before
// and after its close countdown.
TEST(AdsScreenLayout, BannersSitAtTheirCornersAndTheCloseButtonComesWithTheCountdownsEnd) {
  TestWorld w(0.1f, true);
  auto& service = *w->GetSystem<AdsService>();
  service.Initialize(nullptr);
  const glm::vec2 screen{1600, 800};  // two pixels a unit
  struct Case {
    AdSize size;
    AdPosition position;
    glm::vec2 min;
  };
  // The expected corners follow from size times two: the 320-wide banner at the right starts at
  // 1600 - 640 = 960, and the 300x250 rectangle at 1600 - 600 = 1000 and 800 - 500 = 300.
  const std::vector<Case> cases = {{AdSize::Banner(), AdPosition::TopLeft, {0, 0}},
                                   {AdSize::Banner(), AdPosition::TopRight, {960, 0}},
                                   {AdSize::MediumRectangle(), AdPosition::BottomRight, {1000, 300}}};
  // Results are compared by index below, so the layout has to list banners in the order they are
  // created here.
  for (const Case& c : cases) service.CreateBannerView(std::string("b"), c.size, c.position)->LoadAd({});
  w.Seconds(1.0f);
  const auto layout = AdsScreenLayout::Of(service, screen);
  ASSERT_EQ(layout.banners.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(layout.banners[i].rect.min, cases[i].min) << i;
    EXPECT_EQ(layout.banners[i].rect.max - layout.banners[i].rect.min,
              2.0f * glm::vec2(cases[i].size.width, cases[i].size.height));
  }
  EXPECT_FALSE(layout.fullScreen);

  std::shared_ptr<RewardedAd> ad;
  // The ad arrives through the callback, so it stays null until the frames below have run.
  service.LoadRewarded(std::string("r"), {}, [&](std::shared_ptr<RewardedAd> a, auto) { ad = a; });
  w.Seconds(1.0f);
  ASSERT_TRUE(ad);
  ad->Show(nullptr);
  auto shown = AdsScreenLayout::Of(service, screen);
  ASSERT_TRUE(shown.fullScreen);
  EXPECT_FALSE(shown.closeButton);
  EXPECT_FALSE(service.CloseFullScreen());  // no button yet
  // The extra 0.05 s aims past the countdown's end instead of exactly at it.
  w.Seconds(static_cast<float>(AdsService::TimingOf(AdFormat::Rewarded).closeAfter) + 0.05f);
  shown = AdsScreenLayout::Of(service, screen);
  ASSERT_TRUE(shown.closeButton);
  // The probe point is (1536, 64), which is 64 pixels or 32 units in from the right and top edges.
  EXPECT_TRUE(shown.closeButton->Contains({1600 - 24 - 40, 24 + 40}));
}

}  // namespace
}  // namespace pc::test
