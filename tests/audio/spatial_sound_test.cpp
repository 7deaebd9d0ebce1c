// Sounds placed in the room: distance and side of a source as the listener hears them, the
// listener following its entity (the camera), music dipping under a duck, and the real mixer's
// output on SDL's disk driver carrying a source on the left louder in the left channel.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include <glm/gtc/quaternion.hpp>

#include "platform/audio/AudioDuck.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/audio/SoundClip.h"
#include "platform/audio/SpatialSound.h"
#include "tests/support/TestWorld.h"

namespace pc {
namespace {

// Checks placed sound at three depths: the bare placement maths, the gain and pan of voices in a
// silent backend as the world runs, and the samples a real SDL mixer writes to disk. Hum supplies
// a square wave of even level, so differences in loudness come from the mixing and not from the
// clip. In the world tests Speaker sets up a source, the test plays it, and VoiceOf then finds its
// voice by comparing clip pointers, which is why two speakers must not share a clip.
std::shared_ptr<const SoundClip> Hum(float seconds) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * SoundClip::kSampleRate));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 40) % 2 ? 6000 : -6000;
  return std::make_shared<SoundClip>(std::move(samples));
}

TEST(SpatialSoundTest, PlacementByDistanceAndSide) {
  const glm::vec3 ears{0, 1.6f, 0}, right{1, 0, 0};
  struct Case {
    const char* what;
    glm::vec3 source;
    float gain, pan;
  } cases[] = {
      {"on the left, within min distance", {-0.5f, 1.6f, 0}, 1.0f, -1.0f},
      {"on the right, 2 m", {2, 1.6f, 0}, 0.5f, 1.0f},
      {"ahead, 4 m", {0, 1.6f, -4}, 0.25f, 0.0f},
      {"behind and left, 45 degrees", {-2, 1.6f, 2}, 1 / std::sqrt(8.0f), -std::sqrt(0.5f)},
      {"fading near max distance (9 of 10 m)", {0, 1.6f, 9}, (1 / 9.0f) * 0.5f, 0.0f},
      {"beyond max distance", {0, 1.6f, -12}, 0.0f, 0.0f},
      {"at the ears", ears, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    // With a min distance of 1 the gain is 1 / distance: 2 m gives 0.5 and 4 m 0.25. Pan is the
    // sideways share of the distance: for the source behind and left, -2 / 2.83 = -0.707. Near the
    // max distance of 10 a fade comes on top, halving 1/9 at 9 m.
    const audio::Placement p = audio::PlaceSound(ears, right, c.source, 1, 10);
    EXPECT_NEAR(p.gain, c.gain, 1e-4f) << c.what;
    // At the ears the offset has no length and so no direction; the expected pan is the centre.
    EXPECT_NEAR(p.pan, c.pan, 1e-4f) << c.what;
  }
  const audio::StereoGains left = audio::PanGains(-1), centre = audio::PanGains(0);
  EXPECT_GT(left.left, left.right);
  EXPECT_GT(left.right, 0.0f) << "the far ear still hears a little";
  EXPECT_EQ(centre.left, 1.0f);
  EXPECT_EQ(centre.right, 1.0f);
  // A pan that is not a number must not spread into the gains; the left one is the same as at the
  // centre.
  EXPECT_EQ(audio::PanGains(NAN).left, 1.0f);
}

class SpatialWorldTest : public ::testing::Test {
 protected:
  // The listener volume is set through a free function and not through the world, so it is put
  // back to 1 for the tests that follow.
  void TearDown() override { audio::SetListenerVolume(1); }
  const NullAudioBackend::Voice& VoiceOf(const AudioSource& source) {
    // The cast is to a reference, so a world with any other backend throws here instead of
    // yielding null.
    const auto& voices = dynamic_cast<const NullAudioBackend&>(w->GetSystem<AudioSystem>()->Backend()).Voices();
    // Each speaker has a clip of its own.
    for (const auto& [id, v] : voices)
      if (v.clip == source.clip) return v;
    ADD_FAILURE() << "no voice";
    // Static, because the caller gets a reference and the test runs on after the failure is
    // recorded.
    static NullAudioBackend::Voice none;
    return none;
  }
  // The clip loops so that its voice does not run out while a test steps the world. The source is
  // not started here: callers adjust its fields first and then call Play.
  AudioSource& Speaker(std::string name, glm::vec3 at, bool spatial) {
    Entity& e = w.Create(std::move(name));
    e.GetTransform().SetPosition(at);
    auto& s = e.AddComponent<AudioSource>();
    s.clip = Hum(2);
    s.loop = true;
    s.spatial = spatial;
    s.minDistance = 1;
    s.maxDistance = 10;
    return s;
  }
  test::TestWorld w;
};

TEST_F(SpatialWorldTest, TheListenerOnTheCameraHearsASourceFromItsSide) {
  Entity& camera = w.Create("Camera");
  camera.GetTransform().SetPosition({0, 1.6f, 0});
  camera.AddComponent<AudioListener>();
  AudioSource& buzz = Speaker("Buzz", {-2, 1.6f, 0}, true);
  AudioSource& music = Speaker("Music", {-2, 1.6f, 0}, false);
  buzz.Play();
  music.Play();
  w.Frames(1);

  // The camera looks along -Z: a source at x = -2 is on the player's left.
  const audio::StereoGains heard = audio::PanGains(VoiceOf(buzz).pan);
  EXPECT_GT(heard.left, heard.right);
  // The source is 2 m away with a min distance of 1, hence 1/2.
  EXPECT_NEAR(VoiceOf(buzz).gain, 0.5f, 1e-4f);
  EXPECT_EQ(VoiceOf(music).pan, 0.0f) << "a plain source stays centred";
  EXPECT_EQ(VoiceOf(music).gain, 1.0f);

  // The player turns round: the same source is now on the right.
  camera.GetTransform().SetRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
  w.Frames(1);
  EXPECT_GT(VoiceOf(buzz).pan, 0.9f);

  // It flies off: quieter, and silent past its max distance.
  buzz.GetTransform().SetPosition({0, 1.6f, 4});
  w.Frames(1);
  EXPECT_NEAR(VoiceOf(buzz).gain, 0.25f, 1e-3f);
  buzz.GetTransform().SetPosition({0, 1.6f, 30});
  w.Frames(1);
  EXPECT_EQ(VoiceOf(buzz).gain, 0.0f);

  // A sound started far away starts quiet, not at full volume for a frame.
  AudioSource& far = Speaker("Far", {0, 1.6f, -9}, true);
  // Replaced before Play, and still a clip of its own, so VoiceOf can tell this voice from the
  // others.
  far.clip = Hum(1);
  far.Play();
  // No frame runs between Play and this check, so the gain must already be right when the voice
  // starts: 1/9 for the distance, halved by the fade.
  EXPECT_NEAR(VoiceOf(far).gain, 0.5f / 9, 1e-4f);
}

TEST_F(SpatialWorldTest, ASilentMixerWorksAGainOutWhenItIsRead) {
  // Nobody hears a silent backend's voices: they are mixed when something reads them, as heard then.
  Entity& camera = w.Create("Camera");
  camera.AddComponent<AudioListener>();
  AudioSource& buzz = Speaker("Buzz", {0, 0, -2}, true);
  buzz.Play();
  w.Frames(1);
  EXPECT_NEAR(buzz.HeardGain(), 0.5f, 1e-4f);
  buzz.GetTransform().SetPosition({0, 0, -4});
  // No frame has run since the move; reading the voice is what brings its gain up to date.
  EXPECT_NEAR(VoiceOf(buzz).gain, 0.25f, 1e-3f);
  buzz.GetTransform().SetPosition({0, 0, -30});
  const FieldInfo* heard = buzz.Type()->Field("heardGain");
  ASSERT_NE(heard, nullptr);
  // Goes through the reflected field, without reading the voice first, so printing alone must give
  // the gain at the new place: 0 at 30 m.
  EXPECT_EQ(heard->print(&buzz), FieldCodec<float>::Print(0.0f));
  EXPECT_TRUE(heard->workedOut) << "derived, so left out of the state hash";
}

TEST_F(SpatialWorldTest, DuckableSourcesDipWhileADuckIsActive) {
  AudioSource& music = Speaker("Music", {}, false);
  music.duckable = true;
  // The source's own volume and the duck's level multiply: 0.8 * 0.25 = 0.2 is where the dip
  // settles.
  music.volume = 0.8f;
  AudioSource& zap = Speaker("Zap", {}, false);
  music.Play();
  zap.Play();
  Entity& notice = w.Create("NoticePanel");
  notice.AddComponent<AudioDuck>().level = 0.25f;
  w.Frames(1);
  EXPECT_LT(VoiceOf(music).gain, 0.8f) << "the dip begins at once";
  EXPECT_GT(VoiceOf(music).gain, 0.2f) << "and eases down";
  w.Seconds(0.5f);
  EXPECT_NEAR(VoiceOf(music).gain, 0.2f, 1e-4f);
  EXPECT_EQ(VoiceOf(zap).gain, 1.0f) << "only duckable sources dip";

  // Deactivating the entity is enough to lift the duck; the component stays on it.
  notice.SetActive(false);
  w.Seconds(0.5f);
  EXPECT_NEAR(VoiceOf(music).gain, 0.8f, 1e-4f);
}

// Sum of squares of the left and right samples SDL's disk driver wrote.
std::pair<double, double> ChannelEnergy(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  int16_t pair[2];
  double left = 0, right = 0;
  // The file is read as interleaved 16-bit pairs, left first. An incomplete pair at the end stops
  // the loop, and a file that cannot be opened leaves both sums at 0.
  while (in.read(reinterpret_cast<char*>(pair), sizeof pair)) {
    left += double(pair[0]) * pair[0];
    right += double(pair[1]) * pair[1];
  }
  return {left, right};
}

TEST(SpatialSoundDeviceTest, ASourceOnTheLeftIsLouderInTheLeftChannel) {
  // The process id keeps test processes running at the same time from writing to one file.
  const auto file = std::filesystem::temp_directory_path() / ("pc_disk_audio_" + std::to_string(getpid()) + ".raw");
  std::optional<std::string> driverBefore;
  if (const char* d = std::getenv("SDL_AUDIODRIVER")) driverBefore = d;
  // Both variables must be set before Open, because SDL looks them up when it opens the device.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    std::string error;
    auto backend = SdlAudioBackend::Open(error);
    if (!backend) GTEST_SKIP() << "SDL's disk sound driver did not open: " << error;
    // The world takes over the backend and lives only in this block, so both are gone before the
    // file is measured.
    World world;
    world.AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
    Entity& camera = world.CreateEntity("Camera");
    camera.GetTransform().SetPosition({0, 1.6f, 0});
    camera.AddComponent<AudioListener>();
    Entity& pest = world.CreateEntity("Mosquito");
    pest.GetTransform().SetPosition({-1.5f, 1.6f, -0.5f});
    auto& buzz = pest.AddComponent<AudioSource>();
    buzz.clip = Hum(1);
    buzz.loop = true;
    buzz.spatial = true;
    world.Step(0.01f);
    buzz.Play();
    // The device pulls sound in real time, independent of world steps, so the test has to wait for
    // some to be written.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  if (driverBefore) setenv("SDL_AUDIODRIVER", driverBefore->c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
  const auto [left, right] = ChannelEnergy(file);
  std::filesystem::remove(file);
  // Checked first, so that silence is not mistaken for a wrong side.
  ASSERT_GT(left, 0.0) << "the mixer wrote sound";
  // Energy goes with the square of the amplitude: a factor of 4 means at least twice the amplitude
  // on the left.
  EXPECT_GT(left, 4 * right);
}

}  // namespace
}  // namespace pc
