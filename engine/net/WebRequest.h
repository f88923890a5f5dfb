// WebRequest: one HTTP(S) or file:// request (GET, HEAD, POST or any method) with ordered request
// headers, a time-out, redirects, a download and an upload handler; SendWebRequest returns an
// operation that routines yield and async tasks await. All requests share one transfer engine
// that the frame loop polls once a frame on the main thread: no thread per request, and every
// handler call, completion and event happens on the main thread.
//
//   auto request = WebRequest::Get(url);
//   request->SetRequestHeader("Range", "bytes=40-");
//   co_yield request->SendWebRequest();          // in a Routine
//   if (request->result() == WebRequest::Result::Success) Use(request->downloadHandler()->text());
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/net/DownloadHandler.h"
#include "engine/net/UploadHandler.h"

namespace QuarnEngine {

class WebRequest;

// The operation of one sent request: done when the request is; progress is its download
// progress. The completed event is raised on the main thread.
class WebRequestAsyncOperation : public AsyncOperation {
 public:
  explicit WebRequestAsyncOperation(std::shared_ptr<WebRequest> request)
      : request_(std::move(request)) {}
  const std::shared_ptr<WebRequest>& webRequest() const noexcept { return request_; }

 private:
  friend class WebRequest;
  void Finish() { Complete(); }
  void Update(float progress) { SetProgress(progress); }
  std::shared_ptr<WebRequest> request_;
};

// Held by std::shared_ptr (the factory functions or std::make_shared): a request keeps itself
// alive while it runs, so dropping every handle does not cancel it (Abort or Dispose does).
class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Result {
    InProgress = 0,
    Success = 1,
    ConnectionError = 2,      // no answer: bad URL, refused, unreachable, time-out, abort, TLS
    ProtocolError = 3,        // the server answered with an HTTP status of 400 or above
    DataProcessingError = 4,  // the download handler failed or stopped the transfer
  };

  static constexpr const char* kGet = "GET";
  static constexpr const char* kHead = "HEAD";
  static constexpr const char* kPost = "POST";
  static constexpr const char* kPut = "PUT";
  static constexpr const char* kDelete = "DELETE";
  // Redirects followed by default.
  static constexpr int kDefaultRedirectLimit = 32;

  WebRequest(std::string url, std::string method);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // A GET with a buffer download handler.
  static std::shared_ptr<WebRequest> Get(std::string url);
  // A HEAD without handlers.
  static std::shared_ptr<WebRequest> Head(std::string url);
  // A POST of `postData` as a form body ("application/x-www-form-urlencoded", sent as given),
  // with a buffer download handler.
  static std::shared_ptr<WebRequest> Post(std::string url, std::string_view postData);
  // A POST of `postData` with the given content type, with a buffer download handler.
  static std::shared_ptr<WebRequest> Post(std::string url, std::string_view postData,
                                          std::string contentType);

  // ---- Set-up (before SendWebRequest; changing a sent request throws
  // System::InvalidOperationException) ----
  const std::string& url() const noexcept { return url_; }
  void SetUrl(std::string url);
  const std::string& method() const noexcept { return method_; }
  void SetMethod(std::string method);
  // Headers are sent in the order first set; setting a name again (any letter case) replaces
  // its value in place. Names and values with line breaks throw System::ArgumentException.
  void SetRequestHeader(std::string_view name, std::string_view value);
  // "" when not set.
  std::string GetRequestHeader(std::string_view name) const;
  // Seconds for the whole request; 0 (the default) waits without limit.
  int timeout() const noexcept { return timeout_; }
  void SetTimeout(int seconds);
  // Redirects followed at most; 0 follows none (the 3xx answer is the result).
  int redirectLimit() const noexcept { return redirectLimit_; }
  void SetRedirectLimit(int limit);
  const std::shared_ptr<DownloadHandler>& downloadHandler() const noexcept { return download_; }
  void SetDownloadHandler(std::shared_ptr<DownloadHandler> handler);
  const std::shared_ptr<UploadHandler>& uploadHandler() const noexcept { return upload_; }
  void SetUploadHandler(std::shared_ptr<UploadHandler> handler);

