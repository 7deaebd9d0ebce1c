#pragma once
// What the game asks of the device: is the internet reachable, open a web page in the browser,
// the package identifier, the local date and time. One per world:
// `world.GetSystem<pc::DeviceServices>()`.
//
// Reachability is "off" until something says otherwise: the console (`net on|off`), a
// command-line flag (SetInternetReachable), or a probe (ProbeInternet: a TCP connect to the
// remote-configuration address off the game thread, answered through the world's main-thread
// queue). The window build probes PESTCONTROL_REMOTE_CONFIG_ADDRESS when the build sets one;
// headless runs never probe by themselves, so tests and bots start offline, the same every run.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/System.h"
#include "platform/device/ProcessLauncher.h"

namespace pc {

struct LocalDateTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 0;  // 0 is Sunday
};

class DeviceServices final : public System {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  static constexpr std::chrono::milliseconds kProbeTimeout{1500};

  DeviceServices(World& world, bool headless);
  ~DeviceServices() override;

  // ---- internet reachability
  bool InternetReachable() const { return state_->reachable; }
  // Wins over the answer of any probe still running.
  void SetInternetReachable(bool reachable);
  // Probes "host:port"; the answer arrives in a later frame. False (with a warning) when the
  // address is malformed.
  bool ProbeInternet(std::string_view address, std::chrono::milliseconds timeout = kProbeTimeout);
  bool Probing() const { return !probes_.empty(); }  // a probe is still out

  // ---- web pages
  // Hands an http or https address to the desktop's opener (headless: only logs it). Anything
  // else is refused with a warning in the log. True when the page was handed on.
  bool OpenUrl(const std::string& url);
  void SetUrlOpenerForTests(std::string program) { opener_ = std::move(program); }

  // ---- build and clock
  static std::string_view PackageIdentifier();
  std::chrono::system_clock::time_point Now() const;
  LocalDateTime LocalNow() const;
  void SetClockForTests(Clock clock) { clock_ = std::move(clock); }  // nullptr: the system clock

  void FrameStart(World& world) override;  // reaps ended openers and finished probes

 private:
  struct Reachability {
    bool reachable = false;
    uint64_t generation = 0;  // bumped by every setting; a probe's answer counts only for its own
  };
  struct Probe {
    std::shared_ptr<std::atomic<bool>> done;
    std::jthread thread;  // last: joined before `done` goes
  };

  std::shared_ptr<MainThreadQueue> queue_;
  std::shared_ptr<Reachability> state_;
  std::vector<Probe> probes_;
  device::ProcessLauncher launcher_;
  Clock clock_;
  std::string opener_ = "xdg-open";
  bool headless_;
};

}  // namespace pc
