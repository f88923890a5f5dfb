// LoopbackServer over cpp-httplib. Range requests are answered here rather than by the library,
// so that a rule can ignore them; bodies that must be cut, stalled or throttled go out through a
// content provider that writes them piece by piece.
#include "engine/testing/net/LoopbackServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/system/StringUtils.h"

namespace QuarnEngine::Testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A self-signed certificate for 127.0.0.1 with a fresh P-256 key, valid for an hour.
std::unique_ptr<httplib::Server> MakeTlsServer() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  // The offset is in seconds from now: 3600 is one hour.
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer equal to subject is what makes the certificate self-signed.
  X509_set_issuer_name(cert, name);
  // Signing comes last because the signature covers the serial, dates, key and names set above.
  X509_sign(cert, key, EVP_sha256());
  auto server = std::make_unique<httplib::SSLServer>(cert, key);
  X509_free(cert);  // the server's context holds its own references
  EVP_PKEY_free(key);
  return server;
}

}  // namespace

std::string LoopbackRequest::Header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (System::StringUtils::EqualsIgnoreCase(n, name)) return v;
  }
  return {};
}

// Everything the handlers need, kept on the heap so that the raw pointer they capture stays valid
// for the life of the LoopbackServer. Handlers run on the library's threads while the test calls
// the public methods.
struct LoopbackServer::State {
  std::string folder;
  bool tls = false;
  std::unique_ptr<httplib::Server> owned;
  httplib::Server& server;

  // Members are initialised in declaration order, so owned must stay declared before server, which
  // refers to the object owned holds.
  explicit State(bool useTls)
      : tls(useTls),
        owned(useTls ? MakeTlsServer() : std::make_unique<httplib::Server>()),
        server(*owned) {}
  std::thread thread;
  int port = -1;
  // Set by Stop and polled by Pause and the content provider, so a slow response does not hold up
  // the join.
  std::atomic<bool> stopping{false};
  // Guards rules, requests and files, which the handlers and the test's thread share.
  mutable std::mutex mutex;
  std::map<std::string, LoopbackRule> rules;
  std::vector<LoopbackRequest> requests;
  struct Cached {
    fs::file_time_type time;
    std::uintmax_t size;
    std::shared_ptr<const std::string> bytes;
  };
  std::map<std::string, Cached> files;

  void Record(const httplib::Request& req) {
    LoopbackRequest seen{req.method, req.path, {}, req.body};
    for (const auto& [n, v] : req.headers) seen.headers.emplace_back(n, v);
    std::lock_guard lock(mutex);
    requests.push_back(std::move(seen));
  }

  // Returns a copy, so a request keeps one consistent rule even if the test changes it midway. A
  // path without a rule gets a default LoopbackRule.
  LoopbackRule RuleFor(const std::string& path) {
    std::lock_guard lock(mutex);
    auto it = rules.find(path);
    return it == rules.end() ? LoopbackRule{} : it->second;
  }

  // Returns the file's bytes, or null when the path contains ".." or names no regular file. The
  // bytes are cached by full path and read again when the time or size differs. A response still
  // sending old bytes keeps them alive through its shared_ptr.
  std::shared_ptr<const std::string> ReadFile(const std::string& path) {
    if (path.find("..") != std::string::npos) return nullptr;
    // relative_path drops the leading slash; appending an absolute path with / would replace
    // folder instead of extending it.
    fs::path full = fs::path(folder) / fs::path(path).relative_path();
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) return nullptr;
    auto time = fs::last_write_time(full, ec);
    auto size = fs::file_size(full, ec);
    std::lock_guard lock(mutex);
    auto& cached = files[full.string()];
    if (!cached.bytes || cached.time != time || cached.size != size) {
      std::ifstream in(full, std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      cached = {time, size, std::make_shared<const std::string>(s.str())};
    }
    return cached.bytes;
  }

