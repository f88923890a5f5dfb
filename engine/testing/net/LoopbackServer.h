// LoopbackServer: an HTTP server on 127.0.0.1 and a free port for tests and benchmarks. It serves
// the files of one folder (GET and HEAD, with single-range "Range" requests answered 206 or
// 416), echoes POST bodies, and can be told per path to misbehave: ignore Range, answer a range
// from another byte than asked, announce another length to HEAD, answer a fixed status, cut the
// connection after N body bytes, stall before the body, throttle, redirect, or send a wrong
// body. It never listens on another address.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QuarnEngine::Testing {

struct LoopbackRule {
  bool ignoreRange = false;         // answer 200 with the whole body even when a range is asked
  int status = 0;                   // answer this status with a short text body (0: serve)
  std::int64_t cutAfterBytes = -1;  // close the connection after this many body bytes
  double stallSeconds = 0;          // send nothing of the body for this long
  std::int64_t bytesPerSecond = 0;  // throttle the body (0: as fast as possible)
  std::string redirectTo;           // answer 302 with this Location
  std::optional<std::string> body;  // send these bytes instead of the file
  std::int64_t rangeFrom = -1;      // answer a ranged request 206 from this byte, whatever it asked
  std::int64_t headLength = -1;     // the length a HEAD answer announces (-1: the file's)

  static LoopbackRule IgnoreRange() {
    return With([](auto& r) { r.ignoreRange = true; });
  }
  static LoopbackRule Status(int code) {
    return With([&](auto& r) { r.status = code; });
  }
  static LoopbackRule CutAfter(std::int64_t n) {
    return With([&](auto& r) { r.cutAfterBytes = n; });
  }
  static LoopbackRule Stall(double s) {
    return With([&](auto& r) { r.stallSeconds = s; });
  }
  static LoopbackRule Throttle(std::int64_t bps) {
    return With([&](auto& r) { r.bytesPerSecond = bps; });
  }
  static LoopbackRule Redirect(std::string to) {
    return With([&](auto& r) { r.redirectTo = to; });
  }
  static LoopbackRule Body(std::string b) {
    return With([&](auto& r) { r.body = b; });
  }
  static LoopbackRule RangeFrom(std::int64_t first) {
    return With([&](auto& r) { r.rangeFrom = first; });
  }
  static LoopbackRule HeadLength(std::int64_t n) {
    return With([&](auto& r) { r.headLength = n; });
  }

 private:
  template <class F>
  static LoopbackRule With(F set) {
    LoopbackRule r;
    set(r);
    return r;
  }
};

// A request as the server saw it.
struct LoopbackRequest {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  std::string Header(std::string_view name) const;  // "" when missing
};

class LoopbackServer {
 public:
  // Serves files under `folder` (paths with ".." are answered 403). With `tls` it speaks HTTPS
  // with a fresh self-signed certificate for 127.0.0.1, which no client should trust.
  explicit LoopbackServer(std::string folder, bool tls = false);
  ~LoopbackServer();  // stops
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Binds 127.0.0.1 on a free port and serves on a thread; returns once it accepts requests.
  // Throws std::runtime_error when no port can be bound.
  void Start();
  // Ends stalls and throttles at once, stops listening and joins the thread.
  void Stop();

  int port() const;
  // "http://127.0.0.1:<port>" (or "https://…") followed by `path` (which starts with '/').
  std::string Url(std::string_view path) const;

  // Rules apply to an exact path ("/big.bin"); setting one replaces the path's rule.
  void SetRule(const std::string& path, LoopbackRule rule);
  void ClearRules();
  // Every request served since Start (or the last ClearRequests), in arrival order.
  std::vector<LoopbackRequest> Requests() const;
  void ClearRequests();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace QuarnEngine::Testing
