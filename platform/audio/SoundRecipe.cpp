/*
 * Reads sound recipes from JSON and mixes them into 16-bit samples. ReadRecipe has ReadPart turn
 * each part, be it a single frequency or a list of notes, into timed tones, and fills its output
 * only if the whole recipe is valid. Synthesize adds the tones into one float buffer through
 * Render, which multiplies volume, envelope and wave, and limits the sum at the end. Noise comes
 * from a generator seeded per part, so a recipe sounds the same each time it is mixed.
 */
#include "platform/audio/SoundRecipe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "platform/core/LimitedFloat.h"

namespace pc::audio {

namespace {

// The order must match the Wave enumerators, because ReadWave casts the index found here.
constexpr std::array<std::string_view, 5> kWaveNames = {"sine", "square", "saw", "triangle", "noise"};
constexpr float kMinFrequency = 1;
constexpr float kMaxFrequency = 20000;
constexpr float kMinLength = 0.001f;

bool ReadWave(const json& j, Wave& out, const ReadContext& ctx) {
  if (j.is_string())
    for (size_t i = 0; i < kWaveNames.size(); ++i)
      if (kWaveNames[i] == j.get<std::string>()) {
        out = static_cast<Wave>(i);
        return true;
      }
  ctx.Error(fmt::format("{}unknown wave: expected one of {}", j.is_string() ? "\"" + j.get<std::string>() + "\": " : "",
                        fmt::join(kWaveNames, ", ")));
  return false;
}

// The numbers a part may carry, with their ranges; 0 stands for "not given" where 0 is out of range.
struct PartNumbers {
  float frequency = 0;
  float sweepTo = 0;
  float start = 0;
  float length = 0;
  // In beats per minute, so by default a beat lasts one second.
  float tempo = 60;
};

// False means either a bad value, already reported, or a key not in the table; known tells them
// apart so that ReadPart reports only the second.
bool ReadNumberKey(std::string_view key, const json& value, RecipePart& part, PartNumbers& n, const ReadContext& ctx,
                   bool& known) {
  struct Key {
    std::string_view name;
    float min, max;
    float* target;
  };
  const std::array<Key, 10> keys = {{
      {"frequency", kMinFrequency, kMaxFrequency, &n.frequency},
      {"sweepTo", kMinFrequency, kMaxFrequency, &n.sweepTo},
      {"start", 0, kMaxClipSeconds, &n.start},
      {"length", kMinLength, kMaxClipSeconds, &n.length},
      {"tempo", 1, 1000, &n.tempo},
      {"volume", 0, 1, &part.volume},
      {"sustain", 0, 1, &part.envelope.sustain},
      {"attack", 0, kMaxClipSeconds, &part.envelope.attack},
      {"decay", 0, kMaxClipSeconds, &part.envelope.decay},
      {"release", 0, kMaxClipSeconds, &part.envelope.release},
  }};
  for (const Key& k : keys)
    if (k.name == key) {
      known = true;
      return ReadLimitedFloat(value, *k.target, k.min, k.max, ctx);
    }
  known = false;
  return false;
}

// Turns [["C4", 1], ["-", 0.5], ...] into tones from `start`; returns the end time.
bool ReadNotes(const json& j, float start, float tempo, std::vector<Tone>& tones, float& end, const ReadContext& ctx) {
  if (!j.is_array() || j.empty()) {
    ctx.Error("expected a list of notes such as [[\"C4\", 1], [\"-\", 0.5]]");
    return false;
  }
  bool ok = true;
  float t = start;
  for (size_t i = 0; i < j.size(); ++i) {
    const ReadContext at = ctx.At(i);
    const json& note = j[i];
    if (!note.is_array() || note.size() != 2 || !note[0].is_string()) {
      at.Error("expected a note: [\"NAME\", BEATS], NAME like \"A4\", \"C#5\" or \"-\" for a rest");
      ok = false;
      // Skipping leaves t behind, which does no harm: the false result makes ReadPart fail and its
      // tones are dropped.
      continue;
    }
    float beats = 0;
    if (!ReadLimitedFloat(note[1], beats, 0.001f, 1000, at.At(1))) {
      ok = false;
      continue;
    }
    const std::string name = note[0].get<std::string>();
    // One beat at tempo 120 lasts 0.5 s.
    const float duration = beats * 60 / tempo;
    if (name != "-") {
      const float frequency = NoteFrequency(name);
      if (frequency <= 0) {
        at.At(0).Error(fmt::format("\"{}\" is no note name (like \"A4\", \"C#5\", \"Eb3\", or \"-\" for a rest)", name));
        ok = false;
      } else {
        tones.push_back({t, duration, frequency, 0});
      }
    }
    // Rests only move the time on: at tempo 120, a one-beat note and a half-beat rest put the next
    // note 0.75 s after the first began.
    t += duration;
  }
  // A rest at the end counts, so it lengthens a recipe that gives no length.
  end = t;
  return ok;
}

// Reads one part; `clipLength` is 0 when the recipe gives none. `end` is where the part stops.
bool ReadPart(const json& j, float clipLength, RecipePart& part, float& end, const ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("expected a part: {\"wave\": ..., \"frequency\": ...}");
    return false;
  }
  bool ok = true;
  bool haveWave = false;
  // Read only after the loop, since the notes need start and tempo, which may come later among the
  // keys.
  const json* notes = nullptr;
  PartNumbers n;
  for (const auto& [key, value] : j.items()) {
    const ReadContext at = ctx.At(key);
    bool known = false;
    if (key == "wave") {
      haveWave = true;
      // The read stands before "&& ok" so that it runs, and reports its errors, even after an
      // earlier key failed.
      ok = ReadWave(value, part.wave, at) && ok;
    } else if (key == "notes") {
      notes = &value;
    } else if (key == "seed") {
      ok = FieldCodec<int32_t>::Read(value, part.seed, at) && ok;
    } else if (!ReadNumberKey(key, value, part, n, at, known)) {
      if (!known) at.Error(fmt::format("a recipe part has no key \"{}\"", key));
      ok = false;
    }
  }
  if (!haveWave) {
    ctx.Error("a recipe part needs a \"wave\"");
    ok = false;
  }
  if (notes) {
    // The allowed ranges of these three exclude 0, so a value above 0 means the key was given.
    if (n.frequency > 0 || n.sweepTo > 0 || n.length > 0) {
      ctx.Error("a part with \"notes\" takes no \"frequency\", \"sweepTo\" or \"length\"");
      return false;
    }
    return ReadNotes(*notes, n.start, n.tempo, part.tones, end, ctx.At("notes")) && ok;
  }
  // Noise may go without a frequency; Render then draws a new level for every sample.
  if (n.frequency <= 0 && part.wave != Wave::Noise) {
    ctx.Error("a recipe part needs a \"frequency\" (or \"notes\")");
    ok = false;
  }
  if (n.sweepTo > 0 && n.frequency <= 0) {
    ctx.Error("\"sweepTo\" needs a \"frequency\" to sweep from");
    ok = false;
  }
  // Without its own length a part runs to the end of the recipe: length 2 and start 0.5 give 1.5
  // s. With neither length the result is 0 or less and is refused below.
  const float duration = n.length > 0 ? n.length : clipLength - n.start;
  if (duration <= 0) {
    ctx.Error(clipLength > 0 ? "the part starts after the end of the sound"
                             : "give the part a \"length\" or the recipe a \"length\"");
    return false;
  }
  part.tones.push_back({n.start, duration, n.frequency, n.sweepTo});
  end = n.start + duration;
  return ok;
}

// Expects phase within 0..1, one cycle. The triangle rises from -1 at phase 0 through 0 at 0.25 to
// 1 at 0.5, then falls back.
float WaveAt(Wave wave, float phase, float noise) {
  switch (wave) {
    case Wave::Sine: return std::sin(2 * std::numbers::pi_v<float> * phase);
    case Wave::Square: return phase < 0.5f ? 1.0f : -1.0f;
    case Wave::Saw: return 2 * phase - 1;
    case Wave::Triangle: return phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
    case Wave::Noise: return noise;
  }
  return 0;
}

void Render(const RecipePart& part, const Tone& tone, std::minstd_rand& rng, int sampleRate, std::vector<float>& mix) {
  const auto first = static_cast<size_t>(std::lround(tone.start * sampleRate));
  if (first >= mix.size()) return;
  // A tone running past the buffer is cut at its end. The envelope still follows the full
  // duration, so a cut tone can stop before its release.
  const size_t count = std::min(static_cast<size_t>(std::lround(tone.duration * sampleRate)), mix.size() - first);
  if (count == 0) return;
  std::uniform_real_distribution<float> level(-1, 1);
  // An exponential sweep is one constant factor per sample.
  const double step = tone.sweepTo > 0 ? std::pow(double(tone.sweepTo) / tone.frequency, 1.0 / double(count)) : 1.0;
  // Multiplying makes the sweep even in pitch: from 440 to 880 Hz the midpoint is about 622 Hz,
  // not 660.
  double frequency = tone.frequency;
  double phase = 0;
  float noise = level(rng);
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
    mix[first + i] += part.volume * part.envelope.GainAt(t, tone.duration) * WaveAt(part.wave, float(phase), noise);
    phase += frequency / sampleRate;
    // With a frequency, noise holds each level for one cycle: 441 Hz at 44100 samples per second
    // changes it every 100 samples. The test must come before the phase is wrapped below.
    if (frequency <= 0 || phase >= 1) noise = level(rng);
    phase -= std::floor(phase);
    frequency *= step;
  }
}

}  // namespace

