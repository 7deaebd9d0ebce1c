/*
 * Wraps the blocking client calls in RemoteCall objects that a sequence awaits, and keeps the last
 * fetched values for typed reads. Call pairs each piece of work with the client in use at that
 * moment and logs a failure. A fetch fills a local set of values and posts it through the world's
 * queue to Apply, which replaces the stored set and then runs the handlers. Choose the source
 * before creating calls, since switching it makes a new client that does not take over the old
 * one's token.
 */
#include "platform/remoteconfig/RemoteConfigService.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/DeviceServices.h"

namespace pc {

// The service holds the owning pointer and fetch jobs a weak one, so values posted after the
// service is gone are dropped.
struct RemoteConfigService::Shared {
  RemoteConfigService* service;
};

std::function<void()> RemoteCall::Job() {
  return [self = shared_from_this()] { self->succeeded_.store(self->work_()); };
}

// Starts with a file client on an empty path, so Source and IsSignedIn have a client to ask before
// a source is chosen.
RemoteConfigService::RemoteConfigService(World& world)
    : world_(world),
      queue_(world.Queue()),
      client_(remoteconfig::RemoteConfigClient::ForFile({})),
      shared_(std::make_shared<Shared>(Shared{this})) {}

void RemoteConfigService::UseServer(std::string url, std::string caFile) {
  client_ = remoteconfig::RemoteConfigClient::ForServer(std::move(url), std::move(caFile));
}

void RemoteConfigService::UseFile(std::filesystem::path file) {
  client_ = remoteconfig::RemoteConfigClient::ForFile(std::move(file));
}

const std::string& RemoteConfigService::Source() const { return client_->Source(); }

bool RemoteConfigService::CheckConnectivity() const {
  const auto* device = world_.GetSystem<DeviceServices>();
  return device && device->InternetReachable();
}

bool RemoteConfigService::IsSignedIn() const { return client_->SignedIn(); }

std::shared_ptr<RemoteCall> RemoteConfigService::Initialize() {
  return Call("initialisation", [](remoteconfig::RemoteConfigClient& c, std::string& e) { return c.Initialize(e); });
}

std::shared_ptr<RemoteCall> RemoteConfigService::SignInAnonymously() {
  return Call("sign-in", [](remoteconfig::RemoteConfigClient& c, std::string& e) { return c.SignInAnonymously(e); });
}

std::shared_ptr<RemoteCall> RemoteConfigService::Fetch() {
  // The job captures these two instead of `this`, because it may still be running when the service
  // is destroyed.
  std::weak_ptr<Shared> shared = shared_;
  auto queue = queue_;
  return Call("fetch", [shared, queue](remoteconfig::RemoteConfigClient& c, std::string& e) {
    remoteconfig::ConfigValues values;
    // Leaving before the post means a failed fetch keeps the old values and raises no event.
    if (!c.Fetch(values, e)) return false;
    // Posted before the job ends, so the values and the event come before the sequence resumes.
    queue->Post([shared, values = std::move(values), source = c.Source()]() mutable {
      if (auto s = shared.lock()) s->service->Apply(std::move(values), source);
    });
    return true;
  });
}

std::shared_ptr<RemoteCall> RemoteConfigService::Call(
    const char* what, std::function<bool(remoteconfig::RemoteConfigClient&, std::string&)> work) {
  // The job shares ownership of this client, so UseServer or UseFile can replace client_ while a
  // call is under way.
  auto client = client_;
  // Whether the call finishes at once is settled here; a later FinishCallsAtOnce does not change
  // calls already made.
  return std::make_shared<RemoteCall>(
      [what, client, work = std::move(work)] {
        std::string error;
        if (work(*client, error)) return true;
        log::Warning("Remote configuration {} from {} failed: {}", what, client->Source(), error);
        return false;
      },
      callsAtOnce_ || !client->UsesServer());
}

void RemoteConfigService::Apply(remoteconfig::ConfigValues values, const std::string& source) {
  // Replaces the whole set, so a key missing from the new answer goes back to its fallback. It
  // comes before the handlers so that they read the new values.
  values_ = std::move(values);
  const ConfigResponse response{source};
  // A handler may subscribe another: walk by index over what was there when the event came.
  const size_t count = fetchCompleted_.size();
  for (size_t i = 0; i < count; ++i) fetchCompleted_[i](response);
}

std::string RemoteConfigService::GetString(std::string_view key, const std::string& fallback) const {
  // Recorded before the lookup, so keys that end in the fallback are listed too.
  reads_.emplace_back(key);
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
  return std::get<bool>(it->second) ? "true" : "false";
}

bool RemoteConfigService::GetBool(std::string_view key, bool fallback) const {
  reads_.emplace_back(key);
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const auto* flag = std::get_if<bool>(&it->second)) return *flag;
  // Text counts as a flag on an exact match: "true" gives true, while "True" or "1" gives the
  // fallback.
  const auto& text = std::get<std::string>(it->second);
  if (text == "true") return true;
  if (text == "false") return false;
  return fallback;
}

}  // namespace pc
