#pragma once
// At start-up: initialises the remote configuration, signs in anonymously when needed, and
// fetches; its fetch-completed handler copies the switches and ad-unit ids into App_Remote_Data.
#include "platform/core/Reflection.h"

namespace pc {
class RemoteConfigService;
}

class RemoteAdsManager : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<RemoteAdsManager>&) {}

  // Passed empty to every fetch.
  struct userAttributes {};
  struct appAttributes {};

  // The fetch-completed handler: reads the service's current app configuration.
  static void SetAdsFunctionalty(const pc::RemoteConfigService& config);

 protected:
  void OnCreate() override;

 private:
  pc::Sequence StartUp();
};
