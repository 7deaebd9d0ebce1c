// Animation assets as content: every mistake in a clip or controller is reported with its file
// and JSON path, and an animator authored in a scene answers the console.
#include <gtest/gtest.h>

#include <functional>

#include "platform/animation/Animator.h"
#include "platform/console/Console.h"
#include "tests/animation/AnimTestContent.h"
#include "tests/support/TestWorld.h"

namespace pc {
namespace {

// Turns Hinge from 0 to 90 degrees in half a second. No length is given, so the cases about length
// add the field themselves. A new document is built per call, which lets a case change it freely.
json GoodClip() {
  return json::parse(R"({"kind": "AnimationClip", "name": "Swing",
    "tracks": [{"path": "Hinge", "rotation": [[0, [0, 0, 0]], [0.5, [0, 90, 0]]]}]})");
}

// A door driven both ways by one bool. It has no defaultState, so it starts in Closed, the first
// state. Open plays Swing, which ties this controller to the clip above: if the clip fails to
// build, so does the controller.
json GoodController() {
  return json::parse(R"({"kind": "AnimatorController", "name": "Door",
    "parameters": [{"name": "DoorOpen", "type": "bool"}, {"name": "hit", "type": "trigger"}],
    "layers": [{"name": "Base", "states": [{"name": "Closed"}, {"name": "Open", "clip": "Swing"}],
      "transitions": [{"from": "Closed", "to": "Open", "conditions": [{"parameter": "DoorOpen", "equals": true}]},
                      {"from": "Open", "to": "Closed", "conditions": [{"parameter": "DoorOpen", "equals": false}]}]}]})");
}

// One mistake put into otherwise good assets, with the message it must produce.
struct BrokenCase {
  // Also becomes the test's name, so two cases must still differ after spaces are turned into
  // underscores.
  const char* what;
  // Receives both documents and changes one of them in place.
  std::function<void(json& clip, json& controller)> breakIt;
  const char* error;  // the one expected, after "assets/anim.json: "
};

class AnimationContentTest : public ::testing::TestWithParam<BrokenCase> {
 protected:
  test::TestWorld w;  // registers the asset kinds
  test::TempContent content;
};

// Breaks one of the two good assets, then checks that the first error names the file and the exact
// spot.
TEST_P(AnimationContentTest, ReportsTheMistakeWithFileAndPath) {
  json clip = GoodClip();
  json controller = GoodController();
  GetParam().breakIt(clip, controller);
  // The order fixes the paths in the expected messages: the clip is /assets/0 and the controller
  // /assets/1.
  content.Write("assets/anim.json", json{{"assets", {clip, controller}}}.dump());
  std::vector<std::string> errors;
  const auto library = content.Open(errors);
  // Opening the library reports none of these mistakes; they come out when an asset is looked up
  // and built.
  ASSERT_TRUE(errors.empty());
  // The clip on its own first, so a broken clip is not reported again by the controller.
  test::FindAsset<AnimationClip>(*library, "Swing", &errors);
  const auto built = test::FindAsset<AnimatorController>(*library, "Door", &errors);
  // Holds for the broken clips as well, because the controller needs Swing.
  EXPECT_FALSE(built);
  ASSERT_FALSE(errors.empty());
  // Compares the first error alone, so further ones that follow from the same mistake are allowed.
  EXPECT_EQ(errors.front(), std::string("assets/anim.json: ") + GetParam().error);
}

// Shorthands for the parts of the good assets that the cases break.
json& Track(json& clip) { return clip["tracks"][0]; }
// Returns a reference into the given document, so an assignment through it edits the asset itself.
// The same goes for Track and Transition.
json& Layer(json& controller) { return controller["layers"][0]; }
// The first transition, Closed to Open on DoorOpen. It is the one the cases break, hence
// transitions/0 in their messages.
json& Transition(json& controller) { return Layer(controller)["transitions"][0]; }

