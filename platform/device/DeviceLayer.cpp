#include "platform/device/DeviceLayer.h"

#include "platform/PlatformTypes.h"
#include "platform/console/Console.h"
#include "platform/core/World.h"
#include "platform/device/DeviceServices.h"

// Where the window build looks for the remote configuration, to know whether it is online.
#ifndef PESTCONTROL_REMOTE_CONFIG_ADDRESS
#define PESTCONTROL_REMOTE_CONFIG_ADDRESS ""
#endif

namespace pc {

void RegisterDeviceTypes() {}  // services only, no components

void AddDeviceSystem(World& world, const PlatformOptions& options) {
  auto& services = world.AddSystem(std::make_unique<DeviceServices>(world, options.headless));
  constexpr std::string_view probeAddress = PESTCONTROL_REMOTE_CONFIG_ADDRESS;
  // The window build without an address to probe counts as online: the embedded remote
  // configuration and the ads stand-in need no outside network.
  if (!options.headless) {
    if (probeAddress.empty()) services.SetInternetReachable(true);
    else services.ProbeInternet(probeAddress);
  }
}

void AddDeviceConsoleCommands(Console& console) {
  // net [on|off]: sets (or tells) whether the internet counts as reachable.
  console.Register("net", [](Console& c, std::string_view args, Console::Output& out) {
    auto* services = c.GetWorld().GetSystem<DeviceServices>();
    if (!services) return Console::Fail(out, "this world has no device services");
    const std::string_view what = Console::Trim(args);
    if (what.empty()) {
      out.push_back(services->InternetReachable() ? "on" : "off");
      return true;
    }
    if (what != "on" && what != "off") return Console::Fail(out, "usage: net on|off");
    services->SetInternetReachable(what == "on");
    out.push_back("ok");
    return true;
  });
}

}  // namespace pc
