// Tests of the resumable download over the loopback server: fresh and resumed downloads, web
// builds (the file facade), a complete temporary file (416), a server that ignores Range or
// answers a range from another byte, a length other than the server's, error pages, retries 1 s
// apart, the stall time-out, refusals, once-per-address joining, one temporary file per target,
// the connection cut at 50 offsets, and redacted addresses.
#include "assetbundles/download/DownloadFileRequest.h"

#include <gtest/gtest.h>

#include <vector>

#include "assetbundles/File.h"
#include "assetbundles/download/DownloadText.h"
#include "assetbundles/download/RemoteFileInfoRequest.h"
#include "engine/codec/Digest.h"
#include "engine/core/Time.h"
#include "tests/assetbundles/download/DownloadTestSupport.h"

using namespace KilnABManager;
using KilnABManager::Testing::LoopbackTest;
using QuarnEngine::Testing::LoopbackRule;

namespace {

// Drives single-file downloads against a loopback server whose rules make it misbehave in chosen
// ways. A test usually serves a body, perhaps plants a ".tempFile" beside the target, starts the
// request and steps frames until it is done. It then compares the file on disk, the error text and
// the requests the server recorded. Those records add up across downloads, so a test that counts
// requests for one address more than once clears them in between. RangeOf shows from which byte a
// given try asked, which tells a resumed download from one that started over.
class DownloadFileRequestTest : public LoopbackTest {
 protected:
  std::string Target(const std::string& name) const { return localDir + "/" + name; }
  // The "Range" header of the n-th GET of `path` (0-based), "" when missing.
  std::string RangeOf(const std::string& path, int n) const {
    // `seen` grows only for GETs of this path, because the conditions before it are tested first:
    // n = 1 passes over the first match and returns the header of the second.
    int seen = 0;
    for (const auto& r : server->Requests())
      if (r.method == "GET" && r.path == path && seen++ == n) return r.Header("Range");
    // This text keeps "no such request" apart from a request that had no Range header, which gives
    // "".
    return "<no request>";
  }
};

}  // namespace

