// XHttpClient: a component whose routines perform one GET or POST each over the engine's web
// requests and report through callbacks (failure for network errors and statuses of 400 and up).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "sdk/SdkRecords.h"

namespace Plover {

using HttpHeader = std::map<std::string, std::string>;

struct HttpGetSuccessResult {
  std::string Data;
  HttpHeader Header;
  std::int64_t StatusCode = 0;
};

struct HttpPostSuccessResult {
  std::string Data;
  HttpHeader Header;
  std::int64_t StateCode = 0;
};

class XHttpClient : public QuarnEngine::MonoBehaviour {
 public:
  // A new scene object "XHttpClient" with the component; `keep` marks it to survive scene loads.
  static QuarnEngine::Ref<XHttpClient> CreateInstance(bool keep = false);

  // `timeOut` in whole seconds; 0 or less sets none.
  QuarnEngine::Routine IEQuarnHttpGet(std::string url,
                                      Callback<const HttpGetSuccessResult&> success,
                                      Callback<const std::string&> fail, HttpHeader header,
                                      int timeOut);
  QuarnEngine::Routine IEQuarnHttpPost(std::string url, std::string data,
                                       Callback<const HttpPostSuccessResult&> success,
                                       Callback<const std::string&> fail, HttpHeader header,
                                       int timeOut);
  void Get(const std::string& url, Callback<const HttpGetSuccessResult&> success,
           Callback<const std::string&> fail, const HttpHeader* header = nullptr, int timeOut = 60);
  void Post(const std::string& url, const std::string& postData,
            Callback<const HttpPostSuccessResult&> success, Callback<const std::string&> fail,
            const HttpHeader* header = nullptr, int timeOut = 60);
};

}  // namespace Plover
