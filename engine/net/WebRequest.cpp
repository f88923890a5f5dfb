// WebRequest over libcurl's multi interface. One multi handle serves every request; the frame
// loop's Input phase polls it once a frame (curl_multi_perform, then the finished transfers),
// so every curl callback, and with it every handler call and completion, runs on the main
// thread inside that poll.
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/system/Exceptions.h"
#include "engine/system/StringUtils.h"

namespace QuarnEngine {
namespace {

// Sends web requests through curl and turns each outcome into a result, an error text and a call
// to the handler. SendWebRequest checks the address and creates a WebRequestTransfer, Start
// configures its easy handle, and the shared WebRequestPump carries it until Poll finds it
// finished. Meanwhile curl's callbacks write status, headers and byte counts into the request;
// Finish then picks the result and completes the operation. Request and transfer own each other
// while running, a cycle that Finish breaks. The shared state has no locks, so calls belong on the
// main thread.
constexpr long kDefaultBufferSize = 128 * 1024;
constexpr long kMaxBufferSize = CURL_MAX_READ_SIZE;  // 10 MiB

using System::StringUtils::EqualsIgnoreCase;
using System::StringUtils::Trim;

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// Finish asks only for codes from 400 up. The phrase comes from this table, not from the server's
// status line; a code without an entry, such as 418, gives "Unknown Error".
const char* ReasonPhrase(std::int64_t code) {
  switch (code) {
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 402:
      return "Payment Required";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 411:
      return "Length Required";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 416:
      return "Range Not Satisfiable";
    case 417:
      return "Expectation Failed";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Unknown Error";
  }
}

void EnsureCurl() {
  // The global set-up has to come before other curl use; the static makes it run once.
  static const bool ready = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)ready;
}

std::string SchemeOf(std::string_view url) {
  std::size_t colon = url.find("://");
  if (colon == std::string_view::npos) return {};
  std::string scheme(url.substr(0, colon));
  for (auto& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

bool IsWellFormed(const std::string& url) {
  CURLU* parsed = curl_url();
  CURLUcode rc = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
  curl_url_cleanup(parsed);
  return rc == CURLUE_OK;
}

// One switch for the whole process. Start copies its state into the easy handle, so a change
// affects requests sent later, not those already running.
bool& InsecureAllowed() {
  static bool allowed = true;
  return allowed;
}

}  // namespace

// ---- The running transfer of one request ----

// Friend of WebRequest: curl's callbacks live here and write the request's outcome fields.
struct WebRequestTransfer {
  // A plain pointer is enough, because keep holds the same request.
  WebRequest* request = nullptr;
  std::shared_ptr<WebRequest> keep;                     // alive while running
  std::shared_ptr<WebRequestAsyncOperation> operation;  // completed when done
  std::shared_ptr<DownloadHandler> handler;             // the handler of this run
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  // curl writes into this buffer while the easy handle is in use, so it has to live as long as the
  // handle.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::int64_t status = 0;
  // -1 means that no usable length is known.
  std::int64_t contentLength = -1;
  bool lengthReported = false;
  // Tells a refusal by the handler from an abort, since OnData answers curl with 0 for both.
  bool handlerStopped = false;
  bool abortRequested = false;

  // The easy handle goes first because it refers to the header list. The transfer must already be
  // off the multi handle; Poll and Abort call Remove before Finish for that reason.
  ~WebRequestTransfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }

  // One header line of any response on the way (redirects and interim answers included);
  // a status line starts a new response, so only the final one's headers remain.
  static std::size_t OnHeader(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<WebRequestTransfer*>(user);
    std::size_t length = size * count;
    // curl's buffer is not null-terminated, so the length has to bound the view.
    std::string_view line = Trim(std::string_view(buffer, length));
    WebRequest& r = *t->request;
    if (StartsWithIgnoreCase(line, "HTTP/")) {
      r.responseHeaders_.clear();
      t->contentLength = -1;
      std::size_t space = line.find(' ');
      std::int64_t code = 0;
      if (space != std::string_view::npos) {
        // The three characters after the first space are the code: "HTTP/1.1 404 Not Found" gives
        // 404, and "HTTP/2 200" gives 200. Without a space the code stays 0.
        auto digits = line.substr(space + 1, 3);
        std::from_chars(digits.data(), digits.data() + digits.size(), code);
      }
      t->status = code;
      r.responseCode_ = code;
      // Returning any count other than the one received would make curl end the transfer.
      return length;
    }
    std::size_t colon = line.find(':');
    // Skips the blank line that ends the headers, and lines without a name.
    if (colon == std::string_view::npos || colon == 0) return length;
    std::string name(Trim(line.substr(0, colon)));
    std::string value(Trim(line.substr(colon + 1)));
    if (EqualsIgnoreCase(name, "Content-Length")) {
      std::int64_t n = -1;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      // The whole value must be a number: "123" gives 123, while "12x" gives -1 and counts as
      // unknown.
      t->contentLength = (ec == std::errc() && end == value.data() + value.size()) ? n : -1;
    }
    r.responseHeaders_.emplace_back(std::move(name), std::move(value));
    return length;
  }

  // Called before the first chunk and again from Finish, so that a successful empty body reports
  // its length too; the flag keeps it to one report.
  void ReportLength() {
    if (lengthReported) return;
    lengthReported = true;
    if (handler && contentLength >= 0) {
      handler->ReceiveContentLengthHeader(std::uint64_t(contentLength));
    }
  }

  static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<WebRequestTransfer*>(user);
    std::size_t length = size * count;
    if (t->abortRequested) return 0;
    t->ReportLength();
    t->request->downloadedBytes_ += length;
    if (!t->handler || length == 0) return length;
    // Counted before the handler sees the chunk, so progress asked for inside ReceiveData includes
    // it.
    t->handler->receivedLength_ += length;
    // Stays false when the handler throws, which leads to the stop below.
    bool goOn = false;
    try {
      goOn = t->handler->ReceiveData(reinterpret_cast<const std::uint8_t*>(data), length);
    } catch (...) {
      Debug::LogException(std::current_exception());  // a throwing handler stops its transfer
    }
    if (!goOn || t->abortRequested) {
      t->handlerStopped = !t->abortRequested;
      return 0;  // curl ends the transfer with a write error
    }
    return length;
  }

