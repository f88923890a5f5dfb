/*
 * Runs each HTTP call as a coroutine that owns its request from creation to disposal. Get and Post
 * only start the matching routine, which sets up the request, yields while it is sent, then calls
 * either the success or the failure callback. The two routines share the guard and the failure
 * rules but no state, so several calls can be under way on one component.
 */
#include "sdk/XHttpClient.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/net/DownloadHandler.h"
#include "engine/net/WebRequest.h"

namespace Plover {

using QuarnEngine::WebRequest;

namespace {
// Releases the request when the routine ends, also when a callback throws.
struct RequestGuard {
  std::shared_ptr<WebRequest> request;
  // A coroutine's locals are destroyed with its frame, so this also runs when a suspended routine
  // is discarded before its answer arrives.
  ~RequestGuard() {
    if (request) request->Dispose();
  }
};
// Both tests are needed: a completed exchange can still carry a 404, and a request that got no
// answer has no status of 400 or more to show.
bool Failed(const WebRequest& request) {
  return request.result() != WebRequest::Result::Success || request.responseCode() >= 400;
}
// Prefers the request's own message; without one, a 404 reads "HTTP/1.1 404".
std::string ErrorText(const WebRequest& request) {
  if (!request.error().empty()) return request.error();
  return "HTTP/1.1 " + std::to_string(request.responseCode());
}
}  // namespace

// Makes a new object on each call; nothing here keeps or shares it.
QuarnEngine::Ref<XHttpClient> XHttpClient::CreateInstance(bool keep) {
  auto object = QuarnEngine::GameObject::Create("XHttpClient");
  if (keep) QuarnEngine::Object::DontDestroyOnLoad(object);
  return object->AddComponent<XHttpClient>();
}

// The parameters are taken by value because they must live in the coroutine frame across the
// yield, when the caller's arguments may be gone.
QuarnEngine::Routine XHttpClient::IEQuarnHttpGet(std::string url,
                                                 Callback<const HttpGetSuccessResult&> success,
                                                 Callback<const std::string&> fail,
                                                 HttpHeader header, int timeOut) {
  RequestGuard guard{WebRequest::Get(url)};
  WebRequest& request = *guard.request;
  for (const auto& [name, value] : header) request.SetRequestHeader(name, value);
  if (timeOut > 0) request.SetTimeout(timeOut);
  request.SetDownloadHandler(std::make_shared<QuarnEngine::DownloadHandlerBuffer>());
  // The result, status and body are read only after this yield, once the routine is resumed.
  co_yield request.SendWebRequest();
  if (Failed(request)) {
    // Callbacks are optional, and calling an empty std::function would throw.
    if (fail) fail(ErrorText(request));
  } else if (success) {
    success(HttpGetSuccessResult{request.downloadHandler()->text(), request.GetResponseHeaders(),
                                 request.responseCode()});
  }
}

QuarnEngine::Routine XHttpClient::IEQuarnHttpPost(std::string url, std::string data,
                                                  Callback<const HttpPostSuccessResult&> success,
                                                  Callback<const std::string&> fail,
                                                  HttpHeader header, int timeOut) {
  RequestGuard guard{WebRequest::Post(url, data)};
  WebRequest& request = *guard.request;
  request.SetDownloadHandler(std::make_shared<QuarnEngine::DownloadHandlerBuffer>());
  if (timeOut > 0) request.SetTimeout(timeOut);
  for (const auto& [name, value] : header) request.SetRequestHeader(name, value);
  co_yield request.SendWebRequest();
  if (Failed(request)) {
    if (fail) fail(ErrorText(request));
  } else if (success) {
    // The result is a temporary passed by reference, so a callback must copy what it wants to
    // keep.
    success(HttpPostSuccessResult{request.downloadHandler()->text(), request.GetResponseHeaders(),
                                  request.responseCode()});
  }
}

void XHttpClient::Get(const std::string& url, Callback<const HttpGetSuccessResult&> success,
                      Callback<const std::string&> fail, const HttpHeader* header, int timeOut) {
  // The header map is copied here, so the caller's pointer need not outlive the call; null means
  // no extra headers.
  StartCoroutine(IEQuarnHttpGet(url, std::move(success), std::move(fail),
                                header ? *header : HttpHeader{}, timeOut));
}

void XHttpClient::Post(const std::string& url, const std::string& postData,
                       Callback<const HttpPostSuccessResult&> success,
                       Callback<const std::string&> fail, const HttpHeader* header, int timeOut) {
  StartCoroutine(IEQuarnHttpPost(url, postData, std::move(success), std::move(fail),
                                 header ? *header : HttpHeader{}, timeOut));
}

}  // namespace Plover
