// HttpApi: the server time and the device's public address, looked up by trying a fixed list of
// probe addresses one after the other until one answers in a usable form. Overseas builds read
// the "Date" header of public web sites; other builds ask three server-info endpoints. Every
// lookup ends with exactly one callback.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "sdk/SdkRecords.h"

namespace Plover {

class HttpApi {
 public:
  struct ServerInfo {
    std::string clientIp;
    std::int64_t serverTimeMillis = 0;
    std::int64_t serverTimeSeconds = 0;
  };

  // The probe addresses (settings; tests point them at the loopback server).
  static std::string MINI_GAME_SERVER_TIME_URL;
  static std::string APP_SERVER_TIME_URL;
  static std::string OLD_SERVER_TIME_URL;
  static std::vector<std::string> SEA_TIME_URLS;

  static bool hasCacheIp;
  static std::string ip;

  static void GetServerInfo(Callback<const ServerInfo&> success, Callback<const std::string&> fail);
  // Whole seconds since the Unix epoch.
  static void GetNTP(Callback<std::int64_t> success, Callback<const std::string&> fail);
  static void GetIp(Callback<const std::string&> success, Callback<const std::string&> fail);

  // Seconds since the Unix epoch of an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT").
  static std::optional<std::int64_t> ParseHttpDate(const std::string& text);
  // Forgets the learnt address and restores the default probe addresses.
  static void Reset();

 private:
  static void TryGetServerInfo(bool isSea, Callback<const ServerInfo&> success,
                               Callback<const std::string&> fail, std::deque<std::string> queue,
                               std::string error);
  static void LearnIp(const std::string& address);
};

}  // namespace Plover