  static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) {
    auto* t = static_cast<WebRequestTransfer*>(user);
    t->request->uploadedBytes_ = std::uint64_t(ulnow);
    // curl passes 0 while the total is unknown; the size that Start stored is kept then.
    if (ultotal > 0) t->request->uploadTotal_ = std::uint64_t(ultotal);
    // A non-zero answer makes curl end the transfer. curl also calls this when no data flows, so
    // an abort does not have to wait for a next chunk.
    return t->abortRequested ? 1 : 0;
  }
};

// The one multi handle, the transfers on it, and the frame hook that polls it.
struct WebRequestPump {
  CURLM* multi = nullptr;
  // Entries do not own their transfers; each request does, through transfer_.
  std::unordered_map<CURL*, WebRequestTransfer*> running;
  std::vector<WebRequestTransfer*> waiting;  // sent during a poll; added when it ends
  // True only during curl_multi_perform, which is when the callbacks above run.
  bool polling = false;
  bool hooked = false;

  static WebRequestPump& Get() {
    static WebRequestPump* pump =
        new WebRequestPump();  // never destroyed: requests may outlive static destruction
    return *pump;
  }

  // Called for each request sent; the multi handle and the two hooks are made only the first time.
  void EnsureReady() {
    EnsureCurl();
    if (!multi) multi = curl_multi_init();
    if (hooked) return;
    hooked = true;
    Engine::AddHook(FramePhase::Input, [] { Get().Poll(); });
    Engine::AddResetHook([] { Get().AbortAll(); });
  }

  void Add(WebRequestTransfer* t) {
    // curl does not allow handles to be added from inside its callbacks, so the transfer waits
    // until Poll ends.
    if (polling) {
      waiting.push_back(t);
      return;
    }
    curl_multi_add_handle(multi, t->easy);
    running[t->easy] = t;
  }

  // Takes the transfer off the multi handle; never called from inside a curl callback.
  void Remove(WebRequestTransfer* t) {
    if (auto it = std::find(waiting.begin(), waiting.end(), t); it != waiting.end()) {
      waiting.erase(it);
      return;
    }
    // For a transfer that is no longer listed this does nothing, so Abort may call it for one that
    // Poll already took off.
    if (running.erase(t->easy)) curl_multi_remove_handle(multi, t->easy);
  }

