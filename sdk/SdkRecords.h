// The plain data of the platform layer: the analytics bag KVItems with its loose values, the
// records and enumerations that adapter operations take and return, and value conversions.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/system/DateTime.h"

namespace Plover {

using Action = std::function<void()>;
template <class... T>
using Callback = std::function<void(T...)>;

// A loose value: none, flag, numbers of several widths, text.
using SdkValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::uint16_t,
                              std::uint32_t, float, double, std::string>;

// Text form of a value: flags "True"/"False", numbers in their shortest decimal form, none "".
std::string ValueText(const SdkValue& value);
bool IsNumber(const SdkValue& value);

// The analytics bag: keys in insertion order, each once.
class KVItems {
 public:
  using Entry = std::pair<std::string, SdkValue>;
  // Adds an entry; throws std::invalid_argument for an empty or repeated key.
  void Add(std::string key, SdkValue value);
  // Adds or replaces.
  void Set(const std::string& key, SdkValue value);
  const SdkValue* Find(const std::string& key) const;
  bool Contains(const std::string& key) const { return Find(key) != nullptr; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

// {key: value} with values in their natural JSON form (flags true/false, none null).
std::string KVItemsJson(const KVItems& items);
// The JSON text of a value or a bag (the layer's JSON writer).
std::string ToXJson(const SdkValue& value);
std::string ToXJson(const KVItems& items);
// A new map in the bag's order: numbers unchanged, flags "true"/"false", none 1, others text.
std::vector<std::pair<std::string, SdkValue>> ToTrackDictionaryData(const KVItems& items);

// Conversions of a loose value: the value itself when it holds the type, else its text parsed;
// throw std::invalid_argument on unparsable text or none. ToXBool accepts only a flag.
std::int64_t ToXLong(const SdkValue& value);
std::int32_t ToXInt(const SdkValue& value);
float ToXFloat(const SdkValue& value);
double ToXDouble(const SdkValue& value);
bool ToXBool(const SdkValue& value);

enum class BannerType { Bottom = 0, Top = 1 };
enum class NetworkType { WIFI = 0, _5G = 1, _4G = 2, _3G = 3, _2G = 4, NO = 5, UnKnown = 6 };
enum class EventLevel {
  Level_0 = 0,
  Level_1,
  Level_2,
  Level_3,
  Level_4,
  Level_5,
  Level_6,
  Level_7,
  Level_8,
  Level_9,
  Level_10
};
enum class DeviceType { UnKnown = 0, Window = 1, Android = 2, Ios = 3, Mac = 4, Devtools = 5 };
enum class CallBackCode { IntersOnClose = 0 };
enum class SpecialEventName { ShareAction = 1, TutorialFinish = 2, GameReady = 3, ClickVideo = 4 };
enum class PatchAdType { Center = 0, Bottom = 1, Custom = 2 };
enum class CrossActionType { Show = 0, Click = 1 };
enum class ProductInfoType { InApp = 1, Subscribe = 2 };
enum class GooglePlayGameCode {
  LoginNot = 2000,
  LoginPass = 2001,
  OpenFailed = 1001,
  ReadFailed = 1002,
  NotFind = 1003,
  SaveEmpty = 1004,
  SaveError = 1005,
  LoadCompleted = 8000,
  SaveCompleted = 8001
};
// Distributor codes reported by adapters; only these are tested by the program.
enum class ChannelName { Unknown = -1, HuaWei_Sea = 1182 };

const char* BannerTypeName(BannerType type);
const char* NetworkTypeName(NetworkType type);
std::string EventLevelName(EventLevel level);
const char* SpecialEventNameText(SpecialEventName name);

struct SpecialEventPropKey {
  static constexpr const char* COST_TIME_MS = "CostTimeMs";
};

struct DeviceInfo {
  std::string GAID;
  std::string gaid;
  double availRuntimeMemory = 0;
  std::string systemRuntimeMemory;
  std::string gameVersion;
  int gameCode = 0;
  std::string gamePackage;
  std::string gameSHA1;
  std::string country;
};

struct CrossInfo {
  std::string type, name, package, pic, desc;
  int weight = 0;
  bool isInstall = false;
};

struct ProductInfo {
  std::string id, name, desc, price, originalPrice;
  std::vector<std::string> offerTags;
  std::string priceCurrencyCode;
  int type = 0;
};

struct ProductInfoArray {
  std::vector<ProductInfo> Products;
};

struct LoginGooglePlayGameResult {
  GooglePlayGameCode code = GooglePlayGameCode::LoginNot;
  std::string playerId, playerName, failMsg;
};
struct LoadSnapshotResult {
  GooglePlayGameCode code = GooglePlayGameCode::LoginNot;
  std::string failMsg, data;
};
struct SaveSnapshotResult {
  GooglePlayGameCode code = GooglePlayGameCode::LoginNot;
  std::string failMsg;
};

struct SubscribeState {
  std::string productId;
  std::int64_t expireTime = 0;  // milliseconds since the Unix epoch
  bool expireVaild = false;
  // Seconds since the Unix epoch of expireTime (the engine's date-time helpers take it from here).
  std::int64_t GetExpireUnixSeconds() const { return expireTime / 1000; }
  // expireTime as local date and time.
  System::DateTime GetExpireDateTime() const {
    return System::DateTime::FromUnixTimeMilliseconds(expireTime).ToLocalTime();
  }
};

struct GameClubDataByType {
  std::int64_t dataType = 0;
  std::int64_t value = 0;
};

// Rankings.
struct RankingInfo {
  std::string rankId, rankCategory, groupId;
  int maxRank = 0;
};
struct RankData {
  std::string rankId, rankCategory, groupId;
  int maxRank = 0;
};
struct RankResponseInfo {
  std::string userId, score, rankId, extra;
};
struct UpScore {
  std::string rankId, rankCategory, groupId;
  int score = 0;
  std::string extra;
};
struct ImRankData {
  int dataType = 0;
  std::string value;
  int priority = 0;
  std::string zoneId, extra;
};
struct ImRankListInfo {
  std::string rankType;
  int dataType = 0;
  std::string relationType, suffix, rankTitle, zoneId;
};

struct ShareTaskDetailInfo {
  std::string uid, ext;
};

struct SubsidyInfoResult {
  struct SubsidyLevelItem {
    int buyQuantity = 0;
    int money = 0;
    int subsidyMoney = 0;
    int subsidyAfterMoney = 0;
  };
  bool hasSubsidy = false;
  std::vector<SubsidyLevelItem> subsidyItems;
};

using RequestProductInfoResult = std::function<void(bool, const std::vector<ProductInfo>&)>;
using RequestSubscribeStatesResult = std::function<void(bool, const std::vector<SubscribeState>&)>;

}  // namespace Plover
