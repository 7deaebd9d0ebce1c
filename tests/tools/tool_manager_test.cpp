/*
 * Tests the tool selector over real spray gun, swatter and vacuum cleaner components in a scene
 * built from inline JSON. A subclass counts interstitials in place of showing them, and helpers
 * turn scene state into short strings, so one comparison covers all three tools or badges. Tables
 * drive the selector through choices, rewards and switches in mid-recharge. Several flags, levels
 * and methods are reached by their registered names, so renaming one breaks these tests at run
 * time, not when they are built.
 */
#include "tools/ToolManager.h"

#include "app/GameTypes.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelTimerManager.h"
#include "platform/fpskit/FirstPersonController.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "tools/SprayTool.h"
#include "tools/SwatterTool.h"
#include "tools/VacuumCleaner.h"
#include "tests/tools/ToolTestSupport.h"

namespace pc::test {
namespace {

// The selector with its interstitial step counted.
class CountingToolManager : public ToolManager {
 public:
  // Inheriting the base description lets the scene JSON set the selector's fields on this subclass
  // as well.
  static void Describe(TypeBuilder<CountingToolManager>& t) { t.Inherit<ToolManager>(); }
  int interstitials = 0;

 protected:
  void ShowInterAds() override { ++interstitials; }
};

// A choice button with its badge as a hidden child. The doubled braces are format escapes and come
// out as single ones; the one single pair takes the name.
std::string ChoiceJson(std::string_view name) {
  return fmt::format(R"({{"name": "{}", "components": [{{"type": "UiRect"}}, {{"type": "Button"}}], "children": [
      {{"name": "Badge", "active": false, "components": [{{"type": "UiRect"}}, {{"type": "Image"}}]}}]}})",
                     name);
}

// The selector over the three real tools (all in hand at first, as the scene data may leave
// them), the level timer and a player who can crouch.
class ToolManagerTest : public ToolTest {
 protected:
  // Runs before the tests of each suite built on this fixture, ahead of SetUp, because the scene
  // names CountingToolManager and its type has to be known by then. The registration is therefore
  // repeated when several of these suites run in one process.
  static void SetUpTestSuite() {
    RegisterGameTypes();
    TypeRegistry::Instance().Register<CountingToolManager>("CountingToolManager");
  }
  void SetUp() override {
    Load(ChoiceJson("SprayChoice") + "," + ChoiceJson("SwatterChoice") + "," + ChoiceJson("VacuumChoice") + "," +
             Widget("Sit", R"({"type": "Button"})") + "," + Widget("Panel", R"({"type": "Image"})", false) + "," +
             Widget("Icon", R"({"type": "Image"})") + "," + Widget("SprayTank", R"({"type": "Slider"})") + "," +
             Widget("SwatterBattery", R"({"type": "Slider"})") + "," + Widget("VacuumBattery", R"({"type": "Slider"})"),
         R"({"name": "Tools", "components": [
              {"type": "CountingToolManager", "sprayTool": "/Tools/Spray", "swatterTool": "/Tools/Swatter",
               "vacuumCleanerTool": "/Tools/Vacuum", "sprayButton": "/Canvas/SprayChoice",
               "swatterButton": "/Canvas/SwatterChoice", "vacuumButton": "/Canvas/VacuumChoice",
               "sitButton": "/Canvas/Sit", "toolPanel": "/Canvas/Panel", "toolSwitchSound": "/Tools",
               "selectedToolIcon": "/Canvas/Icon"},
              {"type": "AudioSource", "playOnAwake": false}],
             "children": [
              {"name": "Spray", "components": [{"type": "SprayTool", "sprayTankSlider": "/Canvas/SprayTank"}]},
              {"name": "Swatter", "components": [{"type": "SwatterTool", "batterySlider": "/Canvas/SwatterBattery"}]},
              {"name": "Vacuum", "components": [
                {"type": "VacuumCleaner", "batterySlider": "/Canvas/VacuumBattery", "suctionPoint": "/Tools/Vacuum"}]}]},
            {"name": "Timer", "components": [{"type": "LevelTimerManager"}]},
            {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
            {"name": "Player", "position": [5, 0, 5], "components": [
              {"type": "CharacterBody", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8, "crouchHeight": 1.0},
              {"type": "FirstPersonController"}]})",
         [this] {
           Selector().sprayIcon = sprayIcon_;
           Selector().swatterIcon = swatterIcon_;
           Selector().vacuumIcon = vacuumIcon_;
         });
  }
  CountingToolManager& Selector() { return C<CountingToolManager>("/Tools"); }
  // The tools in hand, by name.
  std::string InHand() {
    // Empty when no tool is active; with several, the names are joined by spaces, so a second tool
    // left in hand shows up in the failed comparison.
    std::string names;
    for (const char* tool : {"Spray", "Swatter", "Vacuum"})
      if (E(std::string("/Tools/") + tool).ActiveSelf()) names += names.empty() ? tool : std::string(" ") + tool;
    return names;
  }
  // One sign per choice in the order spray, swatter, vacuum: "++-" means the first two badges
  // show.
  std::string Badges() {
    std::string shown;
    for (const char* choice : {"SprayChoice", "SwatterChoice", "VacuumChoice"})
      shown += Shown(std::string("/Canvas/") + choice + "/Badge") ? "+" : "-";
    return shown;
  }
  float ScaleOf(const std::string& path) { return E(path).GetTransform().LocalScale().x; }
  bool SwitchSounded() {
    auto& sound = C<AudioSource>("/Tools");
    const bool playing = sound.IsPlaying();
    // Stopped after reading, so the next call tells of a new sound and not of the tail of this
    // one.
    sound.Stop();
    return playing;
  }

  std::shared_ptr<Sprite> sprayIcon_ = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> swatterIcon_ = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> vacuumIcon_ = std::make_shared<Sprite>();
};