  void Poll() {
    if (!multi || (running.empty() && waiting.empty())) return;
    polling = true;
    int active = 0;
    curl_multi_perform(multi, &active);
    polling = false;
    struct Done {
      WebRequestTransfer* transfer;
      std::shared_ptr<WebRequest> request;
      CURLcode code;
    };
    std::vector<Done> finished;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = running.find(msg->easy_handle);
      // The result is copied now because msg does not outlive the removal of its handle. The
      // shared pointer keeps the request alive until its turn below, even if another completion
      // drops it.
      if (it != running.end()) finished.push_back({it->second, it->second->keep, msg->data.result});
    }
    // All finished transfers leave the multi handle before any completion runs, because Finish
    // destroys their easy handles.
    for (auto& done : finished) Remove(done.transfer);
    std::vector<WebRequest*> progressing;
    // Gathered first so that the map is not being walked while PollProgress runs.
    for (auto& [easy, t] : running) progressing.push_back(t->request);
    for (auto* r : progressing) r->PollProgress();
    // Completions may send, abort or drop other requests: each is looked up again first.
    for (auto& done : finished) {
      // If the completion of A aborts B, which finished in the same poll, B ends as aborted and
      // its own Finish here returns at once, as its transfer is gone.
      ObjectLifecycle::Guarded([&] { done.request->Finish(int(done.code)); });
    }
    // Taken only after the completions, so a waiting request that one of them aborted has already
    // left the list. polling is false by now, so Add puts the rest on the multi handle, and the
    // next poll starts them.
    auto later = std::move(waiting);
    waiting.clear();
    for (auto* t : later) Add(t);
  }

  void AbortAll() {
    // Abort changes both containers, so the requests are first copied, as shared pointers that
    // also keep them alive through the loop.
    std::vector<std::shared_ptr<WebRequest>> all;
    for (auto* t : waiting) all.push_back(t->keep);
    for (auto& [easy, t] : running) all.push_back(t->keep);
    for (auto& r : all) {
      ObjectLifecycle::Guarded([&] { r->Abort(); });
    }
  }
};

// ---- WebRequest ----

WebRequest::WebRequest(std::string url, std::string method)
    : url_(std::move(url)), method_(std::move(method)) {}

WebRequest::~WebRequest() {
  // A running request is kept alive by its transfer, so nothing runs here.
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  auto r = std::make_shared<WebRequest>(std::move(url), kGet);
  r->SetDownloadHandler(std::make_shared<DownloadHandlerBuffer>());
  return r;
}

std::shared_ptr<WebRequest> WebRequest::Head(std::string url) {
  // No download handler is set, since the answer to HEAD has no body.
  return std::make_shared<WebRequest>(std::move(url), kHead);
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string_view postData) {
  return Post(std::move(url), postData, "application/x-www-form-urlencoded");
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string_view postData,
                                             std::string contentType) {
  auto r = std::make_shared<WebRequest>(std::move(url), kPost);
  auto upload = std::make_shared<UploadHandlerRaw>(postData);
  upload->SetContentType(std::move(contentType));
  r->SetUploadHandler(std::move(upload));
  r->SetDownloadHandler(std::make_shared<DownloadHandlerBuffer>());
  return r;
}

// Makes a request single-use. Start hands the settings to curl, and for the body only a pointer,
// so later changes would be lost or would pull data from under the transfer.
void WebRequest::RequireUnsent() const {
  if (sent_ || disposed_) {
    throw System::InvalidOperationException(
        "The web request was already sent or disposed; create a new WebRequest instead.");
  }
}

void WebRequest::SetUrl(std::string url) {
  RequireUnsent();
  url_ = std::move(url);
}

void WebRequest::SetMethod(std::string method) {
  RequireUnsent();
  method_ = std::move(method);
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
  RequireUnsent();
  // A line break would end the header and start another one; a colon in the name would move the
  // split between name and value.
  auto bad = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
  if (name.empty() || bad(name) || name.find(':') != std::string_view::npos) {
    throw System::ArgumentException("Invalid request header name.", "name");
  }
  if (bad(value)) throw System::ArgumentException("Invalid request header value.", "value");
  // Names match without regard to case: setting "content-type" after "Content-Type" replaces the
  // value and keeps the first spelling.
  for (auto& [n, v] : requestHeaders_) {
    if (EqualsIgnoreCase(n, name)) {
      v = std::string(value);
      return;
    }
  }
  requestHeaders_.emplace_back(std::string(name), std::string(value));
}

