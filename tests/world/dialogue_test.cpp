// The story panel: letter-by-letter reveals, timed showings, StopDialog, and Dialogue lines.
#include <gtest/gtest.h>

#include "tests/world/WorldTestSupport.h"
#include "world/Dialogue.h"
#include "world/DialogueManager.h"

namespace pc::test {
namespace {

using Strings = std::vector<std::string>;

// Steps a story panel frame by frame and compares the label's text and the panel's open state with
// what the elapsed time calls for. The fixture builds a canvas with the label, a DialogueManager
// wired to it, and an inactive Dialogue entity that acts when activated. Reveal and panel are
// independent: a sentence can appear in a closed panel, and closing the panel leaves the reveal
// running. A frame is 0.01 s, so time limits are probed a few frames before and after.
class DialoguePanel : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Load(R"(
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "UiRect"}, {"type": "Animator", "controller": "StoryPanel"}], "children": [
          {"name": "Body", "components": [{"type": "UiRect"}], "children": [
            {"name": "Label", "components": [{"type": "UiRect"}, {"type": "Text"}]}]}]}]},
      {"name": "Story", "components": [{"type": "DialogueManager", "Dialogue": "/Canvas/Panel/Body/Label",
         "objectivePanel": "/Canvas/Panel"}]},
      {"name": "Line", "active": false, "components": [{"type": "Dialogue", "_Dialogue": "Who left the window open?"}]})");
  }
  DialogueManager& M() { return C<DialogueManager>("/Story"); }
  std::string Label() { return C<Text>("/Canvas/Panel/Body/Label").GetText(); }
  bool Open() { return M().PanelOpen(); }
  // The label after each frame for `frames` frames.
  Strings Watch(int frames) {
    Strings seen;
    for (int i = 0; i < frames; ++i) {
      // The frame runs first, so entry 0 is the label 0.01 s after the call, not the text set at
      // once.
      w.Frames(1);
      seen.push_back(Label());
    }
    return seen;
  }
};

TEST_F(DialoguePanel, ThreeLettersAppearOneEvery30MillisecondsWithTheFirstAtOnce) {
  EXPECT_EQ(DialogueManager::instance.Get(), &M());
  M().ShowObjective("Bug");
  EXPECT_EQ(Label(), "B");
  EXPECT_EQ(M().pastSentance, "Bug");
  // Letters fall due at 0, 0.03 and 0.06 s: frame 3 adds the "u" and frame 6 the "g".
  EXPECT_EQ(Watch(7), (Strings{"B", "B", "Bu", "Bu", "Bu", "Bug", "Bug"}));
  EXPECT_FALSE(Open());  // revealing does not open the panel
}

TEST_F(DialoguePanel, AnEmptySentenceClearsTheLabel) {
  C<Text>("/Canvas/Panel/Body/Label").SetText("old");
  M().ShowObjective("");
  w.Frames(3);
  EXPECT_EQ(Label(), "");
}

TEST_F(DialoguePanel, ANewRevealReplacesTheOneStillRunning) {
  M().ShowObjective("Spiders in the bath");
  w.Frames(10);
  M().ShowObjective("Ants");
  EXPECT_EQ(Label(), "A");
  // Long enough for the replaced sentence to finish too (its 19 letters take 0.54 s), so a
  // leftover reveal would spoil the label.
  w.Seconds(1);
  EXPECT_EQ(Label(), "Ants");
  EXPECT_EQ(M().pastSentance, "Ants");
}

TEST_F(DialoguePanel, ARevealStandsStillWhilePaused) {
  M().ShowObjective("Paused");
  w.Frames(3);
  const std::string before = Label();
  w->SetTimeScale(0);
  w.Seconds(1);
  EXPECT_EQ(Label(), before);
  w->SetTimeScale(1);
  w.Seconds(1);
  EXPECT_EQ(Label(), "Paused");
}

TEST_F(DialoguePanel, ShowObjectivesClosesAfterFourSecondsEvenMidReveal) {
  const std::string longLine(200, 'z');  // 6 s of letters
  M().ShowObjectives(longLine);
  EXPECT_TRUE(Open());
  // 3.98 s, then 4.01 s, put the two checks on either side of the 4 s limit.
  w.Seconds(3.98f);
  EXPECT_TRUE(Open());
  w.Seconds(0.03f);
  EXPECT_FALSE(Open());
  EXPECT_LT(Label().size(), longLine.size());
  w.Seconds(3);
  EXPECT_EQ(Label(), longLine);  // the reveal went on in the closed panel
}

TEST_F(DialoguePanel, ShowInfoPanelFlipsAndBringsBackTheLastSentenceWhole) {
  M().ShowObjective("Back again");
  // At 0.02 s the label holds just "B", so the whole sentence seen below comes from opening the
  // panel, not from the reveal.
  w.Frames(2);
  M().ShowInfoPanel();
  EXPECT_TRUE(Open());
  EXPECT_EQ(Label(), "Back again");
  M().ShowInfoPanel();
  EXPECT_FALSE(Open());
  EXPECT_EQ(Label(), "Back again");
}

TEST_F(DialoguePanel, StopDialogClosesForGoodUntilOpenedAgain) {
  M().ShowInfoPanel(2.0f);
  M().ShowDialoguePanel();
  EXPECT_TRUE(Open());
  w.Seconds(0.5f);
  M().StopDialog();
  EXPECT_FALSE(Open());
  M().ShowInfoPanel(true);
  // The 2 s showing would have run out 1.5 s into this wait. StopDialog has to cancel that pending
  // close, or it would shut the reopened panel.
  w.Seconds(5);  // neither earlier showing closes it now
  EXPECT_TRUE(Open());
}

TEST_F(DialoguePanel, ShowDialoguePanelKeepsThePanelOpenForItsTime) {
  M().dialoguePanelTime = 1.5f;
  M().ShowDialoguePanel();
  w.Seconds(1.48f);
  EXPECT_TRUE(Open());
  w.Seconds(0.03f);
  EXPECT_FALSE(Open());
}

TEST_F(DialoguePanel, ADialogueLineOpensOnActivationAndClosesOnDeactivation) {
  E("/Line").SetActive(true);
  EXPECT_TRUE(Open());
  w.Seconds(1);
  EXPECT_EQ(Label(), "Who left the window open?");
  M().ShowObjective("Another line");
  // Another sentence has taken over the label by now; deactivating the line closes the panel
  // regardless.
  E("/Line").SetActive(false);
  EXPECT_FALSE(Open());
}

TEST_F(DialoguePanel, ThePanelFoldsAndUnfoldsByItsAnimation) {
  const Transform& body = E("/Canvas/Panel/Body").GetTransform();
  w.Frames(2);
  EXPECT_NEAR(body.LocalScale().y, 0.0f, 1e-4f);
  M().ShowInfoPanel(true);
  w.Seconds(0.5f);
  EXPECT_NEAR(body.LocalScale().y, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace pc::test