TEST_F(ToolManagerTest, ClosingTheObjectivePutsTheSprayGunInHand) {
  C<GameManager>("/Game").ObjectiveOff();
  EXPECT_EQ(InHand(), "Spray");
  EXPECT_TRUE(Shown("/Canvas/Sit"));
  EXPECT_EQ(C<Image>("/Canvas/Icon").sprite, sprayIcon_);
  EXPECT_EQ(Badges(), "---");  // arming the tools is no choice
  EXPECT_FALSE(SwitchSounded());
}

TEST_F(ToolManagerTest, EveryChoiceOfAToolAfterItsFirstAsksForAnInterstitialAndItsBadgeStaysShown) {
  struct Step {
    const char* choose;  // nullptr: InitializeTool
    const char* inHand;
    int interstitials;
    bool sitShown;
    const char* badges;
  };
  // The first choice of a tool is free and later ones add one, counted for each tool by itself:
  // the spray gun's second choice gives 1, the swatter's 2, the vacuum's 3. InitializeTool is not
  // a choice, so it neither uses up the free one nor clears the counts, and the last step gives 4.
  const Step steps[] = {
      {nullptr, "Spray", 0, true, "---"},      {"Spray", "Spray", 0, true, "+--"},
      {"Spray", "Spray", 1, true, "+--"},      {"Swatter", "Swatter", 1, false, "++-"},
      {"Vacuum", "Vacuum", 1, true, "+++"},    {"Swatter", "Swatter", 2, false, "+++"},
      {"Vacuum", "Vacuum", 3, true, "+++"},    {nullptr, "Spray", 3, true, "+++"},
      {"Spray", "Spray", 4, true, "+++"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.choose ? s.choose : "InitializeTool");
    s.choose ? Selector().ActivateTool(s.choose) : Selector().InitializeTool();
    EXPECT_EQ(InHand(), s.inHand);
    EXPECT_EQ(Selector().interstitials, s.interstitials);
    EXPECT_EQ(Shown("/Canvas/Sit"), s.sitShown);
    EXPECT_EQ(Badges(), s.badges);
    EXPECT_EQ(SwitchSounded(), s.choose != nullptr);
    const std::string inHand = s.inHand;
    EXPECT_EQ(C<Image>("/Canvas/Icon").sprite,
              inHand == "Spray" ? sprayIcon_ : inHand == "Swatter" ? swatterIcon_ : vacuumIcon_);
    w.Frames(1);
  }
}

