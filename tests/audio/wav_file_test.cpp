// WAV sounds: decoding the PCM formats we read into mono 44.1 kHz, refusing what we do not read,
// and loading a clip from a file that must lie inside the content folder.
#include <gtest/gtest.h>

#include <cmath>

#include "app/GameTypes.h"
#include "platform/audio/SoundClip.h"
#include "platform/audio/WavFile.h"
#include "tests/audio/TempContent.h"

namespace pc::audio {
namespace {

// Builds WAV files byte by byte in memory, decodes them with DecodeWav, and finally loads some
// from disk as clips. Put appends a number low byte first, as RIFF wants it whatever the host's
// byte order: 16 in 4 bytes becomes 10 00 00 00 in hex. Pcm16 makes a payload with it and Wav
// wraps a payload in headers, so a test can change one format field and leave the rest of the file
// well formed.
void Put(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// A RIFF WAVE file with the given format fields around `payload` (the data chunk).
std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& payload) {
  std::string fmtChunk;
  Put(fmtChunk, format, 2);
  Put(fmtChunk, channels, 2);
  Put(fmtChunk, rate, 4);
  // Bytes per second, then bytes per frame: 16-bit mono at 44100 Hz gives 88200 and 2.
  Put(fmtChunk, rate * channels * bits / 8, 4);
  Put(fmtChunk, channels * bits / 8, 2);
  Put(fmtChunk, bits, 2);
  std::string body = "WAVEfmt ";
  Put(body, 16, 4);
  body += fmtChunk + "LIST";  // a chunk to skip, odd-sized and padded
  // The size says 3 although 4 bytes follow, since RIFF does not count the pad byte. A reader that
  // skips just 3 lands on the pad and misses the data chunk.
  Put(body, 3, 4);
  // The explicit length keeps the zero byte, at which the literal would otherwise end.
  body += std::string("abc\0", 4) + "data";
  Put(body, static_cast<uint32_t>(payload.size()), 4);
  body += payload;
  std::string file = "RIFF";
  // The RIFF size leaves out the 8 bytes of its own tag and size field.
  Put(file, static_cast<uint32_t>(body.size()), 4);
  return file + body;
}

std::string Pcm16(const std::vector<int16_t>& samples) {
  std::string out;
  for (int16_t s : samples) Put(out, static_cast<uint16_t>(s), 2);
  return out;
}

// Only a view: the string must outlive it. A temporary from Wav lasts until the end of the full
// expression, so it may be passed straight into the DecodeWav call.
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

TEST(AudioWav, DecodesMonoSixteenBitAsIs) {
  // Both ends of the 16-bit range are included, where a scaling slip would wrap round.
  const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 5};
  std::vector<int16_t> out;
  std::string error;
  ASSERT_TRUE(DecodeWav(Bytes(Wav(1, 1, 44100, 16, Pcm16(samples))), 44100, out, error)) << error;
  ASSERT_EQ(out.size(), samples.size());
  for (size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(out[i], samples[i], 1) << i;
}

TEST(AudioWav, MixesStereoDownAndResamples) {
  // 8-bit stereo at 22050 Hz: left full up, right silent (128), for 0.1 s.
  std::string payload;
  // 8-bit samples are unsigned with silence at 128, so 0xff is 127 steps up.
  for (int i = 0; i < 2205; ++i) payload += "\xff\x80";
  std::vector<int16_t> out;
  std::string error;
  ASSERT_TRUE(DecodeWav(Bytes(Wav(1, 2, 22050, 8, payload)), 44100, out, error)) << error;
  // 2205 frames at 22050 Hz last 0.1 s, which is 4410 samples at 44100 Hz.
  EXPECT_NEAR(double(out.size()), 4410, 2);
  EXPECT_NEAR(out[100], 32767 * 127.0 / 256, 200);  // half of the left channel
}

TEST(AudioWav, RefusesWhatItDoesNotRead) {
  const std::string tone = Pcm16({1, 2, 3, 4});
  const std::string whole = Wav(1, 1, 44100, 16, tone);
  struct Case {
    std::string bytes;
    const char* why;
  };
  // The header up to the end of the format chunk takes 36 bytes, so cutting there leaves no data
  // chunk. Cutting the last 2 bytes leaves a data chunk that promises 8 bytes and holds 6.
  const Case cases[] = {
      {"RIFX....WAVE", "not RIFF"},
      {whole.substr(0, whole.size() - 2), "truncated data chunk"},
      {Wav(3, 1, 44100, 32, tone), "float samples"},
      {Wav(1, 1, 44100, 24, tone + "xx"), "24-bit"},
      {Wav(1, 6, 44100, 16, tone), "six channels"},
      {whole.substr(0, 36), "no data chunk"},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> out;
    std::string error;
    EXPECT_FALSE(DecodeWav(Bytes(c.bytes), 44100, out, error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
  }
}

TEST(AudioWav, ClipFilesMustBeWavFilesInsideTheContentFolder) {
  RegisterGameTypes();
  test::TempContent content;
  const std::string wav = Wav(1, 1, 44100, 16, Pcm16(std::vector<int16_t>(4410, 300)));
  content.Write("sounds/beep.wav", wav);
  // The same bytes under another extension, so the refusal can only come from the name.
  content.Write("sounds/beep.txt", wav);
  content.Write("sounds/empty.wav", Wav(1, 1, 44100, 16, ""));
  test::TempContent outside;
  outside.Write("far.wav", wav);
  // The link's own path lies inside the content folder and ends in .wav; only its target is
  // outside. It is expected to be reported like a missing file.
  std::filesystem::create_symlink(outside.Dir() / "far.wav", content.Dir() / "sounds/link.wav");
  struct Case {
    const char* file;  // JSON
    const char* error;  // "" when it loads
  };
  // What counts is where a path ends up: a ".." that stays inside the folder loads, one that
  // climbs out does not. The values are raw JSON, so a case can also pass a number.
  const Case cases[] = {
      {R"("sounds/beep.wav")", ""},
      {R"("./sounds/../sounds/beep.wav")", ""},
      {R"("../beep.wav")", "must be a .wav file inside the content folder"},
      {R"("sounds/../../beep.wav")", "must be a .wav file inside the content folder"},
      {R"("/etc/beep.wav")", "must be a .wav file inside the content folder"},
      {R"("sounds/beep.txt")", "must be a .wav file inside the content folder"},
      {R"("sounds/missing.wav")", "no such sound file in the content folder"},
      {R"("sounds/link.wav")", "no such sound file in the content folder"},
      {R"("sounds/empty.wav")", "holds no sound"},
      {R"(5)", "expected the path of a .wav file"},
  };
  std::string assets = R"({"assets": [)";
  for (size_t i = 0; i < std::size(cases); ++i)
    assets += fmt::format(R"({}{{"kind": "SoundClip", "name": "S{}", "file": {}}})", i ? "," : "", i, cases[i].file);
  content.Write("assets/sounds.json", assets + "]}");
  const auto library = content.Open();
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<std::string> errors;
    const auto clip = std::dynamic_pointer_cast<const SoundClip>(
        library->FindAsset("S" + std::to_string(i), typeid(SoundClip), &errors));
    if (*cases[i].error == 0) {
      ASSERT_TRUE(clip) << cases[i].file << ": " << errors.front();
      // 4410 samples at 44100 Hz.
      EXPECT_FLOAT_EQ(clip->Length(), 0.1f);
    } else {
      EXPECT_FALSE(clip) << cases[i].file;
      ASSERT_EQ(errors.size(), 1u) << cases[i].file;
      // The path must name the "file" key of this very asset, so the index has to match the case
      // order.
      EXPECT_NE(errors[0].find(fmt::format("assets/sounds.json: /assets/{}/file: ", i)), std::string::npos) << errors[0];
      EXPECT_NE(errors[0].find(cases[i].error), std::string::npos) << errors[0];
    }
  }
}

}  // namespace
}  // namespace pc::audio
