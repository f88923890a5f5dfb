// Tests of the update pipeline against the loopback server: the check's decisions (empty
// names, local mode, archive, bundle list, comparison, size-0 bundles, version retries), the
// archive path (verification, trailing line break, unsafe entries), the bundle path with
// verification and re-check, readying with dependencies and result lists, and the version and
// dependency providers.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/update/CheckResUpdateRequest.h"
#include "assetbundles/update/ReadyResRequest.h"
#include "assetbundles/update/UpdateOrDownloadResRequest.h"
#include "tests/assetbundles/update/UpdateTestSupport.h"

using namespace KilnABManager;
using KilnABManager::Testing::SampleProject;
using KilnABManager::Testing::UpdateTest;
using QuarnEngine::Testing::LoopbackRule;

namespace {

// Builds the project most of these tests install, publish or alter. Each bundle repeats one
// letter, so swapping the letter changes the MD5 but not the size, and the sizes add up to 3000 +
// 5000 + 700 = 8700 bytes, the total a full download reports.
SampleProject Sample(const std::string& name = "Main", const std::string& version = "1.0.0") {
  SampleProject p;
  p.name = name;
  p.version = version;
  p.bundles = {{"a.ab", std::string(3000, 'a')},
               {"b.ab", std::string(5000, 'b')},
               {"c.ab", std::string(700, 'c')}};
  return p;
}

// Answers at once with a fixed version, without the network.
class FixedVersion : public IGetProjectVersion {
 public:
  // Has nothing to start, because isDone() is true from the outset and Result() never depends on
  // the project asked for.
  void GetProjectVersion(const std::string&) override {}
  bool isDone() const override { return true; }
  std::string Result() const override { return "7.7.7"; }
  std::string Error() const override { return ""; }
};

// The message of the System::Exception that `call` throws (empty, and a failure, when none).
template <class Call>
std::string MessageOf(Call call) {
  // Only System::Exception is caught, so another exception type leaves the helper and fails the
  // test by itself. ADD_FAILURE does not stop the test; the empty string returned after it then
  // also fails the caller's comparison.
  try {
    call();
  } catch (const System::Exception& e) {
    return e.Message();
  }
  ADD_FAILURE() << "nothing was thrown";
  return "";
}

// Keeps the order of the list, so comparisons against it check the order of the bundles as well as
// their names.
std::vector<std::string> Names(const std::vector<BundleInfo>& list) {
  std::vector<std::string> names;
  for (const auto& b : list) names.push_back(b.bundleName);
  return names;
}

}  // namespace

// The single check fails before it returns and has no result object, whereas the list check and
// the readying report the same text only after a frame has run. Callers therefore have to cope
// with a request that is already done when they receive it.
TEST_F(UpdateTest, EmptyProjectNamesFailWithTheirTiming) {
  auto check = AssetBundleManager::CheckResUpdate("");
  ASSERT_TRUE(check->isDone());  // inside the call
  EXPECT_EQ(check->error(), "项目名不能为空!");
  EXPECT_EQ(check->result, nullptr);

  auto checks = AssetBundleManager::CheckResUpdates("");
  auto ready = AssetBundleManager::ReadyRes("");
  EXPECT_FALSE(checks->isDone());
  EXPECT_FALSE(ready->isDone());
  StepFrame();  // the end of the frame
  EXPECT_EQ(checks->error(), "项目名不能为空!");
  EXPECT_EQ(ready->error(), "项目名不能为空!");
}

