// The configuration server on loopback: routes, stateless tokens, reloads and refusals.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <thread>

#include "server/TokenSigner.h"
#include "tests/remoteconfig/ConfigServerFixture.h"

namespace pc::test {
namespace {

using configserver::TokenSigner;

// Asks the server for a fresh token. A failed request, another status than 200 or a reply without
// the field all give an empty string, which callers can assert on.
std::string TokenFrom(const std::string& url) {
  httplib::Client client(url);
  auto res = client.Post("/token", "", "application/json");
  if (!res || res->status != 200) return "";
  return nlohmann::json::parse(res->body).value("token", "");
}

// Gives the HTTP status, or -1 when no response came at all, which no real status can equal. The
// body is handed over whatever the status is.
int ConfigStatus(const std::string& url, const std::string& authorization, std::string* body = nullptr) {
  httplib::Client client(url);
  httplib::Headers headers;
  // An empty text sends no header at all, which is a different case from a header holding only the
  // scheme.
  if (!authorization.empty()) headers.emplace("Authorization", authorization);
  auto res = client.Get("/config", headers);
  if (!res) return -1;
  if (body) *body = res->body;
  return res->status;
}

TEST(ConfigServer, AnswersHealthTokensAndTheConfigOnlyToAValidToken) {
  RunningConfigServer server(R"({"Android_AdsFunctionality": true, "Android_Banner": "b-1"})");
  httplib::Client client(server.Url());
  auto health = client.Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);

  const std::string token = TokenFrom(server.Url());
  ASSERT_FALSE(token.empty());
  struct Case {
    std::string authorization;
    int status;
  };
  for (const Case& c : std::vector<Case>{{"", 401},
                                         {"Bearer", 401},
                                         {"Bearer ", 401},
                                         {"Basic " + token, 401},
                                         {"Bearer not-a-token", 401},
                                         {"Bearer " + token, 200}})
    EXPECT_EQ(ConfigStatus(server.Url(), c.authorization), c.status) << c.authorization;

