// Agents walking the mesh: arriving, holding still, planning before the mesh exists, warping.
#include <cmath>
#include <functional>

#include "platform/console/Console.h"
#include "platform/navigation/NavMeshAgent.h"
#include "tests/navigation/NavSceneJson.h"

namespace pc::test {
namespace {

// Runs agents frame by frame through a small live scene and checks what they report: position,
// velocity, remaining distance and path state. The fixture builds the scene from JSON and returns
// the agent inside it, so each test loads first, then asks for a destination, steps frames through
// `w` and reads the results. Tests that loop over cases load the scene again for each case and
// take a new agent reference from it. Two helpers carry most checks: one steps frames until the
// agent has come to rest at its goal, the other plans an independent path to compare with the
// agent's own distance.
glm::vec3 Flat(glm::vec3 v) { return {v.x, 0, v.z}; }

// Asks its agent for a destination as soon as it is activated, i.e. during the scene load.
class NavTestSeeker : public Component {
 public:
  static void Describe(TypeBuilder<NavTestSeeker>& t) { t.Field("target", &NavTestSeeker::target); }
  glm::vec3 target{0.0f};
  // Stays false both when the entity has no agent and when the agent refuses the target.
  bool accepted = false;

 protected:
  void OnActivate() override {
    if (auto* agent = GetEntity().GetComponent<NavMeshAgent>()) accepted = agent->SetDestination(target);
  }
};

class NavMeshAgentTest : public NavScene {
 protected:
  // Types are registered before a test loads anything, because the scene JSON refers to components
  // by type name.
  void SetUp() override {
    NavScene::SetUp();
    TypeRegistry::Instance().Register<NavTestSeeker>("NavTestSeeker");
  }
  // The floor with its wall, a surface and one agent at (-5, 0, 0).
  NavMeshAgent& LoadWithAgent(json agentFields = json::object(), json extraComponent = nullptr) {
    std::vector<json> scene = FloorWithWall();
    scene.push_back(SurfaceEntity());
    json agent = AgentEntity("Pest", {-5, 0, 0}, std::move(agentFields));
    // The default `nullptr` becomes a JSON null, which means no extra component; otherwise it
    // follows the agent in the entity's component list.
    if (!extraComponent.is_null()) agent["components"].push_back(std::move(extraComponent));
    scene.push_back(agent);
    Load(scene);
    return *w->FindPath("/Pest")->GetComponent<NavMeshAgent>();
  }
  glm::vec3 Position(const NavMeshAgent& a) const { return a.GetTransform().Position(); }
  // Steps frames until the agent stops short of `distance` from its path's end; false on timeout.
  bool WalkUntilArrived(const NavMeshAgent& agent, float seconds = 15.0f,
                        const std::function<void()>& everyFrame = nullptr) {
    // The limit is in simulated time: seconds divided by the frame length, rounded down to whole
    // frames.
    for (int i = 0; i < static_cast<int>(seconds / w.FrameDelta()); ++i) {
      w.Frames(1);
      if (everyFrame) everyFrame();
      // All three conditions are needed: a pending path has not been measured yet, a short
      // distance alone could be an agent still moving, and zero speed alone could be one held far
      // away. The callback has already run, so it sees the arriving frame too.
      if (!agent.PathPending() && agent.RemainingDistance() < 0.3f && glm::length(agent.Velocity()) < 1e-3f) return true;
    }
    return false;
  }

  // Length of a path planned afresh from where the agent stands to its destination.
  float FreshPathLength(const NavMeshAgent& agent) {
    NavMeshPath path;
    // The -1 for a failed plan cannot come within 5 cm of a real distance, so comparisons against
    // it fail.
    if (!Nav().CalculatePath(Position(agent), agent.Destination(), kAllAreas, path)) return -1;
    float length = 0;
    // Adds up neighbouring pairs of corners; a path with fewer than two corners has length 0.
    for (size_t i = 1; i < path.corners.size(); ++i) length += glm::length(path.corners[i] - path.corners[i - 1]);
    return length;
  }

  // Straight across the wall from the agent's start at x = -5.
  const glm::vec3 goal{5, 0, 0};
};

TEST_F(NavMeshAgentTest, WalksAroundTheWallFacingItsWayAndArrives) {
  NavMeshAgent& agent = LoadWithAgent();
  ASSERT_TRUE(agent.SetDestination(goal));
  EXPECT_FALSE(agent.PathPending());  // planned at once on a built mesh
  EXPECT_TRUE(agent.HasPath());
  EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::Complete);
  const float planned = agent.RemainingDistance();
  // The straight line is 10 m. Rounding the wall's end at z = 6 takes about 7.7 m to the corner at
  // x = -0.2, 0.4 m past the wall and 7.7 m on, some 15.8 m, so 12 tells the two apart.
  EXPECT_GT(planned, 12.0f);  // around the wall's end, not through it

