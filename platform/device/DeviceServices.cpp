/*
 * Keeps one shared reachability record and answers for web pages, the package identifier and the
 * clock. A probe connects on its own thread and never touches the record from there: it posts a
 * closure to the main-thread queue, which writes the answer only if the generation is still the
 * one the probe started with. FrameStart drops finished probes and ended openers, so both lists
 * shrink only while frames run.
 */
#include "platform/device/DeviceServices.h"

#include <ctime>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/NetworkProbe.h"
#include "platform/device/WebAddress.h"

#ifndef PESTCONTROL_PACKAGE_ID
#define PESTCONTROL_PACKAGE_ID "com.pestcontrol.game"
#endif

namespace pc {

DeviceServices::DeviceServices(World& world, bool headless)
    : queue_(world.Queue()), state_(std::make_shared<Reachability>()), headless_(headless) {}

// Stops and joins the probes before the state they report to goes.
DeviceServices::~DeviceServices() { probes_.clear(); }

void DeviceServices::FrameStart(World&) {
  launcher_.Reap();
  // The thread sets this flag as its last step, so the join made by erasing the probe has next to
  // nothing to wait for.
  std::erase_if(probes_, [](const Probe& p) { return p.done->load(); });
}

// ---------------------------------------------------------------- reachability

void DeviceServices::SetInternetReachable(bool reachable) {
  // Raising the generation voids older probes: one started at generation 1 finds 2 when its answer
  // is handled, and the answer is dropped.
  ++state_->generation;
  state_->reachable = reachable;
  log::Info("Internet reachable: {}", reachable ? "on" : "off");
}

bool DeviceServices::ProbeInternet(std::string_view address, std::chrono::milliseconds timeout) {
  std::string host;
  uint16_t port = 0;
  if (!device::SplitHostPort(address, host, port)) {
    log::Warning("Cannot probe the internet at \"{}\": expected HOST:PORT", device::Printable(address));
    return false;
  }
  const uint64_t generation = ++state_->generation;
  auto done = std::make_shared<std::atomic<bool>>(false);
  // The posted closure can still be waiting in the queue after these services are gone, so it
  // holds the record weakly and does nothing once the lock fails. The queue itself is shared,
  // which lets the thread post to it at any moment.
  std::weak_ptr<Reachability> state = state_;
  std::jthread thread([queue = queue_, state, host, port, timeout, generation, done](std::stop_token stop) {
    const bool reachable = device::CanConnect(host, port, timeout, stop);
    queue->Post([state, generation, reachable, host, port] {
      const auto s = state.lock();
      if (!s || s->generation != generation) return;  // settled otherwise meanwhile
      s->reachable = reachable;
      log::Info("Internet reachable: {} ({}:{} {})", reachable ? "on" : "off", host, port,
                reachable ? "answered" : "did not answer");
    });
    done->store(true);
  });
  probes_.push_back({std::move(done), std::move(thread)});
  return true;
}

// ---------------------------------------------------------------- web pages

bool DeviceServices::OpenUrl(const std::string& url) {
  if (const std::string problem = device::WebAddressProblem(url); !problem.empty()) {
    log::Warning("Refused to open \"{}\": {}", device::Printable(url), problem);
    return false;
  }
  log::Info("Opening web page: {}", url);
  // Headless runs report success after the same address check, without starting a process.
  if (headless_) return true;
  return launcher_.Launch(opener_, {url});
}

// ---------------------------------------------------------------- build and clock

std::string_view DeviceServices::PackageIdentifier() { return PESTCONTROL_PACKAGE_ID; }

std::chrono::system_clock::time_point DeviceServices::Now() const {
  return clock_ ? clock_() : std::chrono::system_clock::now();
}

LocalDateTime DeviceServices::LocalNow() const {
  const std::time_t t = std::chrono::system_clock::to_time_t(Now());
  std::tm local{};
  localtime_r(&t, &local);
  // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1; the
  // weekday already starts at Sunday as 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     local.tm_wday};
}

}  // namespace pc