// Rises from 0 to 1 over the attack, falls to sustain over the decay, holds, and fades to 0 over
// the release.
float Envelope::GainAt(float t, float duration) const {
  float a = attack;
  float r = release;
  if (a + r > duration) {
    // Attack and release shrink together to fit a short tone: 0.3 and 0.1 in a 0.2 s tone become
    // 0.15 and 0.05.
    const float shrink = duration / (a + r);
    a *= shrink;
    r *= shrink;
  }
  float gain = sustain;
  // An attack or decay of 0 never enters its branch, so neither division can be by zero.
  if (t < a) gain = t / a;
  else if (t < a + decay) gain = 1 - (1 - sustain) * (t - a) / decay;
  // Multiplied in, so the fade starts from whatever level the tone has reached, even in the middle
  // of the decay.
  if (r > 0 && t > duration - r) gain *= std::max(0.0f, (duration - t) / r);
  return gain;
}

// Returns 0 for anything that is not a note name, which ReadNotes takes as an error.
float NoteFrequency(std::string_view name) {
  // Semitones above C, listed from A because the letter is the index; octaves start at C.
  static constexpr std::array<int, 7> kFromC = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
  int semitone = kFromC[static_cast<size_t>(name[0] - 'A')];
  name.remove_prefix(1);
  if (name.front() == '#' || name.front() == 'b') {
    // The result may leave the octave: Cb4 is -1 above C4, the same pitch as B3.
    semitone += name.front() == '#' ? 1 : -1;
    name.remove_prefix(1);
  }
  const bool negative = !name.empty() && name.front() == '-';
  if (negative) name.remove_prefix(1);
  if (name.size() != 1 || name[0] < '0' || name[0] > '9') return 0;
  const int octave = negative ? -(name[0] - '0') : name[0] - '0';
  if (octave < -1) return 0;
  // A4 gives (4 + 1) * 12 + 9 = 69, the 440 Hz reference; C4 gives 60, about 261.6 Hz.
  const int midi = (octave + 1) * 12 + semitone;
  return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

bool ReadRecipe(const json& j, Recipe& out, const ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("expected a recipe: {\"length\": SECONDS, \"parts\": [...]}");
    return false;
  }
  bool ok = true;
  Recipe recipe;
  // Held until the loop is done, because ReadPart needs the recipe's length whatever the order of
  // the keys.
  const json* parts = nullptr;
  for (const auto& [key, value] : j.items()) {
    if (key == "length") ok = ReadLimitedFloat(value, recipe.length, kMinLength, kMaxClipSeconds, ctx.At(key)) && ok;
    else if (key == "parts") parts = &value;
    else {
      ctx.At(key).Error(fmt::format("a recipe has no key \"{}\"", key));
      ok = false;
    }
  }
  if (!parts || !parts->is_array() || parts->empty()) {
    (parts ? ctx.At("parts") : ctx).Error("a recipe needs \"parts\": a list of one or more parts");
    return false;
  }
  float end = 0;
  for (size_t i = 0; i < parts->size(); ++i) {
    RecipePart part;
    float partEnd = 0;
    if (ReadPart((*parts)[i], recipe.length, part, partEnd, ctx.At("parts").At(i))) {
      recipe.parts.push_back(std::move(part));
      end = std::max(end, partEnd);
    } else {
      // Carries on with the next part, so one read reports the errors of them all.
      ok = false;
    }
  }
  if (!ok) return false;
  // Without a length the sound ends with its latest part.
  if (recipe.length <= 0) recipe.length = end;
  // Only a length worked out from the parts can be too long here, as a given one was checked when
  // read.
  if (recipe.length > kMaxClipSeconds) {
    ctx.Error(fmt::format("the sound would last {} s; at most {} s", FormatFloat(recipe.length), FormatFloat(kMaxClipSeconds)));
    return false;
  }
  out = std::move(recipe);
  return true;
}

// Used both for a clip's announced count and for the mix buffer, so the two agree: 0.3 s at 44100
// is 13230 samples.
size_t SampleCount(const Recipe& recipe, int sampleRate) {
  return static_cast<size_t>(std::lround(recipe.length * sampleRate));
}

std::vector<int16_t> Synthesize(const Recipe& recipe, int sampleRate) {
  std::vector<float> mix(SampleCount(recipe, sampleRate), 0.0f);
  for (const RecipePart& part : recipe.parts) {
    // A generator for each part keeps its noise unaffected by changes to other parts, while its
    // tones draw on one running sequence.
    std::minstd_rand rng(static_cast<uint32_t>(part.seed));
    for (const Tone& tone : part.tones) Render(part, tone, rng, sampleRate, mix);
  }
  std::vector<int16_t> samples(mix.size());
  // Overlapping tones may add up beyond 1 in the float buffer: two peaks of 0.8 make 1.6, which is
  // limited to 32767.
  std::transform(mix.begin(), mix.end(), samples.begin(),
                 [](float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); });
  return samples;
}

}  // namespace pc::audio