  // Sleeps up to `seconds`, returning early when the server stops.
  void Pause(double seconds) {
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (!stopping && Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Answers GET and HEAD, which the library sends to the same handlers. The request is recorded
  // before any rule applies, so redirected and failed ones are listed too. A redirect wins over a
  // forced status, and both win over a body.
  void Serve(const httplib::Request& req, httplib::Response& res) {
    Record(req);
    // Ranges are ours to answer; the library would otherwise slice the body again.
    auto ranges = req.ranges;
    // The ranges were copied above, so they remain available for the range handling below.
    const_cast<httplib::Request&>(req).ranges.clear();
    LoopbackRule rule = RuleFor(req.path);
    if (!rule.redirectTo.empty()) {
      res.status = 302;
      res.set_header("Location", rule.redirectTo);
      return;
    }
    if (rule.status != 0) {
      res.status = rule.status;
      res.set_content("status " + std::to_string(rule.status), "text/plain");
      return;
    }
    std::shared_ptr<const std::string> content =
        rule.body ? std::make_shared<const std::string>(*rule.body) : ReadFile(req.path);
    // Lets HEAD announce a length that differs from what GET delivers. The zero bytes only supply
    // the count, since a HEAD response carries no body. A negative headLength leaves the real
    // size.
    if (content && req.method == "HEAD" && rule.headLength >= 0)
      content = std::make_shared<const std::string>(std::size_t(rule.headLength), '\0');
    if (!content) {
      // ReadFile gives null in both cases, so the path is checked again to tell a refused one
      // (403) from a missing file (404).
      res.status = req.path.find("..") != std::string::npos ? 403 : 404;
      res.set_content("not found", "text/plain");
      return;
    }
    std::size_t size = content->size();
    std::size_t begin = 0, end = size;  // [begin, end)
    res.status = 200;
    if (!rule.ignoreRange && req.has_header("Range")) {
      // Only a single range is answered; a request for several gets 416.
      if (ranges.size() != 1) {
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        return;
      }
      auto [first, last] = ranges[0];
      // A rangeFrom rule overrides the requested start and sends through to the end of the
      // content, so the client sees a Content-Range it did not ask for.
      if (rule.rangeFrom >= 0) {
        begin = std::size_t(rule.rangeFrom);
      } else if (first < 0) {  // suffix: the last `last` bytes
        // For 1000 bytes, "bytes=-200" arrives with last = 200 and begins at 800. A suffix longer
        // than the content begins at 0.
        begin = size - std::min<std::size_t>(size, std::size_t(last));
      } else {
        begin = std::size_t(first);
        // The header's last position is inclusive and end is not: "bytes=100-199" gives end = 200,
        // and Content-Range below turns it back into 100-199. With no last position, end stays at
        // size.
        if (last >= 0) end = std::min(size, std::size_t(last) + 1);
      }
      // Also catches empty content, where no start position is valid.
      if (begin >= size || begin >= end) {
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        return;
      }
      res.status = 206;
      res.set_header("Content-Range", "bytes " + std::to_string(begin) + "-" +
                                          std::to_string(end - 1) + "/" + std::to_string(size));
    }
    res.set_header("Accept-Ranges", "bytes");
    res.set_header("Last-Modified", "Sat, 26 Dec 2026 00:00:00 GMT");
    const char* type = "application/octet-stream";
    if (rule.cutAfterBytes < 0 && rule.stallSeconds <= 0 && rule.bytesPerSecond <= 0) {
      res.set_content(content->data() + begin, end - begin, type);
      return;
    }
    // The library calls the provider after Serve has returned, so content and rule are captured by
    // value. Offsets count from begin, not from the start of the file. The announced length is the
    // full end - begin even when the rule cuts the body short.
    res.set_content_provider(end - begin, type,
                             [this, content, begin, rule](std::size_t offset, std::size_t length,
                                                          httplib::DataSink& sink) {
                               if (offset == 0 && rule.stallSeconds > 0) Pause(rule.stallSeconds);
                               if (stopping) return false;
                               std::size_t piece = std::min<std::size_t>(length, 64 * 1024);
                               if (rule.bytesPerSecond > 0) {
                                 // Sends about twenty pieces a second: at 100000 bytes per second
                                 // a piece is 5000 bytes, followed by a 0.05 s pause. The minimum
                                 // of 1 keeps rates below 20 from producing empty pieces.
                                 piece = std::min<std::size_t>(
                                     piece, std::max<std::int64_t>(1, rule.bytesPerSecond / 20));
                               }
                               if (rule.cutAfterBytes >= 0) {
                                 if (offset >= std::size_t(rule.cutAfterBytes))
                                   return false;  // drops the connection
                                 // Trims the last piece to end exactly at the cut. With a cut at
                                 // 100000 and no throttle, pieces of 65536 and 34464 bytes go out,
                                 // and the next call drops the connection.
                                 piece = std::min(piece, std::size_t(rule.cutAfterBytes) - offset);
                               }
                               sink.write(content->data() + begin + offset, piece);
                               if (rule.bytesPerSecond > 0)
                                 Pause(double(piece) / double(rule.bytesPerSecond));
                               return true;
                             });
  }

  // Answers POST and PUT with the request's own body and content type. Of the path's rule only
  // status is used.
  void Echo(const httplib::Request& req, httplib::Response& res) {
    Record(req);
    LoopbackRule rule = RuleFor(req.path);
    res.status = rule.status != 0 ? rule.status : 200;
    res.set_content(req.body, req.has_header("Content-Type")
                                  ? req.get_header_value("Content-Type").c_str()
                                  : "application/octet-stream");
  }
};

LoopbackServer::LoopbackServer(std::string folder, bool tls)
    : state_(std::make_unique<State>(tls)) {
  state_->folder = std::move(folder);
  auto* s = state_.get();
  // One request per connection: an idle kept-alive connection would hold Stop for seconds.
  s->server.set_keep_alive_max_count(1);
  s->server.Get(".*", [s](const httplib::Request& q, httplib::Response& r) { s->Serve(q, r); });
  s->server.Post(".*", [s](const httplib::Request& q, httplib::Response& r) { s->Echo(q, r); });
  s->server.Put(".*", [s](const httplib::Request& q, httplib::Response& r) { s->Echo(q, r); });
}

LoopbackServer::~LoopbackServer() {
  Stop();
}

namespace {

// The HTTP library listens with a backlog of 5. With one request per connection, a burst of
// parallel requests (ten downloads, thirty probes) overflows it and the dropped connection
// attempts cost the client a 1 s retransmit each. Linux lets listen() be called again on the
// listening socket to raise the backlog; the socket is the one bound to our port.
void WidenBacklog(int port) {
  // The library does not hand out its socket, so the descriptors are searched for a listening one
  // bound to this port on the loopback address. Unused numbers fail getsockopt and are skipped.
  for (int fd = 0; fd < 65536; ++fd) {
    int listening = 0;
    socklen_t length = sizeof listening;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || !listening)
      continue;
    sockaddr_in address{};
    socklen_t addressLength = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &addressLength) != 0 ||
        address.sin_family != AF_INET || ntohs(address.sin_port) != port ||
        address.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
      continue;
    ::listen(fd, 512);
    return;
  }
}

}  // namespace

