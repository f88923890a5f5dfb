// Tests of web requests against the loopback server: GET, HEAD and POST, awaiting from routines
// and tasks, redirects, HTTP errors, time-outs, cut connections, aborts, bad addresses, the
// plain-HTTP switch and file:// reads.
#include "engine/net/WebRequest.h"

#include <gtest/gtest.h>

#include "engine/async/Async.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/system/Exceptions.h"
#include "tests/engine/net/NetTestSupport.h"

namespace QuarnEngine::Testing {
namespace {

using Result = WebRequest::Result;

// Sends requests to the loopback server and checks the result, status, error text and byte counts
// that each ending leaves behind. Network, protocol and address failures are reported through
// result() and error() on a finished request, while misuse, such as changing a sent request,
// throws at the call. Run sends a request and steps frames until it is done; tests that look at a
// request under way call SendWebRequest themselves and step with StepUntil or StepFrames. The
// server logs requests in order of arrival, so the indices into Requests() depend on the order of
// the calls.
class WebRequestTest : public NetTest {};

TEST_F(WebRequestTest, GetHeadAndPost) {
  const std::string url = Serve("/hello.txt", "hello, world");
  auto get = WebRequest::Get(url);
  get->SetRequestHeader("X-First", "1");
  get->SetRequestHeader("x-first", "2");  // replaces in place, any letter case
  EXPECT_EQ(get->GetRequestHeader("X-FIRST"), "2");
  Run(get);
  EXPECT_EQ(get->result(), Result::Success);
  EXPECT_EQ(get->error(), "");
  EXPECT_EQ(get->responseCode(), 200);
  EXPECT_EQ(get->downloadHandler()->text(), "hello, world");
  EXPECT_EQ(get->downloadedBytes(), 12u);
  EXPECT_EQ(get->downloadProgress(), 1.0f);
  EXPECT_EQ(get->GetResponseHeader("content-length"), "12");
  EXPECT_EQ(get->GetResponseHeaders().at("Content-Length"), "12");
  EXPECT_EQ(server_->Requests().at(0).Header("X-First"), "2");

  auto head = WebRequest::Head(url);
  Run(head);
  EXPECT_EQ(head->result(), Result::Success);
  // A HEAD answer carries the headers of the matching GET without a body, so the length is 12
  // while nothing is downloaded.
  EXPECT_EQ(head->GetResponseHeader("Content-Length"), "12");
  EXPECT_EQ(head->downloadedBytes(), 0u);
  EXPECT_EQ(server_->Requests().at(1).method, "HEAD");

  auto post = WebRequest::Post(server_->Url("/echo"), "a=1&b=\xe4\xb8\xad");
  Run(post);
  EXPECT_EQ(post->result(), Result::Success);
  EXPECT_EQ(post->downloadHandler()->text(), "a=1&b=\xe4\xb8\xad");
  // Counts bytes, not characters: "a=1&b=" is 6 and the one character after it takes 3 in UTF-8.
  EXPECT_EQ(post->uploadedBytes(), 9u);
  auto seen = server_->Requests().at(2);
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.Header("Content-Type"), "application/x-www-form-urlencoded");

  // A wrong body from the server reaches the caller as it was sent.
  server_->SetRule("/hello.txt", LoopbackRule::Body("tampered"));
  auto wrong = WebRequest::Get(url);
  Run(wrong);
  EXPECT_EQ(wrong->downloadHandler()->text(), "tampered");

