// Tests of the list download: sizes then files, per-file notifications, a missing file failing
// the probe phase, empty lists and empty entries, abort during the download phase, and a freed
// place taken in the frame it is freed.
#include "assetbundles/download/DownloadFilesRequest.h"

#include <gtest/gtest.h>

#include "assetbundles/AssetBundleManager.h"
#include "tests/assetbundles/download/DownloadTestSupport.h"

using namespace KilnABManager;
using KilnABManager::Testing::LoopbackTest;
using QuarnEngine::Testing::LoopbackRule;

namespace {

// Runs list downloads through their two phases: every entry is probed for its size, and the files
// are fetched only if no probe failed. Entry pairs a server address with a target of the same name
// in the local folder. The completion callback is assigned after DownloadFiles has returned and
// before frames are stepped, so it hears of each file that finishes. Requests are throttled where
// a test has to act or look while transfers are still running.
class DownloadFilesRequestTest : public LoopbackTest {
 protected:
  DownloadObjectInfo Entry(const std::string& name) {
    return {server->Url("/" + name), localDir + "/" + name};
  }
};

}  // namespace

TEST_F(DownloadFilesRequestTest, EveryFileArrivesAndIsReportedWithTheListsSizes) {
  std::vector<std::string> bodies;
  std::vector<DownloadObjectInfo> list;
  // Twelve files are more than the ten places, so some have to wait. Lengths run from 1000 to 1110
  // in steps of 10, so the expected sum is 12660.
  for (int i = 0; i < 12; ++i) {
    bodies.push_back(Serve("f" + std::to_string(i), 1000 + i * 10, i + 1));
    list.push_back(Entry("f" + std::to_string(i)));
  }
  auto request = DownloadFilesRequest::DownloadFiles(list);
  std::vector<std::string> reported;
  request->onFileDownloadCompleted = [&](const DownloadObjectInfo& info) {
    reported.push_back(info.localfile);
  };
  ASSERT_TRUE(Finish(request));
  EXPECT_EQ(request->error(), "");
  std::int64_t expected = 0;
  for (const auto& b : bodies) expected += static_cast<std::int64_t>(b.size());
  EXPECT_EQ(request->AllSize, expected);
  EXPECT_EQ(request->DownloadedSize(), expected);
  // The callback fires once per file; the order is left open because transfers run side by side.
  EXPECT_EQ(reported.size(), 12u);
  EXPECT_EQ(request->DownloadedObjects().size(), 12u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Read(list[i].localfile), bodies[i]) << i;
}

TEST_F(DownloadFilesRequestTest, AMissingFileFailsTheProbePhaseAndNothingIsDownloaded) {
  Serve("here", 100);
  auto request = DownloadFilesRequest::DownloadFiles({Entry("here"), Entry("gone")});
  ASSERT_TRUE(Finish(request));
  // The list's error ends with a line break, unlike the text of a single probe.
  EXPECT_EQ(request->error(), "url:" + server->Url("/gone") + " error:HTTP/1.1 404 Not Found\n");
  // The other file exists, yet it is not fetched: one failed probe stops the list before the
  // download phase.
  EXPECT_EQ(Gets("/here"), 0);
  EXPECT_FALSE(Exists(localDir + "/here"));
}

TEST_F(DownloadFilesRequestTest, EmptyListsAndEntriesCompleteWithoutError) {
  auto empty = DownloadFilesRequest::DownloadFiles({});
  // An empty list is done when the call returns, without a frame being stepped.
  ASSERT_TRUE(empty->isDone());
  EXPECT_EQ(empty->error(), "");
  ExpectLog("需要下载的文件为空,请添加后重试!");

  // One entry lacks the address, the other the target. Both are skipped before probing, so the
  // server sees no request at all, not even for "/y".
  auto blanks =
      DownloadFilesRequest::DownloadFiles({{"", localDir + "/x"}, {server->Url("/y"), ""}});
  ASSERT_TRUE(Finish(blanks));
  EXPECT_EQ(blanks->error(), "");
  EXPECT_EQ(blanks->AllSize, 0);
  EXPECT_TRUE(server->Requests().empty());
}

TEST_F(DownloadFilesRequestTest, AbortDuringDownloadsStopsThemAndKeepsTheirTemporaryFiles) {
  std::vector<DownloadObjectInfo> list;
  for (int i = 0; i < 3; ++i) {
    Serve("slow" + std::to_string(i), 400000, i + 7);
    server->SetRule("/slow" + std::to_string(i), LoopbackRule::Throttle(100000));
    list.push_back(Entry("slow" + std::to_string(i)));
  }
  auto request = DownloadFilesRequest::DownloadFiles(list);
  int reported = 0;
  request->onFileDownloadCompleted = [&](const DownloadObjectInfo&) { ++reported; };
  // Bytes being downloaded show that the probe phase is over and that the abort hits running
  // transfers.
  ASSERT_TRUE(StepUntil([&] { return request->DownloadingSize() > 0; }));
  EXPECT_GE(request->progress(), 0.1f);
  request->Abort();
  // The error is set by Abort itself; no frame is stepped in between.
  EXPECT_EQ(request->error(), "request abort!");
  // A few more frames give a stopped transfer the chance to report itself, which it must not do.
  StepFrames(5);
  EXPECT_EQ(reported, 0);
  EXPECT_TRUE(request->DownloadedObjects().empty());
  int temps = 0;
  for (const auto& e : list) temps += Exists(e.localfile + ".tempFile");
  // Not every transfer need have created its temporary file when the abort comes, so one is
  // enough.
  EXPECT_GT(temps, 0);
  for (const auto& e : list) EXPECT_FALSE(Exists(e.localfile));
}

TEST_F(DownloadFilesRequestTest, AFinishedFileFreesItsPlaceForTheNextInTheSameFrame) {
  // Ten places: one quick file and nine slow ones fill them, a last quick file waits.
  std::vector<DownloadObjectInfo> list;
  Serve("quick", 100);
  list.push_back(Entry("quick"));
  // With "quick" these nine fill the ten places, and "last" is the eleventh entry.
  for (int i = 0; i < DownloadFilesRequest::kMaxDownloads - 1; ++i) {
    Serve("slow" + std::to_string(i), 400000, i + 2);
    server->SetRule("/slow" + std::to_string(i), LoopbackRule::Throttle(100000));
    list.push_back(Entry("slow" + std::to_string(i)));
  }
  Serve("last", 100);
  list.push_back(Entry("last"));
  auto request = DownloadFilesRequest::DownloadFiles(list);
  int reported = 0;
  request->onFileDownloadCompleted = [&](const DownloadObjectInfo&) { ++reported; };
  ASSERT_TRUE(StepUntil([&] { return reported > 0; }));
  // No frame may be stepped between the report and this check: "last" must already be registered,
  // under its request type and address, in the frame that freed the place.
  EXPECT_NE(AssetBundleManager::RunningRequest("DownloadFileRequest:" + server->Url("/last")),
            nullptr);
  // Aborting ends the nine slow transfers instead of waiting for them.
  request->Abort();
  StepFrames(2);
}
