/*
 * Holds one JSON scene as text, in the form TestWorld::LoadSceneJson takes. Entities refer to one
 * another by absolute path, so names and nesting are part of the wiring: renaming or moving an
 * entity means changing each path that runs through it. The held tools get their sliders and
 * buttons from the overrides on ToolsInHand, and the overrides on ToolUI point back at the tools,
 * so the two sets must be kept in step. Since the scene names templates, a content folder that has
 * ToolsInHand and ToolUI must be in use before it is loaded.
 */
#pragma once
// A gameplay scene laid out as the game's own: the held tools under the player's camera, their UI
// inside the player controls, and the overrides that join the two templates. The mosquito waits
// at the far end; the roach (dead) lies off to the side.
namespace pc::test {

// The floor box is 1 thick and centred at -0.5, so its top is at 0; the player's body, 1.75 high
// with its centre at 0.875, stands exactly on it. The floor reaches 15 each way, which keeps the
// mosquito at z -12 above it, and the roach's 0.1 radius at height 0.1 just touches it. Controls
// starts inactive, so a test has to get it shown before using the buttons. Each refill or recharge
// button first passes its number to ToolUI (0 spray, 1 swatter, 2 vacuum) and then calls the tool;
// keep number and target matched when editing.
inline constexpr const char* kToolSceneJson = R"({"entities": [
  {"name": "GameManager", "components": [
    {"type": "GameManager", "player": "/Player", "playerControls": "/Canvas/Controls"}]},
  {"name": "LevelMissionManager", "components": [{"type": "LevelMissionManager"}]},
  {"name": "LevelTimerManager", "components": [{"type": "LevelTimerManager"}]},
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
  {"name": "Player", "tag": "Player", "components": [
    {"type": "CharacterBody", "center": [0, 0.875, 0], "radius": 0.3, "height": 1.75, "crouchHeight": 1.1},
    {"type": "FirstPersonController", "cameraRoot": "/Player/Head"}],
   "children": [
    {"name": "Head", "position": [0, 1.6, 0], "components": [{"type": "Camera", "main": true}], "children": [
      {"template": "ToolsInHand", "name": "Tools", "overrides": {
        "Spray:SprayTool": {"sprayTankSlider": "/Canvas/Controls/ToolUI/SprayTank",
                            "refillButton": "/Canvas/Controls/ToolUI/SprayRefill",
                            "sprayButton": "/Canvas/Controls/ToolUI/SprayButton"},
        "Swatter:SwatterTool": {"batterySlider": "/Canvas/Controls/ToolUI/SwatterBattery",
                                "rechargeButton": "/Canvas/Controls/ToolUI/SwatterRecharge",
                                "swatterButton": "/Canvas/Controls/ToolUI/SwatButton"},
        "Vacuum:VacuumCleaner": {"batterySlider": "/Canvas/Controls/ToolUI/VacuumBattery",
                                 "rechargeButton": "/Canvas/Controls/ToolUI/VacuumRecharge",
                                 "vacuumButton": "/Canvas/Controls/ToolUI/VacuumButton"}}}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Controls", "active": false, "components": [{"type": "UiRect"}], "children": [
      {"name": "SitButton", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]},
      {"template": "ToolUI", "name": "ToolUI", "overrides": {
        "ToolManager": {"sprayTool": "/Player/Head/Tools/Spray", "swatterTool": "/Player/Head/Tools/Swatter",
                        "vacuumCleanerTool": "/Player/Head/Tools/Vacuum", "sitButton": "/Canvas/Controls/SitButton"},
        "SprayButton:Button": {
          "onPointerDown": [{"target": "/Player/Head/Tools/Spray", "op": "StartSpray"}],
          "onPointerUp": [{"target": "/Player/Head/Tools/Spray", "op": "StopSpray"}]},
        "SwatButton:Button": {
          "onPointerDown": [{"target": "/Player/Head/Tools/Swatter", "op": "StartSwat"}],
          "onPointerUp": [{"target": "/Player/Head/Tools/Swatter", "op": "StopSwat"}]},
        "VacuumButton:Button": {
          "onPointerDown": [{"target": "/Player/Head/Tools/Vacuum", "op": "StartVacuum"}],
          "onPointerUp": [{"target": "/Player/Head/Tools/Vacuum", "op": "StopVacuum"}]},
        "SprayRefill:Button": {"onClick": [
          {"target": "/Canvas/Controls/ToolUI", "op": "SetRefilNumbr", "arg": 0},
          {"target": "/Player/Head/Tools/Spray", "op": "RefillSprayTank"}]},
        "SwatterRecharge:Button": {"onClick": [
          {"target": "/Canvas/Controls/ToolUI", "op": "SetRefilNumbr", "arg": 1},
          {"target": "/Player/Head/Tools/Swatter", "op": "StartRecharge"}]},
        "VacuumRecharge:Button": {"onClick": [
          {"target": "/Canvas/Controls/ToolUI", "op": "SetRefilNumbr", "arg": 2},
          {"target": "/Player/Head/Tools/Vacuum", "op": "StartRecharge"}]}}}]}]},
  {"name": "Mosquito", "tag": "FlyingPest", "position": [0, 1.5, -12], "components": [
    {"type": "SphereCollider", "radius": 0.05}, {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
    {"type": "PestHealth", "pestType": "Flying", "health": 2}, {"type": "MosquitoFall"}]},
  {"name": "Roach", "position": [6, 0.1, 0], "components": [
    {"type": "SphereCollider", "radius": 0.1}, {"type": "PestHealth", "pestType": "Ground", "isDead": true}]}
]})";

}  // namespace pc::test
