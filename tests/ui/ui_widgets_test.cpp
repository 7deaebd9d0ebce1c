// Widget state: slider bounds, value changes and pointer, toggle, partly filled images, texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tests/ui/UiTestSupport.h"

namespace pc::test {
namespace {

// The shared scene has a slider, a toggle and a title. Tests drive them by their setters and
// fields or by Ui() pointer events, then check the value, the listener calls and the drawn result.
// Title's text fills the screen as the last sibling, but a Text does not catch the pointer, so the
// widgets beneath still get it. The two Image tests at the end build worlds of their own.
class UiWidgets : public UiTest {
 protected:
  // The track's 1000 pixels stand for 0 to 100, so ten pixels make one unit in the pointer tests.
  void SetUp() override {
    // The slider's track is (100, 500)-(1100, 540).
    Load(R"({"entities": [
      {"name": "Game", "components": [{"type": "UiProbe"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Volume", "components": [)" +
         Box(100, 500, 1000, 40) + R"(, {"type": "Image"},
            {"type": "Slider", "value": 150, "maxValue": 100, "fillRect": "/Canvas/Volume/Fill",
             "onValueChanged": [{"target": "/Game", "op": "Note", "arg": "moved"}]}],
         "children": [{"name": "Fill", "components": [{"type": "UiRect"}, {"type": "Image"}]}]},
        {"name": "Mute", "components": [)" +
         Box(100, 700, 80, 80) + R"(, {"type": "Image"},
            {"type": "Toggle", "isOn": false, "graphic": "/Canvas/Mute/Check"}],
         "children": [{"name": "Check", "components": [{"type": "UiRect"}, {"type": "Image"}]}]},
        {"name": "Title", "components": [{"type": "UiRect"},
            {"type": "Text", "text": "Pest Control", "fontSize": 60, "alignment": "top", "color": "#ff0000"}]}
      ]}]})");
  }
};

TEST_F(UiWidgets, SliderKeepsItsValueWithinItsBoundsAndReportsChanges) {
  Slider& s = C<Slider>("/Canvas/Volume");
  EXPECT_EQ(s.Value(), 100);  // authored above the maximum
  std::vector<float> seen;
  s.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  s.SetValue(80);
  s.SetValue(80);  // no change, no report
  s.SetValue(-5);
  s.SetValue(80);
  s.SetMaxValue(50);  // moving a bound moves the value
  s.SetValueWithoutNotify(10);
  s.SetWholeNumbers(true);
  s.SetValue(2.4f);
  s.SetMinValue(20);
  // -5 is held at 0, the maximum 50 pulls 80 down, 2.4 becomes 2 and the minimum 20 lifts that.
  // The second 80, the silent 10 and the switch to whole numbers, which leaves 10 as it is, report
  // nothing.
  EXPECT_EQ(seen, (std::vector<float>{80, 0, 80, 50, 2, 20}));
  EXPECT_EQ(s.Value(), 20);
  // The sizes agree only because bringing the authored 150 down to 100 ran no entry.
  EXPECT_EQ(C<UiProbe>("/Game").notes.size(), seen.size());  // the authored entry runs each time
  // The fill shows the share between the two bounds, not the value over the maximum: (20 - 20) /
  // (50 - 20) = 0.
  EXPECT_FLOAT_EQ(C<UiRect>("/Canvas/Volume/Fill").anchorMax.x, 0.0f);
}

TEST_F(UiWidgets, SliderFollowsThePointerThatHoldsIt) {
  Slider& s = C<Slider>("/Canvas/Volume");
  // The press alone sets the value, before any move: (350 - 100) / 1000 is a quarter of the track,
  // so 25.
  EXPECT_TRUE(Ui().PointerDown({350, 520}));
  EXPECT_FLOAT_EQ(s.Value(), 25);
  EXPECT_TRUE(Ui().PointerMove({2000, 0}));  // dragged past the end, and off the slider
  EXPECT_FLOAT_EQ(s.Value(), 100);
  Ui().PointerUp({2000, 0});
  EXPECT_FALSE(Ui().PointerMove({600, 520}));  // no finger holds it any more
  EXPECT_FLOAT_EQ(s.Value(), 100);
  w.Frames(1);
  EXPECT_EQ(C<UiRect>("/Canvas/Volume/Fill").ScreenRect(), (PixelRect{{100, 500}, {1100, 540}}));
  s.SetInteractable(false);
  // The left end of the track would mean 0, so an unchanged 100 shows that the tap was ignored.
  Ui().Tap({100, 520});
  EXPECT_FLOAT_EQ(s.Value(), 100);
}

