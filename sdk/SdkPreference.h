// SdkPreference: mock answers for running the SDK layer inside an editor (ad availability, pay
// and product outcomes with their delays, sample products, cross-promotion entries and
// subscriptions, device data, region flags, gift answers, the local cloud-archive save period,
// user ids, network type, sharing and ranking samples). The game build has no shared instance and
// nothing in the game reads it.
#pragma once

#include <string>
#include <vector>

#include "sdk/SdkRecords.h"

namespace Plover {

struct SdkPreference {
  // Ads.
  bool HasVideo = true;
  bool HasInters = true;
  bool HasRewardInters = true;
  bool HasNative = true;
  bool HasBigNative = true;
  bool VideoRewarded = true;
  // Purchases and products.
  bool PaySuccess = true;
  float PayDelay = 1.0f;
  bool ProductInfoSuccess = true;
  float ProductInfoDelay = 0.5f;
  std::vector<ProductInfo> Products;
  std::vector<SubscribeState> Subscribes;
  std::vector<CrossInfo> CrossList;
  // Device and region.
  DeviceInfo Device;
  bool IsEURegion = false;
  bool IsSeaApp = false;
  std::string NetWorkCountryIso = "unknown";
  NetworkType Network = NetworkType::WIFI;
  // Gifts.
  bool GiftSuccess = true;
  int GiftCount = 1;
  std::string GiftProductName;
  // The local cloud archive's save period in seconds.
  float CloudArchiveSavePeriod = 30.0f;
  // Accounts.
  std::string SdkUserId;
  std::string SdkUID;
  // Sharing and rankings.
  bool ShareSuccess = true;
  std::vector<ShareTaskDetailInfo> ShareTaskDetails;
  std::vector<RankResponseInfo> RankSamples;

  // "test_dev_" + the device's unique identifier + "_" + the UTC time as yyyyMMddHHmmss.
  static std::string MakeTestUserName();
  // The shared instance: none in the game build.
  static SdkPreference* Instance() { return nullptr; }
};

}  // namespace Plover
