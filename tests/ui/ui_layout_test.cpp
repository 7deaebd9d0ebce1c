// UI layout: anchors, pivot and offsets, canvas scaling, local scale, draw order, and the content
// errors for bad layout and widget values.
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/UiRect.h"
#include "tests/ui/UiTestSupport.h"

namespace pc::test {
namespace {

// The tests load small scenes and compare the rects, draw items and hit widgets they yield with
// numbers worked out by hand. Screen coordinates start at the top left, with y growing downwards,
// and at the default screen size one canvas unit is one pixel. Some tests call Ui().Refresh() to
// force an up-to-date draw list; others leave it out on purpose, because they check what a plain
// frame or a plain read gives.
class UiLayout : public UiTest {
 protected:
  // A canvas with a 1000x500 panel centred on the screen, rect (460, 290)-(1460, 790).
  void LoadInPanel(const std::string& childRect, const std::string& childKeys = "") {
    // childKeys goes in front of "components", so when it is not empty it must end with a comma.
    Load(R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "components": [{"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                        "sizeDelta": [1000, 500]}],
       "children": [{"name": "Child", )" + childKeys + R"( "components": [)" + childRect + R"(]}]}]}]})");
  }
  // Gives one name per draw item, not per entity: an entity with both an Image and a Text is
  // listed twice.
  std::vector<std::string> DrawnNames() {
    Ui().Refresh();
    std::vector<std::string> names;
    for (const auto& item : Ui().DrawList().items) names.push_back(item.entity->Name());
    return names;
  }
};

TEST_F(UiLayout, AnchorsPivotAndOffsetsPlaceTheRectInItsParent) {
  struct Case {
    const char* what;
    std::string rect;
    std::string entityKeys;
    PixelRect expected;
  };
  // The anchors pick a span of the parent, sizeDelta is added to that span, and the pivot is the
  // point of the rect that anchoredPosition places relative to the anchors. Bottom-right: anchor
  // (1460, 790) less 10 puts the pivot at (1450, 780), so 100x50 starts at (1350, 730). Inset:
  // 1000 - 20 by 500 - 40 about the centre gives (470, 310)-(1450, 770). Scale: 200x100 times 1.5
  // is 300x150 about (960, 540).
  const std::vector<Case> cases = {
      {"defaults fill the parent", R"({"type": "UiRect"})", "", {{460, 290}, {1460, 790}}},
      {"fixed size at the centre",
       R"({"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 100]})", "",
       {{860, 490}, {1060, 590}}},
      {"top-left corner, moved down and right", Box(10, 20, 100, 50), "", {{470, 310}, {570, 360}}},
      {"bottom-right corner, pivot at its own bottom-right",
       R"({"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
           "anchoredPosition": [-10, -10], "sizeDelta": [100, 50]})",
       "", {{1350, 730}, {1450, 780}}},
      {"stretched with an inset", R"({"type": "UiRect", "sizeDelta": [-20, -40]})", "", {{470, 310}, {1450, 770}}},
      {"a strip along the top edge",
       R"({"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 60]})", "",
       {{460, 290}, {1460, 350}}},
      {"local scale grows it about its pivot",
       R"({"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 100]})",
       R"("scale": 1.5,)", {{810, 465}, {1110, 615}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadInPanel(c.rect, c.entityKeys);
    EXPECT_EQ(C<UiRect>("/Canvas/Panel/Child").ScreenRect(), c.expected);
  }
}

