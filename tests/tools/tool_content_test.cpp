// The tools as the shipped "GamePlay" scene joins them to their controls.
#include <filesystem>
#include <set>

#include "gameplay/GameManager.h"
#include "pests/MosquitoFall.h"
#include "pests/PestHealth.h"
#include "platform/content/ContentLibrary.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/SprayTool.h"
#include "tools/SwatterTool.h"
#include "tools/ToolManager.h"
#include "tools/VacuumCleaner.h"

namespace pc::test {
namespace {

// Runs the shipped scene rather than a made-up one, so paths, button events, assets and tools are
// tested as they are wired together in the content.
class ToolManagerInGamePlay : public ToolTest {
 protected:
  void SetUp() override {
    SettingsStore::SetActive(SettingsStore::OpenInMemory());
    // Lines logged earlier are thrown away here, so the check below judges only what loading the
    // scene reports.
    log::TakeLines();
    ASSERT_TRUE(w.LoadContentScene("GamePlay"));
    for (const auto& line : log::TakeLines()) EXPECT_NE(line.level, log::Level::Error) << line.text;
    w.Frames(1);
    // The level's own pests fly about the room; these tests bring their own where they need them.
    E("/Activities/Activity0/Pests").SetActive(false);
    // Health 2 is what one swat takes, so a single entry into the net kills. The roach is marked
    // dead because the vacuum test needs a body.
    AddPest("Mosquito", {0, 1.5f, -12}, PestHealth::PestType::Flying, 0.05f).GetComponent<PestHealth>()->health = 2;
    AddPest("Roach", {6, 0.1f, 0}, PestHealth::PestType::Ground, 0.1f).GetComponent<PestHealth>()->isDead = true;
    // Closing the objective puts the spray gun in hand, which is the state the tests start from.
    C<GameManager>("/GameManager").ObjectiveOff();
    w.Frames(1);
  }
  Entity& AddPest(const std::string& name, glm::vec3 at, PestHealth::PestType kind, float radius) {
    Entity& pest = w.Create(name);
    // The entity is switched off while it is put together and on again at the end, when radius,
    // kind, tag and body are set.
    pest.SetActive(false);
    pest.GetTransform().SetPosition(at);
    pest.AddComponent<SphereCollider>().radius = radius;
    pest.AddComponent<PestHealth>().pestType = kind;
    if (kind == PestHealth::PestType::Flying) {
      pest.SetTag("FlyingPest");
      auto& body = pest.AddComponent<Rigidbody>();
      // Kinematic and without gravity, the pest hangs where a test puts it.
      body.isKinematic = true;
      body.useGravity = false;
      pest.AddComponent<MosquitoFall>();
    }
    pest.SetActive(true);
    return pest;
  }
  static constexpr const char* kUi = "/Canvas/Controls/ToolUI/";
  static constexpr const char* kHand = "/Player/Head/Tools/";
  Button& UiButton(const std::string& name) { return C<Button>(kUi + name); }
  bool UiShown(const std::string& name) { return E(kUi + name).ActiveInHierarchy(); }
  Entity& Tool(const std::string& name) { return E(kHand + name); }
  template <class T>
  std::shared_ptr<const T> Asset(std::string_view name) {
    // The cast gives null when the lookup yields nothing or an asset of another type.
    return std::dynamic_pointer_cast<const T>(w.Content()->FindAsset(name, typeid(T)));
  }
  // Opens the tool panel (when closed) and taps a choice on it.
  void Choose(const std::string& choice) {
    // Toggling an open panel would close it, so the toggle is clicked only when the panel is
    // hidden.
    if (!UiShown("ToolPanel")) UiButton("ToolsToggle").Click();
    UiButton("ToolPanel/" + choice).Click();
  }
};

TEST_F(ToolManagerInGamePlay, TheSprayGunComesToHandWithItsControlsAndSprays) {
  EXPECT_TRUE(Tool("Spray").ActiveSelf());
  EXPECT_FALSE(Tool("Swatter").ActiveSelf());
  EXPECT_FALSE(Tool("Vacuum").ActiveSelf());
  EXPECT_TRUE(UiShown("SprayButton"));
  EXPECT_TRUE(UiShown("SprayTank"));
  EXPECT_FALSE(UiShown("SwatButton"));
  EXPECT_FALSE(UiShown("VacuumBattery"));
  EXPECT_EQ(C<Image>(std::string(kUi) + "SelectedToolIcon").sprite, Asset<Sprite>("SprayToolIcon"));

  // Firing the event directly skips the pointer and the layout; the test of held buttons goes
  // through the UI system instead.
  UiButton("SprayButton").onPointerDown.Fire();
  w.Frames(2);
  EXPECT_TRUE(C<ParticleSystem>(std::string(kHand) + "Spray/Nozzle/Mist").IsPlaying());
  UiButton("SprayButton").onPointerUp.Fire();
  w.Frames(1);
  EXPECT_FALSE(C<ParticleSystem>(std::string(kHand) + "Spray/Nozzle/Mist").IsPlaying());

  // REFILL asks for a rewarded ad: with no ads service the player is told so and the tank waits;
  // the ad's reward is what refills it.
  UiButton("SprayRefill").onClick.Fire();
  // 0 is the number that names the spray refill, so the reward knows which tool to fill.
  EXPECT_EQ(State(C<ToolManager>("/Canvas/Controls/ToolUI"), "refilNbr"), "0");
  EXPECT_TRUE(E("/Canvas/AdsNotAvailablePanel").ActiveSelf());
  EXPECT_FALSE(Flag(C<SprayTool>(std::string(kHand) + "Spray"), "isRefilling"));
  C<ToolManager>("/Canvas/Controls/ToolUI").RefillAfterRewardAd();
  EXPECT_TRUE(Flag(C<SprayTool>(std::string(kHand) + "Spray"), "isRefilling"));
}

TEST_F(ToolManagerInGamePlay, TheSwatterChosenFromThePanelGlowsAndSwatsAMosquitoFlyingIntoItsNet) {
  Choose("SwatterChoice");
  EXPECT_TRUE(UiShown("ToolPanel"));  // choosing leaves it open
  EXPECT_TRUE(Tool("Swatter").ActiveSelf());
  EXPECT_FALSE(Tool("Spray").ActiveSelf());
  EXPECT_TRUE(UiShown("SwatButton"));
  EXPECT_FALSE(UiShown("SprayButton"));
  EXPECT_FALSE(E("/Canvas/Controls/SitButton").ActiveSelf());
  EXPECT_TRUE(UiShown("ToolPanel/SwatterChoice/AdBadge"));

  UiButton("SwatButton").onPointerDown.Fire();
  const auto net = C<MeshRenderer>(std::string(kHand) + "Swatter/Net").GetMaterial();
  // Without this stop, a missing net material and a missing asset would compare equal as two
  // nulls.
  ASSERT_TRUE(net);
  EXPECT_EQ(net, Asset<Material>("SwatterNetGlow"));
  EXPECT_TRUE(net->Emits());

  // The mosquito flies into the volume in front of the net.
  const Collider& volume = C<BoxCollider>(std::string(kHand) + "Swatter");
  // A point 0.1 further ahead than the volume's centre, worked out in the tool's local space where
  // ahead is -Z, then carried to the world by its matrix, since the tool hangs under the player's
  // head and takes its place and turn from there.
  const glm::vec3 inNet = Tool("Swatter").GetTransform().WorldMatrix() * glm::vec4(volume.center - glm::vec3(0, 0, 0.1f), 1);
  E("/Mosquito").GetTransform().SetPosition(inNet);
  w.Frames(3);
  EXPECT_TRUE(C<PestHealth>("/Mosquito").isDead);
  ASSERT_NE(w->FindPath("/SwatterSplash"), nullptr);
  EXPECT_GT(C<ParticleSystem>("/SwatterSplash/Spark").ParticleCount(), 0u) << "the kill sparks";
  w.Seconds(1.2f);
  EXPECT_EQ(w->FindPath("/SwatterSplash"), nullptr);  // the splash clears itself away
}

TEST_F(ToolManagerInGamePlay, TheVacuumCleanerTakesTheBodyAheadOfItsNozzle) {
  Choose("VacuumChoice");
  EXPECT_TRUE(UiShown("VacuumButton"));
  const Transform& point = Tool("Vacuum/Nozzle/SuctionPoint").GetTransform();
  // Placed along the suction point's own forward direction, so the test does not depend on where
  // the player's head points.
  E("/Roach").GetTransform().SetPosition(point.Position() + point.Forward() * 3.0f);
  UiButton("VacuumButton").onPointerDown.Fire();
  EXPECT_TRUE(C<ParticleSystem>(std::string(kHand) + "Vacuum/Nozzle/SuctionPoint/AirStream").IsPlaying());
  w.Seconds(1.1f);
  EXPECT_EQ(State(C<LevelMissionManager>("/LevelMissionManager"), "pestsCleaned"), "1");
  EXPECT_EQ(w->FindPath("/Roach"), nullptr);
}

TEST_F(ToolManagerInGamePlay, AHeldToolButtonLetsGoWhenThePauseOrTheFailedPanelHidesIt) {
  struct Case {
    const char* choice;
    const char* button;
    const char* tool;
    const char* working;  // the tool's flag while its button is held
  };
  const Case cases[] = {{"SprayChoice", "SprayButton", "Spray", "isSpraying"},
                        {"SwatterChoice", "SwatButton", "Swatter", "isSwatting"},
                        {"VacuumChoice", "VacuumButton", "Vacuum", "isVacuuming"}};
  auto& ui = *w->GetSystem<UiSystem>();
  auto& game = C<GameManager>("/GameManager");
  // The three tools are different classes, so the flag is looked up by name: the first component
  // whose registered type has such a field answers, and an entity without one throws.
  const auto working = [&](const Case& c) {
    const Entity& tool = Tool(c.tool);
    for (const auto& component : tool.Components())
      if (const TypeInfo* type = TypeRegistry::Instance().FindFor(*component); type && type->Field(c.working))
        return Flag(*component, c.working);
    throw std::runtime_error("no tool on " + tool.Path());
  };
  // Chooses a tool, closes the panel that choosing leaves open, and presses at the button's centre
  // through the UI system. The point is returned because the caller must release there later.
  const auto hold = [&](const Case& c) -> glm::vec2 {
    Choose(c.choice);
    if (UiShown("ToolPanel")) UiButton("ToolsToggle").Click();
    w.Frames(1);
    PixelRect rect;
    EXPECT_TRUE(ui.RectOf(E(kUi + std::string(c.button)), rect));
    ui.PointerDown(rect.Center());
    w.Frames(2);
    EXPECT_TRUE(working(c)) << "not working while held";
    return rect.Center();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    const glm::vec2 at = hold(c);
    // The pointer stays down through pause and resume and is lifted only after the check, so it is
    // the hiding of the button that has to stop the tool, not a release.
    game.Pause();
    w.Seconds(0.5f);
    game.Resume();
    w.Frames(2);
    EXPECT_FALSE(working(c)) << "still working after the pause";
    ui.PointerUp(at);
  }
  // Held when the level fails: it stops behind the failed panel instead of running dry there.
  const glm::vec2 at = hold(cases[0]);
  game.MissionFailed();
  w.Seconds(2);
  EXPECT_FALSE(working(cases[0]));
  ui.PointerUp(at);
}

TEST_F(ToolManagerInGamePlay, EachToolIconIsAPictureOfItsOwn) {
  std::set<const Texture*> pictures;
  for (const char* icon : {"SprayToolIcon", "SwatterToolIcon", "VacuumToolIcon"}) {
    SCOPED_TRACE(icon);
    const auto sprite = Asset<Sprite>(icon);
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_EQ(sprite->texture->pattern, "picture");
    EXPECT_EQ(sprite->color, Color(1, 1, 1, 1)) << "drawn in its own colours";
    const auto& px = sprite->texture->Pixels();
    size_t opaque = 0;
    // Pixels are four bytes with alpha last, so the walk starts at byte 3. A 64 by 64 picture
    // would have 4096 pixels and need more than 819 opaque ones, but fewer than all 4096.
    for (size_t i = 3; i < px.size(); i += 4) opaque += px[i] == 255;
    EXPECT_GT(opaque, px.size() / 4 / 5) << "a drawing, not an empty square";
    EXPECT_LT(opaque, px.size() / 4) << "a shape, not a filled square";
    pictures.insert(sprite->texture.get());
  }
  // The set holds addresses, so two icons that share a texture would leave fewer than three.
  EXPECT_EQ(pictures.size(), 3u);
}

TEST_F(ToolManagerInGamePlay, ATankOrBatteryLastsAboutAMinuteOfUseThenOffersItsRefill) {
  struct Case {
    const char* choice;
    const char* button;
    const char* refill;
  };
  const Case cases[] = {{"SprayChoice", "SprayButton", "SprayRefill"},
                        {"SwatterChoice", "SwatButton", "SwatterRecharge"},
                        {"VacuumChoice", "VacuumButton", "VacuumRecharge"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    Choose(c.choice);
    UiButton(c.button).onPointerDown.Fire();
    // One press is held throughout: the refill must be absent at 50 s and present at 70 s, so the
    // supply has to run out between the two.
    w.Seconds(50);
    EXPECT_FALSE(UiShown(c.refill)) << "empty within 50 s";
    w.Seconds(20);
    EXPECT_TRUE(UiShown(c.refill)) << "still not empty after 70 s";
    UiButton(c.button).onPointerUp.Fire();
  }
  // The spray gun's refill went away with the gun and comes back with it.
  EXPECT_FALSE(UiShown("SprayRefill"));
  Choose("SprayChoice");
  EXPECT_TRUE(UiShown("SprayRefill"));
}

}  // namespace
}  // namespace pc::test
