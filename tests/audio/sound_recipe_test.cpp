// Sound recipes: how long the sound lasts, that every wave sounds, envelopes and sweeps shape it,
// note sequences play their pitches and rests, and bad recipes are content errors with a path.
#include <gtest/gtest.h>

#include <cmath>

#include "app/GameTypes.h"
#include "platform/audio/SoundClip.h"
#include "platform/audio/SoundRecipe.h"
#include "tests/audio/TempContent.h"

namespace pc::audio {
namespace {

// Turns small JSON recipes into 16-bit samples and measures the result. Synth reads and mixes a
// recipe at kRate, while Rms and Crossings reduce a time window of the samples to a level or a
// pitch, so the tests can speak in seconds instead of sample indexes. The last test goes through
// the content library instead, because there the errors must carry the asset file and the path
// inside it.
constexpr int kRate = SoundClip::kSampleRate;

// A recipe that fails to read is reported with its first error but does not end the test:
// Synthesize still runs on whatever was filled in. The reader reaches the errors through the
// pointer in ctx, so the vector must outlive the read.
std::vector<int16_t> Synth(std::string_view recipeJson) {
  std::vector<std::string> errors;
  ReadContext ctx;
  ctx.file = "test.json";
  ctx.errors = &errors;
  Recipe recipe;
  EXPECT_TRUE(ReadRecipe(json::parse(recipeJson), recipe, ctx)) << (errors.empty() ? "" : errors.front());
  return Synthesize(recipe, kRate);
}

// Root mean square level (0..1) over [from, to) seconds.
float Rms(const std::vector<int16_t>& s, float from, float to) {
  // The end is clamped to the sample count, so a window may reach past the sound.
  const auto a = static_cast<size_t>(from * kRate), b = std::min(s.size(), static_cast<size_t>(to * kRate));
  double sum = 0;
  // Squares are taken in double, since a full-scale sample squared is about 1.07e9 and a few of
  // them would overflow an int.
  for (size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
  // Full scale maps to 1, so a full-volume square wave reads 1 and a sine about 0.707. An empty
  // window gives 0 instead of a division by zero.
  return b > a ? float(std::sqrt(sum / double(b - a)) / 32767.0) : 0.0f;
}

// Sign changes over [from, to) seconds: twice the frequency of a plain tone.
int Crossings(const std::vector<int16_t>& s, float from, float to) {
  int n = 0;
  // Each sample is compared with the one before it, hence the start one past the window's first.
  // Zero counts as positive, so a wave touching zero from above adds no crossing.
  for (auto i = static_cast<size_t>(from * kRate) + 1; i < std::min(s.size(), static_cast<size_t>(to * kRate)); ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
  return n;
}

TEST(AudioRecipe, LastsItsLengthOrToTheEndOfItsLongestPart) {
  struct Case {
    const char* recipe;
    float seconds;
  };
  // A recipe length wins over a longer part: 0.2 s although the part asks for 1. Without one, the
  // latest end counts: 0.1 + 0.2 = 0.3 s outlasts the noise. At tempo 120 a beat is 0.5 s, so four
  // beats, rest included, make 2 s.
  const Case cases[] = {
      {R"({"length": 0.3, "parts": [{"wave": "sine", "frequency": 440}]})", 0.3f},
      {R"({"length": 0.2, "parts": [{"wave": "sine", "frequency": 440, "length": 1}]})", 0.2f},
      {R"({"parts": [{"wave": "saw", "frequency": 220, "start": 0.1, "length": 0.2},
                     {"wave": "noise", "length": 0.1}]})", 0.3f},
      {R"({"parts": [{"wave": "square", "tempo": 120, "notes": [["C4", 1], ["-", 1], ["E4", 2]]}]})", 2.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(Synth(c.recipe).size(), size_t(c.seconds * kRate)) << c.recipe;
}

TEST(AudioRecipe, AClipKnowsItsLengthBeforeItIsMixed) {
  Recipe recipe;
  recipe.length = 0.25f;
  recipe.parts.push_back({});
  recipe.parts.back().tones.push_back({.start = 0, .duration = 0.25f, .frequency = 440});
  const SoundClip clip(recipe);
  // Count and length are asked for before the first Samples() call; the last check then holds that
  // promise against the mixed buffer.
  EXPECT_EQ(clip.SampleCount(), size_t(0.25f * kRate));
  EXPECT_FLOAT_EQ(clip.Length(), 0.25f);
  EXPECT_EQ(clip.Samples(), Synthesize(recipe, kRate));  // mixed when first wanted
  EXPECT_EQ(clip.Samples().size(), clip.SampleCount());
}

TEST(AudioRecipe, EveryWaveSoundsAtItsVolume) {
  for (const char* wave : {"sine", "square", "saw", "triangle", "noise"}) {
    // Doubled braces are fmt's escape for literal ones; the single pair takes the wave name.
    const auto s = Synth(fmt::format(R"({{"length": 0.2, "parts": [{{"wave": "{}", "frequency": 330, "volume": 0.5}}]}})", wave));
    // Compared by magnitude, so a peak below zero is found as well.
    const auto peak = *std::max_element(s.begin(), s.end(), [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); });
    EXPECT_GT(Rms(s, 0, 0.2f), 0.1f) << wave;
    EXPECT_LE(std::abs(peak), 0.5 * 32767 + 1) << wave;
  }
}

// A square wave has constant magnitude, so its RMS level is the envelope itself.
TEST(AudioRecipe, EnvelopeShapesTheLevel) {
  // Attack 0.1 s up, decay 0.1 s down to a sustain of 0.25, release 0.1 s to silence.
  const auto s = Synth(R"({"length": 0.6, "parts": [{"wave": "square", "frequency": 200,
                          "attack": 0.1, "decay": 0.1, "sustain": 0.25, "release": 0.1}]})");
  EXPECT_LT(Rms(s, 0, 0.01f), 0.1f);                       // rising from silence
  EXPECT_NEAR(Rms(s, 0.095f, 0.105f), 1.0f, 0.1f);         // the attack's peak
  // The sustain lasts from 0.2 s, after attack and decay, to 0.5 s, where the release begins. The
  // window keeps 0.05 s clear of both ends.
  EXPECT_NEAR(Rms(s, 0.25f, 0.45f), 0.25f, 0.02f);         // sustained
  EXPECT_LT(Rms(s, 0.59f, 0.6f), 0.03f);                   // released
  EXPECT_LT(Rms(s, 0.52f, 0.53f), Rms(s, 0.45f, 0.5f));    // falling through the release
}