TEST_F(UiLayout, CanvasScalesReferencePixelsToTheScreen) {
  struct Case {
    int width, height;
    // 0 scales by the width ratio and 1 by the height ratio. 1280x1080 against 1920x1080 has the
    // ratios 2/3 and 1, and 0.5 gives their geometric mean, the square root of 2/3.
    float match;
    float scale;
  };
  const std::vector<Case> cases = {
      {1920, 1080, 0.5f, 1.0f},     {960, 540, 0.5f, 0.5f},      {3840, 2160, 0.0f, 2.0f},
      {1280, 1080, 0.0f, 2 / 3.0f}, {1280, 1080, 1.0f, 1.0f},    {1280, 1080, 0.5f, std::sqrt(2 / 3.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{}x{} match {}", c.width, c.height, c.match));
    // Made before Load and kept to the end of the case, so that the layout and the reads both see
    // this screen.
    ScreenSize size(c.width, c.height);
    Load(fmt::format(R"({{"entities": [{{"name": "Canvas", "components": [{{"type": "Canvas", "match": {}}}],
      "children": [{{"name": "Play", "components": [
        {{"type": "UiRect", "anchorMin": [0.5, 0.2], "anchorMax": [0.5, 0.2], "sizeDelta": [300, 100]}},
        {{"type": "Text", "text": "PLAY", "fontSize": 48}}]}}]}}]}})",
                     c.match));
    EXPECT_FLOAT_EQ(C<Canvas>("/Canvas").ScaleFor({float(c.width), float(c.height)}), c.scale);
    // Anchors are fractions of the real screen; only sizes are multiplied by the scale. At 960x540
    // the point is (480, 108), so the 300 wide rect starts at 480 - 75 = 405 and its bottom is 108
    // + 25 = 133.
    const glm::vec2 centre(c.width * 0.5f, c.height * 0.2f);
    const PixelRect r = C<UiRect>("/Canvas/Play").ScreenRect();
    EXPECT_NEAR(r.min.x, centre.x - 150 * c.scale, 1e-3);
    EXPECT_NEAR(r.max.y, centre.y + 50 * c.scale, 1e-3);
    const auto& items = Ui().DrawList().items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(std::get<UiDrawText>(items[0].shape).fontSize, 48 * c.scale);
  }
}

TEST_F(UiLayout, DrawOrderIsCanvasSortOrderThenParentsBeforeChildrenThenSiblingsInOrder) {
  Load(R"({"entities": [
    {"name": "Top", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
      {"name": "T1", "components": [{"type": "UiRect"}, {"type": "Image"}]}]},
    {"name": "Bottom", "components": [{"type": "Canvas"}], "children": [
      {"name": "B1", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Text", "text": "on B1"}],
       "children": [{"name": "B1a", "components": [{"type": "UiRect"}, {"type": "Image"}]}]},
      {"name": "Hidden", "active": false, "components": [{"type": "UiRect"}, {"type": "Image"}]},
      {"name": "B2", "components": [{"type": "UiRect"}, {"type": "Image"}]}]}]})");
  // B1 comes twice, for its Image and then its Text, and only then its child. Hidden is left out,
  // and T1 is last because its canvas has the higher sortOrder.
  EXPECT_EQ(DrawnNames(), (Notes{"B1", "B1", "B1a", "B2", "T1"}));
  EXPECT_EQ(Ui().WidgetAt({5, 5}), &E("/Top/T1"));  // the pointer meets the top first
  C<Canvas>("/Top").sortOrder = -1;
  EXPECT_EQ(DrawnNames(), (Notes{"T1", "B1", "B1", "B1a", "B2"}));
  // The rects all fill the screen, so the hit is the last sibling of the canvas now on top.
  EXPECT_EQ(Ui().WidgetAt({5, 5}), &E("/Bottom/B2"));
}