  // Starts the request; it runs from the next network poll of the frame loop. Throws
  // System::InvalidOperationException when sent twice, after Dispose, or for a plain "http://"
  // URL while insecure connections are switched off (message "Insecure connection not
  // allowed"). A URL that is malformed or of another scheme than http, https and file ends the
  // request at once with a connection error.
  std::shared_ptr<WebRequestAsyncOperation> SendWebRequest();
  // Ends a running request at once with a connection error "Request aborted"; nothing else
  // when it is not running. Called from inside a handler, the transfer stops and the request
  // ends at the end of the current poll.
  void Abort();
  // Aborts a running request and releases both handlers (a file handler closes its file).
  void Dispose();

  // ---- Outcome ----
  bool isDone() const noexcept { return result_ != Result::InProgress; }
  Result result() const noexcept { return result_; }
  // "" on success; otherwise what went wrong, e.g. "Cannot connect to destination host",
  // "Request timeout", "HTTP/1.1 404 Not Found".
  const std::string& error() const noexcept { return error_; }
  // The final response's HTTP status (0 before an answer, and for file:// URLs).
  std::int64_t responseCode() const noexcept { return responseCode_; }
  // The final response's header, matched without regard to letter case; "" when missing.
  std::string GetResponseHeader(std::string_view name) const;
  // Every header of the final response by name as received; repeated headers are joined by
  // ", ".
  std::map<std::string, std::string> GetResponseHeaders() const;
  // Body bytes received so far (what the handler was given).
  std::uint64_t downloadedBytes() const noexcept { return downloadedBytes_; }
  // 0 to 1 (1 when done): the handler's progress.
  float downloadProgress() const;
  std::uint64_t uploadedBytes() const noexcept { return uploadedBytes_; }
  float uploadProgress() const;
  // The address the answer finally came from, after redirects.
  const std::string& finalUrl() const noexcept { return finalUrl_; }

  // ---- Process-wide switches and helpers ----
  // Whether plain "http://" URLs may be sent (true by default on this desktop build). Redirects
  // to plain HTTP are refused too while it is off.
  static bool insecureHttpAllowed();
  static void SetInsecureHttpAllowed(bool allowed);
  // Requests running now.
  static int RunningCount();
  // Blocks at most `milliseconds` until a running transfer has network activity (or returns at
  // once when none runs). For headless loops and tests that step frames while waiting on a
  // local server; the frame loop itself never waits.
  static void WaitForNetwork(int milliseconds);

 private:
  friend struct WebRequestTransfer;
  friend struct WebRequestPump;
  void RequireUnsent() const;
  void Start();
  void Finish(int transferCode);
  void FinishWith(Result result, std::string error);
  void PollProgress();

  std::string url_;
  std::string method_;
  std::vector<std::pair<std::string, std::string>> requestHeaders_;
  int timeout_ = 0;
  int redirectLimit_ = kDefaultRedirectLimit;
  std::shared_ptr<DownloadHandler> download_;
  std::shared_ptr<UploadHandler> upload_;

  bool sent_ = false;
  bool disposed_ = false;
  Result result_ = Result::InProgress;
  std::string error_;
  std::int64_t responseCode_ = 0;
  std::vector<std::pair<std::string, std::string>> responseHeaders_;
  std::uint64_t downloadedBytes_ = 0;
  std::uint64_t uploadedBytes_ = 0;
  std::uint64_t uploadTotal_ = 0;
  std::string finalUrl_;
  std::weak_ptr<WebRequestAsyncOperation> operation_;
  std::unique_ptr<struct WebRequestTransfer> transfer_;  // the running transfer, if any
};

}  // namespace QuarnEngine
