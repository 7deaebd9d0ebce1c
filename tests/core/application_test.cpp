// Application-level state of the world: quit, quality levels, the GUI pass.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "tests/support/TestWorld.h"

namespace pc {
namespace {

// Drives a headless TestWorld through quality changes, frame stepping and a quit request, then
// reads the outcome from the world, the log and a component's own record.
TEST(Application, QualityLevelsAreNamedClampedAndRecordedHeadless) {
  test::TestWorld w;
  ASSERT_GE(World::kQualityLevelCount, 5);
  for (int i = 0; i < World::kQualityLevelCount; ++i) EXPECT_STRNE(World::QualityName(i), "Unknown");
  log::TakeLines();
  w->SetQualityLevel(4);
  EXPECT_EQ(w->QualityLevel(), 4);
  w->SetQualityLevel(4);  // re-applying the same level says nothing new
  w->SetQualityLevel(99);
  EXPECT_EQ(w->QualityLevel(), World::kQualityLevelCount - 1);
  w->SetQualityLevel(-3);
  EXPECT_EQ(w->QualityLevel(), 0);
  // Four calls leave three lines: 4, 99 and -3 count once each and the repeated 4 adds none. The
  // count works only because TakeLines emptied the log before the first call.
  EXPECT_EQ(log::TakeLines().size(), 3u);
}

TEST(Application, TheGuiPassRunsEveryFrameAfterTheLateFrame) {
  class Order : public Component {
   public:
    std::string seen;
   protected:
    void OnFrame() override { seen += "f"; }
    void OnLateFrame() override { seen += "l"; }
    void OnGui() override { seen += "g"; }
  };
  test::TestWorld w;
  auto& o = w.Create("E").AddComponent<Order>();
  w.Frames(2);
  // Three letters per frame, so two frames give six.
  EXPECT_EQ(o.seen, "flgflg");
}

TEST(Application, QuitIsRequestedNotForced) {
  test::TestWorld w;
  EXPECT_FALSE(w->QuitRequested());
  w->Quit();
  EXPECT_TRUE(w->QuitRequested());
}

}  // namespace
}  // namespace pc