TEST_F(UiWidgets, RectsAskedForInTheFrameOfAPointerShowWhatItChanged) {
  // r counts only when RectOf returns true; nullopt stands for an entity without a rect.
  auto rectOf = [this](const std::string& path) {
    PixelRect r;
    return Ui().RectOf(E(path), r) ? std::optional<PixelRect>(r) : std::nullopt;
  };
  EXPECT_EQ(rectOf("/Canvas/Volume/Fill"), (PixelRect{{100, 500}, {1100, 540}}));
  Ui().PointerDown({350, 520});  // no frame between: the fill's anchors moved under the layout
  EXPECT_EQ(rectOf("/Canvas/Volume/Fill"), (PixelRect{{100, 500}, {350, 540}}));
  Ui().PointerMove({600, 520});
  EXPECT_EQ(rectOf("/Canvas/Volume/Fill"), (PixelRect{{100, 500}, {600, 540}}));
  Ui().PointerUp({600, 520});
  E("/Canvas/Volume").SetActive(false);
  // Hiding the slider hides Fill with it, and Fill then has no rect rather than its last one.
  EXPECT_EQ(rectOf("/Canvas/Volume/Fill"), std::nullopt);
  EXPECT_EQ(Ui().WidgetAt({600, 520}), nullptr);
}