TEST_F(UiLayout, CanvasesSwitchedOnOffOrDestroyedMidGameKeepTheirPlaceInTheDrawOrder) {
  // Scene order A, B, C; C holds a canvas of its own (Inner, drawn first by its sortOrder).
  Load(R"({"entities": [
    {"name": "A", "active": false, "components": [{"type": "Canvas"}], "children": [
      {"name": "A1", "components": [{"type": "UiRect"}, {"type": "Image"}]}]},
    {"name": "B", "components": [{"type": "Canvas"}], "children": [
      {"name": "B1", "components": [{"type": "UiRect"}, {"type": "Image"}]}]},
    {"name": "C", "components": [{"type": "Canvas"}], "children": [
      {"name": "C1", "components": [{"type": "UiRect"}, {"type": "Image"}], "children": [
        {"name": "Inner", "components": [{"type": "Canvas", "sortOrder": -1}], "children": [
          {"name": "N1", "components": [{"type": "UiRect"}, {"type": "Image"}]}]}]}]}]})");
  // Inner is sorted as a canvas of its own although it sits inside C, so N1 comes first and not
  // after its parent C1.
  EXPECT_EQ(DrawnNames(), (Notes{"N1", "B1", "C1"}));
  E("/A").SetActive(true);  // the latest to start, yet first in scene order
  EXPECT_EQ(DrawnNames(), (Notes{"N1", "A1", "B1", "C1"}));
  EXPECT_EQ(Ui().WidgetAt({5, 5}), &E("/C/C1"));
  E("/C").SetActive(false);  // its inner canvas goes with it
  EXPECT_EQ(DrawnNames(), (Notes{"A1", "B1"}));
  EXPECT_EQ(Ui().WidgetAt({5, 5}), &E("/B/B1"));
  E("/C").SetActive(true);
  C<Canvas>("/C/C1/Inner").SetEnabled(false);  // no longer a root of its own: part of C's tree
  // Inner's sortOrder no longer counts: N1 is drawn straight after its parent C1, which also makes
  // it the one the pointer meets.
  EXPECT_EQ(DrawnNames(), (Notes{"A1", "B1", "C1", "N1"}));
  EXPECT_EQ(Ui().WidgetAt({5, 5}), &E("/C/C1/Inner/N1"));
  C<Canvas>("/C/C1/Inner").SetEnabled(true);
  w->Destroy(E("/B"));
  // Destroy takes effect at the end of a frame, so B leaves the order only after this.
  w.Frames(1);
  EXPECT_EQ(DrawnNames(), (Notes{"N1", "A1", "C1"}));
  Entity& late = w->CreateEntity("D");
  // D is last in scene order, but -2 sorts below Inner's -1, so D1 leads.
  late.AddComponent<Canvas>().sortOrder = -2;
  // D1 is given no UiRect here and must be drawn all the same.
  w->CreateEntity("D1", &late).AddComponent<Image>();
  EXPECT_EQ(DrawnNames(), (Notes{"D1", "N1", "A1", "C1"}));
}

TEST_F(UiLayout, AUiSystemMadeAfterTheSceneFindsItsRunningCanvases) {
  Load(R"({"entities": [
    {"name": "Off", "active": false, "components": [{"type": "Canvas"}], "children": [
      {"name": "O1", "components": [{"type": "UiRect"}, {"type": "Image"}]}]},
    {"name": "On", "components": [{"type": "Canvas"}], "children": [
      {"name": "On1", "components": [{"type": "UiRect"}, {"type": "Image"}]}]}]})");
  // The canvases started before this system existed, so it cannot count on hearing of them as they
  // start and has to find the running ones itself.
  UiSystem late(w.world());
  late.Refresh();
  ASSERT_EQ(late.DrawList().items.size(), 1u);
  EXPECT_EQ(late.DrawList().items[0].entity.Get(), &E("/On/On1"));
}

TEST_F(UiLayout, TheDrawListShowsTheLatestGuiPassWhetherOrNotItWasReadBefore) {
  Load(R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Label", "components": [{"type": "UiRect"}, {"type": "Text", "text": "one"}]}]}]})");
  // Must not call Refresh(): that would collect a new list and hide what the reads alone give.
  auto drawnText = [&] {
    const auto& items = Ui().DrawList().items;
    return items.empty() ? std::string("nothing") : std::get<UiDrawText>(items[0].shape).text;
  };
  C<Text>("/Canvas/Label").text = "two";
  w.Frames(1);
  EXPECT_EQ(drawnText(), "two");  // the first read, after passes that did not collect it
  C<Text>("/Canvas/Label").text = "three";
  EXPECT_EQ(drawnText(), "two");  // read again before the next pass
  w.Frames(1);
  EXPECT_EQ(drawnText(), "three");
  E("/Canvas/Label").SetActive(false);
  w.Frames(1);
  EXPECT_EQ(drawnText(), "nothing");
}

TEST_F(UiLayout, ARectReadAfterAGuiPassThatLaidNothingOutIsWhereThatPassWouldHavePutIt) {
  LoadInPanel(Box(10, 20, 100, 50));
  UiRect& child = C<UiRect>("/Canvas/Panel/Child");
  EXPECT_EQ(child.ScreenRect(), (PixelRect{{470, 310}, {570, 360}}));
  child.anchoredPosition = {30, 40};
  w.Frames(1);  // headless: nothing reads the draw list, so the pass leaves the layout to the read
  // anchoredPosition went from (10, 20) to (30, 40), so the rect moves by 20 each way.
  EXPECT_EQ(child.ScreenRect(), (PixelRect{{490, 330}, {590, 380}}));
  // The panel grows to 2000x1000 from (-40, 40). The child's offset (30, 40) and size 100x50
  // double with it, giving (-40 + 60, 40 + 80) = (20, 120) and 200x100.
  E("/Canvas/Panel").GetTransform().SetLocalScale(glm::vec3(2.0f));
  w.Frames(1);
  EXPECT_EQ(child.ScreenRect(), (PixelRect{{20, 120}, {220, 220}}));  // the panel doubled about its centre
}