TEST_F(ToolManagerTest, AnUnknownNameIsLoggedLeavesNoToolInHandAndStillSounds) {
  Selector().InitializeTool();
  log::TakeLines();
  // Names are matched with their case, so the lower-case one is unknown. The gun in hand is put
  // away all the same, while the icon, badges and interstitial count stay as they were.
  Selector().ActivateTool("spray");
  EXPECT_EQ(InHand(), "");
  EXPECT_TRUE(SwitchSounded());
  EXPECT_EQ(Selector().interstitials, 0);
  EXPECT_EQ(Badges(), "---");
  EXPECT_EQ(C<Image>("/Canvas/Icon").sprite, sprayIcon_);
  bool warned = false;
  for (const auto& line : log::TakeLines())
    warned = warned || (line.level == log::Level::Warning && line.text == "Unknown tool name: spray");
  EXPECT_TRUE(warned);
}

// A second pop that starts while the first runs must not take the grown scale as its base.
TEST_F(ToolManagerTest, AChosenButtonPopsToItsScaleAmountAndComesBackEvenWhenTappedTwice) {
  // -1 matches no frame, so the first round taps once; the second taps again at frame 6, in
  // mid-pop. Were a scale of 1.1 taken as the new base, the peak would be 1.32 and the button
  // would rest at 1.1.
  for (const int secondTapAfter : {-1, 6}) {
    SCOPED_TRACE(secondTapAfter);
    Selector().ActivateTool("Swatter");
    float largest = 0;
    for (int frame = 0; frame < 64; ++frame) {
      if (frame == secondTapAfter) Selector().ActivateTool("Swatter");
      w.Frames(1);
      largest = std::max(largest, ScaleOf("/Canvas/SwatterChoice"));
    }
    // The peak is sampled once a frame and can fall between two samples, hence the tolerance; the
    // resting scale must be exact, or errors could add up over many taps.
    EXPECT_NEAR(largest, 1.2f, 0.02f);
    EXPECT_EQ(ScaleOf("/Canvas/SwatterChoice"), 1.0f);
  }
}

TEST_F(ToolManagerTest, OpeningTheToolPanelStandsACrouchingPlayerUpClosingItDoesNot) {
  auto& player = C<FirstPersonController>("/Player");
  Selector().ActivateTool("Vacuum");
  // Hidden by hand, so the badge can show again only if opening the panel refreshes it.
  E("/Canvas/VacuumChoice/Badge").SetActive(false);
  player.Crouch();
  Selector().ToggleToolPanel();
  EXPECT_TRUE(Shown("/Canvas/Panel"));
  EXPECT_FALSE(player.IsCrouching());
  EXPECT_EQ(Badges(), "--+");  // the panel opens with the badges up to date

  player.Crouch();
  Selector().ToggleToolPanel();
  EXPECT_FALSE(Shown("/Canvas/Panel"));
  EXPECT_TRUE(player.IsCrouching());
}

struct RewardCase {
  const char* name;
  // The number that names the grant; the table below pairs 0 to 4 with a grant and shows 5 and -1
  // giving nothing.
  int32_t refilNbr;
  int rewards;
  const char* putAway;  // a tool not in hand when the reward comes
  const char* granted;
  friend void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }
};

class ToolManagerRewards : public ToolManagerTest, public ::testing::WithParamInterface<RewardCase> {
 protected:
  // Lists what differs from the fresh scene among the tools and the timer, which starts at 240 s
  // and stands still, so a grant given besides the expected one also fails the comparison.
  std::string Granted() {
    std::vector<std::string> got;
    if (Flag(C<SprayTool>("/Tools/Spray"), "isRefilling")) got.push_back("spray refill");
    if (Flag(C<SwatterTool>("/Tools/Swatter"), "isRecharging")) got.push_back("swatter recharge");
    if (Flag(C<VacuumCleaner>("/Tools/Vacuum"), "isRecharging")) got.push_back("vacuum recharge");
    auto& timer = C<LevelTimerManager>("/Timer");
    if (State(timer, "timeRemaining") != "240") got.push_back(State(timer, "timeRemaining") + " s");
    if (Flag(timer, "timerRunning")) got.push_back("clock running");
    return got.empty() ? "nothing" : fmt::format("{}", fmt::join(got, ", "));
  }
};

