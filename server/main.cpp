// pestcontrol-config-server --config FILE --port N --secret-env NAME [--bind ADDR]
//                           [--tls-cert FILE --tls-key FILE] [--token-lifetime SECONDS]
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "server/ConfigServer.h"

namespace {
// A handler receives only the signal number, so it reaches the server through this pointer, which
// is null outside main's serving span.
pc::configserver::ConfigServer* running = nullptr;
void StopOnSignal(int) {
  if (running) running->Stop();
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"pestcontrol-config-server: serves the game's remote configuration"};
  pc::configserver::ServerOptions options;
  std::string config, secretEnv, cert, key;
  int lifetime = 3600;
  app.add_option("--config", config, "JSON object of keys to texts or flags")->required();
  // The range starts at 1, so the "any free port" value 0 of ServerOptions cannot be asked for
  // here.
  app.add_option("--port", options.port, "port to listen on")->required()->check(CLI::Range(1, 65535));
  // The command line carries the variable's name, which keeps the secret itself out of the process
  // arguments.
  app.add_option("--secret-env", secretEnv, "name of the environment variable holding the signing secret")->required();
  app.add_option("--bind", options.bind, "address to listen on (default 127.0.0.1)");
  app.add_option("--tls-cert", cert, "serve https with this certificate (PEM)");
  app.add_option("--tls-key", key, "and this private key (PEM)");
  app.add_option("--token-lifetime", lifetime, "seconds a token stays valid")->check(CLI::Range(1, 30 * 24 * 3600));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help arrives here as a ParseError too; exit prints the matching text and returns 0 for it,
    // non-zero for a real mistake.
    return app.exit(e);
  }
  const char* secret = std::getenv(secretEnv.c_str());
  // A variable that is set but empty counts as missing.
  if (!secret || !*secret) {
    std::cerr << "pestcontrol-config-server: the environment variable " << secretEnv
              << " holds no signing secret; refusing to start\n";
    return 2;
  }
  options.config = config;
  options.secret = secret;
  options.tlsCert = cert;
  options.tlsKey = key;
  options.tokenLifetime = std::chrono::seconds(lifetime);
  std::string error;
  auto server = pc::configserver::ConfigServer::Create(std::move(options), error);
  // Bind runs only when Create gave a server; whichever step fails, its reason is in error.
  if (!server || !server->Bind(error)) {
    std::cerr << "pestcontrol-config-server: " << error << "; refusing to start\n";
    return 2;
  }
  running = server.get();
  std::signal(SIGINT, StopOnSignal);
  std::signal(SIGTERM, StopOnSignal);
  server->Serve();
  // The server is destroyed when main returns, so the pointer is cleared first.
  running = nullptr;
  return 0;
}
