// The game's remote-configuration client against the real server on loopback, the embedded
// default file, and answers it must refuse.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "platform/core/Log.h"
#include "platform/remoteconfig/RemoteConfigClient.h"
#include "tests/remoteconfig/ConfigServerFixture.h"
#include "tests/support/TestWorld.h"

namespace pc::test {
namespace {

using remoteconfig::ConfigValues;
using remoteconfig::RemoteConfigClient;

TEST(RemoteConfigClient, SignsInAndFetchesFromTheServer) {
  RunningConfigServer server(R"({"Android_AdsFunctionality": true, "Android_Interstitial": ""})");
  // The added slash checks that a base address ending in one still reaches the same server paths.
  auto client = RemoteConfigClient::ForServer(server.Url() + "/");
  std::string error;
  ASSERT_TRUE(client->Initialize(error)) << error;
  // The entry put in beforehand shows what Fetch does to the map: a refused fetch leaves it alone,
  // so the size stays 1, while the successful one below replaces the map, so "kept" is gone from
  // the final comparison.
  ConfigValues values{{"kept", true}};
  EXPECT_FALSE(client->Fetch(values, error));  // no token yet
  EXPECT_EQ(error, "the configuration request answered 401");
  EXPECT_EQ(values.size(), 1u);

  EXPECT_FALSE(client->SignedIn());
  ASSERT_TRUE(client->SignInAnonymously(error)) << error;
  EXPECT_TRUE(client->SignedIn());
  ASSERT_TRUE(client->Fetch(values, error)) << error;
  // The empty text is spelled std::string() so that it is compared as a text and not as a flag. An
  // empty value from the server has to arrive as an entry of its own, not be dropped.
  EXPECT_EQ(values, (ConfigValues{{"Android_AdsFunctionality", true}, {"Android_Interstitial", std::string()}}));
}

TEST(RemoteConfigClient, TheShippedDefaultTurnsEveryFormatOn) {
  // A client made for a file goes through the same Initialize, sign-in and Fetch steps as one made
  // for a server, so callers need no separate path for it.
  auto client = RemoteConfigClient::ForFile(SourceContentDir() + "/remote-config.json");
  std::string error;
  ASSERT_TRUE(client->Initialize(error));
  ASSERT_TRUE(client->SignInAnonymously(error));
  ConfigValues values;
  ASSERT_TRUE(client->Fetch(values, error)) << error;
  // This pins the number of entries in remote-config.json; adding or removing a key there means
  // changing the number here too.
  EXPECT_EQ(values.size(), 17u);
  // at() throws for a missing key, so a flag dropped from the file fails the test just as one set
  // to false does.
  for (const char* flag : {"Android_AdsFunctionality", "Android_Banner_Control", "Android_Interstitial_Control"})
    EXPECT_EQ(values.at(flag), remoteconfig::ConfigValue(true)) << flag;
}

// A stand-in for a broken or hostile server: each path answers one way.
class OddServer {
 public:
  // Both routes are registered and the port is bound before the thread starts, so Url() is valid
  // as soon as the constructor returns. Listening needs its own thread because listen_after_bind()
  // blocks until the server stops.
  OddServer() {
    http_.Post("/token", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(tokenAnswer_, "application/json");
    });
    // The handler looks up answer_ at each request, so a test can change the answer while the
    // server runs. Calling an empty std::function throws, so Answer() has to come before the first
    // fetch.
    http_.Get("/config", [this](const httplib::Request&, httplib::Response& res) { answer_(res); });
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    // Waits until the server accepts requests, for at most 500 sleeps of 2 ms, about one second.
    for (int i = 0; i < 500 && !http_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~OddServer() {
    // Stopping comes first: it makes listen_after_bind() return, and join() would wait forever
    // without that.
    http_.stop();
    thread_.join();
  }
  void Answer(std::function<void(httplib::Response&)> answer) { answer_ = std::move(answer); }
  void AnswerSignIn(std::string body) { tokenAnswer_ = std::move(body); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server http_;
  std::thread thread_;
  int port_ = 0;
  std::function<void(httplib::Response&)> answer_;
  // The default sign-in answer is valid, and its text is easy to recognise, so the fetch test can
  // search error messages for a piece of it.
  std::string tokenAnswer_ = R"({"token": "tok-SHOULD-NOT-BE-LOGGED"})";
};

TEST(RemoteConfigClient, RefusesMalformedOversizedFailingAndSlowAnswersAndNeverShowsTheToken) {
  OddServer server;
  auto client = RemoteConfigClient::ForServer(server.Url());
  std::string error;
  ASSERT_TRUE(client->SignInAnonymously(error));
  struct Case {
    const char* name;
    std::function<void(httplib::Response&)> answer;
    std::string expected;
  };
  // Order matters at the end of this list. The slow handler is still sleeping when the client
  // gives up, so a case after it would replace answer_ while that function runs. The out-of-range
  // number is well-formed text, but 6E3807 is far beyond a double's limit of about 1.8e308, so it
  // is refused while parsing and not for its type.
  const std::vector<Case> cases = {
      {"not json", [](httplib::Response& r) { r.set_content("{oops", "application/json"); }, "not JSON"},
      {"an array", [](httplib::Response& r) { r.set_content("[true]", "application/json"); }, "not a JSON object"},
      {"a number", [](httplib::Response& r) { r.set_content(R"({"a": 1})", "application/json"); }, "neither a text nor a flag"},
      {"a number out of range", [](httplib::Response& r) { r.set_content(R"({"a": 6E3807})", "application/json"); },
       "not JSON"},
      {"over 1 MB",
       [](httplib::Response& r) {
         // The body is valid JSON, so only its size can get it refused: the wrapping adds 9 bytes
         // to a text that already fills the limit.
         r.set_content("{\"a\": \"" + std::string(remoteconfig::kMaxConfigBytes, 'x') + "\"}", "application/json");
       },
       "larger than 1 MB"},
      {"failing", [](httplib::Response& r) { r.status = 500; }, "answered 500"},
      {"slow",
       [](httplib::Response& r) {
         // Sleeps half a second past the client's own limit. The late body would be acceptable, so
         // the refusal comes from the delay alone.
         std::this_thread::sleep_for(RemoteConfigClient::kAnswerTimeout + std::chrono::milliseconds(500));
         r.set_content("{}", "application/json");
       },
       "no whole answer within 5 s"},
  };
  for (const Case& c : cases) {
    server.Answer(c.answer);
    ConfigValues values{{"kept", true}};
    EXPECT_FALSE(client->Fetch(values, error)) << c.name;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(values.size(), 1u) << c.name;
    // The token was handed out at sign-in, so a message that quoted the request or its headers
    // would contain this piece of it.
    EXPECT_EQ(error.find("SHOULD-NOT"), std::string::npos);
  }
}

TEST(RemoteConfigClient, RefusesASignInAnswerWithoutATextToken) {
  OddServer server;
  auto client = RemoteConfigClient::ForServer(server.Url());
  // Broken JSON, a number too large for a double, a token of the wrong type and an array that
  // merely contains the word all end in the same message.
  for (const char* answer : {"{oops", R"({"token": 1e999})", R"({"token": 7})", R"(["token"])"}) {
    server.AnswerSignIn(answer);
    std::string error;
    EXPECT_FALSE(client->SignInAnonymously(error)) << answer;
    EXPECT_EQ(error, "sign-in answered without a token") << answer;
    EXPECT_FALSE(client->SignedIn()) << answer;
  }
}

TEST(RemoteConfigClient, AServerThatIsNotThereIsAnError) {
  auto client = RemoteConfigClient::ForServer("http://127.0.0.1:1");
  std::string error;
  EXPECT_FALSE(client->Initialize(error));
  EXPECT_NE(error.find("no answer"), std::string::npos) << error;
  // An address with another scheme still yields a client object; the refusal comes from
  // Initialize.
  EXPECT_FALSE(RemoteConfigClient::ForServer("ftp://example")->Initialize(error));
}

}  // namespace
}  // namespace pc::test

namespace pc::test {
namespace {

TEST(RemoteConfigProgram, TheGameTakesItsValuesFromTheServerNamedOnTheCommandLine) {
  // The flag is false here but true in the shipped default file, so the printed value shows which
  // source the game used.
  RunningConfigServer server(R"({"Android_AdsFunctionality": false, "Android_Banner": "from-the-server"})");
  TempDir data;
  // Headless, the calls finish at once: the values are in from the first frame.
  const auto r = RunGame({"--headless", "--data-dir", data.Path(), "--remote-config", server.Url()},
                         "frames 1\nremoteconfig\nquit\n");
  EXPECT_EQ(r.exitCode, 0);
  // The first "ok" answers the frames command and the last one quit. Between them come the source
  // address, the values and "end", with flags printed bare and texts in quotes.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"ok", server.Url(), "Android_AdsFunctionality false",
                                                      "Android_Banner \"from-the-server\"", "end", "ok"}));
}

}  // namespace
}  // namespace pc::test