std::string WebRequest::GetRequestHeader(std::string_view name) const {
  for (const auto& [n, v] : requestHeaders_) {
    if (EqualsIgnoreCase(n, name)) return v;
  }
  return {};
}

void WebRequest::SetTimeout(int seconds) {
  RequireUnsent();
  // Negative values become 0, which curl takes as no time limit.
  timeout_ = std::max(0, seconds);
}

void WebRequest::SetRedirectLimit(int limit) {
  RequireUnsent();
  redirectLimit_ = std::max(0, limit);
}

void WebRequest::SetDownloadHandler(std::shared_ptr<DownloadHandler> handler) {
  RequireUnsent();
  download_ = std::move(handler);
}

void WebRequest::SetUploadHandler(std::shared_ptr<UploadHandler> handler) {
  RequireUnsent();
  upload_ = std::move(handler);
}

bool WebRequest::insecureHttpAllowed() {
  return InsecureAllowed();
}
void WebRequest::SetInsecureHttpAllowed(bool allowed) {
  InsecureAllowed() = allowed;
}

int WebRequest::RunningCount() {
  auto& pump = WebRequestPump::Get();
  return int(pump.running.size() + pump.waiting.size());
}

void WebRequest::WaitForNetwork(int milliseconds) {
  auto& pump = WebRequestPump::Get();
  // With nothing on the multi handle this returns at once instead of sleeping.
  if (!pump.multi || pump.running.empty()) return;
  // Only waits for activity, up to the given time; the data itself moves in Poll.
  curl_multi_poll(pump.multi, nullptr, 0, std::max(0, milliseconds), nullptr);
}

std::shared_ptr<WebRequestAsyncOperation> WebRequest::SendWebRequest() {
  RequireUnsent();
  std::string scheme = SchemeOf(url_);
  // Thrown before sent_ is set, so the request still counts as unsent and can be changed.
  if (scheme == "http" && !InsecureAllowed()) {
    throw System::InvalidOperationException("Insecure connection not allowed");
  }
  sent_ = true;
  auto self = shared_from_this();
  auto operation = std::make_shared<WebRequestAsyncOperation>(self);
  operation_ = operation;
  // From here on, failures are reported through the result and not by an exception, and the
  // operation is already finished when the caller gets it. An address without a scheme, such as
  // "host/x", gives "Malformed URL".
  if (scheme != "http" && scheme != "https" && scheme != "file") {
    FinishWith(Result::ConnectionError,
               scheme.empty() || !IsWellFormed(url_) ? "Malformed URL" : "Unsupported protocol");
    operation->Finish();
    return operation;
  }
  if (!IsWellFormed(url_)) {
    FinishWith(Result::ConnectionError, "Malformed URL");
    operation->Finish();
    return operation;
  }
  auto transfer = std::make_unique<WebRequestTransfer>();
  transfer->request = this;
  transfer->keep = self;
  transfer->operation = operation;
  // Its own reference, so the handler of this run stays alive even if Dispose resets download_.
  transfer->handler = download_;
  // Must be in place before Start, which works on transfer_.
  transfer_ = std::move(transfer);
  Start();
  return operation;
}

