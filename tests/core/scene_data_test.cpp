// Scene data: fields and hooks set through the reflection table, validation errors with file
// and JSON path, templates, deferred scene loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/console/Console.h"
#include "platform/content/EntityBuilder.h"
#include "platform/core/EventHook.h"
#include "platform/core/Log.h"
#include "tests/support/TestWorld.h"

namespace pc {
namespace {

// Builds entities from scene and template JSON and checks what arrives, with Probe as the
// component whose fields cover many value kinds. Its Describe table is the link: JSON keys, hook
// operations and console commands find members by the names given there. Tests load inline JSON
// through TestWorld, load files written to a ContentDir, or call ContentLibrary and EntityBuilder
// directly. Good input is followed through to field values and hook effects; bad input must give
// the expected messages and, where a scene was already running, leave it in place.
class Probe : public Component {
 public:
  enum class Kind { Small, Big };
  // Names listed here are what scene data may use. Enum names stand in the order of Kind's values,
  // so "Big" becomes Kind::Big. secret is Private: naming it in a scene is an error.
  static void Describe(TypeBuilder<Probe>& t) {
    t.Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .Field("flag", &Probe::flag)
        .Field("offset", &Probe::offset)
        .Field("tint", &Probe::tint)
        .Field("mask", &Probe::mask)
        .Field("target", &Probe::target)
        .Field("other", &Probe::other)
        .Field("onFire", &Probe::onFire)
        .Field("spawn", &Probe::spawn)
        .Enum("kind", &Probe::kind, {"Small", "Big"})
        .Private("secret", &Probe::secret)
        .Op("Bump", &Probe::Bump)
        .Op("Add", &Probe::Add)
        .Op("Say", &Probe::Say)
        .Op("Scale", &Probe::Scale)
        .Op("Point", &Probe::Point);
  }
  void Bump() { ++count; }
  void Add(int32_t n) { count += n; }
  void Say(std::string text) { said.push_back(std::move(text)); }
  void Scale(float f) { speed *= f; }
  void Point(Entity* e) { pointed = e; }

  int32_t count = 0;
  float speed = 1;
  std::string label;
  bool flag = false;
  glm::vec3 offset{0};
  Color tint{1, 1, 1, 1};
  LayerMask mask;
  Ref<Entity> target;
  Ref<Probe> other;
  EventHook onFire;
  // The JSON holds just a template name; the loaded field is a shared, read-only template that can
  // be instantiated many times.
  std::shared_ptr<const Template> spawn;
  Kind kind = Kind::Small;
  int32_t secret = 7;
  std::vector<std::string> said;
  Ref<Entity> pointed;
};

// Registers Probe once, before the first test of the suite, because a scene that names an
// unregistered type fails to load.
class SceneData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TypeRegistry::Instance().Register<Probe>("Probe"); }
};

TEST_F(SceneData, FieldsReferencesAndHooksAreSetFromJson) {
  test::TestWorld w;
  // A refers to /B and /B/Child, which come later in the text, so references have to be resolved
  // after the entities exist and not while A is being read.
  ASSERT_TRUE(w.LoadSceneJson(R"({"entities": [
    {"name": "A", "tag": "Player", "layer": "Wall", "position": [1, 2, 3],
     "components": [{"type": "Probe", "count": 3, "speed": 2.5, "label": "hi", "flag": true,
       "offset": [1, 0, -1], "tint": "#ff000080", "mask": ["Wall", "Pest"], "kind": "Big",
       "target": "/B/Child", "other": "/B",
       "onFire": [{"target": "/B", "op": "Add", "arg": 5},
                  {"target": "/B", "component": "Probe", "op": "Say", "arg": "hello there"},
                  {"target": "/B/Child", "op": "SetActive", "arg": false}]}]},
    {"name": "B", "components": [{"type": "Probe"}], "children": [{"name": "Child"}]}
  ]})"));
  Entity* a = w->FindPath("/A");
  Entity* b = w->FindPath("/B");
  ASSERT_TRUE(a && b);
  auto* p = a->GetComponent<Probe>();
  auto* q = b->GetComponent<Probe>();
  EXPECT_EQ(a->Tag(), "Player");
  EXPECT_EQ(a->Layer(), layers::Find("Wall"));
  EXPECT_EQ(p->count, 3);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->label, "hi");
  EXPECT_TRUE(p->flag);
  // The last two hex digits of #ff000080 are alpha: 0x80 is 128, so about 0.502.
  EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_TRUE(p->mask.Contains(layers::Find("Pest")));
  EXPECT_FALSE(p->mask.Contains(0));
  EXPECT_EQ(p->kind, Probe::Kind::Big);
  EXPECT_EQ(p->target.Get(), w->FindPath("/B/Child"));
  EXPECT_EQ(p->other.Get(), q);

  // The three entries run with their stored arguments: Add takes B's count from 0 to 5, Say
  // appends one text, and SetActive switches off Child, which has no Probe, since that operation
  // belongs to the entity.
  p->onFire.Fire();
  EXPECT_EQ(q->count, 5);
  EXPECT_EQ(q->said, (std::vector<std::string>{"hello there"}));
  EXPECT_FALSE(w->FindPath("/B/Child")->ActiveSelf());
}

