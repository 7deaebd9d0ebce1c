/*
 * Writes the given text to a config file in its own folder, then creates, binds and starts a
 * configuration server on it in the constructor, so that a test can send requests to Url() at
 * once, rewrite the file through Dir() and read what was logged.
 */
#pragma once
// A configuration server on loopback, serving a config file in a fresh folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/ConfigServer.h"
#include "tests/support/Process.h"

namespace pc::test {

class RunningConfigServer {
 public:
  explicit RunningConfigServer(const std::string& configText, std::string secret = "test-secret-one",
                               configserver::TokenSigner::Clock clock = nullptr) {
    file_ = dir_.Write("config.json", configText);
    configserver::ServerOptions options;
    options.config = file_;
    options.secret = std::move(secret);
    options.clock = std::move(clock);
    options.log = [this](const std::string& line) { lines_.push_back(line); };
    std::string error;
    server_ = configserver::ConfigServer::Create(std::move(options), error);
    EXPECT_TRUE(server_) << error;
    if (!server_) return;
    EXPECT_TRUE(server_->Bind(error)) << error;
    server_->ServeInBackground();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(server_->Port()); }
  const std::string& File() const { return file_; }
  const TempDir& Dir() const { return dir_; }
  const std::vector<std::string>& LogLines() const { return lines_; }

 private:
  TempDir dir_;
  std::string file_;
  std::vector<std::string> lines_;
  // Declared last so that it is destroyed first: the log callback writes to lines_ through this,
  // and the served file lives in dir_.
  std::unique_ptr<configserver::ConfigServer> server_;
};

}  // namespace pc::test
