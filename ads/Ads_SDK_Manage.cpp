/*
 * Starts the ads service in two stages: ManageAds switches on the entity in intializeAdsSDK, and
 * AdsInitializer asks the service to initialize from its own OnStart. The flag goes up between the
 * two, before any adapter has reported.
 */
#include "ads/Ads_SDK_Manage.h"

#include "ads/AdSteps.h"
#include "ads/App_Remote_Data.h"
#include "platform/ads/AdsService.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

void Ads_SDK_Manage::Describe(pc::TypeBuilder<Ads_SDK_Manage>& t) {
  t.Field("intializeAdsSDK", &Ads_SDK_Manage::intializeAdsSDK).Op("ManageAds", &Ads_SDK_Manage::ManageAds);
}

void Ads_SDK_Manage::ManageAds() {
  // The flag is static, so a second instance in a later scene stops here too.
  if (!App_Remote_Data::adsFunctionaltyAndroid || !ads::NetworkAccess(GetWorld()) || isAdsInitialize) return;
  pc::Entity* sdk = intializeAdsSDK.Get();
  if (!sdk) return;  // nothing to start: the flag stays down
  sdk->SetActive(true);
  isAdsInitialize = true;
}

void AdsInitializer::OnStart() {
  auto* service = GetWorld().GetSystem<pc::ads::AdsService>();
  if (!service) return;
  service->Initialize([](const pc::ads::InitializationStatus& status) {
    for (const auto& [name, adapter] : status.adapters) {
      if (adapter.initializationState == 0) pc::log::Info("Adapter: {} not ready.", name);
      else if (adapter.initializationState == 1) pc::log::Info("Adapter: {} is initialized.", name);
    }
  });
}