TEST_F(SceneData, EveryProblemIsReportedWithFileAndPathAndTheSceneStays) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadSceneJson(R"({"entities": [{"name": "Keep"}]})"));
  std::vector<std::string> errors;
  // One load carries many separate mistakes, to show that checking goes on after each. X's unknown
  // first component, for example, does not stop its second from being examined.
  EXPECT_FALSE(w.LoadSceneJson(R"({"entities": [
    {"name": "X", "components": [
      {"type": "Nope"},
      {"type": "Probe", "count": "three", "bogus": 1, "secret": 3, "target": "/Missing",
       "layerz": 1, "kind": "Huge",
       "onFire": [{"target": "/X", "op": "Fly"}, {"target": "/X", "op": "Add"}]}]},
    {"name": "Y", "layer": "NoSuchLayer"},
    {"name": "Z", "children": [{"name": "C", "components": "oops"},
                               {"name": "D", "children": 3, "tag": 5, "colour": 1, "components": [{}]}]}
  ]})", &errors));
  // Paths count from 0, so /entities/0/components/1 is X's Probe. A wrong value is reported at its
  // own key, while the missing "arg" is reported at the hook entry, onFire/1, as there is no key
  // to point to.
  const std::vector<std::string> expected = {
      "fixture.json: /entities/0/components/0/type: unknown component type \"Nope\"",
      "fixture.json: /entities/1/layer: unknown layer \"NoSuchLayer\"",
      "fixture.json: /entities/2/children/0/components: expected a list of components",
      "fixture.json: /entities/2/children/1/children: expected a list of entities",
      "fixture.json: /entities/2/children/1/colour: unknown key in an entity",
      "fixture.json: /entities/2/children/1/components/0: a component needs a \"type\"",
      "fixture.json: /entities/2/children/1/tag: expected a text",
      "fixture.json: /entities/0/components/1/bogus: Probe has no field \"bogus\"",
      "fixture.json: /entities/0/components/1/count: expected a whole number",
      "fixture.json: /entities/0/components/1/kind: expected one of: Small, Big",
      "fixture.json: /entities/0/components/1/layerz: Probe has no field \"layerz\"",
      "fixture.json: /entities/0/components/1/onFire/0/op: no component of \"/X\" has an operation \"Fly\"",
      "fixture.json: /entities/0/components/1/onFire/1: Add needs an \"arg\"",
      "fixture.json: /entities/0/components/1/secret: Probe.secret is not set from scene data",
      "fixture.json: /entities/0/components/1/target: reference \"/Missing\" does not resolve to an entity",
  };
  // Both lists are sorted before comparing: the test fixes which messages appear and how many, not
  // their order.
  std::sort(errors.begin(), errors.end());
  std::vector<std::string> sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(errors, sorted);
  // The failed load neither removed the old entity nor left any sign of X, though X itself has a
  // valid name.
  EXPECT_NE(w->FindPath("/Keep"), nullptr);
  EXPECT_EQ(w->FindPath("/X"), nullptr);

  errors.clear();
  // Text that cannot be parsed gives a single error, and again the old scene stays.
  EXPECT_FALSE(w.LoadSceneJson("{\"entities\": [", &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("malformed JSON"), std::string::npos);
  EXPECT_NE(w->FindPath("/Keep"), nullptr);
}