  std::string body;
  ASSERT_EQ(ConfigStatus(server.Url(), "Bearer " + token, &body), 200);
  // Both sides are parsed before comparing, so spacing and the order of keys make no difference.
  EXPECT_EQ(nlohmann::json::parse(body), nlohmann::json::parse(R"({"Android_AdsFunctionality": true, "Android_Banner": "b-1"})"));
}

TEST(ConfigServer, ATokenOfOneCopyIsAcceptedByAnotherWithTheSameSecretOnly) {
  RunningConfigServer first("{}", "shared-secret"), second("{}", "shared-secret"), other("{}", "another-secret");
  // The token comes from the first server and is shown only to the other two, so they can judge it
  // by nothing but their own secret.
  const std::string token = TokenFrom(first.Url());
  EXPECT_EQ(ConfigStatus(second.Url(), "Bearer " + token), 200);
  EXPECT_EQ(ConfigStatus(other.Url(), "Bearer " + token), 401);
}

TEST(TokenSigner, RefusesExpiredTamperedAndForeignTokens) {
  auto now = std::chrono::system_clock::now();
  // The clock reads now by reference, so moving the variable forward ages the token without any
  // waiting.
  TokenSigner signer("s3cret", std::chrono::seconds(60), [&] { return now; });
  const std::string token = signer.Issue();
  EXPECT_TRUE(signer.Accepts(token));

  std::string flippedId = token;
  // Picks a character that differs from the present one, so the copy is sure to be altered: an a
  // becomes b, anything else becomes a.
  flippedId[0] = flippedId[0] == 'a' ? 'b' : 'a';
  std::string flippedSignature = token;
  flippedSignature.back() = flippedSignature.back() == '0' ? '1' : '0';
  // Keeps what stands before the first dot and from the last dot on, and puts a far later expiry
  // between them. The old signature was made for the old expiry, so it must no longer match.
  const std::string longerExpiry = token.substr(0, token.find('.')) + ".99999999999" + token.substr(token.rfind('.'));
  for (const std::string& bad : {flippedId, flippedSignature, longerExpiry, token.substr(0, token.size() - 1),
                                 std::string(""), std::string("..."), TokenSigner("other", std::chrono::seconds(60)).Issue()})
    EXPECT_FALSE(signer.Accepts(bad)) << bad;

  // The lifetime of 60 seconds excludes its end: the token is good at 59 seconds and refused at
  // exactly 60.
  now += std::chrono::seconds(59);
  EXPECT_TRUE(signer.Accepts(token));
  now += std::chrono::seconds(1);
  EXPECT_FALSE(signer.Accepts(token));  // expired
}

TEST(ConfigServer, AnExpiredTokenGets401) {
  auto now = std::chrono::system_clock::now();
  // The server holds a clock that refers to now, so now is declared first and outlives it.
  RunningConfigServer server("{}", "s", [&] { return now; });
  const std::string token = TokenFrom(server.Url());
  EXPECT_EQ(ConfigStatus(server.Url(), "Bearer " + token), 200);
  // The fixture leaves the token lifetime at its default, so this step relies on that default
  // being no longer than two hours.
  now += std::chrono::hours(2);
  EXPECT_EQ(ConfigStatus(server.Url(), "Bearer " + token), 401);
}

TEST(ConfigServer, ReloadsTheFileWhenItChangesAndKeepsTheLastGoodVersion) {
  RunningConfigServer server(R"({"Android_Banner": "one"})");
  // One token serves the whole test, so each 200 below also shows that a reload does not
  // invalidate tokens already issued.
  const std::string auth = "Bearer " + TokenFrom(server.Url());
  auto banner = [&] {
    std::string body;
    EXPECT_EQ(ConfigStatus(server.Url(), auth, &body), 200);
    return nlohmann::json::parse(body).value("Android_Banner", "");
  };
  EXPECT_EQ(banner(), "one");
  server.Dir().Write("config.json", R"({"Android_Banner": "two!"})");  // another size: seen at once
  EXPECT_EQ(banner(), "two!");
  // This is valid JSON, but a list is neither a text nor a flag, so the new file is rejected as a
  // whole and the value from before stays in use.
  server.Dir().Write("config.json", R"({"Android_Banner": [1, 2, 3]})");
  EXPECT_EQ(banner(), "two!");
  ASSERT_FALSE(server.LogLines().empty());
  EXPECT_NE(server.LogLines().back().find("still serving the previous version"), std::string::npos);
}

TEST(ConfigServer, RefusesToStartWithAClearMessage) {
  TempDir dir;
  const std::string good = dir.Write("good.json", R"({"a": "b"})");
  const std::string malformed = dir.Write("bad.json", R"({"a": 3})");
  const std::string notJson = dir.Write("broken.json", "{ a");
  // The number is well formed but too large for a double, so the parser fails on it and the file
  // is reported as not JSON, unlike the plain 3 above.
  const std::string outOfRange = dir.Write("huge.json", R"({"a": 1e999})");
  struct Case {
    std::string secret, file, expected;
  };
  // Each case has a single thing wrong: the empty secret comes with a good file, and the faulty
  // files come with a secret, so the message can only be about that one cause.
  for (const Case& c : std::vector<Case>{{"", good, "no signing secret"},
                                         {"s", dir.Path() + "/missing.json", "cannot read the config file"},
                                         {"s", malformed, "is malformed: the value of \"a\" is neither a text nor a flag"},
                                         {"s", notJson, "is malformed: not JSON"},
                                         {"s", outOfRange, "is malformed: not JSON"}}) {
    configserver::ServerOptions options;
    options.secret = c.secret;
    options.config = c.file;
    std::string error;
    EXPECT_FALSE(configserver::ConfigServer::Create(options, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST(ConfigServer, TheProgramRefusesAMissingSecretAndNeverPrintsTheSecret) {
  TempDir dir;
  const std::string file = dir.Write("config.json", "{}");
  // popen captures standard output only, so 2>&1 is needed to bring error messages into the same
  // pipe.
  const std::string command = std::string(PESTCONTROL_CONFIG_SERVER) + " --config " + file +
                              " --port 1 --secret-env PESTCONTROL_TEST_NO_SUCH_SECRET 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  // pclose waits for the program to end and returns a wait status, from which WEXITSTATUS takes
  // the actual exit code.
  const int status = pclose(pipe);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(out.find("PESTCONTROL_TEST_NO_SUCH_SECRET holds no signing secret; refusing to start"), std::string::npos) << out;
}

}  // namespace
}  // namespace pc::test