TEST_F(UiLayout, BadValuesAreContentErrorsNamingFileAndPath) {
  struct Case {
    std::string component;
    std::string error;  // after "fixture.json: /entities/0/children/0/components/0"
  };
  // An error about the component as a whole goes on with ": ", one about a single field with "/"
  // and the field's name. The negative size case needs both anchors at one point: the span is 0
  // there, so -5 is the width itself, while on a stretched rect a negative sizeDelta is a valid
  // inset.
  const std::vector<Case> cases = {
      {R"({"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [-5, 10]})",
       ": negative size"},
      {R"({"type": "UiRect", "anchorMin": [1.5, 0]})", ": anchors must lie in 0..1"},
      {R"({"type": "UiRect", "anchorMin": [0.6, 0.6], "anchorMax": [0.4, 0.4]})",
       ": anchorMin must not exceed anchorMax"},
      {R"({"type": "UiRect", "pivot": [2, 0]})", ": pivot must lie in 0..1"},
      {R"({"type": "Text", "alignment": "diagonal"})", "/alignment: unknown alignment \"diagonal\""},
      {R"({"type": "Text", "fontSize": -3})", "/fontSize: fontSize must be above 0"},
      {R"({"type": "Image", "fillAmount": 1.5})", "/fillAmount: fillAmount must lie in 0..1"},
      {R"({"type": "Image", "fillDirection": "sideways"})", "/fillDirection: expected one of"},
      {R"({"type": "Image", "sprite": "NoSuchSprite"})", "/sprite: no asset named \"NoSuchSprite\""},
      {R"({"type": "Slider", "direction": 7})", "/direction:"},
      {R"({"type": "Canvas", "match": 2})", "/match: match must lie in 0..1"},
      {R"({"type": "Canvas", "referenceResolution": [0, 1080]})", "/referenceResolution: referenceResolution must be above 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    std::vector<std::string> errors;
    EXPECT_FALSE(w.LoadSceneJson(R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "Bad", "components": [)" + c.component + "]}]}]}",
                                 &errors));
    // One bad value must give one error, without follow-ups. The assertion also stops the test
    // before errors[0] is read from an empty list.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    // rfind from position 0 matches a prefix only, so a case may give just the start of the
    // message, as "/direction:" does.
    EXPECT_EQ(errors[0].rfind("fixture.json: /entities/0/children/0/components/0" + c.error, 0), 0u) << errors[0];
  }
}

TEST(UiTextAlignment, ReadsWordsInAnyOrderAndCentresAnAxisLeftOut) {
  using H = HorizontalAlign;
  using V = VerticalAlign;
  // A space, a hyphen or a capital inside the text parts the words. An axis without a word is
  // centred: "right" gives the vertical Middle and "top" the horizontal Center.
  const std::vector<std::pair<std::string, TextAlignment>> good = {
      {"center", {H::Center, V::Middle}}, {"top left", {H::Left, V::Top}},     {"bottomRight", {H::Right, V::Bottom}},
      {"right", {H::Right, V::Middle}},   {"top", {H::Center, V::Top}},        {"left-middle", {H::Left, V::Middle}},
  };
  for (const auto& [text, expected] : good) {
    TextAlignment a;
    std::vector<std::string> errors;
    ReadContext ctx;
    ctx.errors = &errors;
    EXPECT_TRUE(FieldCodec<TextAlignment>::Read(json(text), a, ctx)) << text;
    EXPECT_EQ(a, expected) << text;
    EXPECT_TRUE(errors.empty()) << text;
  }
  // Two words for the same axis, such as "middle top", contradict each other, and a number is no
  // alignment.
  for (const json& bad : {json("left right"), json(""), json(5), json("middle top")}) {
    TextAlignment a;
    std::vector<std::string> errors;
    ReadContext ctx;
    ctx.errors = &errors;
    EXPECT_FALSE(FieldCodec<TextAlignment>::Read(bad, a, ctx)) << bad.dump();
    EXPECT_EQ(errors.size(), 1u) << bad.dump();
  }
}

}  // namespace
}  // namespace pc::test