// A temporary content folder with scenes and templates.
class ContentDir {
 public:
  ContentDir() {
    // The process id keeps test processes running side by side apart, and the counter does the
    // same for several folders within one process.
    dir_ = std::filesystem::temp_directory_path() / ("pc-content-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(counter_++));
    std::filesystem::create_directories(dir_);
  }
  // The tests here declare their ContentDir before the world or library that reads it, so the
  // files outlive both.
  ~ContentDir() { std::filesystem::remove_all(dir_); }
  void Write(const std::string& rel, const std::string& text) {
    // Opening an ofstream does not create folders, so they are made first. The stream is a
    // temporary and closes at the end of its statement, leaving the file complete for the next
    // reader.
    std::filesystem::create_directories((dir_ / rel).parent_path());
    std::ofstream(dir_ / rel) << text;
  }
  std::string Path() const { return dir_.string(); }

 private:
  std::filesystem::path dir_;
  static inline int counter_ = 0;
};

TEST_F(SceneData, TemplatesSpawnCopiesAndInstancesTakeOverrides) {
  ContentDir c;
  // "Leg" has no leading slash: it is looked up within the copy being built, so each copy points
  // at its own Leg.
  c.Write("templates/Bug.json", R"({"name": "Bug", "components": [{"type": "Probe", "count": 1, "target": "Leg"}],
                                    "children": [{"name": "Leg", "components": [{"type": "Probe"}]}]})");
  // An override key is a component type on the instance's root, or a child path, a colon and the
  // type, as in "Leg:Probe".
  c.Write("scenes/Level.json", R"({"entities": [
    {"name": "Spawner", "components": [{"type": "Probe", "spawn": "Bug"}]},
    {"template": "Bug", "name": "Bug1", "position": [5, 0, 0], "children": [{"name": "Tail"}],
     "overrides": {"Probe": {"count": 9}, "Leg:Probe": {"label": "left"}}},
    {"name": "Holder"}]})");
  test::TestWorld w;
  ASSERT_TRUE(w.LoadContentScene("Level", c.Path()));
  Entity* bug1 = w->FindPath("/Bug1");
  ASSERT_NE(bug1, nullptr);
  EXPECT_EQ(bug1->GetComponent<Probe>()->count, 9);
  EXPECT_EQ(bug1->GetComponent<Probe>()->target.Get(), w->FindPath("/Bug1/Leg"));
  EXPECT_EQ(w->FindPath("/Bug1/Leg")->GetComponent<Probe>()->label, "left");
  EXPECT_FLOAT_EQ(bug1->GetTransform().Position().x, 5);
  EXPECT_NE(w->FindPath("/Bug1/Tail"), nullptr);  // children written with the instance join the template's

  const auto& tmpl = w->FindPath("/Spawner")->GetComponent<Probe>()->spawn;
  ASSERT_TRUE(tmpl);
  Entity* holder = w->FindPath("/Holder");
  holder->GetTransform().SetPosition({0, 10, 0});
  // The position is in world space: with holder at y = 10, a copy placed at 12 must read 12, not
  // 22.
  Entity* copy = Instantiate(w.world(), *tmpl, {1, 12, 0}, glm::quat(1, 0, 0, 0), holder);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Parent(), holder);
  EXPECT_NEAR(copy->GetTransform().Position().y, 12, 1e-5);
  // Bug1's override to 9 changed that instance alone; the template still says 1.
  EXPECT_EQ(copy->GetComponent<Probe>()->count, 1);
  EXPECT_EQ(copy->GetComponent<Probe>()->target.Get(), copy->FindChild("Leg"));
  EXPECT_TRUE(copy->ActiveInHierarchy());
  // A second copy of the same template is built from the same tree.
  Entity* again = Instantiate(w.world(), *tmpl, {2, 12, 0}, glm::quat(1, 0, 0, 0), holder);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetComponent<Probe>()->target.Get(), again->FindChild("Leg"));
}

