#pragma once
// Speaks to the configuration server (pestcontrol-config-server) over HTTP or HTTPS, or reads
// the embedded default file when no server is set. Every call blocks: run it off the game thread.
// Answers over 1 MB, slower than 5 s, malformed or failing are refused with a one-line error.
// The sign-in token is kept here and never appears in an error text.
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/remoteconfig/ConfigValues.h"

namespace pc::remoteconfig {

class RemoteConfigClient {
 public:
  static constexpr std::chrono::seconds kAnswerTimeout{5};

  // `url` is "http://host[:port]" or "https://host[:port]"; `caFile` (optional) the certificates
  // an https server is checked against, instead of the system's.
  static std::shared_ptr<RemoteConfigClient> ForServer(std::string url, std::string caFile = "");
  static std::shared_ptr<RemoteConfigClient> ForFile(std::filesystem::path file);

  // Where the values come from, for log lines: the address or the file.
  const std::string& Source() const { return source_; }
  bool UsesServer() const { return !url_.empty(); }

  // The server answers its health check (a file: it can be read).
  bool Initialize(std::string& error);
  // Gets a token from the server (a file needs none and always succeeds).
  bool SignInAnonymously(std::string& error);
  bool SignedIn() const;
  // The current values; `out` is untouched on failure.
  bool Fetch(ConfigValues& out, std::string& error);

 private:
  RemoteConfigClient() = default;
  struct Reply {
    int status = 0;
    std::string body;
  };
  // One request against the server, with the size and time limits.
  bool Request(const std::string& method, const std::string& path, bool withToken, Reply& reply, std::string& error);

  std::string url_;
  std::string caFile_;
  std::filesystem::path file_;
  std::string source_;
  mutable std::mutex mutex_;
  std::string token_;  // guarded by mutex_
};

}  // namespace pc::remoteconfig