  float lastRemaining = planned;
  int facingFrames = 0, movingFrames = 0;
  for (int i = 0; i < 1500 && agent.RemainingDistance() > 0; ++i) {
    w.Frames(1);
    const glm::vec3 p = Position(agent);
    NavMeshHit hit;
    ASSERT_TRUE(Nav().SamplePosition(p, 0.05f, kAllAreas, hit)) << "left the mesh at frame " << i;
    // The forbidden band is half the wall's thickness plus 0.4 m on either side: x = 0.5 fails at
    // z = 0 but passes at z = 6.2, beyond the wall's end.
    ASSERT_FALSE(std::abs(p.x) < 0.2f + 0.4f && std::abs(p.z) < 6.0f) << "cut through the wall at frame " << i;
    EXPECT_LE(agent.RemainingDistance(), lastRemaining + 1e-3f);
    lastRemaining = agent.RemainingDistance();
    const glm::vec3 v = agent.Velocity();
    // Slow frames are left out, since a velocity near zero has no useful direction and normalizing
    // zero gives NaN. A dot product above 0.9 means facing within about 26 degrees of the
    // movement.
    if (glm::length(v) > 1.0f) {
      ++movingFrames;
      facingFrames += glm::dot(glm::normalize(v), agent.GetTransform().Forward()) > 0.9f;
    }
  }
  EXPECT_LT(agent.RemainingDistance(), 0.3f);
  EXPECT_LT(glm::length(Position(agent) - goal), 0.3f);
  EXPECT_LT(w->Clock(), 8.0);  // ~14 m at 3.5 m/s
  // One moving frame in five may face elsewhere, which leaves room for turning at the start and at
  // corners.
  EXPECT_GT(facingFrames, movingFrames * 8 / 10);
  w.Frames(10);
  EXPECT_EQ(glm::length(agent.Velocity()), 0.0f);
}

TEST_F(NavMeshAgentTest, CrossesTheHouseThroughItsNarrowDoors) {
  std::vector<json> scene = {SurfaceEntity()};
  for (const Box& b : HouseBoxes()) scene.push_back(BoxEntity("Box", b.center, b.size));
  scene.push_back(AgentEntity("Pest", {-2, 0, -6.5f}));
  Load(scene);
  NavMeshAgent& agent = *w->FindPath("/Pest")->GetComponent<NavMeshAgent>();
  // Free floor beside each room's table: diagonal legs pass two doors.
  const glm::vec3 legs[] = {{2, 0, 6.5f}, {-2, 0, 6.5f}, {2, 0, -6.5f}, {-2, 0, -6.5f}};
  // Each leg starts where the last one ended. The second and fourth stay on one side of z = 0 and
  // pass a single door, and the fourth returns to the starting point.
  for (const glm::vec3& to : legs) {
    ASSERT_TRUE(agent.SetDestination(to));
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::Complete);
    // Every step shortens the way left: no corner is passed and walked back to.
    float last = agent.RemainingDistance();
    int longerFrames = 0;
    // `last` moves on every frame, so each frame is compared with the one before it, and a single
    // growth of more than 1 mm is counted.
    EXPECT_TRUE(WalkUntilArrived(agent, 20, [&] {
      longerFrames += agent.RemainingDistance() > last + 1e-3f;
      last = agent.RemainingDistance();
    })) << "stuck at " << ::testing::PrintToString(Position(agent));
    EXPECT_EQ(longerFrames, 0);
    // Height is dropped because the mesh surface need not lie at the goal's y of 0.
    EXPECT_LT(glm::length(Flat(Position(agent) - to)), 0.3f);
  }
}

TEST_F(NavMeshAgentTest, StoppedDisabledOrPausedAgentsHoldStillAndResume) {
  // The lambdas capture nothing, so plain function pointers can hold them; whatever they act on
  // comes in as an argument.
  struct Case {
    const char* what;
    void (*hold)(NavMeshAgent&, World&);
    void (*release)(NavMeshAgent&, World&);
  };
  const Case cases[] = {
      {"stopped", [](NavMeshAgent& a, World&) { a.isStopped = true; }, [](NavMeshAgent& a, World&) { a.isStopped = false; }},
      {"disabled", [](NavMeshAgent& a, World&) { a.SetEnabled(false); }, [](NavMeshAgent& a, World&) { a.SetEnabled(true); }},
      {"time scale 0", [](NavMeshAgent&, World& wd) { wd.SetTimeScale(0); }, [](NavMeshAgent&, World& wd) { wd.SetTimeScale(1); }},
  };
  for (const Case& c : cases) {
    NavMeshAgent& agent = LoadWithAgent();
    ASSERT_TRUE(agent.SetDestination(goal));
    w.Seconds(0.5f);
    c.hold(agent, w.world());
    // One frame passes under the hold before the baseline is taken, so the comparison covers only
    // held time.
    w.Frames(1);
    const glm::vec3 held = Position(agent);
    const float remaining = agent.RemainingDistance();
    w.Seconds(1.0f);
    // Compared exactly, so even a tiny drift during the hold fails.
    EXPECT_EQ(Position(agent), held) << c.what;
    EXPECT_EQ(agent.RemainingDistance(), remaining) << c.what;
    EXPECT_EQ(agent.Destination(), goal) << c.what;
    EXPECT_TRUE(agent.HasPath()) << c.what;
    c.release(agent, w.world());
    // No destination is set again: the walk has to resume from what the agent kept.
    EXPECT_TRUE(WalkUntilArrived(agent)) << c.what;
    EXPECT_LT(glm::length(Position(agent) - goal), 0.3f) << c.what;
  }
}