TEST(AudioRecipe, ShortTonesShrinkTheirEnvelopeToFit) {
  // Attack and release of 1 s each on a 0.2 s sound still rise and fall within it.
  const auto s = Synth(R"({"length": 0.2, "parts": [{"wave": "square", "frequency": 200, "attack": 1, "release": 1}]})");
  // Two equal ramps that ask for 2 s in all must share 0.2 s, which gives each 0.1 s and puts the
  // peak in the middle.
  EXPECT_NEAR(Rms(s, 0.095f, 0.105f), 1.0f, 0.1f);
  EXPECT_LT(Rms(s, 0, 0.005f), 0.05f);
  EXPECT_LT(Rms(s, 0.195f, 0.2f), 0.05f);
}

TEST(AudioRecipe, SweepMovesThePitchToItsTarget) {
  const auto s = Synth(R"({"length": 1, "parts": [{"wave": "sine", "frequency": 2000, "sweepTo": 200}]})");
  // A steady 2000 Hz would cross zero 200 times in 0.05 s, and 200 Hz 20 times. The tolerances
  // leave room for the pitch moving within each window.
  EXPECT_NEAR(Crossings(s, 0, 0.05f), 2 * 2000 * 0.05f, 20);
  EXPECT_NEAR(Crossings(s, 0.95f, 1), 2 * 200 * 0.05f, 4);
}

TEST(AudioRecipe, NotesPlayTheirPitchesAndRestsAreSilent) {
  // At tempo 120 the A4 fills 0 to 1 s, the rest 1 to 1.5 s and the A5 1.5 to 2 s.
  const auto s = Synth(R"({"parts": [{"wave": "sine", "tempo": 120, "notes": [["A4", 2], ["-", 1], ["A5", 1]]}]})");
  ASSERT_EQ(s.size(), size_t(2 * kRate));
  EXPECT_NEAR(Crossings(s, 0, 1), 2 * 440, 3);
  // Exactly zero: nothing of the A4 may ring on into the rest.
  EXPECT_EQ(Rms(s, 1.0f, 1.5f), 0.0f);
  EXPECT_NEAR(Crossings(s, 1.5f, 2), 2 * 880 * 0.5f, 3);
}

