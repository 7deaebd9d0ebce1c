// AudioSource on the silent backend: play, pause and stop state, clips ending and looping in
// real time, the listener volume, stopping on deactivation and destruction, scene data and the
// console reaching it through reflection.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/console/Console.h"
#include "platform/core/Log.h"
#include "platform/PlatformTypes.h"
#include "tests/audio/TempContent.h"
#include "tests/support/TestWorld.h"

namespace pc {
namespace {

std::shared_ptr<const SoundClip> ClipOf(float seconds) {
  return std::make_shared<SoundClip>(std::vector<int16_t>(static_cast<size_t>(seconds * SoundClip::kSampleRate), 900));
}

class AudioSourceTest : public ::testing::Test {
 protected:
  // The listener volume is not part of the world and would carry over into the next test.
  void TearDown() override { audio::SetListenerVolume(1); }

  // A stopped source with a clip, on an entity of its own.
  AudioSource& Speaker(float clipSeconds, Entity* parent = nullptr) {
    Entity& e = w.Create("Speaker", parent);
    auto& source = e.AddComponent<AudioSource>();
    // The clip is set only after the source has joined an active entity. Play on awake therefore
    // finds nothing to play, and the source starts out stopped.
    source.clip = ClipOf(clipSeconds);
    return source;
  }
  const std::map<AudioBackend::VoiceId, NullAudioBackend::Voice>& Voices() {
    // The cast to a reference throws if the world runs on another backend. The map is the
    // backend's own, so each call shows the voices as they are now, ordered by id.
    return dynamic_cast<const NullAudioBackend&>(w->GetSystem<AudioSystem>()->Backend()).Voices();
  }

