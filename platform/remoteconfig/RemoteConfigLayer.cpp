/*
 * Connects remote configuration to a world: one function adds the service as a system, another
 * registers a console command that prints what the service currently holds. The command starts no
 * fetch.
 */
#include "platform/remoteconfig/RemoteConfigLayer.h"

#include "platform/PlatformTypes.h"
#include "platform/console/Console.h"
#include "platform/core/World.h"
#include "platform/remoteconfig/RemoteConfigService.h"

namespace pc {

void RegisterRemoteConfigTypes() {}  // a service only, no components

void AddRemoteConfigSystem(World& world, const PlatformOptions&) {
  world.AddSystem(std::make_unique<RemoteConfigService>(world));
}

void AddRemoteConfigConsoleCommands(Console& console) {
  // remoteconfig: the source, then every current key and value, then "end".
  console.Register("remoteconfig", [](Console& c, std::string_view, Console::Output& out) {
    auto* service = c.GetWorld().GetSystem<RemoteConfigService>();
    if (!service) return Console::Fail(out, "this world has no remote configuration");
    out.push_back(service->Source());
    for (const auto& [key, value] : service->Values()) {
      const auto* text = std::get_if<std::string>(&value);
      // Text is quoted and flags are bare, so the string "true" and the flag true print
      // differently. A third kind of value would make std::get<bool> throw.
      out.push_back(key + " " + (text ? "\"" + *text + "\"" : (std::get<bool>(value) ? "true" : "false")));
    }
    out.push_back("end");
    return true;
  });
}

}  // namespace pc
