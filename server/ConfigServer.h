#pragma once
// The configuration server the game's remote configuration speaks to:
//   POST /token   anonymous sign-in, answers {"token": "..."}
//   GET  /config  with "Authorization: Bearer TOKEN": the JSON object of the config file; 401 without
//   GET  /health  200
// It keeps no session state (tokens are signed, see TokenSigner), reloads the config file when it
// changes (a malformed new version is reported and the last good one kept), and binds 127.0.0.1
// unless told otherwise. Neither the secret nor any token is ever written out.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/TokenSigner.h"

namespace httplib {
class Server;
}

namespace pc::configserver {

struct ServerOptions {
  std::filesystem::path config;
  std::string bind = "127.0.0.1";
  int port = 0;  // 0: any free port (tests)
  std::string secret;
  std::filesystem::path tlsCert, tlsKey;  // both or neither
  std::chrono::seconds tokenLifetime{3600};
  TokenSigner::Clock clock;  // nullptr: the system clock
  std::function<void(const std::string&)> log;  // one line per event; nullptr: standard error
};

class ConfigServer {
 public:
  // Reads the config file and checks the options; nullptr with a clear `error` when the secret is
  // missing, the file is missing or malformed, or the TLS files do not load.
  static std::unique_ptr<ConfigServer> Create(ServerOptions options, std::string& error);
  ~ConfigServer();

  // Binds the address; false with `error` when it cannot.
  bool Bind(std::string& error);
  int Port() const { return port_; }
  // Serves until Stop (blocking), or on a thread of its own.
  void Serve();
  void ServeInBackground();
  void Stop();

 private:
  explicit ConfigServer(ServerOptions options);
  void Routes();
  // The current file text, reloaded first when the file changed on disk.
  std::string CurrentConfig();
  bool Load(std::string& error);
  void Log(const std::string& line) const;

  ServerOptions options_;
  TokenSigner signer_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::string configText_;
  std::filesystem::file_time_type loadedTime_{};
  std::uintmax_t loadedSize_ = 0;
};

}  // namespace pc::configserver