TEST(AudioRecipe, NoteNames) {
  struct Case {
    const char* name;
    float hz;  // 0: no note
  };
  // One semitone is a factor of 2^(1/12), so C4 at 261.626 becomes 277.183 for C#4 and Db4 alike,
  // and A-1 is 440 / 32. Octaves -2 and 10, lower case letters and names without an octave are
  // refused.
  const Case cases[] = {{"A4", 440},     {"A5", 880},    {"C4", 261.626f}, {"C#4", 277.183f}, {"Db4", 277.183f},
                        {"B3", 246.942f}, {"A-1", 13.75f}, {"H4", 0},       {"A", 0},           {"A10", 0},
                        {"a4", 0},        {"A#", 0},      {"A-2", 0},       {"", 0}};
  for (const Case& c : cases) EXPECT_NEAR(NoteFrequency(c.name), c.hz, 0.01f) << c.name;
}

TEST(AudioRecipe, BadRecipesAreContentErrorsWithFileAndPath) {
  RegisterGameTypes();
  struct Case {
    const char* asset;  // the rest of a SoundClip asset after its kind and name
    const char* error;  // expected after "assets/sounds.json: /assets/<i>"
  };
  // In the case that is too long, tempo 1 makes a beat last 60 s, so 10 beats come to 600 s.
  const Case cases[] = {
      {R"("recipe": {"length": 0.1, "parts": [{"wave": "sine", "frequency": 440, "volume": -0.2}]})",
       "/recipe/parts/0/volume: -0.2 is out of range: expected a number from 0 to 1"},
      {R"("recipe": {"length": 0.1, "parts": [{"wave": "sawtooth", "frequency": 440}]})",
       "/recipe/parts/0/wave: \"sawtooth\": unknown wave: expected one of sine, square, saw, triangle, noise"},
      {R"("recipe": {"parts": [{"wave": "sine", "notes": [["C4", 1], ["H4", 1]]}]})",
       "/recipe/parts/0/notes/1/0: \"H4\" is no note name"},
      {R"("recipe": {"parts": [{"wave": "sine", "notes": [["C4", 0]]}]})",
       "/recipe/parts/0/notes/0/1: 0 is out of range"},
      {R"("recipe": {"length": 0.1, "parts": [{"wave": "sine"}]})",
       "/recipe/parts/0: a recipe part needs a \"frequency\""},
      {R"("recipe": {"parts": [{"wave": "sine", "frequency": 440}]})",
       "/recipe/parts/0: give the part a \"length\" or the recipe a \"length\""},
      {R"("recipe": {"length": 0.1, "parts": [{"wave": "sine", "frequency": 440, "atack": 0.1}]})",
       "/recipe/parts/0/atack: a recipe part has no key \"atack\""},
      {R"("recipe": {"length": 0.1, "parts": [{"wave": "sine", "frequency": 440, "release": "long"}]})",
       "/recipe/parts/0/release: expected a number"},
      {R"("recipe": {"length": 0.1, "parts": []})", "/recipe/parts: a recipe needs \"parts\""},
      {R"("recipe": {"length": 400, "parts": [{"wave": "sine", "frequency": 440}]})",
       "/recipe/length: 400 is out of range"},
      {R"("recipe": {"parts": [{"wave": "sine", "tempo": 1, "notes": [["C4", 10]]}]})",
       "/recipe: the sound would last 600 s; at most 300 s"},
      {R"("volume": 1)", "/volume: SoundClip has no field \"volume\""},
      {R"("recipe": {"length": 0.1, "parts": [{"wave": "sine", "frequency": 440}]}, "file": "a.wav")",
       ": a SoundClip needs either a \"recipe\" or a \"file\""},
  };
  std::string file = R"({"assets": [)";
  // The index ties three things together: the case, the name Bad<i> and the place in the assets
  // array that the error path reports. All assets must therefore stay in one array, in the order
  // of the cases.
  for (size_t i = 0; i < std::size(cases); ++i)
    file += fmt::format(R"({}{{"kind": "SoundClip", "name": "Bad{}", {}}})", i ? "," : "", i, cases[i].asset);
  test::TempContent content;
  content.Write("assets/sounds.json", file + "]}");
  const auto library = content.Open();
  for (size_t i = 0; i < std::size(cases); ++i) {
    // A fresh list for each lookup, so errors[0] belongs to this asset although its neighbours are
    // broken too.
    std::vector<std::string> errors;
    EXPECT_EQ(library->FindAsset("Bad" + std::to_string(i), typeid(SoundClip), &errors), nullptr);
    ASSERT_FALSE(errors.empty()) << cases[i].asset;
    // rfind from position 0 is a starts-with test, so a case may give just the beginning of a
    // message. Case 4 must start with "assets/sounds.json: /assets/4/recipe/parts/0: a recipe part
    // needs".
    EXPECT_EQ(errors[0].rfind(fmt::format("assets/sounds.json: /assets/{}{}", i, cases[i].error), 0), 0u)
        << errors[0];
  }
}

}  // namespace
}  // namespace pc::audio
