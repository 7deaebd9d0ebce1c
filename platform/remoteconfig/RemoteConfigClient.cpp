/*
 * Gets configuration values from a server or from a local file, behind the same calls. With a
 * server, Initialize checks its health, SignInAnonymously stores a token and Fetch sends that
 * token along; with a file, sign-in succeeds at once and Fetch reads the file anew each time.
 * Server calls go through Request, which applies the limits on time and size, and both sources end
 * in ParseConfigValues. The token is shared state, read and written under mutex_.
 */
#include "platform/remoteconfig/RemoteConfigClient.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace pc::remoteconfig {

// Trailing slashes go because the request paths begin with one. source_ is copied before url is
// moved from; the other order could leave it without the address.
std::shared_ptr<RemoteConfigClient> RemoteConfigClient::ForServer(std::string url, std::string caFile) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  std::shared_ptr<RemoteConfigClient> client(new RemoteConfigClient());
  client->source_ = url;
  client->url_ = std::move(url);
  client->caFile_ = std::move(caFile);
  return client;
}

std::shared_ptr<RemoteConfigClient> RemoteConfigClient::ForFile(std::filesystem::path file) {
  std::shared_ptr<RemoteConfigClient> client(new RemoteConfigClient());
  client->source_ = file.string();
  client->file_ = std::move(file);
  return client;
}

bool RemoteConfigClient::SignedIn() const {
  if (!UsesServer()) return true;
  std::lock_guard lock(mutex_);
  return !token_.empty();
}

bool RemoteConfigClient::Initialize(std::string& error) {
  if (!UsesServer()) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(file_, ec)) return true;
    error = "the file cannot be read";
    return false;
  }
  Reply reply;
  if (!Request("GET", "/health", false, reply, error)) return false;
  if (reply.status == 200) return true;
  error = "the health check answered " + std::to_string(reply.status);
  return false;
}

bool RemoteConfigClient::SignInAnonymously(std::string& error) {
  if (!UsesServer()) return true;
  Reply reply;
  if (!Request("POST", "/token", false, reply, error)) return false;
  if (reply.status != 200) {
    error = "sign-in answered " + std::to_string(reply.status);
    return false;
  }
  // Bad JSON, a missing token and a token that is not a string all leave this empty, so one check
  // below handles them. token_ is replaced only on success, and the lock is not held during the
  // request.
  std::string token;
  try {
    const auto j = nlohmann::json::parse(reply.body);
    if (j.is_object() && j.contains("token") && j["token"].is_string()) token = j["token"].get<std::string>();
  } catch (const nlohmann::json::exception&) {  // bad syntax, or a number out of range
  }
  if (token.empty()) {
    error = "sign-in answered without a token";
    return false;
  }
  std::lock_guard lock(mutex_);
  token_ = std::move(token);
  return true;
}

bool RemoteConfigClient::Fetch(ConfigValues& out, std::string& error) {
  std::string body;
  if (UsesServer()) {
    Reply reply;
    if (!Request("GET", "/config", true, reply, error)) return false;
    if (reply.status != 200) {
      error = "the configuration request answered " + std::to_string(reply.status);
      return false;
    }
    body = std::move(reply.body);
  } else {
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
      error = "the file cannot be read";
      return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    body = text.str();
  }
  return ParseConfigValues(body, out, error);
}

// True means that an answer came within the limits, whatever its status; callers judge the status
// themselves. reply is written only on success.
bool RemoteConfigClient::Request(const std::string& method, const std::string& path, bool withToken, Reply& reply,
                                 std::string& error) {
  std::unique_ptr<httplib::Client> made;
  try {
    made = std::make_unique<httplib::Client>(url_);
  } catch (const std::exception&) {
  }
  if (!made || !made->is_valid()) {
    error = "not an http or https address";
    return false;
  }
  httplib::Client& client = *made;
  const auto limit = std::chrono::duration_cast<std::chrono::seconds>(kAnswerTimeout).count();
  // These limits apply to single socket operations, so an answer that trickles in could outlast
  // them; the deadline below measures the total time.
  client.set_connection_timeout(limit, 0);
  client.set_read_timeout(limit, 0);
  client.set_write_timeout(limit, 0);
  if (!caFile_.empty()) client.set_ca_cert_path(caFile_.c_str());
  httplib::Headers headers;
  if (withToken) {
    std::lock_guard lock(mutex_);
    if (!token_.empty()) headers.emplace("Authorization", "Bearer " + token_);
  }

  // The whole answer must come within the time limit and the size limit; the receiver gives up
  // as soon as either is passed.
  const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
  bool tooLarge = false, tooSlow = false;
  std::string body;
  auto receive = [&](const char* data, size_t length) {
    // The assignment yields true, so the negation returns false, which makes httplib cancel the
    // download. Size is tested before appending: 1,048,000 bytes held plus 1,000 more exceeds
    // 1,048,576 and is refused, while exactly 1,048,576 passes.
    if (std::chrono::steady_clock::now() > deadline) return !(tooSlow = true);
    if (body.size() + length > kMaxConfigBytes) return !(tooLarge = true);
    body.append(data, length);
    return true;
  };
  httplib::Result result = method == "POST"
                               ? client.Post(path.c_str(), headers, std::string(), "application/json")
                               : client.Get(path.c_str(), headers, receive);
  if (method == "POST" && result) {
    if (result->body.size() > kMaxConfigBytes) tooLarge = true;
    else body = result->body;
  }
  if (!tooLarge && !tooSlow && std::chrono::steady_clock::now() > deadline) tooSlow = true;
  // The flags are tested before result, since a cancelled download also leaves result empty and
  // would be reported as no answer.
  if (tooLarge) {
    error = "the answer is larger than 1 MB";
    return false;
  }
  if (tooSlow || (!result && result.error() == httplib::Error::Read)) {
    error = "no whole answer within 5 s";
    return false;
  }
  if (!result) {
    error = "no answer (" + httplib::to_string(result.error()) + ")";
    return false;
  }
  reply.status = result->status;
  reply.body = std::move(body);
  return true;
}

}  // namespace pc::remoteconfig
