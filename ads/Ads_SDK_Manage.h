#pragma once
// Starts the ads service once per run, when the remote master switch is on and the device is
// online: it switches on the entity that carries AdsInitializer.
#include "platform/core/Reflection.h"

class Ads_SDK_Manage : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<Ads_SDK_Manage>& t);
  // The start has been asked for (not that the service has finished starting); never cleared.
  static inline bool isAdsInitialize = false;

  void ManageAds();

  pc::Ref<pc::Entity> intializeAdsSDK;

 protected:
  void OnStart() override { ManageAds(); }
};

// Starts the ads service when its entity is switched on, and logs the state of every adapter.
class AdsInitializer : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<AdsInitializer>&) {}

 protected:
  void OnStart() override;
};
