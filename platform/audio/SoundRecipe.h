#pragma once
// A sound described in data and synthesized at load, so the game ships no recorded audio:
//   {"length": 0.3, "parts": [
//     {"wave": "square", "frequency": 880, "sweepTo": 220, "volume": 0.4, "attack": 0.01, "release": 0.1},
//     {"wave": "noise", "frequency": 4000, "volume": 0.2, "start": 0.05, "length": 0.1}]}
// A music part plays a note sequence instead of one frequency, each note getting the envelope:
//   {"wave": "triangle", "tempo": 120, "notes": [["C4", 1], ["E4", 0.5], ["-", 0.5], ["G4", 2]]}
// (note lengths in beats, "-" a rest). Part keys: wave (sine, square, saw, triangle, noise),
// frequency and sweepTo (Hz; the sweep is exponential and reaches sweepTo at the part's end),
// volume and sustain (0..1), attack, decay and release (seconds), start and length (seconds
// into the clip; a part without a length lasts to the clip's end), notes, tempo (beats per
// minute, default 60), seed (noise). Noise picks a new random level `frequency` times a second,
// or every sample without one. The clip lasts "length", or to the end of its longest part.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace pc::audio {

constexpr float kMaxClipSeconds = 300;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Envelope {
  float attack = 0;
  float decay = 0;
  float sustain = 1;
  float release = 0;
  // Gain at `t` seconds into a tone lasting `duration`; attack and release shrink to fit short tones.
  float GainAt(float t, float duration) const;
};

// One sounding stretch of a part: a plain part has one, a note sequence one per note.
struct Tone {
  float start = 0;  // seconds into the clip
  float duration = 0;
  float frequency = 0;  // Hz; 0 only for noise that changes every sample
  float sweepTo = 0;    // Hz at the tone's end; 0 keeps the pitch steady
};

struct RecipePart {
  Wave wave = Wave::Sine;
  float volume = 1;
  Envelope envelope;
  int32_t seed = 1;
  std::vector<Tone> tones;
};

struct Recipe {
  float length = 0;  // seconds
  std::vector<RecipePart> parts;
};

// Reads a recipe; every problem is reported through `ctx` with its JSON path.
bool ReadRecipe(const json& j, Recipe& out, const ReadContext& ctx);
// How many samples Synthesize makes: length × sampleRate.
size_t SampleCount(const Recipe& recipe, int sampleRate);
// Mixes the parts into mono 16-bit samples, length × sampleRate of them; loud mixes are clipped.
std::vector<int16_t> Synthesize(const Recipe& recipe, int sampleRate);
// "A4" → 440, also "C#5", "Eb3", "C-1"; 0 when the text is no note name.
float NoteFrequency(std::string_view name);

}  // namespace pc::audio