TEST_F(SceneData, CheckAllListsEveryBrokenFile) {
  ContentDir c;
  c.Write("scenes/Good.json", R"({"entities": [{"name": "A"}]})");
  c.Write("scenes/Broken.json", R"({"entities": [{"name": "A", "components": [{"type": "Probe", "count": 1.5}]}]})");
  c.Write("scenes/Garbled.json", R"({"entities": [)");
  c.Write("templates/T.json", R"({"name": "T", "components": [{"type": "Probe", "flag": 3}]})");
  std::vector<std::string> errors;
  auto lib = ContentLibrary::Open(c.Path(), errors);
  // Problems found on opening and on checking are put in one list, so the test does not depend on
  // which step notices the garbled file.
  for (auto& e : lib->CheckAll()) errors.push_back(e);
  std::sort(errors.begin(), errors.end());
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "scenes/Broken.json: /entities/0/components/0/count: expected a whole number");
  EXPECT_NE(errors[1].find("scenes/Garbled.json: malformed JSON"), std::string::npos);
  EXPECT_EQ(errors[2], "templates/T.json: /components/0/flag: expected true or false");
}

TEST_F(SceneData, ATemplateCycleIsReportedOnceWithItsChainAndTheSceneThatUsedIt) {
  ContentDir c;
  // Loop names itself three times and B names A twice, yet each cycle must be reported once per
  // place that starts it.
  c.Write("templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}, {"template": "Loop"}, {"template": "Loop"}]})");
  c.Write("templates/A.json", R"({"name": "A", "children": [{"template": "B"}]})");
  c.Write("templates/B.json", R"({"name": "B", "children": [{"template": "A"}, {"template": "A"}]})");
  c.Write("scenes/Level.json", R"({"entities": [{"template": "Loop"}, {"name": "X", "children": [{"template": "A"}]}]})");
  std::vector<std::string> errors;
  auto lib = ContentLibrary::Open(c.Path(), errors);
  errors = lib->CheckAll();
  std::sort(errors.begin(), errors.end());
  // A chain starts at the template being built and ends at the first name that repeats. Each
  // template file reports at its root, and the scene reports at the entries that use Loop and A.
  EXPECT_EQ(errors, (std::vector<std::string>{
                        R"(scenes/Level.json: /entities/0/template: template "Loop" contains itself: "Loop" → "Loop")",
                        R"(scenes/Level.json: /entities/1/children/0/template: template "A" contains itself: "A" → "B" → "A")",
                        R"(templates/A.json: /: template "A" contains itself: "A" → "B" → "A")",
                        R"(templates/B.json: /: template "B" contains itself: "B" → "A" → "B")",
                        R"(templates/Loop.json: /: template "Loop" contains itself: "Loop" → "Loop")",
                    }));
  test::TestWorld w;
  EXPECT_FALSE(w.LoadContentScene("Level", c.Path()));
  EXPECT_EQ(w->FailedSceneLoads(), 1);
  EXPECT_NE(w->LastSceneLoadProblem().find("Scene \"Level\" did not load: scenes/Level.json"), std::string::npos);
}

// JSON text of `levels` entities each the only child of the one before.
std::string NestedScene(int levels) {
  std::string text = R"({"entities": [)";
  // Each level opens an object and a list, two levels of JSON nesting, and the second loop closes
  // both. With the outer object and list, n entities nest 2 + 2n deep.
  for (int i = 0; i < levels; ++i) text += R"({"name": "E", "children": [)";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text + "]}";
}

