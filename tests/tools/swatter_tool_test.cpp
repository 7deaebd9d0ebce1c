/*
 * Tests a battery-driven swatter whose trigger volume hits pests that enter it. The fixture places
 * the swatter, a tagged mosquito and an untagged moth, and hands the tool its materials and splash
 * template from C++. The hit test moves pests in and out of the volume, with a few frames after
 * each move so that physics reports the entry, and compares health, log lines, splash entities and
 * the net's material. The other tests follow the battery down to empty and back up to full.
 */
#include "tools/SwatterTool.h"

#include "pests/PestHealth.h"
#include "platform/content/ContentLibrary.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Slider.h"
#include "tests/tools/ToolTestSupport.h"

namespace pc::test {
namespace {

// The swatter stands unturned at (1, 2.5, -3.05); its trigger volume is centred 0.2 in front of
// it, at (1, 2.5, -3.25). The pests wait well away from it.
constexpr glm::vec3 kInTheNet{1.0f, 2.5f, -3.25f};
// The volume reaches from z -3.05 to -3.45, so at z -8 a pest is more than 4 units clear of it.
constexpr glm::vec3 kAway{1.0f, 2.5f, -8.0f};

class SwatterToolTest : public ToolTest {
 protected:
  void SetUp() override {
    Load(Widget("Battery", R"({"type": "Slider"})") + "," + Widget("Recharge", R"({"type": "Button"})") + "," +
             Widget("Swat", R"({"type": "Button"})"),
         R"({"name": "Swatter", "position": [1, 2.5, -3.05], "components": [
              {"type": "SwatterTool", "batterySlider": "/Canvas/Battery", "rechargeButton": "/Canvas/Recharge",
               "swatterButton": "/Canvas/Swat", "zapSound": "/Swatter/Zap", "splashSound": "/Swatter/Splash",
               "swatterRenderer": "/Swatter/Net"},
              {"type": "BoxCollider", "isTrigger": true, "center": [0, 0, -0.2], "size": [0.3, 0.3, 0.4]}],
             "children": [
              {"name": "Net", "components": [{"type": "MeshRenderer", "shape": "box", "size": [0.3, 0.3, 0.01]}]},
              {"name": "Zap", "components": [{"type": "AudioSource", "loop": true, "playOnAwake": false}]},
              {"name": "Splash", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},)" +
             PestJson("Mosquito", kAway, "Flying", 3, "FlyingPest", R"(, {"type": "MosquitoFall"})") + "," +
             PestJson("Moth", kAway + glm::vec3(2, 0, 0), "Flying", 3, "Untagged"),
         [this] {
           Tool().defaultMaterial = idle_;
           Tool().glowMaterial = glow_;
           Tool().splashParticleTemplate = splash_;
           // The mosquito is turned by 45 degrees so that the splash's unturned rotation can be
           // told from one copied from the pest.
           E("/Mosquito").GetTransform().SetRotation(EulerDegrees({0, 45, 0}));
         });
  }
  SwatterTool& Tool() { return C<SwatterTool>("/Swatter"); }
  PestHealth& Pest(const std::string& name) { return C<PestHealth>("/" + name); }
  // Puts a pest somewhere and lets a physics step see it there.
  void Place(const std::string& name, glm::vec3 at) {
    E("/" + name).GetTransform().SetPosition(at);
    w.Frames(3);
  }
  // One full entry and exit. Leaving matters, because a hit is given on entry and a pest still
  // inside would not enter again.
  void Dip(const std::string& name) {
    Place(name, kInTheNet);
    Place(name, kAway);
  }
  // Taking the lines empties the log, so a call returns the hits since the previous call; that is
  // why the second hit in a test gives a list of one.
  std::vector<std::string> HitLines() {
    std::vector<std::string> hits;
    for (const auto& line : log::TakeLines())
      if (line.level == log::Level::Info && line.text.rfind("Swatter hit pest: ", 0) == 0) hits.push_back(line.text);
    return hits;
  }
  std::vector<Entity*> Splashes() {
    std::vector<Entity*> found;
    // Only root entities are searched, which leaves out the swatter's own child named Splash that
    // carries the sound.
    for (const auto& root : w->Roots())
      if (root->Name() == "Splash") found.push_back(root.get());
    return found;
  }
  bool Glowing() { return C<MeshRenderer>("/Swatter/Net").GetMaterial() == glow_; }
  bool Zapping() { return C<AudioSource>("/Swatter/Zap").IsPlaying(); }