void WebRequest::Start() {
  auto& pump = WebRequestPump::Get();
  pump.EnsureReady();
  WebRequestTransfer& t = *transfer_;
  CURL* e = t.easy = curl_easy_init();
  curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
  // Keeps curl from using signals for time limits, since those would affect the whole process.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  const char* protocols = InsecureAllowed() ? "http,https,file" : "https,file";
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, protocols);
  // A redirect never leads to a local file.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, InsecureAllowed() ? "http,https" : "https");
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // With a limit of 0 a redirect is not followed and becomes the answer itself, so a 302 then ends
  // as a success. With a limit of 3 the fourth redirect fails with "Redirect limit exceeded".
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, redirectLimit_ > 0 ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(redirectLimit_));
  curl_easy_setopt(e, CURLOPT_TIMEOUT, long(timeout_));
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, nullptr);  // bodies arrive as the server sent them
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &WebRequestTransfer::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebRequestTransfer::OnData);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &WebRequestTransfer::OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
  // curl calls the progress function only when this is switched off.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  long buffer = kDefaultBufferSize;
  if (auto* script = dynamic_cast<DownloadHandlerScript*>(download_.get())) {
    if (script->receiveBufferLength() > 0) {
      // Clamps the wish to what curl accepts: 100 becomes 1024 and 20 MiB becomes 10 MiB, while 0
      // keeps the default of 128 KiB.
      buffer = long(std::min<std::size_t>(script->receiveBufferLength(), kMaxBufferSize));
      buffer = std::max(buffer, 1024L);  // the smallest size curl takes
    }
  }
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, buffer);

  if (method_ == kHead) {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (method_ != kGet || upload_) {
    // A GET without an upload skips this branch, as GET is curl's default. Everything else except
    // HEAD is set up as a POST, even with an empty body.
    const auto* body = upload_ ? &upload_->data() : nullptr;
    // The explicit size lets the body contain zero bytes. curl does not copy the data, so the
    // upload handler has to keep it unchanged until the transfer ends.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body ? body->size() : 0));
    // An empty body passes "" because a null pointer would make curl ask a read callback for the
    // data.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS,
                     body && !body->empty() ? static_cast<const void*>(body->data()) : "");
    uploadTotal_ = body ? body->size() : 0;
    // Replaces only the method name: a PUT travels as the POST set up above with "PUT" in its
    // request line.
    if (method_ != kPost) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method_.c_str());
  }
  bool hasContentType = false;
  for (const auto& [name, value] : requestHeaders_) {
    hasContentType = hasContentType || EqualsIgnoreCase(name, "Content-Type");
    // curl reads "Name:" with nothing after it as an order to drop that header; "Name;" sends it
    // with an empty value.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    t.headers = curl_slist_append(t.headers, line.c_str());
  }
  if (upload_ && !hasContentType && method_ != kHead) {
    t.headers = curl_slist_append(t.headers, ("Content-Type: " + upload_->contentType()).c_str());
  }
  t.headers = curl_slist_append(t.headers, "Expect:");  // no 100-continue round trip
  // curl keeps the pointer and does not copy the list, so the transfer frees it only in its
  // destructor.
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
  // Comes last, because the handle must be fully configured before a poll can drive it.
  pump.Add(&t);
}

void WebRequest::PollProgress() {
  if (auto op = operation_.lock()) op->Update(downloadProgress());
}

float WebRequest::downloadProgress() const {
  if (isDone()) return 1.0f;
  return download_ ? download_->GetProgress() : 0.0f;
}

float WebRequest::uploadProgress() const {
  if (isDone()) return 1.0f;
  // Without a body there is no total to divide by, so progress stays 0 until the request is done.
  if (uploadTotal_ == 0) return 0.0f;
  return float(double(uploadedBytes_) / double(uploadTotal_));
}

std::string WebRequest::GetResponseHeader(std::string_view name) const {
  std::string joined;
  for (const auto& [n, v] : responseHeaders_) {
    if (!EqualsIgnoreCase(n, name)) continue;
    // Repeated headers are joined in order of arrival: "Via: a" and "Via: b" give "a, b".
    joined = joined.empty() ? v : joined + ", " + v;
  }
  return joined;
}

std::map<std::string, std::string> WebRequest::GetResponseHeaders() const {
  std::map<std::string, std::string> all;
  for (const auto& [n, v] : responseHeaders_) {
    // The map compares names exactly, so "Vary" and "vary" get separate entries here, while
    // GetResponseHeader joins them.
    auto [it, added] = all.emplace(n, v);
    if (!added) it->second += ", " + v;
  }
  return all;
}