TEST_F(SceneData, DepthAndSizeHaveLimitsWithAClearError) {
  test::TestWorld w;
  const struct {
    std::string text;
    std::string error;
  } table[] = {
      {NestedScene(50000), "fixture: the JSON nests deeper than 200 levels"},
      {NestedScene(80), "fixture.json: /entities/0" + [] {
         std::string path;
         // 64 child steps below the first entity lead to the 65th level, the first one past the
         // limit.
         for (int i = 0; i < 64; ++i) path += "/children/0";
         return path;
       }() + ": entities nest deeper than 64 levels"},
      {"[" + std::string(kMaxContentFileBytes, ' ') + "]", "fixture: the file is larger than 16 MB"},
  };
  for (const auto& row : table) {
    std::vector<std::string> errors;
    EXPECT_FALSE(w.LoadSceneJson(row.text, &errors));
    EXPECT_EQ(errors, (std::vector<std::string>{row.error}));
  }
  EXPECT_TRUE(w.LoadSceneJson(NestedScene(60)));
  // Brackets inside texts are not nesting.
  EXPECT_EQ(JsonNestingDepth(R"({"a": "[[[{{\"[[", "b": [1, [2]]})"), 3u);
}

TEST_F(SceneData, TemplatesThatMultiplyPastTheEntityLimitAreRefusedOnce) {
  ContentDir c;
  auto fifty = [](const std::string& name) {
    std::string list;
    for (int i = 0; i < 50; ++i) list += std::string(i ? ", " : "") + R"({"template": ")" + name + "\"}";
    return list;
  };
  c.Write("templates/Leaf.json", R"({"name": "Leaf"})");
  c.Write("templates/Twig.json", R"({"name": "Twig", "children": [)" + fifty("Leaf") + "]}");
  c.Write("templates/Branch.json", R"({"name": "Branch", "children": [)" + fifty("Twig") + "]}");
  c.Write("templates/Bough.json", R"({"name": "Bough", "children": [)" + fifty("Branch") + "]}");  // 125,000 leaves
  // Bough passes the limit by itself and is used twice, so a builder that went on after the first
  // refusal would report a second error.
  c.Write("scenes/Tree.json", R"({"entities": [{"template": "Bough"}, {"template": "Bough"}]})");
  std::vector<std::string> errors;
  auto lib = ContentLibrary::Open(c.Path(), errors);
  World world;
  EntityBuilder builder(world, lib.get(), errors);
  std::vector<Entity*> roots;
  EXPECT_FALSE(builder.BuildScene(*lib->Scene("Tree"), "scenes/Tree.json", roots));
  // The failed build may already have handed back roots that are still staged; the caller has to
  // discard them.
  for (Entity* r : roots) world.DiscardStaged(*r);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("more than 50000 entities in one build"), std::string::npos) << errors[0];
}

TEST_F(SceneData, AnUnreadableSceneFileSaysWhyWhenLoaded) {
  ContentDir c;
  c.Write("scenes/Garbled.json", R"({"entities": [)");
  test::TestWorld w;
  EXPECT_FALSE(w.LoadContentScene("Garbled", c.Path()));
  // A prefix test: the problem names the scene first, then the file, then the reason.
  EXPECT_EQ(w->LastSceneLoadProblem().rfind(R"(Scene "Garbled" did not load: scenes/Garbled.json: malformed JSON)", 0), 0u)
      << w->LastSceneLoadProblem();
}

TEST_F(SceneData, SceneLoadsAreDeferredAndReplaceAllButSurvivors) {
  ContentDir c;
  c.Write("scenes/One.json", R"({"entities": [{"name": "FromOne"}]})");
  c.Write("scenes/Two.json", R"({"entities": [{"name": "FromTwo"}]})");
  test::TestWorld w;
  ASSERT_TRUE(w.LoadContentScene("One", c.Path()));
  Entity& keeper = w.Create("Keeper");
  w->MarkSurvivesSceneLoad(keeper);
  // A Ref, not a pointer, because the entity is destroyed by the load and the Ref can still be
  // asked about it afterwards.
  Ref<Entity> fromOne = w->FindPath("/FromOne");
  // This only asks for the load; until the next frame has run, the old entities and scene name
  // remain.
  w->LoadScene("Two");
  EXPECT_TRUE(fromOne);
  EXPECT_EQ(w->SceneName(), "One");
  w.Frames(1);
  EXPECT_FALSE(fromOne);
  EXPECT_EQ(w->SceneName(), "Two");
  EXPECT_NE(w->FindPath("/FromTwo"), nullptr);
  EXPECT_NE(w->FindPath("/Keeper"), nullptr);

  // Clears earlier lines so that an error found below must come from the failed load.
  log::TakeLines();
  w->LoadScene("Three");  // does not exist: stays on Two with an error in the log
  w.Frames(1);
  EXPECT_EQ(w->SceneName(), "Two");
  EXPECT_NE(w->FindPath("/FromTwo"), nullptr);
  bool logged = false;
  for (const auto& l : log::TakeLines()) logged |= l.level == log::Level::Error;
  EXPECT_TRUE(logged);
}

TEST_F(SceneData, AHookTargetMayNameAComponent) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadSceneJson(R"({"entities": [
    {"name": "A", "components": [{"type": "Probe", "onFire": [
      {"target": "/B:Probe", "op": "Add", "arg": 2},
      {"target": "/B:Probe", "component": "Probe", "op": "Say", "arg": "hi"}]}]},
    {"name": "B", "components": [{"type": "Probe"}]}]})"));
  w->FindPath("/A")->GetComponent<Probe>()->onFire.Fire();
  auto* b = w->FindPath("/B")->GetComponent<Probe>();
  EXPECT_EQ(b->count, 2);
  EXPECT_EQ(b->said, (std::vector<std::string>{"hi"}));

  std::vector<std::string> errors;
  // Naming a component in the target limits the search to its own operations, so the entity's
  // SetActive, which works for a plain entity target, is not found.
  EXPECT_FALSE(w.LoadSceneJson(R"({"entities": [
    {"name": "A", "components": [{"type": "Probe", "onFire": [{"target": "/A:Probe", "op": "SetActive", "arg": false}]}]}]})",
                               &errors));
  EXPECT_EQ(errors, (std::vector<std::string>{"fixture.json: /entities/0/components/0/onFire/0/op: Probe has no operation \"SetActive\""}));
}

