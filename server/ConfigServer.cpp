/*
 * Serves the values of one config file over HTTP or HTTPS to clients that present a token it
 * issued. Create checks the options, loads the file and sets up the routes; Bind must then succeed
 * before Serve or ServeInBackground handles requests, and Stop ends either. An accepted /config
 * request goes through CurrentConfig, which reloads the file when it has changed on disk, so an
 * edit needs no restart.
 */
#include "server/ConfigServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/remoteconfig/ConfigValues.h"

namespace pc::configserver {

// signer_ reads options_, since the parameter is already moved from; options_ must therefore be
// declared before signer_ in the class.
ConfigServer::ConfigServer(ServerOptions options)
    : options_(std::move(options)), signer_(options_.secret, options_.tokenLifetime, options_.clock) {}

ConfigServer::~ConfigServer() { Stop(); }

std::unique_ptr<ConfigServer> ConfigServer::Create(ServerOptions options, std::string& error) {
  if (options.secret.empty()) {
    error = "no signing secret: set the environment variable named by --secret-env";
    return nullptr;
  }
  if (options.tlsCert.empty() != options.tlsKey.empty()) {
    error = "--tls-cert and --tls-key go together";
    return nullptr;
  }
  std::unique_ptr<ConfigServer> server(new ConfigServer(std::move(options)));
  if (!server->Load(error)) return nullptr;
  const ServerOptions& o = server->options_;
  if (!o.tlsCert.empty()) {
    auto tls = std::make_unique<httplib::SSLServer>(o.tlsCert.c_str(), o.tlsKey.c_str());
    if (!tls->is_valid()) {
      error = "the TLS certificate or key does not load: " + o.tlsCert.string() + ", " + o.tlsKey.string();
      return nullptr;
    }
    server->http_ = std::move(tls);
  } else {
    server->http_ = std::make_unique<httplib::Server>();
  }
  server->Routes();
  return server;
}

// Members change only after the parse succeeds, so a failed reload leaves the served text alone.
// The file's time and size are read before its content: after a write in between they are out of
// date, and the next request reloads.
bool ConfigServer::Load(std::string& error) {
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(options_.config, ec);
  const auto size = ec ? 0 : std::filesystem::file_size(options_.config, ec);
  std::ifstream in(options_.config, std::ios::binary);
  if (ec || !in) {
    error = "cannot read the config file " + options_.config.string();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  remoteconfig::ConfigValues values;
  std::string problem;
  if (!remoteconfig::ParseConfigValues(text.str(), values, problem)) {
    error = "the config file " + options_.config.string() + " is malformed: " + problem;
    return false;
  }
  // Served in a normal form, so every copy answers the same text for the same values.
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [key, value] : values)
    std::visit([&, &k = key](const auto& v) { j[k] = v; }, value);
  configText_ = j.dump();
  loadedTime_ = time;
  loadedSize_ = size;
  return true;
}

std::string ConfigServer::CurrentConfig() {
  // Requests run on several threads, and Load writes the members guarded here without locking
  // itself. The returned copy is made before the lock is released.
  std::lock_guard lock(mutex_);
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(options_.config, ec);
  const auto size = ec ? loadedSize_ : std::filesystem::file_size(options_.config, ec);
  if (!ec && (time != loadedTime_ || size != loadedSize_)) {
    std::string error;
    if (Load(error)) {
      Log("reloaded " + options_.config.string());
    } else {
      loadedTime_ = time;  // reported once per change
      loadedSize_ = size;
      Log(error + "; still serving the previous version");
    }
  }
  return configText_;
}

void ConfigServer::Routes() {
  http_->Get("/health", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  http_->Post("/token", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(nlohmann::json{{"token", signer_.Issue()}}.dump(), "application/json");
  });
  http_->Get("/config", [this](const httplib::Request& req, httplib::Response& res) {
    constexpr std::string_view kBearer = "Bearer ";
    const std::string header = req.get_header_value("Authorization");
    // The strict size comparison demands at least one character after the prefix, so a bare
    // "Bearer " gets 401 without reaching the signer.
    const bool bearer = header.size() > kBearer.size() && header.compare(0, kBearer.size(), kBearer) == 0;
    if (!bearer || !signer_.Accepts(header.substr(kBearer.size()))) {
      res.status = 401;
      res.set_header("WWW-Authenticate", "Bearer");
      res.set_content(R"({"error": "a valid token is required: POST /token first"})", "application/json");
      return;
    }
    res.set_content(CurrentConfig(), "application/json");
  });
}

bool ConfigServer::Bind(std::string& error) {
  // Port 0 lets the system choose a free port; port_ then holds the chosen one, or a negative
  // number on failure, as in the other branch.
  if (options_.port == 0) {
    port_ = http_->bind_to_any_port(options_.bind.c_str());
  } else {
    port_ = http_->bind_to_port(options_.bind.c_str(), options_.port) ? options_.port : -1;
  }
  if (port_ <= 0) {
    error = "cannot listen on " + options_.bind + ":" + std::to_string(options_.port);
    return false;
  }
  Log(std::string("listening on ") + (options_.tlsCert.empty() ? "http://" : "https://") + options_.bind + ":" +
      std::to_string(port_) + ", serving " + options_.config.string());
  return true;
}

void ConfigServer::Serve() { http_->listen_after_bind(); }

// Needs Bind first. The wait is bounded: 500 steps of 2 ms, about a second, after which this
// returns even if the server is not running yet.
void ConfigServer::ServeInBackground() {
  thread_ = std::thread([this] { Serve(); });
  // Requests may come as soon as this returns.
  for (int i = 0; i < 500 && !http_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// stop comes before join, because the thread ends only when listen_after_bind returns. A second
// call, as from the destructor after an explicit Stop, finds nothing left to join. http_ is still
// null when Create gave up early.
void ConfigServer::Stop() {
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
}

void ConfigServer::Log(const std::string& line) const {
  if (options_.log) options_.log(line);
  else std::cerr << "pestcontrol-config-server: " << line << std::endl;
}

}  // namespace pc::configserver