TEST_F(NavMeshAgentTest, DestinationAskedDuringTheLoadIsPendingUntilTheFirstFrame) {
  NavMeshAgent& agent = LoadWithAgent(json::object(), {{"type", "NavTestSeeker"}, {"target", Vec(goal)}});
  EXPECT_TRUE(w->FindPath("/Pest")->GetComponent<NavTestSeeker>()->accepted);
  EXPECT_TRUE(agent.PathPending());  // asked before the scene's mesh was built
  EXPECT_FALSE(agent.HasPath());
  w.Frames(1);
  EXPECT_FALSE(agent.PathPending());
  EXPECT_TRUE(agent.HasPath());
  EXPECT_TRUE(WalkUntilArrived(agent));

  // A disabled agent takes a new destination and plans it once enabled again.
  agent.SetEnabled(false);
  EXPECT_TRUE(agent.SetDestination({-5, 0, -3}));
  EXPECT_TRUE(agent.PathPending());
  // Frames alone must not plan the path while the agent is disabled.
  w.Frames(3);
  EXPECT_TRUE(agent.PathPending());
  agent.SetEnabled(true);
  w.Frames(1);
  EXPECT_FALSE(agent.PathPending());
  EXPECT_TRUE(WalkUntilArrived(agent));
  EXPECT_LT(glm::length(Position(agent) - glm::vec3(-5, 0, -3)), 0.3f);
}

TEST_F(NavMeshAgentTest, StoppingDistanceEndsTheWalkShortOfTheGoal) {
  NavMeshAgent& agent = LoadWithAgent({{"stoppingDistance", 1.5}});
  // Same side of the wall, 4 m along x and 3 m along z: a straight 5 m, of which the agent walks
  // 3.5.
  ASSERT_TRUE(agent.SetDestination({-1, 0, -3}));
  // Stopping 1.5 m short never meets the helper's 0.3 m limit, so the walk normally times out and
  // the second half of the condition holds.
  ASSERT_TRUE(WalkUntilArrived(agent, 10) || agent.RemainingDistance() > 0);
  w.Seconds(5);
  EXPECT_NEAR(agent.RemainingDistance(), 1.5f, 0.05f);
  EXPECT_EQ(glm::length(agent.Velocity()), 0.0f);
}

TEST_F(NavMeshAgentTest, OffMeshRequestsFailAndWarpOrHandMovesPlanAgain) {
  NavMeshAgent& agent = LoadWithAgent();
  // The floor reaches only to x = 10.
  EXPECT_FALSE(agent.SetDestination({40, 0, 0}));
  EXPECT_FALSE(agent.HasPath());
  EXPECT_FALSE(agent.SetDestination({std::nanf(""), 0, 0}));

  ASSERT_TRUE(agent.SetDestination(goal));
  const float fromStart = agent.RemainingDistance();
  // A refused warp must leave the agent where it stood.
  EXPECT_FALSE(agent.Warp({40, 0, 40}));
  EXPECT_NEAR(Position(agent).x, -5.0f, 0.01f);

  ASSERT_TRUE(agent.Warp({4, 0, 0}));
  EXPECT_NEAR(Position(agent).x, 4.0f, 0.01f);
  EXPECT_TRUE(agent.HasPath());
  // The warp keeps the destination and plans at once: from x = 4 to x = 5 is 1 m, with no frame
  // stepped.
  EXPECT_NEAR(agent.RemainingDistance(), 1.0f, 0.05f);
  EXPECT_LT(agent.RemainingDistance(), fromStart);

  // Placed by hand on the wall's far side: the next frame plans from there.
  agent.GetTransform().SetPosition({5, 0, 3});
  w.Frames(1);
  EXPECT_TRUE(agent.IsOnNavMesh());
  EXPECT_NEAR(agent.RemainingDistance(), 3.0f, 0.1f);
  EXPECT_TRUE(WalkUntilArrived(agent));

  // Placed far off the mesh: it stays there, off the mesh, until moved back.
  agent.GetTransform().SetPosition({40, 0, 40});
  w.Frames(5);
  EXPECT_FALSE(agent.IsOnNavMesh());
  // Compared exactly: the agent must not be pulled back towards the mesh.
  EXPECT_EQ(Position(agent), glm::vec3(40, 0, 40));
  agent.ResetPath();
  EXPECT_FALSE(agent.HasPath());
}