  // A sent request cannot be changed or sent again.
  EXPECT_THROW(get->SetRequestHeader("A", "b"), System::InvalidOperationException);
  EXPECT_THROW(get->SendWebRequest(), System::InvalidOperationException);
  EXPECT_THROW(get->SetRequestHeader("Bad\r\nName", "x"), System::InvalidOperationException);
  // An unsent request is needed here, because a sent one refuses every header change. A line break
  // in a value would start a new header line on the wire, so it is rejected as a bad argument.
  auto fresh = WebRequest::Get(url);
  EXPECT_THROW(fresh->SetRequestHeader("X", "a\r\nInjected: 1"), System::ArgumentException);
}

class Fetcher : public MonoBehaviour {
 public:
  std::string url;
  std::string text;
  bool finished = false;
  // `request` lives in the coroutine's frame and so stays alive while the routine is suspended.
  // `finished` is set last, so whoever sees it true can read `text`. The url has to be assigned
  // before the routine starts.
  Routine Fetch() {
    auto request = WebRequest::Get(url);
    co_yield request->SendWebRequest();
    text = request->downloadHandler()->text();
    finished = true;
  }
};

// Takes the url by value, so the coroutine frame holds its own copy and does not depend on the
// caller's string across the suspension.
QuarnTask<std::string> FetchTask(std::string url) {
  auto request = WebRequest::Get(url);
  auto operation = request->SendWebRequest();
  co_await operation;
  co_return request->downloadHandler()->text();
}

TEST_F(WebRequestTest, RoutinesAndTasksAwaitTheOperation) {
  const std::string url = Serve("/r.txt", "routine");
  auto fetcher = CreateWithComponent<Fetcher>("Fetcher");
  fetcher->url = url;
  fetcher->StartCoroutine(fetcher->Fetch());
  auto task = FetchTask(url);
  StepUntil([&] { return fetcher->finished && task.IsCompleted(); });
  EXPECT_EQ(fetcher->text, "routine");
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(task.GetResult(), "routine");

  // The completed event fires once, on the main thread inside a frame.
  auto request = WebRequest::Get(url);
  int completed = 0;
  auto op = request->SendWebRequest();
  // Added before any frame has run, so the completion cannot be missed. The callback refers to
  // locals of this test, which outlive it because the wait below stays in the same scope. Equal
  // addresses of the first byte show that the operation leads to this very request and its buffer.
  op->AddCompleted([&](AsyncOperation& o) {
    ++completed;
    EXPECT_EQ(&static_cast<WebRequestAsyncOperation&>(o).webRequest()->downloadHandler()->data()[0],
              &request->downloadHandler()->data()[0]);
  });
  StepUntil([&] { return op->isDone(); });
  EXPECT_EQ(completed, 1);
  ExpectNoErrors();
}

TEST_F(WebRequestTest, HttpErrorsAreProtocolErrorsWithTheirStatus) {
  Serve("/f.bin", Bytes(100));
  server_->SetRule("/gone", LoopbackRule::Status(404));
  server_->SetRule("/boom", LoopbackRule::Status(500));
  struct Case {
    std::string path;
    std::string range;
    std::int64_t status;
    const char* error;
  };
  const Case cases[] = {
      {"/missing", "", 404, "HTTP/1.1 404 Not Found"},
      {"/gone", "", 404, "HTTP/1.1 404 Not Found"},
      {"/boom", "", 500, "HTTP/1.1 500 Internal Server Error"},
      {"/f.bin", "bytes=100-", 416, "HTTP/1.1 416 Range Not Satisfiable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = WebRequest::Get(server_->Url(c.path));
    // The file holds bytes 0..99, so a range from 100 on has nothing to give and yields 416. The
    // other cases send no Range header.
    if (!c.range.empty()) r->SetRequestHeader("Range", c.range);
    Run(r);
    EXPECT_EQ(r->result(), Result::ProtocolError);
    EXPECT_EQ(r->responseCode(), c.status);
    EXPECT_EQ(r->error(), c.error);
  }
}

TEST_F(WebRequestTest, RedirectsAreFollowedUpToTheLimit) {
  Serve("/target.txt", "arrived");
  server_->SetRule("/hop", LoopbackRule::Redirect("/target.txt"));
  auto followed = WebRequest::Get(server_->Url("/hop"));
  Run(followed);
  EXPECT_EQ(followed->result(), Result::Success);
  EXPECT_EQ(followed->downloadHandler()->text(), "arrived");
  EXPECT_EQ(followed->finalUrl(), server_->Url("/target.txt"));

  auto held = WebRequest::Get(server_->Url("/hop"));
  // With a limit of 0 the redirect itself is the answer: a 302 that counts as a success, with
  // Location just as the server sent it, still relative. The caller has to look at the status to
  // notice it.
  held->SetRedirectLimit(0);
  Run(held);
  EXPECT_EQ(held->result(), Result::Success);
  EXPECT_EQ(held->responseCode(), 302);
  EXPECT_EQ(held->GetResponseHeader("Location"), "/target.txt");

  // A redirect never leads to a local file.
  server_->SetRule("/to-file", LoopbackRule::Redirect("file:///etc/hostname"));
  auto local = WebRequest::Get(server_->Url("/to-file"));
  Run(local);
  EXPECT_EQ(local->result(), Result::ConnectionError);
  EXPECT_EQ(local->downloadedBytes(), 0u);
}

TEST_F(WebRequestTest, StallReachesTheTimeOutAndCutConnectionFails) {
  Serve("/slow.bin", Bytes(1000));
  server_->SetRule("/slow.bin", LoopbackRule::Stall(10));
  auto stalled = WebRequest::Get(server_->Url("/slow.bin"));
  stalled->SetTimeout(1);
  // The wait is bounded at 200 turns of up to 20 ms, about 4 s, so if the request's own time-out
  // did not fire, Run would fail the test.
  Run(stalled, 4.0);
  EXPECT_EQ(stalled->result(), Result::ConnectionError);
  EXPECT_EQ(stalled->error(), "Request timeout");

  Serve("/cut.bin", Bytes(100000));
  server_->SetRule("/cut.bin", LoopbackRule::CutAfter(30000));
  auto cut = WebRequest::Get(server_->Url("/cut.bin"));
  Run(cut);
  EXPECT_EQ(cut->result(), Result::ConnectionError);
  EXPECT_NE(cut->error().find("Connection closed before the whole answer arrived"),
            std::string::npos)
      << cut->error();
  // The bytes that arrived before the cut stay counted, although the request as a whole fails.
  EXPECT_EQ(cut->downloadedBytes(), 30000u);
}

TEST_F(WebRequestTest, AbortEndsTheRequestAtOnce) {
  Serve("/slow.bin", Bytes(1000));
  server_->SetRule("/slow.bin", LoopbackRule::Stall(10));
  auto r = WebRequest::Get(server_->Url("/slow.bin"));
  auto op = r->SendWebRequest();
  // Waits until the server has seen the request, so the abort hits an exchange under way and not
  // one still being connected.
  StepUntil([&] { return !server_->Requests().empty(); });
  StepFrames(3);
  EXPECT_FALSE(r->isDone());
  EXPECT_EQ(WebRequest::RunningCount(), 1);
  // Takes effect inside the call: request and operation are done and the running count is back to
  // 0 without a frame.
  r->Abort();
  EXPECT_TRUE(r->isDone());
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(r->result(), Result::ConnectionError);
  EXPECT_EQ(r->error(), "Request aborted");
  EXPECT_EQ(WebRequest::RunningCount(), 0);
  r->Abort();  // nothing more happens
  r->Dispose();
  EXPECT_FALSE(r->downloadHandler());
}

TEST_F(WebRequestTest, BadAddressesFailWithTheirOwnText) {
  // A port that was just free: bind the server elsewhere, so nothing listens there.
  LoopbackServer closed(www_);
  closed.Start();
  // The address is taken while the server runs and used after it has stopped, so the port is valid
  // but refuses connections.
  const std::string refused = closed.Url("/x");
  closed.Stop();
  struct Case {
    std::string url;
    const char* error;
  };
  const Case cases[] = {
      {"http://127.0.0.1:99999/x", "Malformed URL"},
      {"not a url", "Malformed URL"},
      {"", "Malformed URL"},
      {"ftp://127.0.0.1/x", "Unsupported protocol"},
      {refused, "Cannot connect to destination host"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto r = WebRequest::Get(c.url);
    Run(r);
    EXPECT_EQ(r->result(), Result::ConnectionError);
    // Compares only the start of the text, as the message may go on with details. Port 99999 is
    // above the highest possible, 65535, and so counts as malformed and not as unreachable.
    EXPECT_EQ(r->error().substr(0, std::strlen(c.error)), c.error) << r->error();
  }
}

TEST_F(WebRequestTest, PlainHttpIsRefusedWhenSwitchedOff) {
  const std::string url = Serve("/a.txt", "a");
  EXPECT_TRUE(WebRequest::insecureHttpAllowed());
  WebRequest::SetInsecureHttpAllowed(false);
  auto r = WebRequest::Get(url);
  try {
    // The refusal is thrown by the send and is not a finished request with an error, so isDone
    // stays false and the server sees nothing. The switch is static and outlives this test;
    // NetTest::TearDown turns it on again.
    r->SendWebRequest();
    FAIL() << "sent";
  } catch (const System::InvalidOperationException& e) {
    EXPECT_EQ(std::string(e.Message()), "Insecure connection not allowed");
  }
  EXPECT_FALSE(r->isDone());
  EXPECT_TRUE(server_->Requests().empty());
  // Local files are not network connections.
  auto local = WebRequest::Get("file://" + www_ + "/a.txt");
  Run(local);
  EXPECT_EQ(local->result(), Result::Success);
}

TEST_F(WebRequestTest, UntrustedCertificateIsRefused) {
  Serve("/secret.txt", "secret");
  // A second server over the same folder, this one speaking TLS with a certificate the client does
  // not trust. The connection must fail before any of the body is read.
  LoopbackServer tls(www_, true);
  tls.Start();
  auto r = WebRequest::Get(tls.Url("/secret.txt"));
  Run(r);
  EXPECT_EQ(r->result(), Result::ConnectionError);
  EXPECT_EQ(r->error().substr(0, 33), "Unable to complete SSL connection") << r->error();
  EXPECT_EQ(r->downloadedBytes(), 0u);
  tls.Stop();
}

TEST_F(WebRequestTest, FileUrlsReadLocalFiles) {
  Serve("/local.txt", "local bytes");
  auto r = WebRequest::Get("file://" + www_ + "/local.txt");
  Run(r);
  EXPECT_EQ(r->result(), Result::Success);
  // No HTTP exchange takes place for a file, so there is no status and the code stays 0; success
  // shows in result() alone.
  EXPECT_EQ(r->responseCode(), 0);
  EXPECT_EQ(r->downloadHandler()->text(), "local bytes");
  auto missing = WebRequest::Get("file://" + www_ + "/none.txt");
  Run(missing);
  EXPECT_EQ(missing->result(), Result::ConnectionError);
  EXPECT_EQ(missing->error().substr(0, 16), "Cannot read file");
}

TEST_F(WebRequestTest, EngineResetAbortsRunningRequests) {
  Serve("/slow.bin", Bytes(10));
  server_->SetRule("/slow.bin", LoopbackRule::Stall(10));
  auto r = WebRequest::Get(server_->Url("/slow.bin"));
  r->SendWebRequest();
  StepFrames(2);
  // Must end requests still under way. The test's own shared pointer keeps the request readable
  // afterwards, and it shows the same text as an explicit Abort.
  Engine::Reset();
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->error(), "Request aborted");
}

}  // namespace
}  // namespace QuarnEngine::Testing