// Indexes in the expected paths count from 0, so the state Open is states/1. The numbers are
// chosen against the good clip, whose last key is at 0.5: a length of 0.25 falls short of it, and
// a second key at -0.5 comes before the first at 0.
INSTANTIATE_TEST_SUITE_P(
    Anim, AnimationContentTest,
    ::testing::Values(
        BrokenCase{"unknown clip", [](json&, json& c) { Layer(c)["states"][1]["clip"] = "Missing"; },
                   "/assets/1/layers/0/states/1/clip: no AnimationClip named \"Missing\""},
        BrokenCase{"unknown target state", [](json&, json& c) { Transition(c)["to"] = "Ajar"; },
                   "/assets/1/layers/0/transitions/0/to: no state named \"Ajar\" in layer \"Base\""},
        BrokenCase{"unknown source state", [](json&, json& c) { Transition(c)["from"] = "Ajar"; },
                   "/assets/1/layers/0/transitions/0/from: no state named \"Ajar\" in layer \"Base\""},
        BrokenCase{"unknown default state", [](json&, json& c) { Layer(c)["defaultState"] = "Ajar"; },
                   "/assets/1/layers/0/defaultState: no state named \"Ajar\" in layer \"Base\""},
        BrokenCase{"unknown parameter", [](json&, json& c) { Transition(c)["conditions"][0]["parameter"] = "Shut"; },
                   "/assets/1/layers/0/transitions/0/conditions/0/parameter: no parameter named \"Shut\""},
        BrokenCase{"trigger tested for unset",
                   [](json&, json& c) { Transition(c)["conditions"][0] = {{"parameter", "hit"}, {"equals", false}}; },
                   "/assets/1/layers/0/transitions/0/conditions/0/equals: \"hit\" is a trigger: its condition is that it is set"},
        BrokenCase{"transition that could never wait", [](json&, json& c) { Transition(c).erase("conditions"); },
                   "/assets/1/layers/0/transitions/0: a transition needs conditions or an exit time"},
        BrokenCase{"negative blend", [](json&, json& c) { Transition(c)["blend"] = -1; },
                   "/assets/1/layers/0/transitions/0/blend: the blend time must be zero or more"},
        BrokenCase{"second state of a name", [](json&, json& c) { Layer(c)["states"][1]["name"] = "Closed"; },
                   "/assets/1/layers/0/states/1/name: a second state named \"Closed\""},
        BrokenCase{"misspelt key", [](json&, json& c) { Layer(c)["states"][0]["sped"] = 2; },
                   "/assets/1/layers/0/states/0/sped: unknown key \"sped\""},
        BrokenCase{"unknown parameter type", [](json&, json& c) { c["parameters"][0]["type"] = "int"; },
                   "/assets/1/parameters/0/type: expected \"bool\" or \"trigger\""},
        BrokenCase{"no layers", [](json&, json& c) { c["layers"] = json::array(); },
                   "/assets/1/layers: a controller needs at least one layer"},
        BrokenCase{"keys out of order", [](json& k, json&) { Track(k)["rotation"][1][0] = -0.5; },
                   "/assets/0/tracks/0/rotation/1/0: key times must be zero or more and in order"},
        BrokenCase{"rotation of two angles", [](json& k, json&) { Track(k)["rotation"][1][1] = {0, 90}; },
                   "/assets/0/tracks/0/rotation/1/1: expected Euler angles in degrees [x, y, z]"},
        BrokenCase{"key without a value", [](json& k, json&) { Track(k)["rotation"][1] = {0.5}; },
                   "/assets/0/tracks/0/rotation/1: expected a key as [time, value]"},
        BrokenCase{"length short of the keys", [](json& k, json&) { k["length"] = 0.25; },
                   "/assets/0/length: the length must cover every key (the last is at 0.5)"},
        BrokenCase{"negative length", [](json& k, json&) { k["length"] = -1; },
                   "/assets/0/length: the length must be zero or more"},
        BrokenCase{"track without a path", [](json& k, json&) { Track(k).erase("path"); },
                   "/assets/0/tracks/0: missing \"path\""},
        BrokenCase{"track without keys", [](json& k, json&) { Track(k).erase("rotation"); },
                   "/assets/0/tracks/0: a track needs \"position\", \"rotation\" or \"scale\" keys"},
        BrokenCase{"second track of a path", [](json& k, json&) { k["tracks"].push_back(Track(k)); },
                   "/assets/0/tracks/1/path: a second track for \"Hinge\""},
        BrokenCase{"misspelt field", [](json& k, json&) { k["lenght"] = 1; },
                   "/assets/0/lenght: AnimationClip has no field \"lenght\""}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
      // GoogleTest accepts just letters, digits and underscores in the names of parameterized
      // tests, so "unknown clip" becomes "unknown_clip".
      std::string name = info.param.what;
      // The cast in the test below matters because isalnum is undefined for negative char values.
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// Drives the door from a scene file through console commands alone, then checks the resulting pose
// on the child entity.
TEST(AnimScene, AnimatorAuthoredInASceneAnswersTheConsole) {
  test::TempContent content;
  content.Write("assets/door.json", json{{"assets", {GoodClip(), GoodController()}}}.dump());
  content.Write("scenes/House.json", R"({"entities": [
    {"name": "Door", "components": [{"type": "Animator", "controller": "Door"}], "children": [{"name": "Hinge"}]}]})");
  test::TestWorld w;
  ASSERT_TRUE(w.LoadContentScene("House", content.Path()));
  Console::Host host;
  host.frameDelta = w.FrameDelta();
  // Refers to the world by reference; the world is declared before the console and so outlives it.
  host.stepFrames = [&w](int n) { w.Frames(n); };
  Console console(w.world(), host);
  // Runs one command and returns its first line of output, or an empty string if there was none.
  // Further lines are dropped.
  auto run = [&](const std::string& line) {
    Console::Output out;
    console.Execute(line, out);
    return out.empty() ? std::string() : out.front();
  };

  EXPECT_EQ(run("get /Door:Animator controller"), "Door");
  EXPECT_EQ(run("get /Door:Animator states"), "[Closed]");
  EXPECT_EQ(run("call /Door:Animator SetBoolTrue DoorOpen"), "ok");
  // At 0.01 s a frame this is 0.6 s, enough for the transition and for the whole 0.5 s clip.
  EXPECT_EQ(run("frames 60"), "ok");
  EXPECT_EQ(run("get /Door:Animator states"), "[Open]");
  EXPECT_EQ(run("get /Door:Animator parameters"), "DoorOpen=true hit=false");
  // The layer gives no weight in its JSON, so 1 is the default.
  EXPECT_EQ(run("get /Door:Animator layerWeights"), "[1]");
  const glm::quat hinge = w->FindPath("/Door/Hinge")->GetTransform().LocalRotation();
  // The clip does not loop, so past its end the hinge is held at the last key, 90 degrees.
  EXPECT_NEAR(glm::degrees(glm::angle(hinge)), 90, 1e-3);

  EXPECT_EQ(run("call /Door:Animator SetTrigger hit"), "ok");
  // No transition of this controller tests hit, so the trigger has nothing to use it up and stays
  // set.
  EXPECT_EQ(run("get /Door:Animator parameters"), "DoorOpen=true hit=true");
  EXPECT_EQ(run("call /Door:Animator Play Closed"), "ok");
  // Read before another frame runs. DoorOpen is still true, so the transition to Open could fire
  // again once frames go on.
  EXPECT_EQ(run("get /Door:Animator states"), "[Closed]");
}

}  // namespace
}  // namespace pc
