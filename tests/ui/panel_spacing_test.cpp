// The game's panels keep their buttons apart: on every panel of the real gameplay scene no two
// buttons touch, and the pause panel's four stand evenly spaced.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace pc {
namespace {

TEST(PanelSpacing, NoTwoButtonsOfAPanelTouchAndThePausePanelIsEven) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadContentScene("GamePlay"));
  w.Frames(1);
  UiSystem& ui = *w->GetSystem<UiSystem>();
  for (const char* panel : {"/Canvas/PausePanel", "/Canvas/MissionCompletePanel", "/Canvas/MissionFailedPanel",
                            "/Canvas/RevivePanel"}) {
    SCOPED_TRACE(panel);
    Entity* p = w->FindPath(panel);
    ASSERT_NE(p, nullptr);
    // Panels are shown one at a time and hidden again after their check, so each is measured
    // alone.
    p->SetActive(true);
    std::vector<PixelRect> buttons;
    // Looks at direct children only; a button nested deeper, or one without a rectangle, is not
    // compared.
    for (size_t i = 0; i < p->ChildCount(); ++i) {
      const Entity& child = *p->Child(i);
      PixelRect r;
      if (child.GetComponent<Button>() && ui.RectOf(child, r)) buttons.push_back(r);
    }
    for (size_t a = 0; a < buttons.size(); ++a)
      for (size_t b = a + 1; b < buttons.size(); ++b) {
        // Two buttons are apart if a gap separates them on at least one axis. The comparison is
        // strict, so one ending at 200 and another starting at 200 count as touching.
        const bool apartX = buttons[a].max.x < buttons[b].min.x || buttons[b].max.x < buttons[a].min.x;
        const bool apartY = buttons[a].max.y < buttons[b].min.y || buttons[b].max.y < buttons[a].min.y;
        EXPECT_TRUE(apartX || apartY) << "buttons " << a << " and " << b << " touch";
      }
    p->SetActive(false);
  }

  w->FindPath("/Canvas/PausePanel")->SetActive(true);
  std::vector<float> tops, bottoms;
  // Listed from top to bottom, since each gap is the next button's top minus the previous one's
  // bottom.
  for (const char* name : {"Resume", "Restart", "Home", "Quit"}) {
    PixelRect r;
    ASSERT_TRUE(ui.RectOf(*w->FindPath(std::string("/Canvas/PausePanel/") + name), r)) << name;
    tops.push_back(r.min.y);
    bottoms.push_back(r.max.y);
  }
  // The first gap is the measure for the other two, which may differ from it by 2 at most. Buttons
  // in another order would make it negative and fail the check for more than 10.
  const float gap = tops[1] - bottoms[0];
  EXPECT_GT(gap, 10.0f);
  for (size_t i = 1; i + 1 < tops.size(); ++i) EXPECT_NEAR(tops[i + 1] - bottoms[i], gap, 2.0f) << i;
}

}  // namespace
}  // namespace pc