TEST_F(UiWidgets, ToggleFlipsOnATapAndShowsItsCheckmarkWhileOn) {
  Toggle& t = C<Toggle>("/Canvas/Mute");
  std::vector<bool> seen;
  t.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  // isOn is false in the scene, so the toggle has switched its graphic's Image off before the
  // first tap.
  EXPECT_FALSE(C<Image>("/Canvas/Mute/Check").Enabled());
  Ui().Tap(CenterOf("/Canvas/Mute"));  // the checkmark is off, so the toggle takes it
  EXPECT_TRUE(t.IsOn());
  EXPECT_TRUE(C<Image>("/Canvas/Mute/Check").Enabled());
  Ui().Tap(CenterOf("/Canvas/Mute"));  // now on the checkmark, which is part of the toggle
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// A widget without a target graphic tints the Image on its entity, the one that is there now.
TEST_F(UiWidgets, AWidgetTintsTheImageItsEntityHasNow) {
  Slider& slider = C<Slider>("/Canvas/Volume");
  Entity& volume = E("/Canvas/Volume");
  Image& first = C<Image>("/Canvas/Volume");
  // Written without the setter, so the next frame has to pick the change up by itself.
  slider.interactable = false;
  w.Frames(1);
  EXPECT_EQ(first.DrawColor(), slider.disabledColor);
  w->Destroy(first);
  // During the first of the two frames the entity still has both Images; the second frame must
  // tint the new one. The reference first is not to be used after that.
  Image& second = volume.AddComponent<Image>();
  w.Frames(2);  // the first goes at the end of the frame
  EXPECT_EQ(second.DrawColor(), slider.disabledColor);
  slider.interactable = true;
  w.Frames(1);
  EXPECT_EQ(second.DrawColor(), slider.normalColor);
}

TEST_F(UiWidgets, TextShowsWhatWasLastSetInItsColourSizeAndAlignment) {
  Text& title = C<Text>("/Canvas/Title");
  title.SetText("Game Over");
  EXPECT_EQ(title.GetText(), "Game Over");
  Ui().Refresh();
  const auto& items = Ui().DrawList().items;
  ASSERT_FALSE(items.empty());
  // Title is the last sibling, so its text is the last item.
  const auto& drawn = std::get<UiDrawText>(items.back().shape);
  EXPECT_EQ(drawn.text, "Game Over");
  EXPECT_EQ(drawn.fontSize, 60);
  EXPECT_EQ(drawn.color, Color(1, 0, 0, 1));
  // The authored "top" names only the vertical axis, so the horizontal one is centred.
  EXPECT_EQ(drawn.alignment, (TextAlignment{HorizontalAlign::Center, VerticalAlign::Top}));
  EXPECT_EQ(drawn.rect, (PixelRect{{0, 0}, {1920, 1080}}));
}

TEST_F(UiWidgets, AnOutlinedTextKeepsItsStyleAndFadesItsOutlineWithIt) {
  Text& title = C<Text>("/Canvas/Title");
  Ui().Refresh();
  // Copied, because the Refresh() below collects the list again.
  const auto plain = std::get<UiDrawText>(Ui().DrawList().items.back().shape);
  EXPECT_EQ(plain.style, FontStyle::Regular);
  EXPECT_EQ(plain.outline.a, 0.0f) << "no outline unless asked for";

  title.fontStyle = FontStyle::Bold;
  title.outlineColor = Color(0, 0, 0, 0.8f);
  title.color.a = 0.5f;
  Ui().Refresh();
  const auto drawn = std::get<UiDrawText>(Ui().DrawList().items.back().shape);
  EXPECT_EQ(drawn.style, FontStyle::Bold);
  // The outline's own alpha is multiplied by the text's: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(drawn.outline.a, 0.4f);
  EXPECT_FLOAT_EQ(drawn.color.a, 0.5f);
}

TEST(UiImageFill, APartlyFilledImageDrawsThatPartOfItsRectAndTexture) {
  struct Case {
    UiDirection direction;
    PixelRect rect;
    glm::vec2 uvMin, uvMax;
  };
  // A quarter of the 200x100 rect is 50 pixels wide or 25 high, kept at the side the fill starts
  // from. The uv range is cut the same way, so the texture is cropped and not squeezed:
  // RightToLeft keeps x 150 to 200 and u 0.75 to 1. v grows downwards with y.
  const std::vector<Case> cases = {
      {UiDirection::LeftToRight, {{0, 0}, {50, 100}}, {0, 0}, {0.25f, 1}},
      {UiDirection::RightToLeft, {{150, 0}, {200, 100}}, {0.75f, 0}, {1, 1}},
      {UiDirection::TopToBottom, {{0, 0}, {200, 25}}, {0, 0}, {1, 0.25f}},
      {UiDirection::BottomToTop, {{0, 75}, {200, 100}}, {0, 0.75f}, {1, 1}},
  };
  TestWorld w;
  Image& image = w.Create("Bar").AddComponent<Image>();
  image.SetFillAmount(0.25f);
  for (const Case& c : cases) {
    image.fillDirection = c.direction;
    // A new list for each case, since AppendDraw adds to the one it is given.
    UiDrawList list;
    image.AppendDraw(list, {{0, 0}, {200, 100}}, glm::vec2(1));
    ASSERT_EQ(list.items.size(), 1u);
    const auto& r = std::get<UiDrawRect>(list.items[0].shape);
    EXPECT_EQ(r.rect, c.rect);
    EXPECT_EQ(r.uvMin, c.uvMin);
    EXPECT_EQ(r.uvMax, c.uvMax);
  }
  // Below the range there is no item at all, not one of zero size.
  image.SetFillAmount(-1);
  UiDrawList empty;
  image.AppendDraw(empty, {{0, 0}, {200, 100}}, glm::vec2(1));
  EXPECT_TRUE(empty.items.empty());
}

TEST(UiImageSprite, AnImageShowsItsSpriteTintedByBothColours) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "ui_sprite_content";
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "assets");
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the scene is loaded.
  std::ofstream(dir / "assets" / "ui.json") << R"({"assets": [
    {"kind": "Texture", "name": "Dots", "pattern": "circle"},
    {"kind": "Sprite", "name": "Badge", "texture": "Dots", "color": [1, 0.5, 1, 1]}]})";
  std::ofstream(dir / "scenes" / "Menu.json") << R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [{"name": "Icon", "components": [{"type": "UiRect"}, {"type": "Image", "sprite": "Badge",
                                                  "color": [0.5, 1, 1, 1]}]}]}]})";
  TestWorld w;
  ASSERT_TRUE(w.LoadContentScene("Menu", dir.string()));
  w.Frames(1);
  const auto& items = w->GetSystem<UiSystem>()->DrawList().items;
  ASSERT_EQ(items.size(), 1u);
  const auto& r = std::get<UiDrawRect>(items[0].shape);
  ASSERT_TRUE(r.sprite);
  EXPECT_EQ(r.sprite->name, "Badge");
  // The image's and the sprite's colours multiply channel by channel: (0.5 * 1, 1 * 0.5, 1 * 1, 1
  // * 1).
  EXPECT_EQ(r.color, Color(0.5f, 0.5f, 1, 1));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pc::test
