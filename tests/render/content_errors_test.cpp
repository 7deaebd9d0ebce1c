// Bad render data is a content error naming the file and the JSON path, never a crash.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/render/RenderContent.h"

namespace pc {
namespace {

// One row of the table: the content to write and the error it must cause. Each row has assets, a
// component or both, because a row with neither would give the checker nothing to refuse.
struct BadData {
  const char* what;
  const char* assets;     // assets/render.json, or nullptr
  const char* component;  // one component of entity "E" in scenes/Room.json, or nullptr
  // The path is a JSON pointer with indexes from 0. The test scene holds one entity with one
  // component, so scene paths begin with /entities/0/components/0.
  const char* where;      // "file: path"
  // A piece of the message, not the whole of it, so the wording around it may change.
  const char* message;
};

// Paths go down to the exact element: a wrong entry in a list ends in its index, as in
// materials/0, and the model whose second part lacks a shape is reported at parts/1. The unknown
// shader row has both an asset and a scene that uses it; the error belongs to the asset file, yet
// the scene must not load either.
const BadData kCases[] = {
    {"negative size", nullptr, R"({"type": "MeshRenderer", "shape": "box", "size": [1, -2, 1]})",
     "scenes/Room.json: /entities/0/components/0/size", "negative"},
    {"unknown shape", nullptr, R"({"type": "MeshRenderer", "shape": "teapot"})",
     "scenes/Room.json: /entities/0/components/0/shape", "expected one of: none, box, sphere"},
    {"shape number out of range", nullptr, R"({"type": "MeshRenderer", "shape": 42})",
     "scenes/Room.json: /entities/0/components/0/shape", "expected one of"},
    {"too few segments", nullptr, R"({"type": "MeshRenderer", "shape": "sphere", "segments": 2})",
     "scenes/Room.json: /entities/0/components/0/segments", "from 3 to 256"},
    {"unknown material", nullptr, R"({"type": "MeshRenderer", "shape": "box", "materials": ["Nope"]})",
     "scenes/Room.json: /entities/0/components/0/materials/0", "no asset named \"Nope\""},
    {"unknown model", nullptr, R"({"type": "MeshRenderer", "model": "Dragon"})",
     "scenes/Room.json: /entities/0/components/0/model", "no asset named \"Dragon\""},
    {"unknown shader", R"({"assets": [{"kind": "Material", "name": "M", "shader": "Toon"}]})",
     R"({"type": "MeshRenderer", "materials": ["M"]})", "assets/render.json: /assets/0/shader",
     "unknown shader \"Toon\" (known: Lit, Unlit, Sprites/Default)"},
    {"unknown texture", R"({"assets": [{"kind": "Material", "name": "M", "texture": "Marble"}]})", nullptr,
     "assets/render.json: /assets/0/texture", "no asset named \"Marble\""},
    {"texture transform key", R"({"assets": [{"kind": "Material", "name": "M",
       "textureTransforms": {"_MainTex": {"tiling": [2, 2]}}}]})",
     nullptr, "assets/render.json: /assets/0/textureTransforms/_MainTex/tiling", "only \"offset\" and \"scale\""},
    {"texture size", R"({"assets": [{"kind": "Texture", "name": "T", "size": 0}]})", nullptr,
     "assets/render.json: /assets/0/size", "from 1 to 1024"},
    {"texture pattern", R"({"assets": [{"kind": "Texture", "name": "T", "pattern": "plaid"}]})", nullptr,
     "assets/render.json: /assets/0/pattern", "unknown pattern \"plaid\""},
    {"part without shape", R"({"assets": [{"kind": "Model", "name": "Fly", "parts": [
       {"shape": "sphere"}, {"name": "Wing", "size": [1, 1, 1]}]}]})",
     nullptr, "assets/render.json: /assets/0/parts/1", "needs a \"shape\""},
    {"part field", R"({"assets": [{"kind": "Model", "name": "Fly", "parts": [{"shape": "box", "colour": "#fff"}]}]})",
     nullptr, "assets/render.json: /assets/0/parts/0/colour", "no field \"colour\""},
    {"part negative radius", R"({"assets": [{"kind": "Model", "name": "Fly", "parts": [
       {"shape": "sphere", "radius": -1}]}]})",
     nullptr, "assets/render.json: /assets/0/parts/0/radius", "negative"},
    {"model without parts", R"({"assets": [{"kind": "Model", "name": "Fly", "parts": []}]})", nullptr,
     "assets/render.json: /assets/0/parts", "at least one part"},
    {"particle rate", nullptr, R"({"type": "ParticleSystem", "rate": -5})",
     "scenes/Room.json: /entities/0/components/0/rate", "negative"},
    {"particle lifetime", nullptr, R"({"type": "ParticleSystem", "lifetime": 0})",
     "scenes/Room.json: /entities/0/components/0/lifetime", "greater than 0"},
    {"particle cone angle", nullptr, R"({"type": "ParticleSystem", "angle": 270})",
     "scenes/Room.json: /entities/0/components/0/angle", "from 0 to 180"},
    {"particle colour", nullptr, R"({"type": "ParticleSystem", "startColor": "cyan"})",
     "scenes/Room.json: /entities/0/components/0/startColor", "colour"},
    {"line width", nullptr, R"({"type": "LineRenderer", "endWidth": -0.1})",
     "scenes/Room.json: /entities/0/components/0/endWidth", "negative"},
    {"field of view", nullptr, R"({"type": "Camera", "fieldOfView": 0})",
     "scenes/Room.json: /entities/0/components/0/fieldOfView", "between 0 and 180"},
    {"near plane", nullptr, R"({"type": "Camera", "near": -1})",
     "scenes/Room.json: /entities/0/components/0/near", "greater than 0"},
    {"light kind", nullptr, R"({"type": "Light", "kind": "spot"})",
     "scenes/Room.json: /entities/0/components/0/kind", "expected one of: directional, point"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// BadData. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadData& c, std::ostream* os) { *os << c.what; }

class RenderContentErrorsTest : public ::testing::TestWithParam<BadData> {};

TEST_P(RenderContentErrorsTest, NamesFileAndPath) {
  const BadData& c = GetParam();
  // Each case gets a new, empty folder, so files from one row cannot cause errors in another.
  test::RenderContent content;
  if (c.assets) content.Assets("render.json", c.assets);
  // The component is placed inside a minimal scene; the closing text ends the component list, the
  // entity, the entity list and the document, in that order.
  if (c.component)
    content.Scene("Room", std::string(R"({"entities": [{"name": "E", "components": [)") + c.component + "]}]}");
  const std::vector<std::string> errors = content.Check();
  // This has to be an ASSERT, because the failure message below reads errors[0].
  ASSERT_FALSE(errors.empty());
  // The colon ends the path, so a longer one such as parts/10 does not pass for parts/1.
  const std::string prefix = std::string(c.where) + ": ";
  // Other errors may come with the expected one, but a single entry must have both the place and
  // the message; two entries with half each do not count.
  const bool found = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
    return e.rfind(prefix, 0) == 0 && e.find(c.message) != std::string::npos;
  });
  EXPECT_TRUE(found) << "wanted \"" << prefix << "...\" with \"" << c.message << "\", got: " << errors[0];

  // Rows with assets alone write no Room.json, so there is no scene to try.
  if (c.component) {  // the scene does not load, and nothing breaks
    test::TestWorld w;
    EXPECT_FALSE(content.Load(w, "Room"));
    // Runs the world after the refused load, so anything left half built would be updated here.
    w.Frames(2);
  }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "part without shape"
// becomes part_without_shape. The names must also be unique, so two descriptions may not differ in
// punctuation alone.
INSTANTIATE_TEST_SUITE_P(Render, RenderContentErrorsTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.what;
  // isalnum is undefined for negative values, which a plain char can hold; hence the cast to
  // unsigned char.
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

}  // namespace
}  // namespace pc
