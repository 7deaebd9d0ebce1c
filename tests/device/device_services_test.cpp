// Device services: reachability set from the console and probed against one address, the
// package identifier, and a clock tests can replace.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/PlatformTypes.h"
#include "platform/console/Console.h"
#include "platform/device/DeviceServices.h"
#include "platform/device/NetworkProbe.h"
#include "tests/support/TestWorld.h"

namespace pc {
namespace {

// A TCP socket on a free loopback port, listening or (after Close) refusing.
class LoopbackPort {
 public:
  // The port is left at zero, so the system picks a free one, and getsockname reads back which. No
  // accept is needed: the kernel completes connections to a listening socket by itself.
  LoopbackPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(listen(fd_, 4), 0);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
  }
  ~LoopbackPort() { Close(); }
  // Resetting fd_ keeps the destructor from closing the same number again after an explicit Close,
  // when it might already belong to another socket. port_ stays, so Address still names the port
  // that now refuses.
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_;
  uint16_t port_ = 0;
};

class DeviceServicesTest : public ::testing::Test {
 protected:
  DeviceServices& Services() { return *w->GetSystem<DeviceServices>(); }
  // Steps frames until every probe has answered (a few seconds at most).
  void SettleProbes() {
    for (int i = 0; i < 2000 && Services().Probing(); ++i) {
      w.Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(Services().Probing());
    w.Frames(1);  // the last answer is read at the start of a frame
  }
  test::TestWorld w;
};

TEST_F(DeviceServicesTest, TheConsoleSetsReachabilityAndHeadlessStartsOffline) {
  // The console gets a callback that steps this fixture's world, so frames it runs are the ones
  // the test sees.
  Console console(w.world(), {[this](int n) { w.Frames(n); }});
  AddPlatformConsoleCommands(console);
  auto run = [&console](std::string_view line) {
    Console::Output out;
    console.Execute(line, out);
    return out.empty() ? "" : out.back();
  };
  EXPECT_FALSE(Services().InternetReachable());
  EXPECT_FALSE(Services().Probing());
  EXPECT_EQ(run("net"), "off");
  EXPECT_EQ(run("net on"), "ok");
  EXPECT_TRUE(Services().InternetReachable());
  EXPECT_EQ(run("net"), "on");
  EXPECT_EQ(run("net off"), "ok");
  EXPECT_FALSE(Services().InternetReachable());
  EXPECT_EQ(run("net maybe"), "error: usage: net on|off");
}

TEST_F(DeviceServicesTest, AProbeAsksTheGivenAddressAndASettingOverrulesIt) {
  LoopbackPort open;
  ASSERT_TRUE(Services().ProbeInternet(open.Address()));
  EXPECT_TRUE(Services().Probing());
  SettleProbes();
  EXPECT_TRUE(Services().InternetReachable());

  LoopbackPort closed;
  // Nothing listens on the port any more, so connecting is refused. The previous probe left
  // reachability true, so the false below must come from this one.
  closed.Close();
  ASSERT_TRUE(Services().ProbeInternet(closed.Address()));
  SettleProbes();
  EXPECT_FALSE(Services().InternetReachable());

  // `net off` while a probe that will succeed is still out: the setting stands.
  ASSERT_TRUE(Services().ProbeInternet(open.Address()));
  // Reachability is already false from the refused probe, so if the late success were applied it
  // would show as true after settling.
  Services().SetInternetReachable(false);
  SettleProbes();
  EXPECT_FALSE(Services().InternetReachable());

  // An address without a port is refused in the call itself, and no probe is left running.
  EXPECT_FALSE(Services().ProbeInternet("no port here"));
  EXPECT_FALSE(Services().Probing());
}

TEST(DeviceProbe, AddressesAreHostAndPort) {
  struct Case {
    const char* address;
    const char* host;  // nullptr: refused
    uint16_t port;
  };
  // Covers the edges of the rule: ports run from 1 to 65535, so 0 and 65536 are refused, and each
  // character must be a digit ("8o" ends in a letter). A host that contains colons needs brackets,
  // which are stripped from the result: "[::1]:65535" gives "::1".
  const Case cases[] = {
      {"127.0.0.1:8080", "127.0.0.1", 8080}, {"config.example:443", "config.example", 443},
      {"[::1]:65535", "::1", 65535},         {"localhost", nullptr, 0},
      {"localhost:", nullptr, 0},            {":80", nullptr, 0},
      {"host:0", nullptr, 0},                {"host:65536", nullptr, 0},
      {"host:8o", nullptr, 0},               {"::1:80", nullptr, 0},
      {"[]:80", nullptr, 0},                 {"[::1:80", nullptr, 0},
  };
  for (const Case& c : cases) {
    std::string host;
    uint16_t port = 0;
    EXPECT_EQ(device::SplitHostPort(c.address, host, port), c.host != nullptr) << c.address;
    // For a refused address only the return value is checked; what host and port then hold is left
    // open.
    if (c.host) {
      EXPECT_EQ(host, c.host);
      EXPECT_EQ(port, c.port);
    }
  }
}

TEST_F(DeviceServicesTest, PackageIdentifierAndAReplaceableLocalClock) {
  EXPECT_EQ(DeviceServices::PackageIdentifier(), "com.pestcontrol.game");

  std::tm local{};
  // std::tm counts years from 1900 and months from 0, while LocalDateTime is expected to give 2026
  // and 3 for the same moment.
  local.tm_year = 2026 - 1900;
  local.tm_mon = 2;  // March
  local.tm_mday = 1;
  local.tm_hour = 12;
  local.tm_min = 34;
  local.tm_sec = 56;
  // A negative value lets mktime work out whether daylight saving applies. The zero from the
  // initialiser would claim standard time and could shift the hour in some zones.
  local.tm_isdst = -1;
  const auto fixed = std::chrono::system_clock::from_time_t(std::mktime(&local));
  Services().SetClockForTests([fixed] { return fixed; });
  EXPECT_EQ(Services().Now(), fixed);
  const LocalDateTime t = Services().LocalNow();
  // The final 0 is the weekday: 1 March 2026 is a Sunday, and days count from there.
  EXPECT_EQ((std::array{t.year, t.month, t.day, t.hour, t.minute, t.second, t.weekday}),
            (std::array{2026, 3, 1, 12, 34, 56, 0}));

  // Null brings back the system clock. The two readings are taken at different moments, so they
  // are compared within a minute and not for equality.
  Services().SetClockForTests(nullptr);
  EXPECT_LT(std::chrono::abs(Services().Now() - std::chrono::system_clock::now()), std::chrono::minutes(1));
}

}  // namespace
}  // namespace pc