  test::TestWorld w;  // 0.01 s frames
};

TEST_F(AudioSourceTest, PlaysForItsLengthInRealTimeAndHoldsWhilePaused) {
  AudioSource& s = Speaker(0.3f);
  EXPECT_FALSE(s.IsPlaying());
  s.Play();
  EXPECT_TRUE(s.IsPlaying());
  ASSERT_EQ(Voices().size(), 1u);
  // Ten frames of 0.01 s play 0.1 s, and the 50 paused frames that follow must add nothing to it.
  w.Frames(10);
  EXPECT_NEAR(s.Time(), 0.1f, 1e-4f);

  s.Pause();
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_TRUE(s.IsPaused());
  EXPECT_TRUE(Voices().begin()->second.paused);
  w.Frames(50);
  EXPECT_NEAR(s.Time(), 0.1f, 1e-4f);

  s.UnPause();
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_FALSE(Voices().begin()->second.paused);
  w->SetTimeScale(0);  // the game's pause does not hold sounds
  // Together with the 10 frames before the pause this makes 29 frames, or 0.29 s, one frame short
  // of the clip's end.
  w.Frames(19);
  EXPECT_TRUE(s.IsPlaying());
  w.Frames(1);  // 0.3 s of playing
  EXPECT_FALSE(s.IsPlaying());
  // A clip that runs out leaves the same state as Stop: time at 0 and no voice held in the
  // backend.
  EXPECT_EQ(s.Time(), 0.0f);
  EXPECT_TRUE(Voices().empty());
}

TEST_F(AudioSourceTest, PlayStartsOverAndStopRewinds) {
  AudioSource& s = Speaker(1);
  s.Play();
  w.Frames(30);
  // Playing again 0.3 s in replaces the running sound instead of laying a second one over it,
  // hence the single voice.
  s.Play();
  EXPECT_EQ(s.Time(), 0.0f);
  EXPECT_EQ(Voices().size(), 1u);
  w.Frames(20);
  s.Stop();
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(s.Time(), 0.0f);
  EXPECT_TRUE(Voices().empty());
  s.UnPause();  // nothing to resume after a stop
  EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioSourceTest, LoopsWrapAndKeepTheirVoice) {
  AudioSource& s = Speaker(0.1f);
  s.loop = true;
  s.Play();
  const auto voice = Voices().begin()->first;
  EXPECT_TRUE(Voices().begin()->second.loop);
  // 0.25 s over a 0.1 s clip is two full rounds and 0.05 s of the third. The unchanged voice id
  // shows that the loop goes on inside one voice and is not started anew each round.
  w.Frames(25);
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_NEAR(s.Time(), 0.05f, 1e-3f);
  EXPECT_EQ(Voices().begin()->first, voice);
}

TEST_F(AudioSourceTest, SetTimeMovesThePlayPositionAndKeepsAPause) {
  AudioSource& s = Speaker(1);
  s.Play();
  s.Pause();
  // Moving the position must not resume the sound: the single voice has the new offset and is
  // still paused.
  s.SetTime(0.75f);
  EXPECT_EQ(s.Time(), 0.75f);
  ASSERT_EQ(Voices().size(), 1u);
  EXPECT_EQ(Voices().begin()->second.offset, 0.75f);
  EXPECT_TRUE(Voices().begin()->second.paused);
  s.UnPause();
  // From 0.75 s, 25 frames play the last 0.25 s of the 1 s clip, so it ends only if playback
  // really went on from the new position.
  w.Frames(25);
  EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioSourceTest, PitchChangesHowFastTheClipPlays) {
  AudioSource& s = Speaker(0.3f);
  s.pitch = 2.0f;
  s.Play();
  // At twice the speed the 0.3 s clip is over in 0.15 s, or 15 frames.
  w.Frames(15);
  EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioSourceTest, GainIsSourceVolumeTimesListenerVolume) {
  AudioSource& s = Speaker(5);
  s.volume = 0.5f;
  audio::SetListenerVolume(0.4f);
  s.Play();
  // 0.5 times 0.4 gives 0.2, and the voice has that gain from the moment it starts. Later volume
  // changes reach it with the next frame, which is why a frame runs before each later gain check.
  EXPECT_FLOAT_EQ(s.EffectiveVolume(), 0.2f);
  EXPECT_FLOAT_EQ(Voices().begin()->second.gain, 0.2f);

  audio::SetListenerVolume(1);
  w.Frames(1);
  EXPECT_FLOAT_EQ(Voices().begin()->second.gain, 0.5f);
  s.volume = 1.5f;  // clamped, as from any code
  w.Frames(1);
  EXPECT_FLOAT_EQ(Voices().begin()->second.gain, 1.0f);
  audio::SetListenerVolume(-3);
  // The listener volume is clamped when it is set, so it reads 0 before any frame has run.
  EXPECT_EQ(audio::ListenerVolume(), 0.0f);
  w.Frames(1);
  EXPECT_EQ(Voices().begin()->second.gain, 0.0f);
}

TEST_F(AudioSourceTest, TheGameIsSilentWhileItIsInTheBackground) {
  AudioSource& s = Speaker(5);
  s.volume = 0.5f;
  s.Play();
  w->SendAppPause(true);  // the window lost the focus or was minimised
  w.Frames(1);
  EXPECT_EQ(Voices().begin()->second.gain, 0.0f);
  EXPECT_EQ(audio::ListenerVolume(), 1.0f);  // the player's volume stays as it was
  AudioSource& late = Speaker(5);
  late.Play();  // a sound started meanwhile is silent from its start
  // This is checked before a frame runs, as a gain corrected only by the next update would let the
  // start of the sound be heard. The later source has the higher voice id, so it is the last in
  // the map.
  EXPECT_EQ(Voices().rbegin()->second.gain, 0.0f);
  w->SendAppPause(false);
  w.Frames(1);
  EXPECT_FLOAT_EQ(Voices().begin()->second.gain, 0.5f);
  EXPECT_FLOAT_EQ(Voices().rbegin()->second.gain, 1.0f);
}

TEST_F(AudioSourceTest, LeavingTheSceneStopsTheSound) {
  struct Case {
    const char* what;
    std::function<void(AudioSource&, Entity& parent)> act;
  };
  // The cases reach the source by different ways: directly, through its entity or through a
  // parent, and by destruction at once or put off. The frame after each act lets the put-off ones
  // take effect.
  const Case cases[] = {
      {"deactivating the entity", [](AudioSource& s, Entity&) { s.GetEntity().SetActive(false); }},
      {"deactivating a parent", [](AudioSource&, Entity& p) { p.SetActive(false); }},
      {"disabling the source", [](AudioSource& s, Entity&) { s.SetEnabled(false); }},
      {"destroying the entity", [this](AudioSource& s, Entity&) { w->Destroy(s.GetEntity()); }},
      {"destroying the parent at once", [this](AudioSource&, Entity& p) { w->DestroyImmediate(p); }},
      {"destroying the source", [this](AudioSource& s, Entity&) { w->Destroy(s); }},
  };
  for (const Case& c : cases) {
    Entity& parent = w.Create("Parent");
    AudioSource& s = Speaker(5, &parent);
    // The plain references may dangle after the act. These turn false once their object is
    // destroyed, so the checks below can tell whether it is still there.
    const Ref<AudioSource> ref = &s;
    const Ref<Entity> parentRef = &parent;
    s.Play();
    c.act(s, parent);
    w.Frames(1);
    EXPECT_TRUE(Voices().empty()) << c.what;
    if (ref) {
      EXPECT_FALSE(ref->IsPlaying()) << c.what;
    }
    // Clearing what is left keeps one case's entities out of the next.
    if (parentRef) w->DestroyImmediate(*parentRef);
  }
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysAtEveryActivation) {
  Entity& e = w.Create("Speaker");
  // The entity is switched off first so that the source has its clip before its first activation;
  // on an active entity it would wake without one.
  e.SetActive(false);
  auto& s = e.AddComponent<AudioSource>();
  s.clip = ClipOf(1);
  e.SetActive(true);
  EXPECT_TRUE(s.IsPlaying());
  w.Frames(10);
  e.SetActive(false);
  e.SetActive(true);
  EXPECT_TRUE(s.IsPlaying());
  // Reactivation starts the clip over; it does not resume at the 0.1 s reached before.
  EXPECT_EQ(s.Time(), 0.0f);

  s.playOnAwake = false;
  e.SetActive(false);
  e.SetActive(true);
  EXPECT_FALSE(s.IsPlaying());
  e.SetActive(false);
  s.Play();  // refused while inactive
  EXPECT_FALSE(s.IsPlaying());
}

// A content folder with a looping tune and a scene that plays it.
class AudioSceneTest : public AudioSourceTest {
 protected:
  void SetUp() override {
    // At tempo 120 a beat lasts 0.5 s, so the notes of 1, 1 and 2 beats make a tune of 2 s.
    content.Write("assets/sounds.json", R"({"kind": "SoundClip", "name": "Tune", "recipe":
        {"parts": [{"wave": "triangle", "tempo": 120, "notes": [["C4", 1], ["E4", 1], ["G4", 2]]}]}})");
    content.Write("scenes/Room.json", R"({"entities": [{"name": "Music", "components": [
        {"type": "AudioSource", "clip": "Tune", "volume": 0.5, "loop": true}]}]})");
    content.Write("scenes/Bad.json", R"({"entities": [{"name": "Music", "components": [
        {"type": "AudioSource", "clip": "Tune", "volume": -0.5}]}]})");
  }
  test::TempContent content;
};

