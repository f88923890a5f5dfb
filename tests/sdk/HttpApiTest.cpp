// HTTP routines and the server-time probes against the loopback server.
#include "sdk/HttpApi.h"

#include <gtest/gtest.h>

#include "tests/engine/net/NetTestSupport.h"
#include "tests/sdk/SdkTestSupport.h"

namespace Plover::Testing {
namespace {

using QuarnEngine::Testing::LoopbackRule;

// Joins the SDK setup with the loopback web server, so the HTTP code runs over real connections
// without leaving the machine. The three server-time addresses are static and are pointed at that
// server before each test. A test puts files or rules behind the paths, starts a request, steps
// frames until a callback has run, and then reads both the answer and the server's list of
// requests.
class HttpApiTest : public SdkTestBase<QuarnEngine::Testing::NetTest> {
 protected:
  void SetUp() override {
    // Has to run first: the server and its web folder used below are set up there.
    SdkTestBase::SetUp();
    UseChannel(1);  // not overseas, no adapter: the facade's own client
    HttpApi::MINI_GAME_SERVER_TIME_URL = server_->Url("/api/game_content/server_info");
    HttpApi::APP_SERVER_TIME_URL = server_->Url("/inner/user/server_info");
    HttpApi::OLD_SERVER_TIME_URL = server_->Url("/info");
    std::filesystem::create_directories(www_ + "/api/game_content");
    std::filesystem::create_directories(www_ + "/inner/user");
  }
  template <class Done>
  void Wait(Done done) {
    StepUntil(done);
  }
};

TEST_F(HttpApiTest, GetAndPostReportBodiesHeadersAndFailures) {
  const std::string url = Serve("/hello.txt", "hello");
  std::optional<HttpGetSuccessResult> got;
  std::string error;
  // Passed by address, so it is kept in scope until the wait is over.
  HttpHeader header = {{"X-Probe", "1"}};
  PloverSdk::Instance()->HttpGet(
      url, [&](const HttpGetSuccessResult& r) { got = r; },
      [&](const std::string& e) { error = e; }, &header, 0);
  // Waits for either outcome. Waiting for success alone would hide a failure behind a timeout.
  Wait([&] { return got || !error.empty(); });
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Data, "hello");
  EXPECT_EQ(got->StatusCode, 200);
  EXPECT_EQ(server_->Requests().at(0).Header("X-Probe"), "1");

  server_->SetRule("/missing", LoopbackRule::Status(404));
  bool failed = false;
  PloverSdk::Instance()->HttpGet(
      server_->Url("/missing"), [&](const HttpGetSuccessResult&) {},
      [&](const std::string&) { failed = true; });
  // A 404 is a complete answer from the server, yet it has to arrive through the failure callback.
  Wait([&] { return failed; });
  EXPECT_TRUE(failed);

  std::optional<HttpPostSuccessResult> posted;
  PloverSdk::Instance()->HttpPost(
      server_->Url("/echo"), "a=1", [&](const HttpPostSuccessResult& r) { posted = r; }, nullptr);
  Wait([&] { return posted.has_value(); });
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->Data, "a=1");
}

TEST_F(HttpApiTest, ProbesRunInOrderAndUnreadableAnswersMoveOn) {
  // First endpoint unreadable, second without data, third a text answer with a half second.
  Serve("/api/game_content/server_info", "{not json");
  std::filesystem::create_directories(www_ + "/inner/user");
  Serve("/inner/user/server_info", R"({"code":0,"data":null})");
  Serve("/info", "10.1.2.3|1700000000.5");
  int answers = 0;
  HttpApi::ServerInfo info;
  std::string error;
  HttpApi::GetServerInfo([&](const HttpApi::ServerInfo& i) { ++answers, info = i; },
                         [&](const std::string& e) { ++answers, error = e; });
  Wait([&] { return answers > 0; });
  // The frames after the first answer give a second callback time to show up; without them the
  // count of 1 would prove little.
  StepFrames(5);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(info.serverTimeSeconds, 1700000000);
  // The half second survives in milliseconds, 1700000000.5 × 1000 = 1700000000500, and is cut off
  // in the whole seconds.
  EXPECT_EQ(info.serverTimeMillis, 1700000000500);
  EXPECT_EQ(info.clientIp, "10.1.2.3");
  // One request for each endpoint: an unreadable answer moves on to the next address and is not
  // tried again.
  ASSERT_EQ(server_->Requests().size(), 3u);
  EXPECT_EQ(server_->Requests()[0].path, "/api/game_content/server_info");
  EXPECT_EQ(server_->Requests()[2].path, "/info");
  // The learnt address is served without a request.
  std::string ip;
  // Answers before it returns, from the address learnt by the probe, which is why nothing waits
  // here and the request count stays at 3.
  HttpApi::GetIp([&](const std::string& a) { ip = a; }, nullptr);
  EXPECT_EQ(ip, "10.1.2.3");
  EXPECT_EQ(server_->Requests().size(), 3u);
}

TEST_F(HttpApiTest, AJsonAnswerWinsAndAllFailuresEndInOneFailure) {
  std::filesystem::create_directories(www_ + "/api/game_content");
  // Neither "succeed":false nor code 7 matters; the answer is used because its data can be read.
  Serve(
      "/api/game_content/server_info",
      R"({"succeed":false,"code":7,"data":{"clientIp":"1.2.3.4","serverTimeMillis":5000,"serverTimeSeconds":5}})");
  std::int64_t seconds = 0;
  HttpApi::GetNTP([&](std::int64_t s) { seconds = s; }, nullptr);
  Wait([&] { return seconds != 0; });
  EXPECT_EQ(seconds, 5);

  // The first half of the test learnt an address, which GetIp would serve without a request.
  // Forgetting it forces the probes to run.
  HttpApi::Reset();
  HttpApi::MINI_GAME_SERVER_TIME_URL = server_->Url("/none1");
  HttpApi::APP_SERVER_TIME_URL = server_->Url("/none2");
  HttpApi::OLD_SERVER_TIME_URL = server_->Url("/none3");
  int fails = 0, successes = 0;
  std::string ip = "unset";
  HttpApi::GetIp([&](const std::string& a) { ++successes, ip = a; },
                 [&](const std::string&) { ++fails; });
  Wait([&] { return fails + successes > 0; });
  StepFrames(5);
  // Three endpoints fail, but the caller hears of it once, after the last.
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(successes, 0);
}

TEST(HttpDateTest, ReadsHttpDates) {
  // The result is in seconds since 1970 UTC. Text that is no date gives an empty result rather
  // than a zero that would pass for a time.
  EXPECT_EQ(HttpApi::ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777);
  EXPECT_FALSE(HttpApi::ParseHttpDate("yesterday"));
}

}  // namespace
}  // namespace Plover::Testing