void WebRequest::Finish(int transferCode) {
  if (!transfer_) return;
  // Taking the transfer out first makes a second Finish, or an Abort from inside the handler calls
  // below, return without effect.
  std::unique_ptr<WebRequestTransfer> t = std::move(transfer_);
  auto keepSelf = t->keep;  // completion handlers may drop the last outside handle
  auto code = CURLcode(transferCode);
  char* effective = nullptr;
  // The text belongs to the easy handle, so it is copied before the transfer is destroyed.
  if (curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) {
    finalUrl_ = effective;
  }
  if (code == CURLE_OK) t->ReportLength();
  std::string detail = t->errorBuffer;
  auto withDetail = [&](std::string text) {
    if (!detail.empty()) text += " (" + detail + ")";
    return text;
  };
  Result result = Result::Success;
  std::string error;
  // An abort is tested first and wins over the transfer code: stopping in OnData yields a write
  // error, stopping in OnProgress an abort code, and both end as "Request aborted".
  if (t->abortRequested) {
    result = Result::ConnectionError;
    error = "Request aborted";
  } else if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && t->handlerStopped)) {
    result = Result::ConnectionError;
    switch (code) {
      case CURLE_URL_MALFORMAT:
        error = "Malformed URL";
        break;
      case CURLE_UNSUPPORTED_PROTOCOL:
        error = withDetail("Unsupported protocol");
        break;
      case CURLE_COULDNT_RESOLVE_HOST:
        error = "Cannot resolve destination host";
        break;
      case CURLE_COULDNT_CONNECT:
        error = "Cannot connect to destination host";
        break;
      case CURLE_OPERATION_TIMEDOUT:
        error = "Request timeout";
        break;
      case CURLE_TOO_MANY_REDIRECTS:
        error = "Redirect limit exceeded";
        break;
      case CURLE_FILE_COULDNT_READ_FILE:
        error = withDetail("Cannot read file");
        break;
      case CURLE_PARTIAL_FILE:
      case CURLE_RECV_ERROR:
      case CURLE_GOT_NOTHING:
      case CURLE_SEND_ERROR:
        error = withDetail("Connection closed before the whole answer arrived");
        break;
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_SSL_CERTPROBLEM:
      case CURLE_SSL_CIPHER:
      case CURLE_SSL_CACERT_BADFILE:
        error = withDetail("Unable to complete SSL connection");
        break;
      case CURLE_WRITE_ERROR:
        result = Result::DataProcessingError;
        error = withDetail("Failed writing received data");
        break;
      default:
        error = withDetail(curl_easy_strerror(code));
        break;
    }
  } else if (responseCode_ >= 400) {
    result = Result::ProtocolError;
    error = "HTTP/1.1 " + std::to_string(responseCode_) + " " + ReasonPhrase(responseCode_);
  } else if (t->handlerStopped) {
    result = Result::DataProcessingError;
    error = t->handler && !t->handler->error().empty() ? t->handler->error()
                                                       : "Download handler stopped the transfer";
  }
  auto handler = t->handler;
  if (handler) {
    if (result == Result::Success) {
      // Runs before FinishWith, so that an error the handler sets here can still change the
      // result.
      ObjectLifecycle::Guarded([&] { handler->CompleteContent(); });
      // A handler that cannot finish its content (bytes that are no image) fails the request.
      if (!handler->error().empty()) {
        result = Result::DataProcessingError;
        error = handler->error();
      }
    } else {
      ObjectLifecycle::Guarded([&] { handler->OnAbandoned(); });
    }
  }
  // Result and error are stored before the operation finishes, so code that reacts to the
  // completion sees the final state.
  FinishWith(result, std::move(error));
  auto operation = std::move(t->operation);
  auto keep = std::move(t->keep);
  // Frees the curl handle before the completion runs; the local shared pointers keep the request
  // and the operation alive until this method returns.
  t.reset();
  if (operation) operation->Finish();
}

void WebRequest::FinishWith(Result result, std::string error) {
  result_ = result;
  error_ = std::move(error);
  if (download_) download_->isDone_ = true;
}

void WebRequest::Abort() {
  if (!transfer_) return;
  auto& pump = WebRequestPump::Get();
  // curl does not allow a handle to be removed from inside its callbacks. A transfer that is still
  // waiting is not on the multi handle, so it can end at once even during a poll.
  if (pump.polling && pump.running.count(transfer_->easy)) {
    // Inside a curl callback: the transfer stops at its next callback, and the request ends
    // when this poll collects it.
    transfer_->abortRequested = true;
    return;
  }
  // Has to come before Finish, which destroys the easy handle.
  pump.Remove(transfer_.get());
  transfer_->abortRequested = true;
  Finish(int(CURLE_ABORTED_BY_CALLBACK));
}

void WebRequest::Dispose() {
  // Ends a running transfer while the handlers are still attached; for a request that is unsent or
  // finished this does nothing.
  Abort();
  if (disposed_) return;
  // From now on RequireUnsent throws, so a request disposed before sending can no longer be sent.
  disposed_ = true;
  if (download_) download_->Dispose();
  download_.reset();
  upload_.reset();
}

}  // namespace QuarnEngine
