// The SDL2_mixer backend on SDL's dummy device (it mixes for real, with no sound card), and the
// window build falling back to silence when no device opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/PlatformTypes.h"
#include "platform/audio/AudioLayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace pc {
namespace {

std::shared_ptr<const SoundClip> Tone(float seconds) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * SoundClip::kSampleRate));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 50) % 2 ? 4000 : -4000;
  return std::make_shared<SoundClip>(std::move(samples));
}

class AudioSdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* d = std::getenv("SDL_AUDIODRIVER")) before_ = d;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    if (before_) setenv("SDL_AUDIODRIVER", before_->c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
  }
  std::optional<std::string> before_;
};

TEST_F(AudioSdlBackendTest, VoicesPlayPauseAndStopOnTheirOwnChannels) {
  std::string error;
  auto backend = SdlAudioBackend::Open(error);
  if (!backend) GTEST_SKIP() << "SDL's dummy sound device did not open: " << error;
  EXPECT_FALSE(SdlAudioBackend::Open(error)) << "only one device per process";

  // More voices than the first channel allocation, each with pitch, offset and loop variants;
  // the clips live on in the backend only.
  std::vector<AudioBackend::VoiceId> voices;
  for (int i = 0; i < 40; ++i)
    voices.push_back(backend->Start(Tone(5), i % 3 ? 0.5f : 0.0f, i % 2 == 0, i % 4 ? 1.0f : 1.5f, 0.1f));
  backend->Update();
  for (auto v : voices) EXPECT_TRUE(backend->IsSounding(v)) << v;

  backend->SetPaused(voices[0], true);
  EXPECT_FALSE(backend->IsSounding(voices[0]));
  backend->SetPaused(voices[0], false);
  EXPECT_TRUE(backend->IsSounding(voices[0]));
  backend->SetGain(voices[1], 0.7f);
  backend->Stop(voices[1]);
  EXPECT_FALSE(backend->IsSounding(voices[1]));

  // A stopped voice's channel goes to the next voice; stopping the old one again leaves it be.
  const auto next = backend->Start(Tone(5), 0, false, 1, 0.5f);
  backend->Stop(voices[1]);
  EXPECT_TRUE(backend->IsSounding(next));
  EXPECT_FALSE(backend->IsSounding(backend->Start(Tone(1), 2.0f, false, 1, 1)));  // starts past its end
}

TEST_F(AudioSdlBackendTest, AWindowWorldPlaysThroughTheDeviceOrSilently) {
  for (const char* driver : {"dummy", "no-such-driver"}) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    log::TakeLines();
    World world;
    AddAudioSystem(world, PlatformOptions{.headless = false});
    const auto name = world.GetSystem<AudioSystem>()->Backend().Name();
    if (std::string_view(driver) == "no-such-driver") {
      EXPECT_EQ(name, "silent");
      const auto lines = log::TakeLines();
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const log::Line& l) {
        return l.level == log::Level::Warning && l.text.starts_with("No sound: the sound device did not open");
      }));
    }
    // The world goes with a sound still playing.
    auto& source = world.CreateEntity("Speaker").AddComponent<AudioSource>();
    source.clip = Tone(2);
    source.loop = true;
    source.Play();
    world.Step(0.01f);
    EXPECT_TRUE(source.IsPlaying()) << name;
  }
}

}  // namespace
}  // namespace pc