TEST_F(SceneData, EveryLookupByTypeTakesTheFirstComponentOfThatType) {
  ContentDir c;
  c.Write("templates/Pair.json", R"({"name": "Pair", "components": [{"type": "Probe"}, {"type": "Probe"}]})");
  // B's two Probes start at 10 and 20, so the number that comes back tells which one was used.
  // Bump on the first gives 11.
  c.Write("scenes/Level.json", R"({"entities": [
    {"name": "A", "components": [{"type": "Probe", "other": "/B:Probe", "onFire": [{"target": "/B", "component": "Probe", "op": "Bump"}]}]},
    {"name": "B", "components": [{"type": "Probe", "count": 10}, {"type": "Probe", "count": 20}]},
    {"template": "Pair", "name": "P", "overrides": {"Probe": {"label": "set"}}}]})");
  test::TestWorld w;
  ASSERT_TRUE(w.LoadContentScene("Level", c.Path()));
  const auto& b = w->FindPath("/B")->Components();
  auto* a = w->FindPath("/A")->GetComponent<Probe>();
  EXPECT_EQ(a->other.Get(), b[0].get());  // a reference
  a->onFire.Fire();                       // a hook
  EXPECT_EQ(static_cast<Probe&>(*b[0]).count, 11);
  const auto& p = w->FindPath("/P")->Components();  // an override
  EXPECT_EQ(static_cast<Probe&>(*p[0]).label, "set");
  EXPECT_EQ(static_cast<Probe&>(*p[1]).label, "");
  // An empty host is enough here, since get steps no frames.
  Console console(w.world(), {});  // the console
  Console::Output out;
  console.Execute("get /B:Probe count", out);
  EXPECT_EQ(out, (std::vector<std::string>{"11"}));
}

TEST_F(SceneData, OverridesWithoutATemplateAreReported) {
  test::TestWorld w;
  std::vector<std::string> errors;
  // Overrides change what a template supplies; an entity written out in full has nothing to
  // override, so they are an error and are not ignored.
  EXPECT_FALSE(w.LoadSceneJson(R"({"entities": [{"name": "A", "overrides": {"Probe": {"count": 1}}}]})", &errors));
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "fixture.json: /entities/0/overrides: \"overrides\" belong to a template instance: this entity has no \"template\""}));
}

TEST_F(SceneData, RunTimeListenersCanBeReplacedWithoutTouchingAuthoredEntries) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadSceneJson(R"({"entities": [{"name": "A", "components": [
    {"type": "Probe", "onFire": [{"target": "/A", "op": "Bump"}]}]}]})"));
  auto* p = w->FindPath("/A")->GetComponent<Probe>();
  std::vector<int> order;
  p->onFire.AddListener([&] { order.push_back(1); });
  // Drops the listener that records 1. The authored Bump entry stays, which is why count still
  // rises by one with each Fire.
  p->onFire.RemoveAllListeners();
  const int id = p->onFire.AddListener([&] { order.push_back(2); });
  p->onFire.Fire();
  EXPECT_EQ(order, (std::vector<int>{2}));
  EXPECT_EQ(p->count, 1);
  // The id from AddListener removes that one listener: the second Fire leaves order at one entry
  // while Bump takes count to 2.
  p->onFire.RemoveListener(id);
  p->onFire.Fire();
  EXPECT_EQ(order.size(), 1u);
  EXPECT_EQ(p->count, 2);
}

}  // namespace
}  // namespace pc