// Returns once the server is accepting, or after roughly five seconds of waiting. A second call
// while the thread exists does nothing.
void LoopbackServer::Start() {
  auto* s = state_.get();
  if (s->thread.joinable()) return;
  s->stopping = false;
  // Binding happens on the caller's thread, so the port is known, and bind errors can be thrown,
  // before the listening thread starts.
  s->port = s->server.bind_to_any_port("127.0.0.1");
  if (s->port <= 0) throw std::runtime_error("LoopbackServer: cannot bind 127.0.0.1");
  WidenBacklog(s->port);
  s->thread = std::thread([s] { s->server.listen_after_bind(); });
  // The library's stop() acts only on a running server; without this wait, a Stop right after
  // Start could join a thread that goes on listening.
  for (int i = 0; i < 5000 && !s->server.is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// stopping is set before the join so that paused handlers wake within about 5 ms. Calling it
// again, as the destructor does after an explicit Stop, does nothing.
void LoopbackServer::Stop() {
  auto* s = state_.get();
  if (!s->thread.joinable()) return;
  s->stopping = true;
  s->server.stop();
  s->thread.join();
}

// Returns -1 until Start has bound a port.
int LoopbackServer::port() const {
  return state_->port;
}

std::string LoopbackServer::Url(std::string_view path) const {
  return std::string(state_->tls ? "https" : "http") +
         "://127.0.0.1:" + std::to_string(state_->port) + std::string(path);
}

// Replaces the path's whole rule rather than merging fields. The path must equal the request's
// path exactly.
void LoopbackServer::SetRule(const std::string& path, LoopbackRule rule) {
  std::lock_guard lock(state_->mutex);
  state_->rules[path] = std::move(rule);
}

void LoopbackServer::ClearRules() {
  std::lock_guard lock(state_->mutex);
  state_->rules.clear();
}

// Returns a copy in the order recorded, so the caller can read it while more requests arrive.
std::vector<LoopbackRequest> LoopbackServer::Requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

void LoopbackServer::ClearRequests() {
  std::lock_guard lock(state_->mutex);
  state_->requests.clear();
}

}  // namespace QuarnEngine::Testing
