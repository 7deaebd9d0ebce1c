// Tool values and wiring that would break play are content errors, named with file and path.
#include <gtest/gtest.h>

#include "tests/support/ContentCheck.h"
#include "tests/support/TestWorld.h"

namespace pc::test {
namespace {

// The cases with a bad rate expect the JSON path of the overridden field, while those with a
// missing slider expect the path of the entity in the scene. The last case adds an unknown
// component type on a second entity, to prove that one mistake does not hide the other.
TEST(ToolContentErrors, NegativeRatesAndToolsWithoutTheirSliderAreReported) {
  TestWorld w;  // registers every type
  struct Case {
    const char* what;
    // One or more entities, joined by commas as in a JSON array.
    const char* entity;  // the entities of scenes/Bad.json
    const char* where;   // where the error points
    const char* message;
  };
  const Case cases[] = {
      {"a spray gun that fills as it sprays",
       R"({"template": "SprayGunInHand", "overrides": {"SprayTool": {"sprayConsumptionRate": -1}}})",
       "/entities/0/overrides/SprayTool/sprayConsumptionRate", "sprayConsumptionRate must be 0 or more"},
      {"a swatter that charges as it swats",
       R"({"template": "SwatterInHand", "overrides": {"SwatterTool": {"batteryDrainRate": -0.5}}})",
       "/entities/0/overrides/SwatterTool/batteryDrainRate", "batteryDrainRate must be 0 or more"},
      {"a vacuum cleaner that charges as it sucks",
       R"({"template": "VacuumInHand", "overrides": {"VacuumCleaner": {"batteryDischargeRate": -2}}})",
       "/entities/0/overrides/VacuumCleaner/batteryDischargeRate", "batteryDischargeRate must be 0 or more"},
      {"a spray gun without its tank slider", R"({"template": "SprayGunInHand", "name": "Gun"})", "/Gun",
       "SprayTool has no sprayTankSlider"},
      {"a swatter without its battery slider", R"({"template": "SwatterInHand", "name": "Bat"})", "/Bat",
       "SwatterTool has no batterySlider"},
      {"a vacuum cleaner without its battery slider", R"({"template": "VacuumInHand", "name": "Vac"})", "/Vac",
       "VacuumCleaner has no batterySlider"},
      {"a spray gun without its slider in a scene with another mistake",
       R"({"template": "SprayGunInHand", "name": "Gun"}, {"name": "X", "components": [{"type": "NoSuchType"}]})", "/Gun",
       "SprayTool has no sprayTankSlider"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> errors = CheckSceneContent(c.entity, "Bad");
    // The colons on both sides pin the whole path, so /Gun is not matched by a longer path such as
    // /Room/Gun or /Gun/Mist.
    const std::string expected = std::string(": ") + c.where + ": " + c.message;
    bool found = false;
    // One matching error is enough. Others may come with it: the rate cases also leave the slider
    // unset, which is an error in its own right.
    for (const auto& e : errors) found = found || (e.find("Bad.json") != std::string::npos && e.find(expected) != std::string::npos);
    EXPECT_TRUE(found) << ::testing::PrintToString(errors);
  }
}

}  // namespace
}  // namespace pc::test
