/*
 * Walks a queue of probe addresses one request at a time, taking the first usable answer as the
 * server time and, outside overseas builds, the client's address. GetServerInfo fills the queue
 * and TryGetServerInfo calls itself with the shortened queue after each failure, so probes never
 * overlap within a lookup. GetNTP and GetIp are thin wrappers that pick one field from the result.
 * An address learnt by any lookup stays in the static cache and spares later GetIp calls a request
 * until Reset.
 */
#include "sdk/HttpApi.h"

#include <cmath>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "sdk/AppConfig.h"
#include "sdk/PloverSdk.h"
#include "sdk/XJson.h"

namespace Plover {

namespace {
const char* kDefaultMini = "https://game.quarn.example/api/game_content/server_info";
const char* kDefaultApp = "https://app.quarn.example/inner/user/server_info";
const char* kDefaultOld = "https://time.quarn.example/info";
std::vector<std::string> DefaultSea() {
  return {"https://www.example.com", "https://www.example.org", "https://www.example.net",
          "https://www.iana.org"};
}

// Missing or null "data" gives nullopt, while an answer of the wrong shape throws; the caller
// turns both into a reason and tries the next probe. Absent fields fall back to "" or 0, but a
// field of the wrong type throws.
std::optional<HttpApi::ServerInfo> ReadServerInfo(const XJson::Json& json) {
  if (!json.is_object()) throw std::runtime_error("answer is no JSON object");
  auto data = json.find("data");
  if (data == json.end() || data->is_null()) return std::nullopt;
  if (!data->is_object()) throw std::runtime_error("data is no JSON object");
  HttpApi::ServerInfo info;
  info.clientIp = data->value("clientIp", std::string());
  info.serverTimeMillis = data->value("serverTimeMillis", std::int64_t{0});
  info.serverTimeSeconds = data->value("serverTimeSeconds", std::int64_t{0});
  return info;
}

// Header names are compared without regard to case, so "date" matches "Date". The first match wins
// and a missing header gives "". The unsigned char casts matter because tolower is undefined for
// negative char values.
std::string HeaderValue(const HttpHeader& header, const std::string& name) {
  for (const auto& [key, value] : header) {
    if (key.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(key[i])) ==
             std::tolower(static_cast<unsigned char>(name[i]));
    if (same) return value;
  }
  return {};
}
}  // namespace

std::string HttpApi::MINI_GAME_SERVER_TIME_URL = kDefaultMini;
std::string HttpApi::APP_SERVER_TIME_URL = kDefaultApp;
std::string HttpApi::OLD_SERVER_TIME_URL = kDefaultOld;
std::vector<std::string> HttpApi::SEA_TIME_URLS = DefaultSea();
bool HttpApi::hasCacheIp = false;
std::string HttpApi::ip;

void HttpApi::Reset() {
  MINI_GAME_SERVER_TIME_URL = kDefaultMini;
  APP_SERVER_TIME_URL = kDefaultApp;
  OLD_SERVER_TIME_URL = kDefaultOld;
  SEA_TIME_URLS = DefaultSea();
  hasCacheIp = false;
  ip.clear();
}

std::optional<std::int64_t> HttpApi::ParseHttpDate(const std::string& text) {
  std::tm tm{};
  std::istringstream in(text);
  // The classic locale keeps the English day and month names readable whatever the global locale
  // is.
  in.imbue(std::locale::classic());
  in >> std::get_time(&tm, "%a, %d %b %Y %H:%M:%S");
  if (in.fail()) return std::nullopt;
  // timegm reads the fields as UTC, where mktime would shift them by the device's time zone. The
  // trailing "GMT" is not parsed. The header's sample date gives 784111777.
  return static_cast<std::int64_t>(timegm(&tm));
}

// Empty addresses are ignored, so a date-only result neither marks the cache as filled nor wipes
// an address learnt earlier.
void HttpApi::LearnIp(const std::string& address) {
  if (address.empty()) return;
  ip = address;
  hasCacheIp = true;
}

void HttpApi::GetServerInfo(Callback<const ServerInfo&> success,
                            Callback<const std::string&> fail) {
  PloverSdk::Log("[HttpApi] GetServerInfo..");
  const bool isSea = CommonTool::IsSeaApp();
  std::deque<std::string> queue;
  if (isSea)
    queue.assign(SEA_TIME_URLS.begin(), SEA_TIME_URLS.end());
  else
    queue = {MINI_GAME_SERVER_TIME_URL, APP_SERVER_TIME_URL, OLD_SERVER_TIME_URL};
  TryGetServerInfo(isSea, std::move(success), std::move(fail), std::move(queue), "");
}

// The error parameter carries the reason of the probe before, so fail receives only the last one,
// or "" if the queue was empty from the start.
void HttpApi::TryGetServerInfo(bool isSea, Callback<const ServerInfo&> success,
                               Callback<const std::string&> fail, std::deque<std::string> queue,
                               std::string error) {
  if (queue.empty()) {
    if (fail) fail(error);
    return;
  }
  const std::string url = queue.front();
  queue.pop_front();
  // Captures by value: the callbacks may run after this call has returned, and the queue copy
  // already lacks the current url, so each retry is one probe shorter.
  auto next = [=](const std::string& nextError) {
    TryGetServerInfo(isSea, success, fail, queue, nextError);
  };
  PloverSdk::Instance()->HttpGet(
      url,
      [=](const HttpGetSuccessResult& result) {
        PloverSdk::Log("TryGetServerInfo code=" + std::to_string(result.StatusCode) +
                       ", data=" + result.Data);
        std::optional<ServerInfo> info;
        std::string reason;
        try {
          if (isSea) {
            const std::string date = HeaderValue(result.Header, "Date");
            if (date.empty()) {
              reason = "header no  key:Date";
            } else if (auto seconds = ParseHttpDate(date)) {
              // The header has whole-second precision, so the milliseconds always end in 000; the
              // client address stays empty.
              info = ServerInfo{"", *seconds * 1000, *seconds};
            } else {
              reason = "unreadable Date header: " + date;
            }
          } else if (result.Data.empty()) {
            reason = url + " 域名出错了";
          } else if (url == MINI_GAME_SERVER_TIME_URL || url == APP_SERVER_TIME_URL) {
            // The url decides the format: these two endpoints answer JSON, and any other address
            // in the queue is read as "address|seconds" text.
            info = ReadServerInfo(XJson::Parse(result.Data));
            if (!info)
              reason = url == MINI_GAME_SERVER_TIME_URL ? "MiniServerInfoResult.data为空"
                                                        : "AppServerInfoResult.data为空";
          } else {
            // For a text such as "ip|1700000000.5" the address is "ip", the milliseconds are
            // 1700000000500 and the seconds 1700000000, the fraction being cut. stod itself throws
            // when no number follows the bar, which also leads to the next probe.
            const auto bar = result.Data.find('|');
            if (bar == std::string::npos) throw std::runtime_error("answer has no '|'");
            const std::string number = result.Data.substr(bar + 1);
            std::size_t used = 0;
            const double seconds = std::stod(number, &used);
            if (used == 0 || !std::isfinite(seconds))
              throw std::runtime_error("no seconds in answer");
            info =
                ServerInfo{result.Data.substr(0, bar), static_cast<std::int64_t>(seconds * 1000.0),
                           static_cast<std::int64_t>(seconds)};
          }
        } catch (const std::exception& exception) {
          // An unreadable answer moves on to the next probe.
          info.reset();
          reason = url + " unreadable answer: " + exception.what();
        }
        if (!info) {
          next(reason);
          return;
        }
        // Learning the address first lets a GetIp call made inside success hit the cache. Both
        // calls stand outside the try block, so an exception from the caller's callback is not
        // mistaken for an unreadable answer.
        LearnIp(info->clientIp);
        if (success) success(*info);
      },
      [=](const std::string& requestError) { next(requestError); }, nullptr, 60);
}

void HttpApi::GetNTP(Callback<std::int64_t> success, Callback<const std::string&> fail) {
  GetServerInfo(
      [success](const ServerInfo& info) {
        if (success) success(info.serverTimeSeconds);
      },
      std::move(fail));
}

// Answers from the cache at once if it can, so the callback may run before this function returns.
void HttpApi::GetIp(Callback<const std::string&> success, Callback<const std::string&> fail) {
  if (hasCacheIp) {
    if (success) success(ip);
    return;
  }
  // The overseas probes yield only a date, never an address, so a request would be pointless;
  // success gets "" instead.
  if (CommonTool::IsSeaApp()) {
    if (success) success("");
    return;
  }
  GetServerInfo(
      [success](const ServerInfo& info) {
        if (success) success(info.clientIp);
      },
      std::move(fail));
}

}  // namespace Plover