  std::shared_ptr<Material> idle_ = std::make_shared<Material>();
  std::shared_ptr<Material> glow_ = std::make_shared<Material>();
  std::shared_ptr<Template> splash_ = [] {
    auto t = std::make_shared<Template>();
    t->root = json::parse(R"({"name": "Splash", "components": [{"type": "ParticleSystem", "looping": false}]})");
    t->file = "splash.json";
    return t;
  }();
};

TEST_F(SwatterToolTest, ALiveSwatterHitsATaggedPestOncePerEntryAndLetsItFallWhenItKills) {
  Dip("Mosquito");  // idle: no hit
  EXPECT_EQ(Pest("Mosquito").health, 3);
  EXPECT_FALSE(Glowing());

  Tool().StartSwat();
  EXPECT_TRUE(Glowing());
  EXPECT_TRUE(Zapping());
  Dip("Moth");  // carries PestHealth but not the tag
  EXPECT_EQ(Pest("Moth").health, 3);

  Place("Mosquito", kInTheNet);
  // A hit takes 2: 3 to 1 on the first entry, and 1 to -1 on the second, with no clamp at 0.
  EXPECT_EQ(Pest("Mosquito").health, 1);
  EXPECT_EQ(HitLines(), std::vector<std::string>{"Swatter hit pest: Mosquito at position (1.00, 2.50, -3.25)"});
  ASSERT_EQ(Splashes().size(), 1u);
  EXPECT_EQ(Splashes()[0]->GetTransform().Position(), kInTheNet);
  EXPECT_EQ(Splashes()[0]->GetTransform().Rotation(), glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(C<AudioSource>("/Swatter/Splash").IsPlaying());
  EXPECT_TRUE(C<Rigidbody>("/Mosquito").isKinematic);  // still flying

  w.Seconds(1.0f);  // staying inside is one entry
  EXPECT_EQ(Pest("Mosquito").health, 1);

  Place("Mosquito", kAway);
  Place("Mosquito", kInTheNet);
  EXPECT_TRUE(Pest("Mosquito").isDead);
  EXPECT_EQ(Pest("Mosquito").health, -1);
  EXPECT_FALSE(C<Rigidbody>("/Mosquito").isKinematic);  // it drops
  EXPECT_EQ(HitLines().size(), 1u);
  EXPECT_EQ(Splashes().size(), 2u);

  // Another entry after death: the body passes into the volume again, but health, log and splash
  // count must stay as they were.
  Place("Mosquito", kAway);
  Place("Mosquito", kInTheNet);
  EXPECT_TRUE(HitLines().empty());  // a body is not swatted again
  EXPECT_EQ(Splashes().size(), 2u);
  EXPECT_EQ(Pest("Mosquito").health, -1);
}

TEST_F(SwatterToolTest, AnEmptyBatteryStopsTheSwatterOffersARechargeAndRefusesToStart) {
  Tool().batteryCapacity = 0.2f;  // 1 unit a second: dry within 13 frames
  Tool().batteryDrainRate = 1.0f;
  Tool().StartSwat();
  // 0.2 units at 1 a second last 12.8 frames of a 64th of a second, so the 13th would carry the
  // charge to about -0.003 if it were not held at 0.
  w.Frames(13);
  EXPECT_EQ(Tool().batteryCapacity, 0.0f);  // exactly, not a little below
  EXPECT_EQ(C<Slider>("/Canvas/Battery").Value(), 0.0f);
  EXPECT_FALSE(Flag(Tool(), "isSwatting"));
  EXPECT_FALSE(Glowing());
  EXPECT_FALSE(Zapping());
  EXPECT_TRUE(Shown("/Canvas/Recharge"));

  Tool().StartSwat();  // a charge of exactly 0
  EXPECT_FALSE(Flag(Tool(), "isSwatting"));
  EXPECT_FALSE(Glowing());
  EXPECT_EQ(NoticeRevealed(), SwatterTool::kBatteryEmptyNotice);

  // Put away and taken back, the empty swatter still offers its recharge.
  E("/Swatter").SetActive(false);
  EXPECT_FALSE(Shown("/Canvas/Recharge"));
  EXPECT_FALSE(Shown("/Canvas/Battery"));
  EXPECT_FALSE(Shown("/Canvas/Swat"));
  E("/Swatter").SetActive(true);
  EXPECT_TRUE(Shown("/Canvas/Recharge"));
  EXPECT_TRUE(Shown("/Canvas/Battery"));
  EXPECT_TRUE(Shown("/Canvas/Swat"));
}

TEST_F(SwatterToolTest, ARechargeFromFortyPassesSeventyHalfwayAndRefusesSwattingUntilFull) {
  Tool().StartSwat();
  // Set after the start and with no frame in between, so nothing drains before the recharge begins
  // at exactly 40.
  Tool().batteryCapacity = 40;  // the slider's maximum, 100, is the full charge
  Tool().StartRecharge();
  EXPECT_TRUE(Flag(Tool(), "isRecharging"));
  EXPECT_FALSE(Flag(Tool(), "isSwatting"));  // a recharge stops the swatter
  EXPECT_FALSE(Glowing());
  Tool().StartSwat();
  EXPECT_FALSE(Flag(Tool(), "isSwatting"));

  w.Seconds(1.0f);
  Tool().StartRecharge();  // ignored: the running one goes on
  w.Seconds(0.5f);
  // Unlike the spray tank, the battery's own charge climbs together with the gauge: 40 plus 1.5 s
  // at 20 a second gives 70.
  EXPECT_NEAR(Tool().batteryCapacity, 70.0f, 0.5f);
  EXPECT_NEAR(C<Slider>("/Canvas/Battery").Value(), 70.0f, 0.5f);

  const int frames = FramesUntil([&] { return !Flag(Tool(), "isRecharging"); }, 3.0f);
  // 1.5 of the 3 seconds are left. Had the second call started a new run at 1 s, about 2.5 s would
  // be left; the tolerance of 2.5 frames covers rounding to whole frames.
  EXPECT_NEAR(frames * kToolFrame, 1.5f, 2.5f * kToolFrame);
  EXPECT_EQ(Tool().batteryCapacity, 100.0f);
  EXPECT_EQ(C<Slider>("/Canvas/Battery").Value(), 100.0f);
  EXPECT_FALSE(Shown("/Canvas/Recharge"));
  Tool().StartSwat();
  EXPECT_TRUE(Flag(Tool(), "isSwatting"));
}

}  // namespace
}  // namespace pc::test
