// Opening web pages: only strict http and https addresses are accepted; headless they are only
// logged, and the window build hands them to the opener as one argument, with no shell between.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/DeviceServices.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

bool Logged(const std::vector<log::Line>& lines, log::Level level, std::string_view start) {
  return std::any_of(lines.begin(), lines.end(), [&](const log::Line& l) { return l.level == level && l.text.starts_with(start); });
}

struct UrlCase {
  std::string url;
  bool opens;
};

const UrlCase kUrls[] = {
    {"https://example.com", true},
    {"http://example.com:8080/path/page.html?q=1&r=a+b#part", true},
    {"https://example.com/a%20b", true},
    {"HTTPS://Example.COM/", true},
    {"https://[::1]:8443/", true},
    {"https://example.com/search?q=$(id);echo&x='1'*", true},  // shell characters, one argument
    {"", false},
    {"example.com", false},
    {"ftp://example.com/file", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"mailto:someone@example.com", false},
    {"httpx://example.com", false},
    {"http:/example.com", false},
    {"http:example.com", false},
    {"http://", false},
    {"https:///path", false},
    {"https://:443/", false},
    {"https://example.com:99999/", false},
    {"https://example.com:/", false},
    {"https://user:secret@example.com/", false},
    {"https://example.com@evil.example/", false},
    {" https://example.com", false},
    {"https://example.com/a b", false},
    {"https://example.com/\n--help", false},
    {"https://example.com/\t", false},
    {"https://example.com/\x7f", false},
    {std::string("https://example.com/\0x", 21), false},
    {"https://exämple.com/", false},
    {"https://example.com/\"quoted\"", false},
    {"https://example.com/`id`", false},
    {"https://example.com\\@evil.example", false},
    {"https://example.com/%zz", false},
    {"https://example.com/%4", false},
    {"https://ex_ample.com/", false},
    {"https://[::1/", false},
    {"https://example.com/" + std::string(3000, 'a'), false},
};

TEST(DeviceOpenUrl, HeadlessOnlyLogsStrictHttpAndHttpsAddresses) {
  World world;
  DeviceServices services(world, /*headless=*/true);
  services.SetUrlOpenerForTests("/nonexistent/opener");  // would fail loudly if it were started
  for (const UrlCase& c : kUrls) {
    log::TakeLines();
    EXPECT_EQ(services.OpenUrl(c.url), c.opens) << c.url;
    const auto lines = log::TakeLines();
    EXPECT_EQ(Logged(lines, log::Level::Info, "Opening web page: " + c.url), c.opens) << c.url;
    EXPECT_EQ(Logged(lines, log::Level::Warning, "Refused to open \""), !c.opens) << c.url;
    EXPECT_FALSE(Logged(lines, log::Level::Warning, "Could not start")) << c.url;
  }
}

TEST(DeviceOpenUrl, RefusedAddressesAreLoggedOnOneLine) {
  World world;
  DeviceServices services(world, true);
  log::TakeLines();
  services.OpenUrl("javascript:x\n\"forged line\"");
  const auto lines = log::TakeLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "Refused to open \"javascript:x\\x0a\\x22forged line\\x22\": the address holds a space, "
                           "a control character or a non-ASCII byte");
}

// An opener standing in for xdg-open: writes how many arguments it got and the first one.
class FakeOpener {
 public:
  FakeOpener() {
    std::string pattern = (fs::temp_directory_path() / "pc-opener-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    std::ofstream(dir_ / "opener") << "#!/bin/sh\n"
                                   << "printf '%s\\n' \"$#\" \"$1\" > \"" << (dir_ / "call.tmp").string() << "\"\n"
                                   << "mv \"" << (dir_ / "call.tmp").string() << "\" \"" << (dir_ / "call").string()
                                   << "\"\n";
    fs::permissions(dir_ / "opener", fs::perms::owner_all);
  }
  ~FakeOpener() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Program() const { return (dir_ / "opener").string(); }
  // The opener's record, once it has run (waits a few seconds at most).
  std::string Call() const {
    for (int i = 0; i < 500 && !fs::exists(dir_ / "call"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(dir_ / "call");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  fs::path dir_;
};

TEST(DeviceOpenUrl, WindowBuildHandsTheAddressToTheOpenerAsOneArgument) {
  World world;
  DeviceServices services(world, /*headless=*/false);
  FakeOpener opener;
  services.SetUrlOpenerForTests(opener.Program());
  EXPECT_FALSE(services.OpenUrl("file:///etc/passwd"));
  EXPECT_FALSE(services.OpenUrl("https://example.com/;touch x"));
  const std::string url = "https://example.com/search?q=$(id);echo&x='1'*";
  ASSERT_TRUE(services.OpenUrl(url));
  EXPECT_EQ(opener.Call(), "1\n" + url + "\n");
}

TEST(DeviceOpenUrl, AMissingOpenerIsAWarningNotACrash) {
  World world;
  DeviceServices services(world, false);
  services.SetUrlOpenerForTests("pestcontrol-no-such-opener");
  log::TakeLines();
  EXPECT_FALSE(services.OpenUrl("https://example.com"));
  EXPECT_TRUE(Logged(log::TakeLines(), log::Level::Warning, "Could not start pestcontrol-no-such-opener"));
}

}  // namespace
}  // namespace pc