TEST_P(ToolManagerRewards, AFinishedRewardedAdGrantsWhatTheRefillNumberNames) {
  const RewardCase& c = GetParam();
  if (c.putAway) E(c.putAway).SetActive(false);
  // Set once however many rewards follow, so the number has to outlast the first reward: 240 + 30
  // + 30 = 300 s in the case with two.
  Selector().SetRefilNumbr(c.refilNbr);
  for (int i = 0; i < c.rewards; ++i) Selector().RefillAfterRewardAd();
  EXPECT_EQ(Granted(), c.granted);
}

// Extra time adds 30 s to what is left, but a revive sets the timer to 60 s and starts the clock.
// The last row sends a recharge to a swatter that is put away, which starts nothing.
INSTANTIATE_TEST_SUITE_P(
    ToolManager, ToolManagerRewards,
    ::testing::Values(RewardCase{"SprayRefill", 0, 1, nullptr, "spray refill"},
                      RewardCase{"SwatterRecharge", 1, 1, nullptr, "swatter recharge"},
                      RewardCase{"VacuumRecharge", 2, 1, nullptr, "vacuum recharge"},
                      RewardCase{"ExtraTime", 3, 1, nullptr, "270 s"},
                      RewardCase{"ExtraTimeTwice", 3, 2, nullptr, "300 s"},
                      RewardCase{"Revive", 4, 1, nullptr, "60 s, clock running"},
                      RewardCase{"FiveGrantsNothing", 5, 1, nullptr, "nothing"},
                      RewardCase{"MinusOneGrantsNothing", -1, 1, nullptr, "nothing"},
                      RewardCase{"ToolPutAwayGetsNothing", 1, 1, "/Tools/Swatter", "nothing"}),
    [](const ::testing::TestParamInfo<RewardCase>& info) { return std::string(info.param.name); });

// A recharge or refill goes on while its tool is put away: taken back, the tool is full and free.
struct SwitchCase {
  // Doubles as the entity's name under /Tools, the name passed to ActivateTool and the name of the
  // test case.
  const char* tool;
  const char* otherTool;
  const char* gauge;
  const char* level;
  const char* fill;
  const char* busyFlag;
  const char* use;
  const char* usingFlag;
  friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.tool; }
};

class ToolManagerSwitching : public ToolManagerTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(ToolManagerSwitching, AToolPutAwayMidRechargeComesBackFullAndFree) {
  const SwitchCase& c = GetParam();
  Selector().ActivateTool(c.tool);
  // The tool is the sole component in the entity's JSON, so the front one is taken. The reference
  // stays good across the switches because a tool put away is deactivated, not destroyed.
  Component& tool = *E(std::string("/Tools/") + c.tool).Components().front();
  SetField(tool, c.level, 40);
  C<Slider>(c.gauge).SetValue(40);
  Call(tool, c.fill);
  w.Seconds(1.0f);
  Selector().ActivateTool(c.otherTool);
  // Filling from 40 takes 3 s at 20 units a second: the gauge stands at 60 when the tool is put
  // away after 1 s and is full 2 s later, with half a second to spare. The checks come before the
  // tool is taken back, so the filling has to end while it is away.
  w.Seconds(2.5f);
  EXPECT_FALSE(Flag(tool, c.busyFlag));
  EXPECT_EQ(State(tool, c.level), "100");

  Selector().ActivateTool(c.tool);
  Call(tool, c.use);
  EXPECT_TRUE(Flag(tool, c.usingFlag));
}

INSTANTIATE_TEST_SUITE_P(
    ToolManager, ToolManagerSwitching,
    ::testing::Values(SwitchCase{"Swatter", "Spray", "/Canvas/SwatterBattery", "batteryCapacity", "StartRecharge",
                                 "isRecharging", "StartSwat", "isSwatting"},
                      SwitchCase{"Spray", "Swatter", "/Canvas/SprayTank", "sprayTankCapacity", "RefillSprayTank",
                                 "isRefilling", "StartSpray", "isSpraying"},
                      SwitchCase{"Vacuum", "Spray", "/Canvas/VacuumBattery", "batteryCapacity", "StartRecharge",
                                 "isRecharging", "StartVacuum", "isVacuuming"}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.tool); });

}  // namespace
}  // namespace pc::test