TEST_F(DownloadFileRequestTest, AFreshDownloadAsksFromZeroAndMovesTheTemporaryFileIntoPlace) {
  const std::string body = Serve("a.bin", 100);
  // An existing target does not stop the download; its content is replaced.
  Write(Target("a.bin"), "old content");
  auto request = DownloadFileRequest::Download(server->Url("/a.bin"), Target("a.bin"));
  ASSERT_TRUE(request);
  ASSERT_TRUE(Finish(request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(Read(Target("a.bin")), body);
  EXPECT_FALSE(Exists(Target("a.bin") + ".tempFile"));
  // Even a fresh download sends an explicit range, so servers see the same form of request whether
  // it resumes or not.
  EXPECT_EQ(RangeOf("/a.bin", 0), "bytes=0-");
  EXPECT_EQ(request->AllSize, 100);
  EXPECT_EQ(request->DownloadedSize, 100);
  EXPECT_FLOAT_EQ(request->progress(), 1.0f);
}

TEST_F(DownloadFileRequestTest, AWebBuildKeepsTheDownloadedFileInTheFileFacade) {
  // The platform has to be set before the download starts for it to run as a web build.
  SetPlatform(QuarnEngine::RuntimePlatform::WebGLPlayer);
  const std::string body = Serve("w.bin", 100);
  auto request = DownloadFileRequest::Download(server->Url("/w.bin"), Target("w.bin"));
  ASSERT_TRUE(Finish(request));
  EXPECT_EQ(request->error(), "");
  // `File` is the facade from KilnABManager; the Exists checks below look at the real disk.
  const auto kept = File::ReadAllBytes(Target("w.bin"));
  EXPECT_EQ(std::string(kept.begin(), kept.end()), body);
  EXPECT_FALSE(Exists(Target("w.bin")));  // nothing on the disk
  EXPECT_FALSE(Exists(Target("w.bin") + ".tempFile"));
}

TEST_F(DownloadFileRequestTest, ATemporaryFileWithFortyBytesResumesWithARangeRequest) {
  const std::string body = Serve("r.bin", 100);
  Write(Target("r.bin") + ".tempFile", body.substr(0, 40));
  auto request = DownloadFileRequest::Download(server->Url("/r.bin"), Target("r.bin"));
  ASSERT_TRUE(Finish(request));
  EXPECT_EQ(request->error(), "");
  // The 40 bytes present have offsets 0 to 39, so the next one wanted is 40.
  EXPECT_EQ(RangeOf("/r.bin", 0), "bytes=40-");
  EXPECT_EQ(request->AllSize, 100);  // 40 present + 60 in the answer
  EXPECT_EQ(Read(Target("r.bin")), body);
}

TEST_F(DownloadFileRequestTest, A416CountsAsCompleteOnlyWhenTheTemporaryFileHasTheWholeLength) {
  const std::string body = Serve("w.bin", 100);
  // Whole: the answer is 416 and the temporary file becomes the target.
  Write(Target("w.bin") + ".tempFile", body);
  auto whole = DownloadFileRequest::Download(server->Url("/w.bin"), Target("w.bin"));
  ASSERT_TRUE(Finish(whole));
  EXPECT_EQ(whole->error(), "");
  // The request asks for "bytes=100-", one past the last offset 99, and gets 416. Since 100 bytes
  // are present and 100 expected, that single GET is enough.
  EXPECT_EQ(Gets("/w.bin"), 1);
  EXPECT_EQ(Read(Target("w.bin")), body);

  // Longer than the file (the server's file changed): the temporary file starts over.
  server->ClearRequests();
  Write(Target("v.bin") + ".tempFile", body + std::string(20, 'x'));
  auto longer = DownloadFileRequest::Download(server->Url("/w.bin"), Target("v.bin"));
  ASSERT_TRUE(Finish(longer));
  EXPECT_EQ(longer->error(), "");
  // With 120 bytes present the first GET is also answered 416, but 120 is not 100: the temporary
  // file is dropped and a second GET starts from zero.
  EXPECT_EQ(Gets("/w.bin"), 2);
  EXPECT_EQ(RangeOf("/w.bin", 1), "bytes=0-");
  EXPECT_EQ(Read(Target("v.bin")), body);
}

TEST_F(DownloadFileRequestTest, AServerThatIgnoresRangeNeverLeavesACorruptFile) {
  const std::string body = Serve("i.bin", 100);
  server->SetRule("/i.bin", LoopbackRule::IgnoreRange());
  for (std::size_t present : {std::size_t(1), std::size_t(40), std::size_t(99)}) {
    // The filler differs from the body, so keeping any of it would show. Appending the full answer
    // to 40 bytes would give 140 bytes.
    Write(Target("i.bin") + ".tempFile", std::string(present, '#'));  // not the file's bytes
    auto request = DownloadFileRequest::Download(server->Url("/i.bin"), Target("i.bin"));
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(request->error(), "") << present;
    EXPECT_EQ(Read(Target("i.bin")), body) << present;
    // The size is that of the full answer; adding the bytes that were present, as for a resumed
    // download, would give 140 in the second round.
    EXPECT_EQ(request->AllSize, 100) << present;
  }
}

TEST_F(DownloadFileRequestTest, APartialAnswerThatDoesNotContinueTheFileStartsItOver) {
  const std::string body = Serve("g.bin", 100);
  struct Case {
    std::int64_t answeredFrom;  // the server's 206 starts here whatever was asked
    int gets;                   // a body from elsewhere than 0 is refused and asked again
  };
  // The download holds 40 bytes and asks for byte 40. An answer from 0 can replace the whole file,
  // so one GET is enough. One from 20 would repeat bytes 20 to 39, and one from 60 would leave out
  // bytes 40 to 59, so both are refused.
  for (Case c : {Case{0, 1}, Case{20, 2}, Case{60, 2}}) {
    const std::string target = Target("g" + std::to_string(c.answeredFrom) + ".bin");
    Write(target + ".tempFile", body.substr(0, 40));
    server->ClearRequests();
    server->SetRule("/g.bin", LoopbackRule::RangeFrom(c.answeredFrom));
    auto request = DownloadFileRequest::Download(server->Url("/g.bin"), target);
    // A refused answer empties the temporary file; the server mends before the next try.
    if (c.answeredFrom != 0) {
      // The rule may be lifted only after the wrong answer has been refused, which the emptied
      // temporary file shows. Lifted earlier, the first try could get a proper answer and the
      // refusal would go untested.
      ASSERT_TRUE(StepUntil([&] {
        return request->isDone() || (Gets("/g.bin") >= 1 && Read(target + ".tempFile").empty());
      }));
      server->ClearRules();
    }
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(request->error(), "") << c.answeredFrom;
    EXPECT_EQ(Read(target), body) << c.answeredFrom;
    EXPECT_EQ(Gets("/g.bin"), c.gets) << c.answeredFrom;
    if (c.gets > 1) {
      EXPECT_EQ(RangeOf("/g.bin", 1), "bytes=0-") << c.answeredFrom;
    }
  }
}

TEST_F(DownloadFileRequestTest, ADownloadOfAnotherLengthThanTheServersFailsAndKeepsTheTarget) {
  const std::string body = Serve("l.bin", 100);
  Write(Target("l.bin"), "old content");
  // The probe announces 90 bytes; the answer, a 200 without a range, carries 100.
  LoopbackRule rule = LoopbackRule::HeadLength(90);
  // Without a range the answer is the complete body, so its 100 bytes can be set against the 90
  // announced by the probe.
  rule.ignoreRange = true;
  server->SetRule("/l.bin", rule);
  auto request = DownloadFileRequest::Download(server->Url("/l.bin"), Target("l.bin"));
  ASSERT_TRUE(Finish(request));
  EXPECT_EQ(request->error(), "url:" + server->Url("/l.bin") +
                                  " error:the download has 100 bytes where the server's file has "
                                  "90; the file was not replaced");
  // The mismatch is treated like other failed tries: three GETs before the error is final.
  EXPECT_EQ(Gets("/l.bin"), 3);
  EXPECT_EQ(Read(Target("l.bin")), "old content");
  EXPECT_FALSE(Exists(Target("l.bin") + ".tempFile"));  // too long: the next download starts over
}

TEST_F(DownloadFileRequestTest, AnErrorPageIsNeverWrittenAndIsTriedThreeTimesOneSecondApart) {
  Write(Target("m.bin") + ".tempFile", "kept");
  // The query must reach neither the error text nor the path by which the server's requests are
  // counted.
  const std::string url = server->Url("/m.bin") + "?token=secret";
  auto request = DownloadFileRequest::Download(url, Target("m.bin"));
  std::vector<float> getTimes;
  ASSERT_TRUE(StepUntil([&] {
    // The condition runs again as frames pass, and each newly recorded GET gets the current time.
    // The times are therefore only as fine as a frame, which is why the gap may reach almost 1.2
    // s.
    while (static_cast<int>(getTimes.size()) < Gets("/m.bin"))
      getTimes.push_back(QuarnEngine::Time::realtimeSinceStartup());
    return request->isDone();
  }));
  ASSERT_EQ(getTimes.size(), 3u);
  for (int i = 1; i < 3; ++i) {
    EXPECT_GE(getTimes[i] - getTimes[i - 1], 1.0f);
    EXPECT_LT(getTimes[i] - getTimes[i - 1], 1.2f);
  }
  EXPECT_EQ(request->error(),
            "url:" + server->Url("/m.bin") + " error:HTTP/1.1 404 Not Found");  // no query
  // The four bytes from before survive three 404 answers, so a later download could still resume
  // from them.
  EXPECT_EQ(Read(Target("m.bin") + ".tempFile"), "kept");
  EXPECT_FALSE(Exists(Target("m.bin")));

  // A server error page (status 500 with a body) is not written either.
  server->SetRule("/e.bin", LoopbackRule::Status(500));
  auto failing = DownloadFileRequest::Download(server->Url("/e.bin"), Target("e.bin"));
  ASSERT_TRUE(Finish(failing));
  EXPECT_EQ(failing->error(),
            "url:" + server->Url("/e.bin") + " error:HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(Read(Target("e.bin") + ".tempFile"), "");
}

TEST_F(DownloadFileRequestTest, TenSecondsWithoutAByteEndATryAndThreeSuchTriesFail) {
  Serve("s.bin", 100);
  server->SetRule("/s.bin", LoopbackRule::Stall(600));
  // At a quarter of a second per frame, ten seconds are 40 frames. Three tries with two waits of
  // one second between them come to about 3 × 40 + 2 × 4 = 128 frames.
  auto request = DownloadFileRequest::Download(server->Url("/s.bin"), Target("s.bin"));
  // Quarter-second frames, no waiting: the stall is measured in frame time.
  ASSERT_TRUE(StepUntil([&] { return request->isDone(); }, 400, 1, 0.25f));
  EXPECT_EQ(request->error(), "下载文件超时:" + server->Url("/s.bin"));
  EXPECT_EQ(Gets("/s.bin"), 3);
}

TEST_F(DownloadFileRequestTest, RefusedPlainHttpFailsAtOnceAndEmptyAddressesGiveNoRequest) {
  EXPECT_EQ(DownloadFileRequest::Download("", Target("x")), nullptr);
  QuarnEngine::WebRequest::SetInsecureHttpAllowed(false);
  // The file exists on the server, so a failure can come only from the refusal of plain HTTP.
  Serve("p.bin", 10);
  auto request = DownloadFileRequest::Download(server->Url("/p.bin"), Target("p.bin"));
  ASSERT_TRUE(Finish(request));
  EXPECT_EQ(request->error(),
            "Insecure connection not allowed,Non-secure network connections disabled in Player "
            "Settings!");
  // The refusal comes before anything is sent, and no further tries reach the server.
  EXPECT_EQ(Gets("/p.bin"), 0);
}

TEST_F(DownloadFileRequestTest, TheSameAddressJoinsAndTwoAddressesNeverShareATemporaryFile) {
  const std::string a = Serve("one.bin", 50000, 1);
  const std::string b = Serve("two.bin", 70000, 2);
  // Slowing the first download keeps it running while the next two calls are made; joining needs a
  // request that is still under way.
  server->SetRule("/one.bin", LoopbackRule::Throttle(200000));
  auto first = DownloadFileRequest::Download(server->Url("/one.bin"), Target("same.bin"));
  // The address decides what is joined, so the second call gets the first request and its own
  // target is ignored: "elsewhere.bin" is not created.
  auto joined = DownloadFileRequest::Download(server->Url("/one.bin"), Target("elsewhere.bin"));
  EXPECT_EQ(first, joined);
  auto other = DownloadFileRequest::Download(server->Url("/two.bin"), Target("same.bin"));
  ASSERT_NE(first, other);
  std::string afterFirst;
  // The content is read at the moment the first download completes, because the second one later
  // replaces the same file.
  first->AddCompleteEvent(
      [&](const std::shared_ptr<DownloadFileRequest>&) { afterFirst = Read(Target("same.bin")); });
  ASSERT_TRUE(StepUntil([&] { return first->isDone() && other->isDone(); }));
  EXPECT_EQ(first->error(), "");
  EXPECT_EQ(other->error(), "");
  EXPECT_EQ(afterFirst, a);
  EXPECT_EQ(Read(Target("same.bin")), b);  // the second ran after the first, from zero
  EXPECT_FALSE(Exists(Target("elsewhere.bin")));
}

TEST_F(DownloadFileRequestTest, ADownloadCutAtFiftyOffsetsCompletesEveryTimeWithTheRightDigest) {
  constexpr std::size_t kSize = 300000;
  const std::string body = Serve("cut.bin", kSize);
  const std::string expected = QuarnEngine::Codec::Md5::HexOf(std::string_view(body));
  int completed = 0;
  for (int i = 0; i < 50; ++i) {
    // The offsets spread evenly from 1 (i = 0) over 6123 (i = 1) to 299999 (i = 49). At least one
    // byte thus arrives before the cut and at least one is left for the second try.
    const std::int64_t offset = 1 + static_cast<std::int64_t>(i) * (kSize - 2) / 49;
    const std::string target = Target("cut" + std::to_string(i) + ".bin");
    server->ClearRequests();
    server->SetRule("/cut.bin", LoopbackRule::CutAfter(offset));
    auto request = DownloadFileRequest::Download(server->Url("/cut.bin"), target);
    // The first try is cut; the server mends before the second try.
    ASSERT_TRUE(StepUntil([&] { return request->isDone() || Gets("/cut.bin") >= 1; }));
    // The cut is complete once the temporary file holds exactly `offset` bytes. The second try
    // comes a second later, which leaves time to lift the rule before it.
    ASSERT_TRUE(StepUntil([&] {
      return request->isDone() || (Exists(target + ".tempFile") &&
                                   Read(target + ".tempFile").size() == std::size_t(offset));
    }));
    server->ClearRules();
    ASSERT_TRUE(Finish(request));
    // A right digest alone would not prove resuming, so the second GET must also have asked from
    // the cut offset. A download that started over from zero is not counted.
    if (request->error().empty() && Exists(target) &&
        QuarnEngine::Codec::Md5::HexOfFile(target) == expected &&
        RangeOf("/cut.bin", 1) == "bytes=" + std::to_string(offset) + "-")
      ++completed;
  }
  EXPECT_EQ(completed, 50);
}

TEST_F(DownloadFileRequestTest, ProbesTellExistenceLengthAndRetryMissingFiles) {
  Serve("h.bin", 1234);
  auto found = RemoteFileInfoRequest::RequestInfo(server->Url("/h.bin"));
  // A second probe of the same address joins the one that is running.
  EXPECT_EQ(RemoteFileInfoRequest::RequestInfo(server->Url("/h.bin")), found);
  ASSERT_TRUE(Finish(found));
  EXPECT_EQ(found->error(), "");
  EXPECT_EQ(found->ExistType, RemoteFileExistType::Exist);
  EXPECT_EQ(found->Length, 1234);
  EXPECT_FALSE(found->AllInfo.empty());

  auto missing = RemoteFileInfoRequest::RequestInfo(server->Url("/none.bin"));
  ASSERT_TRUE(Finish(missing));
  EXPECT_EQ(missing->ExistType, RemoteFileExistType::UnExist);
  EXPECT_EQ(missing->error(), "url:" + server->Url("/none.bin") + " error:HTTP/1.1 404 Not Found");
  EXPECT_TRUE(missing->AllInfo.empty());
  int heads = 0;
  // The comparison adds 1 for each HEAD of the missing file; probes, like downloads, try three
  // times.
  for (const auto& r : server->Requests()) heads += r.method == "HEAD" && r.path == "/none.bin";
  EXPECT_EQ(heads, 3);

  server->SetRule("/busy.bin", LoopbackRule::Status(503));
  auto busy = RemoteFileInfoRequest::RequestInfo(server->Url("/busy.bin"));
  ASSERT_TRUE(Finish(busy));
  // A 404 says the file is absent, but a 503 says nothing about it, so existence stays unknown.
  EXPECT_EQ(busy->ExistType, RemoteFileExistType::Unknown);
}

TEST(DownloadTextTest, AddressesLoseQueryFragmentAndUserInformation) {
  struct Case {
    const char* url;
    const char* shown;
  };
  for (Case c : {Case{"http://127.0.0.1:80/a/b.bin", "http://127.0.0.1:80/a/b.bin"},
                 Case{"http://h/a.bin?sig=abc&x=1", "http://h/a.bin"},
                 Case{"https://h/a.bin#part", "https://h/a.bin"},
                 Case{"https://user:pass@h/a.bin?t=1", "https://h/a.bin"},
                 Case{"http://h/p@ge.bin", "http://h/p@ge.bin"}}) {
    EXPECT_EQ(DownloadText::ForLog(c.url), c.shown) << c.url;
  }
}
