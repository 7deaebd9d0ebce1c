#pragma once
// The game's remote-configuration service: connectivity check, initialisation, anonymous
// sign-in, fetch with user and app attributes, the fetch-completed event and typed reads of the
// current app configuration. One per world: `world.GetSystem<pc::RemoteConfigService>()`.
//
// The slow operations return a RemoteCall that a timed sequence awaits:
//   auto call = service.Initialize();
//   co_await pc::AwaitRemote(call);
//   if (!call->Succeeded()) co_return;
// A call to a server runs off the game thread and the sequence resumes on the game thread in a
// later frame; a call on the embedded default file finishes at once, so a run without a server
// has its values from its first frame, the same every run (and so does a headless run with a
// server, see FinishCallsAtOnce). A completed fetch stores its values
// and raises the fetch-completed event on the game thread (through the world's hand-over queue)
// before the awaiting sequence resumes. A failed call is logged once here and changes nothing.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Sequence.h"
#include "platform/core/System.h"
#include "platform/remoteconfig/ConfigValues.h"
#include "platform/remoteconfig/RemoteConfigClient.h"

namespace pc {

class World;

// One asynchronous operation. Its job may run once, off the game thread.
class RemoteCall : public std::enable_shared_from_this<RemoteCall> {
 public:
  RemoteCall(std::function<bool()> work, bool atOnce) : work_(std::move(work)), atOnce_(atOnce) {}
  bool FinishesAtOnce() const { return atOnce_; }
  // The job keeps the call alive, so a sequence that ends meanwhile leaves nothing dangling.
  std::function<void()> Job();
  bool Succeeded() const { return succeeded_.load(); }  // read after the awaiting sequence resumed

 private:
  std::function<bool()> work_;
  bool atOnce_;
  std::atomic<bool> succeeded_{false};
};

// co_await AwaitRemote(call): runs the call, off the game thread unless it finishes at once.
struct AwaitRemote {
  explicit AwaitRemote(std::shared_ptr<RemoteCall> c) : call(std::move(c)) {}
  std::shared_ptr<RemoteCall> call;
  bool await_ready() const {
    if (!call->FinishesAtOnce()) return false;
    call->Job()();
    return true;
  }
  void await_suspend(Sequence::Handle h) { RunJob(call->Job()).await_suspend(h); }
  void await_resume() const noexcept {}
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
  // Server calls finish at once too, holding the game thread up to their time limit: for runs
  // in fixed steps (headless), where a scene may be over before any answer could arrive.
  void FinishCallsAtOnce(bool atOnce) { callsAtOnce_ = atOnce; }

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
  // The keys read since the last call, in the order read (tests).
  std::vector<std::string> TakeReads() { return std::exchange(reads_, {}); }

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
  mutable std::vector<std::string> reads_;
  bool callsAtOnce_ = false;
};

}  // namespace pc
