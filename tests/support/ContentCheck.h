#pragma once
// --check-content on a made-up scene among the shipped templates and assets, for tests of the
// content rules.
#include <string>
#include <vector>

namespace pc::test {

// Checks a content folder holding the shipped templates and assets and one scene,
// "scenes/<sceneName>.json", made of `entities` (the body of its JSON "entities" list). Returns
// every problem reported: the folder's read errors, then CheckAll's. The types must be
// registered (a TestWorld does that).
std::vector<std::string> CheckSceneContent(const std::string& entities, const std::string& sceneName);

}  // namespace pc::test
