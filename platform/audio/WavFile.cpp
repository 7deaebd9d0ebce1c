/*
 * Checks the RIFF header, walks the chunks to find the sample format and the sample bytes, and
 * only then resamples, so the output vector stays untouched on failure. The two chunks may come in
 * either order, since the format is judged after the walk; other chunks are skipped. Each output
 * sample blends two source frames, which FrameLevel turns into mono levels.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace pc::audio {

namespace {

uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t Le16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// Has no bounds check of its own, so the caller must make sure the tag fits at `at`.
bool Tag(std::span<const uint8_t> b, size_t at, std::string_view tag) {
  return std::equal(tag.begin(), tag.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char c, uint8_t v) { return static_cast<uint8_t>(c) == v; });
}

struct Format {
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
};

// One frame's level in -1..1, the channels mixed down.
float FrameLevel(std::span<const uint8_t> data, size_t frame, const Format& f) {
  const size_t bytes = f.bits / 8;
  float sum = 0;
  for (size_t c = 0; c < f.channels; ++c) {
    const size_t at = (frame * f.channels + c) * bytes;
    // 8-bit samples are unsigned with silence at 128, so 0 gives -1 and 192 gives 0.5; 16-bit
    // samples are signed.
    sum += f.bits == 8 ? (float(data[at]) - 128.0f) / 128.0f : float(static_cast<int16_t>(Le16(data, at))) / 32768.0f;
  }
  return sum / float(f.channels);
}

}  // namespace

bool DecodeWav(std::span<const uint8_t> bytes, int sampleRate, std::vector<int16_t>& out, std::string& error) {
  if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) {
    error = "not a WAVE file";
    return false;
  }
  Format format;
  std::span<const uint8_t> data;
  bool haveData = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = Le32(bytes, at + 4);
    const size_t body = at + 8;
    // Compared by subtraction, because body + size could wrap where size_t has 32 bits.
    if (size > bytes.size() - body) {
      error = "a chunk runs past the end of the file";
      return false;
    }
    if (Tag(bytes, at, "fmt ")) {
      if (size < 16 || Le16(bytes, body) != 1) {
        error = "only uncompressed PCM WAVE files are read";
        return false;
      }
      format = {Le16(bytes, body + 2), Le32(bytes, body + 4), Le16(bytes, body + 14)};
    } else if (Tag(bytes, at, "data")) {
      data = bytes.subspan(body, size);
      haveData = true;
    }
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (format.channels == 0 || !haveData) {
    error = "the file has no format or no data chunk";
    return false;
  }
  if (format.channels > 2 || (format.bits != 8 && format.bits != 16) || format.rate < 1000 || format.rate > 384000) {
    error = "unsupported format: mono or stereo, 8 or 16 bit, 1 to 384 kHz";
    return false;
  }
  // A partial frame at the end is dropped: 10 bytes of 16-bit stereo make 2 frames.
  const size_t frames = data.size() / (format.channels * format.bits / 8);
  // From 22050 to 44100 Hz the step is 0.5, so 1000 frames become 2000 samples and sample 3 lies
  // midway between frames 1 and 2.
  const double step = double(format.rate) / sampleRate;  // source frames per output sample
  const auto count = static_cast<size_t>(std::floor(double(frames) / step));
  out.assign(count, 0);
  for (size_t i = 0; i < count; ++i) {
    // Linear interpolation between the two nearest source frames.
    const double pos = double(i) * step;
    // With no frames the loop does not run, so frames - 1 cannot wrap. The last frame serves as
    // its own neighbour.
    const size_t a = std::min(static_cast<size_t>(pos), frames - 1);
    const size_t b = std::min(a + 1, frames - 1);
    const float mix = float(pos - double(a));
    const float level = FrameLevel(data, a, format) * (1 - mix) + FrameLevel(data, b, format) * mix;
    out[i] = static_cast<int16_t>(std::lround(std::clamp(level, -1.0f, 1.0f) * 32767.0f));
  }
  return true;
}

}  // namespace pc::audio
