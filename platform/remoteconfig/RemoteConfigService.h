#pragma once
// The game's remote-configuration service: connectivity check, initialisation, anonymous
// sign-in, fetch with user and app attributes, the fetch-completed event and typed reads of the
// current app configuration. One per world: `world.GetSystem<pc::RemoteConfigService>()`.
//
// The slow operations return a RemoteCall whose job a timed sequence awaits off the game thread:
//   auto call = service.Initialize();
//   co_await pc::RunJob(call->Job());
//   if (!call->Succeeded()) co_return;
// A completed fetch stores its values and raises the fetch-completed event on the game thread
// (through the world's hand-over queue) before the awaiting sequence resumes. A failed call is
// logged once here and changes nothing.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/System.h"
#include "platform/remoteconfig/ConfigValues.h"
#include "platform/remoteconfig/RemoteConfigClient.h"

namespace pc {

class World;

// One asynchronous operation. Its job may run once, off the game thread.
class RemoteCall : public std::enable_shared_from_this<RemoteCall> {
 public:
  explicit RemoteCall(std::function<bool()> work) : work_(std::move(work)) {}
  // The job keeps the call alive, so a sequence that ends meanwhile leaves nothing dangling.
  std::function<void()> Job();
  bool Succeeded() const { return succeeded_.load(); }  // read after the awaiting sequence resumed

 private:
  std::function<bool()> work_;
  std::atomic<bool> succeeded_{false};
};

// What the fetch-completed event carries.
struct ConfigResponse {
  std::string source;
};

class RemoteConfigService final : public System {
 public:
  using FetchCompleted = std::function<void(const ConfigResponse&)>;

  explicit RemoteConfigService(World& world);

  // Where values come from: a configuration server, or the embedded default file.
  void UseServer(std::string url, std::string caFile = "");
  void UseFile(std::filesystem::path file);
  const std::string& Source() const;

  // True when the device reports the internet as reachable; answers at once.
  bool CheckConnectivity() const;
  std::shared_ptr<RemoteCall> Initialize();
  bool IsSignedIn() const;
  std::shared_ptr<RemoteCall> SignInAnonymously();
  // Handlers are kept for the whole life of the service.
  void SubscribeFetchCompleted(FetchCompleted handler) { fetchCompleted_.push_back(std::move(handler)); }
  // The attribute records are passed on as they are; this service has no use for them.
  template <class UserAttributes, class AppAttributes>
  std::shared_ptr<RemoteCall> FetchConfigs(const UserAttributes&, const AppAttributes&) {
    return Fetch();
  }

  // Reads of the current app configuration; a missing key gives the default.
  std::string GetString(std::string_view key, const std::string& fallback) const;
  bool GetBool(std::string_view key, bool fallback) const;
  const remoteconfig::ConfigValues& Values() const { return values_; }

 private:
  struct Shared;  // what jobs post back to, alive as long as the service
  std::shared_ptr<RemoteCall> Fetch();
  std::shared_ptr<RemoteCall> Call(const char* what, std::function<bool(remoteconfig::RemoteConfigClient&, std::string&)> work);
  void Apply(remoteconfig::ConfigValues values, const std::string& source);

  World& world_;
  std::shared_ptr<MainThreadQueue> queue_;
  std::shared_ptr<remoteconfig::RemoteConfigClient> client_;
  std::shared_ptr<Shared> shared_;
  remoteconfig::ConfigValues values_;
  std::vector<FetchCompleted> fetchCompleted_;
};

}  // namespace pc