TEST_F(UpdateTest, LocalModeNeverAsksTheServer) {
  Profiles({{"Main", 1}});
  // Nothing is installed yet, so the local check has no files to find. Unlike the empty name, this
  // failure does carry a result, with the same text in its message as in the request's error.
  auto missing = AssetBundleManager::CheckResUpdate("Main");
  ASSERT_TRUE(Finish(missing));
  EXPECT_EQ(missing->error(), "缺少Main资源！");
  EXPECT_EQ(missing->result->updateType, UpdateType::Error);
  EXPECT_EQ(missing->result->message, "缺少Main资源！");

  // Install puts the bundles in the data folder and the build info in the built-in folder, which
  // is enough for the same check to pass.
  Install(Sample());
  auto present = AssetBundleManager::CheckResUpdate("Main");
  ASSERT_TRUE(Finish(present));
  EXPECT_EQ(present->error(), "");
  EXPECT_EQ(present->result->updateType, UpdateType::DontNeedUpdate);

  auto version = AssetBundleManager::GetProjectVersion("Main");
  ASSERT_TRUE(Finish(version));
  EXPECT_EQ(version->error(), "测试模式下使用内置资源,无需版本信息!");
  // Covers all three requests above: neither the checks nor the version request may reach the
  // server in mode 1.
  EXPECT_TRUE(server->Requests().empty());
}

TEST_F(UpdateTest, TheComparisonListsWhatDiffersAndSizeZeroBundlesStillUpdate) {
  Profiles({{"Main", 0}});
  SampleProject installed = Sample();
  Install(installed);
  // This local hides the fixture's loopback server of the same name for the rest of the test; only
  // serverDir is used to reach the served files from here on.
  SampleProject server = Sample("Main", "1.1.0");
  // Keeps the size at 5000 and changes only the letter, so the difference shows in the MD5 and not
  // in the size.
  server.bundles["b.ab"] = std::string(5000, 'B');
  server.bundles["d.ab"] = "new";
  // The bundle really holds 3 bytes, but the build info lists 0. It must still appear in the list
  // while adding nothing to the total: 5000 for b.ab + 0 for d.ab = 5000.
  server.listedSizes["d.ab"] = 0;
  Publish(server);

  auto check = AssetBundleManager::CheckResUpdate("Main");
  ASSERT_TRUE(Finish(check));
  ASSERT_EQ(check->error(), "");
  const auto& r = *check->result;
  EXPECT_EQ(r.updateType, UpdateType::Update);
  EXPECT_EQ(Names(r.need_update_bundles), (std::vector<std::string>{"b.ab", "d.ab"}));
  EXPECT_EQ(r.updateSize, 5000);
  EXPECT_EQ(r.version, "1.1.0");
  EXPECT_EQ(r.message, "msg 1.1.0");
  EXPECT_EQ(r.updateDate, "2026-12-27");
  // The text divides the byte count by 1024: 5000 / 1024 = 4.8828125.
  EXPECT_NE(r.ToString().find("UpdateType:Update\nupdateSize:4.8828125kb\n"), std::string::npos);

  // Only bundles of size 0 differ: still an update (nothing would fetch them otherwise).
  SampleProject onlyZero = Sample("Main", "1.2.0");
  // The other three bundles equal the installed ones, so d.ab is the sole difference. The total is
  // then 0 although there is work to do, which is why the list, and not updateSize, has to decide
  // whether an update is needed.
  onlyZero.bundles["d.ab"] = "new";
  onlyZero.listedSizes["d.ab"] = 0;
  Publish(onlyZero);
  Write(serverDir + "/versions/Main/version.txt", "1.2.0");
  auto zero = AssetBundleManager::CheckResUpdate("Main");
  ASSERT_TRUE(Finish(zero));
  EXPECT_EQ(zero->result->updateType, UpdateType::Update);
  EXPECT_EQ(Names(zero->result->need_update_bundles), (std::vector<std::string>{"d.ab"}));
  EXPECT_EQ(zero->result->updateSize, 0);

  // Nothing differs: no update, and the server version is recorded.
  Publish(installed);
  Write(serverDir + "/versions/Main/version.txt", installed.version);
  auto same = AssetBundleManager::CheckResUpdate("Main");
  ASSERT_TRUE(Finish(same));
  EXPECT_EQ(same->result->updateType, UpdateType::DontNeedUpdate);
  // Install writes no version.txt and the earlier checks saw 1.1.0 and 1.2.0, so the 1.0.0 read
  // here was put there by this last check.
  EXPECT_EQ(Read(Local("Main", "version.txt")), "1.0.0");
}

