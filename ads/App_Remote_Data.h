#pragma once
// The remote ad switches and ad-unit ids for the whole run of the program. Only the remote
// configuration's fetch-completed handler (RemoteAdsManager) writes them. An id is absent until a
// fetch has completed, and the empty text when the key was missing remotely; the ad components
// test only whether an id is present. This build reads only the Android set.
#include <optional>
#include <string>

struct App_Remote_Data {
  App_Remote_Data() = delete;

  static inline bool adsFunctionaltyAndroid = false;
  static inline bool adsFunctionaltyIOS = false;
  static inline bool AndroidBannerControl = false;
  static inline bool AndroidInterstitialControl = false;
  static inline std::optional<std::string> Android_Ads_App_ID;
  static inline std::optional<std::string> Android_Ads_Banner_ID;
  static inline std::optional<std::string> Android_Ads_Interstitial_ID;
  static inline std::optional<std::string> Android_Ads_Rewarded_Interstitial_ID;
  static inline std::optional<std::string> Android_Ads_Rewarded_ID;
  static inline std::optional<std::string> Android_Ads_Native_ID;
  static inline std::optional<std::string> Android_Ads_AppOpen_ID;
  static inline bool IOSBannerControl = false;
  static inline std::optional<std::string> IOS_Ads_App_ID;
  static inline std::optional<std::string> IOS_Ads_Banner_ID;
  static inline std::optional<std::string> IOS_Ads_Interstitial_ID;
  static inline std::optional<std::string> IOS_Ads_Rewarded_Interstitial_ID;
  static inline std::optional<std::string> IOS_Ads_Rewarded_ID;
  static inline std::optional<std::string> IOS_Ads_Native_ID;
  static inline std::optional<std::string> IOS_Ads_AppOpen_ID;
};