TEST_F(NavMeshAgentTest, AfterAWarpANewGoalAHandMoveOrANewMeshTheAgentMeasuresItsNewPath) {
  // A walking agent keeps its path's corners from one frame to the next; each of these changes
  // must drop them. Stopped, the agent measures its path only when it plans, so old corners
  // would show in its remaining distance.
  struct Case {
    const char* what;
    // A `std::function`, because the rebuilding case captures the fixture.
    std::function<void(NavMeshAgent&)> change;
  };
  const Case cases[] = {
      {"warped", [](NavMeshAgent& a) { EXPECT_TRUE(a.Warp({-5, 0, -4})); }},
      {"a new destination", [](NavMeshAgent& a) { EXPECT_TRUE(a.SetDestination({-5, 0, 5})); }},
      {"moved by hand", [](NavMeshAgent& a) { a.GetTransform().SetPosition({-2, 0, 4}); }},
      {"a new mesh without the wall",
       [this](NavMeshAgent&) {
         // The wall has to be disabled before the rebuild, or its triangles would go into the new
         // mesh again.
         w->FindPath("/Wall")->GetComponent<NavTestBox>()->SetEnabled(false);
         EXPECT_TRUE(Nav().Rebuild());
       }},
  };
  for (const Case& c : cases) {
    // Loaded afresh for each case, since an earlier one may have moved the agent or disabled the
    // wall.
    NavMeshAgent& agent = LoadWithAgent();
    ASSERT_TRUE(agent.SetDestination(goal));
    w.Seconds(1.0f);
    // Makes sure the agent is really under way, and so has corners to drop, before the change.
    ASSERT_GT(glm::length(agent.Velocity()), 1.0f) << c.what;
    agent.isStopped = true;
    c.change(agent);
    w.Frames(1);
    ASSERT_TRUE(agent.HasPath()) << c.what;
    EXPECT_NEAR(agent.RemainingDistance(), FreshPathLength(agent), 0.05f) << c.what;
    agent.isStopped = false;
    for (int i = 0; i < 3; ++i) {
      w.Frames(1);
      EXPECT_NEAR(agent.RemainingDistance(), FreshPathLength(agent), 0.05f) << c.what << ", walking frame " << i;
    }
    EXPECT_TRUE(WalkUntilArrived(agent)) << c.what;
    // Measured against the agent's own destination, as one case replaces `goal`.
    EXPECT_LT(glm::length(Flat(Position(agent) - agent.Destination())), 0.3f) << c.what;
  }
}

TEST_F(NavMeshAgentTest, TheConsoleReadsAndDrivesAgentsAndSurfaces) {
  LoadWithAgent();
  Entity& marker = w.Create("Marker");
  marker.GetTransform().SetPosition(goal);
  Console console(w.world(), {});
  const auto run = [&](std::string_view line) {
    Console::Output out;
    console.Execute(line, out);
    // Only the last line of output is returned, or an empty string if the command printed nothing.
    return out.empty() ? std::string() : out.back();
  };
  EXPECT_EQ(run("call /Pest:NavMeshAgent MoveTo /Marker"), "ok");
  EXPECT_EQ(run("get /Pest:NavMeshAgent hasPath"), "true");
  EXPECT_EQ(run("get /Pest:NavMeshAgent pathPending"), "false");
  // The expected text comes from the vector's own codec, so the check does not depend on number
  // formatting.
  EXPECT_EQ(run("get /Pest:NavMeshAgent destination"), FieldCodec<glm::vec3>::Print(goal));
  EXPECT_EQ(run("call /Pest:NavMeshAgent SetStopped true"), "ok");
  EXPECT_EQ(run("get /Pest:NavMeshAgent isStopped"), "true");
  EXPECT_EQ(run("call @NavMeshSurface Rebuild"), "ok");
  // The scene's first build counts as one, the console's rebuild as the second.
  EXPECT_EQ(Nav().BuildCount(), 2);
  EXPECT_EQ(run("call /Pest:NavMeshAgent ResetPath"), "ok");
  EXPECT_EQ(run("get /Pest:NavMeshAgent hasPath"), "false");
}

}  // namespace
}  // namespace pc::test
