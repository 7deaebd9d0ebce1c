/*
 * Plugs rendering into the engine: makes its assets and components known by name, gives a world
 * its render system and adds console commands to inspect both. The commands work on the console's
 * current world; "render" and "particles" only report, while "quality" can also change the level.
 * A handler appends its answer to `out` and returns true, or leaves through Console::Fail with a
 * message.
 */
#include "platform/render/RenderLayer.h"

#include <charconv>

#include "platform/console/Console.h"
#include "platform/core/Reflection.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"

namespace pc {

void RegisterRenderTypes() {
  auto& types = TypeRegistry::Instance();
  types.RegisterAsset<Texture>("Texture");
  types.RegisterAsset<Sprite>("Sprite");
  types.RegisterAsset<Material>("Material");
  types.RegisterAsset<Model>("Model");
  types.Register<MeshRenderer>("MeshRenderer");
  types.Register<ParticleSystem>("ParticleSystem");
  types.Register<LineRenderer>("LineRenderer");
  types.Register<Camera>("Camera");
  types.Register<Light>("Light");
  types.Register<RenderSettings>("RenderSettings");
}

void AddRenderSystem(World& world, const PlatformOptions&) { world.AddSystem(std::make_unique<RenderSystem>()); }

void AddRenderConsoleCommands(Console& console) {
  // "render": what the last frame drew, and what the quality level it was drawn at sets.
  console.Register("render", [](Console& c, std::string_view, Console::Output& out) {
    const RenderSystem* system = c.GetWorld().GetSystem<RenderSystem>();
    if (!system) return Console::Fail(out, "this world has no render system");
    // May collect the frame right now: without a drawer, the render system puts that off until
    // someone asks.
    const RenderFrame& f = system->LastFrame();
    out.push_back(fmt::format("renderers {} meshes {} particles {} lines {} lights {} camera {} {}", f.renderers,
                              f.meshes.size(), f.ParticleCount(), f.lines.size(), f.lights.size(),
                              FormatObject(f.camera.entity.Get()), f.quality.Describe()));
    return true;
  });
  // "quality [LEVEL]": sets the graphics quality level as the settings panel does (without
  // storing it), then names the active level and what it sets.
  console.Register("quality", [](Console& c, std::string_view args, Console::Output& out) {
    const std::string_view arg = Console::Trim(args);
    if (!arg.empty()) {
      int level = 0;
      const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), level);
      // The number must fill the whole argument: "4x" parses as 4 but stops before the x and is
      // refused, as is a number too large for int.
      if (ec != std::errc() || end != arg.data() + arg.size())
        return Console::Fail(out, "quality takes a level number, e.g. quality 4");
      c.GetWorld().SetQualityLevel(level, true);
    }
    // Read back from the world, so the answer names the level in force, not the number typed.
    out.push_back(QualitySettings::Of(c.GetWorld()).Describe());
    return true;
  });
  // "particles REF": how many particles a system holds and whether it plays.
  console.Register("particles", [](Console& c, std::string_view args, Console::Output& out) {
    Console::Target t;
    std::string error;
    if (!c.Resolve(args, t, error)) return Console::Fail(out, error);
    const ParticleSystem* p = nullptr;
    // The reference may name a component or an entity. A component of another type casts to null
    // and, like a missing target, ends in the error below.
    if (!t.missing)
      p = t.component ? dynamic_cast<const ParticleSystem*>(t.component) : t.entity->GetComponent<ParticleSystem>();
    if (!p) return Console::Fail(out, std::string(Console::Trim(args)) + " has no ParticleSystem");
    // "stopped" can come with a count above zero, since live particles age out after emission
    // ends. Counting does not make the system apply its postponed motion.
    out.push_back(fmt::format("{} {}", p->ParticleCount(), p->IsPlaying() ? "playing" : "stopped"));
    return true;
  });
}

}  // namespace pc
