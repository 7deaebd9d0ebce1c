/*
 * Sets up sound for a world: registers the asset and component types, picks the backend and hands
 * it to a new AudioSystem, and adds the console command for the listener volume. The backend is
 * picked once, when the system is added.
 */
#include "platform/audio/AudioLayer.h"

#include <charconv>

#include "platform/PlatformTypes.h"
#include "platform/audio/AudioDuck.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/console/Console.h"
#include "platform/core/Log.h"

namespace pc {

namespace {

// The window build wants the sound device, but a machine without one still plays, silently.
std::unique_ptr<AudioBackend> MakeBackend(const PlatformOptions& options) {
  // Decided before the device is tried, so a headless run logs no warning about it.
  if (options.headless) return std::make_unique<NullAudioBackend>();
  std::string error;
  if (auto sdl = SdlAudioBackend::Open(error)) return sdl;
  log::Warning("No sound: the sound device did not open ({}); playing silently", error);
  return std::make_unique<NullAudioBackend>();
}

}  // namespace

void RegisterAudioTypes() {
  TypeRegistry::Instance().RegisterAsset<SoundClip>("SoundClip");
  TypeRegistry::Instance().Register<AudioSource>("AudioSource");
  TypeRegistry::Instance().Register<AudioListener>("AudioListener");
  TypeRegistry::Instance().Register<AudioDuck>("AudioDuck");
}

void AddAudioSystem(World& world, const PlatformOptions& options) {
  world.AddSystem(std::make_unique<AudioSystem>(MakeBackend(options)));
}

void AddAudioConsoleCommands(Console& console) {
  // listener [VOLUME]: reads or sets the listener volume (0..1).
  console.Register("listener", [](Console&, std::string_view args, Console::Output& out) {
    const std::string_view text = Console::Trim(args);
    if (!text.empty()) {
      float volume = 0;
      const auto r = std::from_chars(text.data(), text.data() + text.size(), volume);
      // from_chars stops at the first character it cannot use, so "0.5x" reads as 0.5 and only the
      // pointer check refuses it. The range test is written as a negation so that "nan", which
      // fails both comparisons, is refused too.
      if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !(volume >= 0 && volume <= 1))
        return Console::Fail(out, "usage: listener [VOLUME from 0 to 1]");
      audio::SetListenerVolume(volume);
    }
    out.push_back(text.empty() ? FormatFloat(audio::ListenerVolume()) : "ok");
    return true;
  });
}

}  // namespace pc