// The rule answers each request for the version file with status 500, so no retry can succeed and
// the check gives up after the third GET. The status line becomes the request's error, while the
// result's message stays empty.
TEST_F(UpdateTest, AFailingVersionIsTriedThreeTimesAndGivesError) {
  Profiles({{"Main", 0}});
  server->SetRule("/versions/Main/version.txt", LoopbackRule::Status(500));
  auto check = AssetBundleManager::CheckResUpdate("Main");
  ASSERT_TRUE(Finish(check));
  EXPECT_EQ(check->error(), "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(check->result->updateType, UpdateType::Error);
  EXPECT_EQ(check->result->message, "");
  EXPECT_EQ(Requests("GET", "version.txt"), 3);
}

TEST_F(UpdateTest, AMissingBundleListIsAnErrorOfTheResult) {
  Profiles({{"Main", 0}});
  // Only the version file is served. The check learns version 9.9, then gets a 404 for the build
  // info of that version, and here the result's message repeats the error, unlike after a failed
  // version request.
  Write(serverDir + "/versions/Main/version.txt", "9.9");
  auto check = AssetBundleManager::CheckResUpdate("Main");
  ASSERT_TRUE(Finish(check));
  EXPECT_EQ(check->result->updateType, UpdateType::Error);
  EXPECT_EQ(check->error(), "获取项目Main文件列表出错:HTTP/1.1 404 Not Found");
  EXPECT_EQ(check->result->message, check->error());
  ExpectLog("不存在!请检查 url 填写是否正确!");
}

TEST_F(UpdateTest, ADownloadFetchesEveryBundleVerifiesThemAndRecordsTheVersion) {
  Profiles({{"Main", 0}});
  SampleProject p = Sample();
  Publish(p);
  auto check = AssetBundleManager::CheckResUpdate("Main");
  ASSERT_TRUE(Finish(check));
  // With no bundles installed the type is Download rather than Update, and the size is that of the
  // whole project: 3000 + 5000 + 700 = 8700.
  ASSERT_EQ(check->result->updateType, UpdateType::Download);
  EXPECT_EQ(check->result->updateSize, 8700);

  // Passes the finished check on, so readying works from its bundle list.
  auto ready = AssetBundleManager::ReadyRes(check->result);
  ASSERT_TRUE(Finish(ready));
  EXPECT_EQ(ready->error(), "");
  EXPECT_FLOAT_EQ(ready->progress(), 1.0f);
  // The stage is not reset on success: after the bundle path it stays at the last one entered, and
  // there is no unpacking after Verify.
  EXPECT_EQ(ready->ExecutionType, ExecutionType::Verify);
  for (const auto& [bundle, content] : p.bundles) {
    EXPECT_EQ(Read(Local("Main", bundle)), content) << bundle;
    // The recorded checksum must match the content, since later checks compare it with the
    // server's list to decide what to fetch.
    EXPECT_EQ(LocalAssetBundleInfoManager::Instance().GetAssetBundleMd5("Main", bundle),
              QuarnEngine::Codec::Md5::HexOf(std::string_view(content)));
  }
  // The server's file is "1.0.0" followed by a line break; the recorded one has been trimmed.
  EXPECT_EQ(Read(Local("Main", "version.txt")), "1.0.0");
  EXPECT_EQ(Requests("HEAD", ".ab"), 0);  // the listed sizes stand in for size probes
  // One GET for each bundle. The filter looks for ".ab" anywhere in the path, so the version file
  // and the build info are not counted.
  EXPECT_EQ(Requests("GET", ".ab"), 3);
}

// Bad entries are dropped one by one, so they neither fail the update nor keep the good bundles
// from arriving.
TEST_F(UpdateTest, ServerEntriesWithoutANameOrFromOutsideTheFolderAreSkipped) {
  Profiles({{"Main", 0}});
  SampleProject p = Sample();
  Publish(p);
  // The server's list also holds an entry without a name, one with no keys at all, and two
  // whose names leave the project's folder.
  auto info = nlohmann::json::parse(p.BuildInfoJson());
  info["bundleInfos"].push_back({{"bundleName", ""}, {"bundleSize", 7}, {"md5", "x"}});
  info["bundleInfos"].push_back(nlohmann::json::object());
  info["bundleInfos"].push_back({{"bundleName", "../Other/evil.ab"}, {"bundleSize", 9}});
  info["bundleInfos"].push_back({{"bundleName", "/tmp/evil.ab"}, {"bundleSize", 9}});
  // Replaces the build info that Publish wrote; the version file and the bundles stay as
  // published, so only the list differs from a normal project.
  Write(ServerFolder(p) + "/project_build_info.json", info.dump());

  auto update = AssetBundleManager::UpdateOrDownloadRes("Main");
  ASSERT_TRUE(Finish(update));
  EXPECT_EQ(update->error(), "");
  for (const auto& [bundle, content] : p.bundles)
    EXPECT_EQ(Read(Local("Main", bundle)), content) << bundle;
  // The names must be rejected before any download starts, not merely before the file is written.
  EXPECT_EQ(Requests("GET", "evil"), 0);
  ExpectLog("skipped the bundle \"../Other/evil.ab\"");
  ExpectLog("skipped the bundle \"/tmp/evil.ab\"");

  // The skipped entries are still in the server's list and will never exist locally. If the
  // comparison counted them as missing, the project would be offered an update after every
  // successful one.
  auto again = AssetBundleManager::CheckResUpdate("Main");
  ASSERT_TRUE(Finish(again));
  EXPECT_EQ(again->error(), "");
  EXPECT_EQ(again->result->updateType, UpdateType::DontNeedUpdate);
}

TEST_F(UpdateTest, ABundleThatFailsItsChecksumIsDeletedAndTheUpdateFails) {
  Profiles({{"Main", 0}});
  SampleProject p = Sample();
  Publish(p);
  // The server sends other bytes for b.ab than its build info lists.
  Write(ServerFolder(p) + "/b.ab", std::string(5000, 'x'));
  auto update = AssetBundleManager::UpdateOrDownloadRes("Main");
  ASSERT_TRUE(Finish(update));
  EXPECT_EQ(update->error(), "资源校验失败,请稍后重试!");
  // Only the bundle with the wrong bytes is removed; a.ab passed and is kept. No version is
  // recorded either, so the data folder does not claim to hold a version it has only in part.
  EXPECT_FALSE(Exists(Local("Main", "b.ab")));
  EXPECT_TRUE(Exists(Local("Main", "a.ab")));
  EXPECT_FALSE(Exists(Local("Main", "version.txt")));
}

TEST_F(UpdateTest, TheArchivePathVerifiesUnpacksAndSkipsADownloadWhenTheArchiveIsThere) {
  Profiles({{"Main", 0}});
  SampleProject p = Sample();
  Publish(p, /*zip=*/true);
  auto check = AssetBundleManager::CheckResUpdate("Main");
  ASSERT_TRUE(Finish(check));
  ASSERT_EQ(check->result->updateType, UpdateType::DownloadZip);
  EXPECT_EQ(check->result->updateSize,
            static_cast<std::int64_t>(std::filesystem::file_size(ServerFolder(p) + "/Main.zip")));
  // The archive is fetched as a whole, so no bundles are listed and updateSize is the size of the
  // zip file itself.
  EXPECT_TRUE(check->result->need_update_bundles.empty());

  auto update = AssetBundleManager::UpdateOrDownloadRes(check->result);
  std::vector<ExecutionType> seen;
  // Stores a stage only when it differs from the last one stored, so a stage that lasts many
  // frames appears once and the vector shows the order of the stages.
  ASSERT_TRUE(StepUntil([&] {
    if (seen.empty() || seen.back() != update->ExecutionType) seen.push_back(update->ExecutionType);
    return update->isDone();
  }));
  EXPECT_EQ(update->error(), "");
  // (None lasts no frame: the download starts inside the call.)
  EXPECT_EQ(seen, (std::vector<ExecutionType>{ExecutionType::Download, ExecutionType::Verify,
                                              ExecutionType::Decompression}));
  for (const auto& [bundle, content] : p.bundles) EXPECT_EQ(Read(Local("Main", bundle)), content);
  // The archive is removed once unpacked; otherwise it would take up space beside its own contents
  // and be picked up by the next run, as the second half of this test does on purpose.
  EXPECT_FALSE(Exists(Local("Main", "Main.zip")));
  // Checksums of unpacked bundles are written in the background, so the test waits for them before
  // reading one.
  LocalAssetBundleInfoManager::Instance().WaitForSyncs();
  EXPECT_EQ(LocalAssetBundleInfoManager::Instance().GetAssetBundleMd5("Main", "a.ab"),
            QuarnEngine::Codec::Md5::HexOf(std::string_view(p.bundles["a.ab"])));

  // An archive left in the data folder is verified without a new download.
  server->ClearRequests();
  std::filesystem::copy_file(ServerFolder(p) + "/Main.zip", Local("Main", "Main.zip"));
  // Reuses the earlier check result, which still says DownloadZip. What skips the download is the
  // archive found on disk, not a different decision by a new check.
  auto again = AssetBundleManager::UpdateOrDownloadRes(check->result);
  seen.clear();
  ASSERT_TRUE(StepUntil([&] {
    if (seen.empty() || seen.back() != again->ExecutionType) seen.push_back(again->ExecutionType);
    return again->isDone();
  }));
  EXPECT_EQ(again->error(), "");
  EXPECT_EQ(seen,
            (std::vector<ExecutionType>{ExecutionType::Verify, ExecutionType::Decompression}));
  // The digest file is named Main_md5.txt and does not match this filter, so a request for it
  // would not be counted.
  EXPECT_EQ(Requests("GET", "Main.zip"), 0);
}

// The digest text is compared as served, without trimming: 32 hex digits plus a line break are 33
// characters and cannot equal the computed MD5. The version file is treated differently, as its
// trailing line break is dropped.
TEST_F(UpdateTest, AnArchiveDigestWithATrailingLineBreakFailsAndTheArchiveIsDeleted) {
  Profiles({{"Main", 0}});
  Publish(Sample(), /*zip=*/true, /*md5WithNewline=*/true);
  auto update = AssetBundleManager::UpdateOrDownloadRes("Main");
  ASSERT_TRUE(Finish(update));
  EXPECT_EQ(update->error(), "md5校验失败!");
  EXPECT_FALSE(Exists(Local("Main", "Main.zip")));
}

TEST_F(UpdateTest, AnArchiveWithAParentFolderEntryWritesNothingOutsideTheDataFolder) {
  Profiles({{"Main", 0}});
  SampleProject p = Sample();
  Publish(p);
  const std::string folder = ServerFolder(p);
  Write(folder + "/evil.txt", "owned");
  // Replaces the usual archive. The harmless a.ab comes first, so the test also shows what happens
  // to entries placed before the bad one. MakeZip writes a matching digest, so the archive passes
  // verification and fails only while unpacking.
  MakeZip(p, {{"a.ab", folder + "/a.ab", {}}, {"../../evil.txt", folder + "/evil.txt", {}}});
  auto update = AssetBundleManager::UpdateOrDownloadRes("Main");
  ASSERT_TRUE(Finish(update));
  const std::string archive = Local("Main", "Main.zip");
  EXPECT_EQ(update->error(), "解压出错:" + archive + "!");
  EXPECT_FALSE(Exists(archive));
  const auto data = std::filesystem::path(KilnABTools::DataPath("Main"));
  // Works out where the entry would land, two levels above the project's data folder.
  // lexically_normal resolves the ".." parts as text alone, so it does not need the folders to
  // exist.
  EXPECT_FALSE(Exists((data / "../../evil.txt").lexically_normal().string()));
  // The good entry is absent as well: a rejected archive leaves none of its contents behind, not
  // even those listed ahead of the bad entry.
  EXPECT_FALSE(Exists((data / "a.ab").string()));
}

TEST_F(UpdateTest, ReadyingAProjectChecksItsDependenciesAndThenTheProject) {
  Profiles({{"Main", 0}, {"Shared", 0}});
  SampleProject shared = Sample("Shared", "2.0");
  SampleProject main = Sample("Main", "1.0");
  main.dependencies = {"Shared"};
  Publish(shared);
  Publish(main);
  auto ready = AssetBundleManager::ReadyRes("Main");
  ASSERT_TRUE(Finish(ready, 4000));
  EXPECT_EQ(ready->error(), "");
  // The last project handled is the one asked for, because its dependencies are readied before it.
  EXPECT_EQ(ready->CurrentProjectName, "Main");
  for (const auto& [bundle, content] : shared.bundles)
    EXPECT_EQ(Read(Local("Shared", bundle)), content);
  for (const auto& [bundle, content] : main.bundles)
    EXPECT_EQ(Read(Local("Main", bundle)), content);

  auto checks = AssetBundleManager::CheckResUpdates("Main");
  ASSERT_TRUE(Finish(checks));
  // One result for the dependency and one for the project, with the dependency first; Shared has
  // no dependencies of its own to add.
  ASSERT_EQ(checks->results.size(), 2u);
  EXPECT_EQ(checks->results[0]->projectName, "Shared");
  EXPECT_EQ(checks->results[1]->updateType, UpdateType::DontNeedUpdate);
}

TEST_F(UpdateTest, ReadyingAListStopsAtTheFirstFailureAndSkipsResultsThatNeedNothing) {
  // These results are built by hand and never come from a check, so the test needs no profiles and
  // shows how a list is handled by result type alone.
  auto nothing = std::make_shared<CheckUpdateResult>("A");
  auto zipLocal = std::make_shared<CheckUpdateResult>("B");
  zipLocal->updateType = UpdateType::ExtractLocalZip;
  auto failed = std::make_shared<CheckUpdateResult>("C");
  failed->updateType = UpdateType::Error;
  failed->message = "broken";
  auto never = std::make_shared<CheckUpdateResult>("D");
  never->updateType = UpdateType::Download;

  auto fine = AssetBundleManager::ReadyRes({nothing, zipLocal});
  ASSERT_TRUE(Finish(fine));
  EXPECT_EQ(fine->error(), "");
  // Neither result starts a stage: ExtractLocalZip is passed over just like the default result.
  EXPECT_EQ(fine->ExecutionType, ExecutionType::None);

  auto stops = AssetBundleManager::ReadyRes({nothing, failed, never});
  ASSERT_TRUE(Finish(stops));
  // The failed result's own message is appended to a fixed prefix, and the current project stays
  // at C to show where the list stopped.
  EXPECT_EQ(stops->error(), "准备资源失败,broken");
  EXPECT_EQ(stops->CurrentProjectName, "C");
  // D asks for a download, so going on past C would have shown up as a request here.
  EXPECT_TRUE(server->Requests().empty());
}

TEST_F(UpdateTest, OnThePhoneTheBuiltInFolderIsReadThroughFileAddresses) {
  // There the built-in folder is no plain folder: the check and the build-info read go
  // through web requests, which need a file address.
  SetPlatform(QuarnEngine::RuntimePlatform::Android);
  Profiles({{"Main", 1}});
  SampleProject p = Sample();
  // The bundles exist only in the built-in folder, so the local check answers ExtractLocal with
  // the full list instead of finding them ready in the data folder.
  for (const auto& [bundle, content] : p.bundles)
    Write(KilnABTools::BuildInDataPath("Main", bundle), content);
  Write(KilnABTools::BuildInDataPath("Main", "project_build_info.json"), p.BuildInfoJson());

  auto check = AssetBundleManager::CheckResUpdate("Main");
  ASSERT_TRUE(Finish(check));
  ASSERT_EQ(check->error(), "");
  EXPECT_EQ(check->result->updateType, UpdateType::ExtractLocal);
  EXPECT_EQ(Names(check->result->need_update_bundles),
            (std::vector<std::string>{"a.ab", "b.ab", "c.ab"}));

  auto ready = AssetBundleManager::ReadyRes("Main");
  ASSERT_TRUE(Finish(ready));
  EXPECT_EQ(ready->error(), "");
  for (const auto& [bundle, content] : p.bundles)
    EXPECT_EQ(Read(Local("Main", bundle)), content) << bundle;
  // The web requests used here go to file addresses, so even on this platform local mode leaves
  // the loopback server alone.
  EXPECT_TRUE(server->Requests().empty());
}

TEST_F(UpdateTest, ExtractionOfResultsNeedsABuiltInProjectOfTheRightType) {
  Profiles({{"Main", 0}});
  // Update is a type that extraction does not accept, yet the first error is about the missing
  // built-in project: that test comes before the one on the type. Once Install has written the
  // build info, the same result fails on its type.
  auto update = std::make_shared<CheckUpdateResult>("Main");
  update->updateType = UpdateType::Update;
  auto notBuiltIn = AssetBundleManager::ExtractRes(update);
  ASSERT_TRUE(Finish(notBuiltIn));
  EXPECT_EQ(notBuiltIn->error(), "释放资源失败!未查询到内置资源Main!");

  Install(Sample());
  auto wrongType = AssetBundleManager::ExtractRes(update);
  ASSERT_TRUE(Finish(wrongType));
  EXPECT_EQ(wrongType->error(), "释放资源出错,未知类型Update");

  auto extract = std::make_shared<CheckUpdateResult>("Main");
  extract->updateType = UpdateType::ExtractLocal;
  // "0123" is not the MD5 of a.ab. Reading it back afterwards shows that extraction records the
  // checksum given in the list and does not hash the file.
  extract->need_update_bundles = {{"a.ab", 3000, "0123"}};
  auto extracted = AssetBundleManager::ExtractRes(extract);
  ASSERT_TRUE(Finish(extracted));
  EXPECT_EQ(extracted->error(), "");
  EXPECT_EQ(LocalAssetBundleInfoManager::Instance().GetAssetBundleMd5("Main", "a.ab"), "0123");
  EXPECT_TRUE(Exists(Local("Main", "a.ab")));  // the built-in file is the data file here
}

TEST_F(UpdateTest, VersionProvidersTrimTheTextAndComponentProvidersLiveOnlyForTheirRequest) {
  Profiles({{"Main", 0}});
  // Has blanks in front and a two-character line break behind, so trimming must work at both ends.
  Write(serverDir + "/versions/Main/version.txt", "  3.1.4\r\n");
  auto version = AssetBundleManager::GetProjectVersion("Main");
  EXPECT_EQ(AssetBundleManager::GetProjectVersion("Main"), version);  // joined while it runs
  // The default provider is a component, so it needs a game object to live on; that object exists
  // while the request runs.
  EXPECT_TRUE(QuarnEngine::GameObject::Find("KilnABManager.GetProjectVersionDefault"));
  ASSERT_TRUE(Finish(version));
  EXPECT_EQ(version->error(), "");
  EXPECT_EQ(version->version, "3.1.4");
  // The object's removal takes effect with a frame, so it is looked up again only after one more
  // step.
  StepFrame();
  EXPECT_FALSE(QuarnEngine::GameObject::Find("KilnABManager.GetProjectVersionDefault"));

  // A type that does not implement the provider interface and a null provider are refused with
  // different exceptions, at the time they are set and not at the next request.
  EXPECT_THROW(AssetBundleManager::SetGetProjectVersion(System::TypeOf<std::string>()),
               System::ArgumentException);
  EXPECT_THROW(
      AssetBundleManager::SetGetProjectVersion(std::shared_ptr<GetProjectVersionDefault>()),
      System::ArgumentNullException);
  // The caller reads these texts as the messages.
  EXPECT_EQ(MessageOf([] {
              AssetBundleManager::SetGetProjectVersion(std::shared_ptr<GetProjectVersionDefault>());
            }),
            "getProjectVersion is null!");
  EXPECT_EQ(MessageOf([] { GetProjectVersionRequest request(nullptr); }),
            " 接口 IGetProjectVersion is null！请设置后重试! ");

  // The dependency request first asks for the version and then for that version's build info,
  // which was never published. The address in the error contains the trimmed 3.1.4, so the text
  // would not match if the blanks had survived.
  auto missing = AssetBundleManager::GetProjectDependencies("Main");
  ASSERT_TRUE(Finish(missing));
  EXPECT_EQ(missing->error(),
            "获取Main依赖出错:HTTP/1.1 404 Not Found url:" +
                server->Url("/Main/3.1.4/" + KilnABTools::GetCurrentPlatformName() +
                            "/project_build_info.json") +
                " ");
}

TEST_F(UpdateTest, AProviderSetBeforeTheManagersFirstUseIsTheOneAskedAndStaysUntilReplaced) {
  // Set before the settings file is written, so setting up the manager later must not put the
  // default provider back in its place.
  AssetBundleManager::SetGetProjectVersion<FixedVersion>();
  Profiles({{"Main", 0}});
  auto version = AssetBundleManager::GetProjectVersion("Main");
  ASSERT_TRUE(Finish(version));
  EXPECT_EQ(version->error(), "");
  EXPECT_EQ(version->version, "7.7.7");
  EXPECT_EQ(Requests("GET", "version.txt"), 0);

  // Replaced later, the new provider answers the requests made afterwards.
  Write(serverDir + "/versions/Main/version.txt", "2.0.0");
  // The fixed provider never looks at the server, so getting 2.0.0 proves that the default one
  // answered.
  AssetBundleManager::SetGetProjectVersion<GetProjectVersionDefault>();
  auto fromServer = AssetBundleManager::GetProjectVersion("Main");
  ASSERT_TRUE(Finish(fromServer));
  EXPECT_EQ(fromServer->version, "2.0.0");

  // With no provider type at all, a version request cannot be made.
  ProjectVersionProviders::Clear();
  EXPECT_EQ(MessageOf([] { AssetBundleManager::GetProjectVersion("Main"); }),
            " 接口 IGetProjectVersion is null！请设置后重试! ");
}

TEST_F(UpdateTest, AServerBuildInfoWithoutItsDependencyListIsNoValidAnswer) {
  Profiles({{"Main", 0}, {"Lib", 1}});
  SampleProject main = Sample();
  Publish(main);
  const std::string serverInfo = ServerFolder(main) + "/project_build_info.json";
  nlohmann::json info = nlohmann::json::parse(main.BuildInfoJson());

  // `present` separates a missing key from a key whose value is null; `list` is null in both cases
  // and cannot tell them apart.
  struct Case {
    const char* what;
    bool present;
    nlohmann::json list;
  };
  for (const Case& c : {Case{"no key", false, nullptr}, Case{"null", true, nullptr},
                        Case{"empty list", true, nlohmann::json::array()}}) {
    // Each case starts from a fresh copy of the complete build info, so an erased key does not
    // carry over to the next case.
    nlohmann::json served = info;
    if (c.present)
      served["dependenceProject"] = c.list;
    else
      served.erase("dependenceProject");
    // Kept in a variable because the error message quotes the served text in full and the check
    // below needs exactly the same bytes.
    const std::string text = served.dump();
    Write(serverInfo, text);
    auto request = AssetBundleManager::GetProjectDependencies("Main");
    ASSERT_TRUE(Finish(request)) << c.what;
    if (c.list.is_array()) {
      EXPECT_EQ(request->error(), "") << c.what;
    } else {
      // rfind with position 0 tests whether the error starts with this text. What follows "
      // error:" is left open, so the test does not depend on the wording of the parser's message.
      EXPECT_EQ(request->error().rfind("json 解析失败:" + text + " error:", 0), 0u)
          << c.what << ": " << request->error();
    }
    // The list is empty in all three cases, so a caller can tell a bad answer from a project
    // without dependencies only by the error.
    EXPECT_TRUE(request->dependencies().empty()) << c.what;
  }

  // The app's own build info may leave the list out: no dependencies.
  nlohmann::json builtIn = nlohmann::json::parse(Sample("Lib").BuildInfoJson());
  builtIn.erase("dependenceProject");
  Write(KilnABTools::BuildInDataPath("Lib", "project_build_info.json"), builtIn.dump());
  // Lib has mode 1, so its build info is read from the built-in folder, where a missing list
  // counts as empty and gives no error.
  auto local = AssetBundleManager::GetProjectDependencies("Lib");
  ASSERT_TRUE(Finish(local));
  EXPECT_EQ(local->error(), "");
  EXPECT_TRUE(local->dependencies().empty());
}