TEST_F(AudioSceneTest, SceneDataPlaysOnLoadAndTheConsoleReachesTheSource) {
  ASSERT_TRUE(w.LoadContentScene("Room", content.Dir().string()));
  // The console is handed a way to run frames, so its frames command advances this test's world.
  Console console(w.world(), {[this](int n) { w.Frames(n); }});
  AddPlatformConsoleCommands(console);
  auto run = [&console](std::string_view line) {
    Console::Output out;
    console.Execute(line, out);
    // Only the last line of output is compared.
    return out.empty() ? "" : out.back();
  };
  // The path and the @ form lead to the same source: what is paused through one reads as paused
  // through the other.
  EXPECT_EQ(run("get /Music:AudioSource isPlaying"), "true");
  EXPECT_EQ(run("get /Music:AudioSource volume"), "0.5");
  EXPECT_EQ(run("get /Music:AudioSource clip"), "Tune");
  EXPECT_EQ(run("call /Music:AudioSource Pause"), "ok");
  EXPECT_EQ(run("get @AudioSource isPlaying"), "false");
  EXPECT_EQ(run("get @AudioSource isPaused"), "true");
  EXPECT_EQ(run("call @AudioSource UnPause"), "ok");
  EXPECT_EQ(run("frames 250"), "ok");  // past the 2 s tune: it loops
  EXPECT_EQ(run("get @AudioSource isPlaying"), "true");
  // 250 frames are 2.5 s, so the looped 2 s tune stands at 0.5 s.
  EXPECT_EQ(run("get @AudioSource time"), "0.5");
  EXPECT_EQ(run("call @AudioSource Stop"), "ok");
  EXPECT_EQ(run("get @AudioSource isPlaying"), "false");
  EXPECT_EQ(run("call @AudioSource Play"), "ok");
  EXPECT_EQ(run("get @AudioSource isPlaying"), "true");
  EXPECT_EQ(run("listener 0.25"), "ok");
  EXPECT_EQ(run("listener"), "0.25");
  // The command refuses a value out of range, whereas SetListenerVolume clamps it.
  EXPECT_EQ(run("listener 2"), "error: usage: listener [VOLUME from 0 to 1]");
}

// Code that sets a volume out of range has it clamped, but in scene data it makes the whole load
// fail, with a message giving the file and the path to the value.
TEST_F(AudioSceneTest, AVolumeOutOfRangeIsAContentError) {
  log::TakeLines();
  EXPECT_FALSE(w.LoadContentScene("Bad", content.Dir().string()));
  bool found = false;
  for (const auto& line : log::TakeLines())
    found = found || line.text.find("scenes/Bad.json: /entities/0/components/0/volume: -0.5 is out of range") !=
                         std::string::npos;
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace pc
