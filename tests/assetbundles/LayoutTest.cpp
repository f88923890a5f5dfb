// Project layout: platform folders and joins, server paths, build info, suffix lookup, the
// checksum store and its worker, name checks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/File.h"
#include "assetbundles/KilnABTools.h"
#include "assetbundles/LocalAssetBundleInfoManager.h"
#include "assetbundles/ProjectBuildInfo.h"
#include "engine/core/Application.h"
#include "engine/storage/FileSystem.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"

using namespace KilnABManager;
using QuarnEngine::Application;
using System::IO::Directory;

namespace {

// Checks where a project's files live and how the small files beside the bundles are read and
// written. KilnABTools derives paths from the current platform, so tests set the platform before
// they ask for one. LocalAssetBundleInfoManager is a single shared store that answers from memory
// and leaves checksum files to a background writer; tests call WaitForSyncs before they read such
// a file, and Clear to drop the memory as a restart would. Write puts files on disk behind the
// store's back, which is how the tests tell cached answers from fresh ones.
class LayoutTest : public QuarnEngine::Testing::EngineTest {
 protected:
  void Write(const std::string& path, const std::string& text) {
    Directory::CreateDirectory(System::IO::Path::GetDirectoryName(path));
    File::WriteAllText(path, text);
  }
  LocalAssetBundleInfoManager& Store() { return LocalAssetBundleInfoManager::Instance(); }
};

}  // namespace

TEST_F(LayoutTest, FoldersFollowThePlatform) {
  SetPlatform(QuarnEngine::RuntimePlatform::Android);
  EXPECT_EQ(KilnABTools::DataPath("P"), Application::persistentDataPath() + "/P/Android");
  EXPECT_EQ(KilnABTools::BuildInDataPath("P", "f"),
            Application::streamingAssetsPath() + "/P/Android/f");
  // Without a file name the path keeps its trailing slash, so a name can be appended directly.
  EXPECT_EQ(KilnABTools::BuildInDataPath("P"), Application::streamingAssetsPath() + "/P/Android/");
  EXPECT_FALSE(KilnABTools::StreamingAssetsReadable());
  SetPlatform(QuarnEngine::RuntimePlatform::WindowsPlayer);
  EXPECT_EQ(KilnABTools::DataPath("P"),
            Application::streamingAssetsPath() + "/P/StandaloneWindows");
  // On Windows the data folder is the built-in folder itself, so local and built-in paths are the
  // same; on Android, above, they differ.
  EXPECT_EQ(KilnABTools::LocalResPath("P", "x"), KilnABTools::BuildInDataPath("P", "x"));
  EXPECT_TRUE(KilnABTools::StreamingAssetsWritable());
}

TEST_F(LayoutTest, DefaultServerPathDropsTrailingSlashes) {
  // Both slashes at the end of the address go, not just one, and the result equals that of the
  // plain address below.
  EXPECT_EQ(KilnABTools::ServerPath("http://h//", "P", "1.0", "a.ab"),
            "http://h/P/1.0/StandaloneLinux64/a.ab");
  EXPECT_EQ(KilnABTools::ServerPath("http://h", "P", "1.0", "a.ab"),
            "http://h/P/1.0/StandaloneLinux64/a.ab");
}

TEST_F(LayoutTest, BuildInfoReadsOptionalKeysAndSkipsBundlesFromOutsideTheFolder) {
  auto info = ProjectBuildInfo::Parse(
      R"({"projectName":"P","bundleInfos":[{"bundleName":"p_a.ab","bundleSize":5000000000,
          "md5":"00112233445566778899aabbccddeeff"}],"suffix":".ab","version":"3"})");
  EXPECT_EQ(info.projectName, "P");
  ASSERT_EQ(info.bundleInfos.size(), 1u);
  // 5000000000 is above 4294967295, the largest unsigned 32-bit value, so the size must be read
  // and kept as 64 bits.
  EXPECT_EQ(info.bundleInfos[0].bundleSize, 5000000000LL);
  EXPECT_TRUE(info.EqualBundleFile("p_a.ab", "00112233445566778899aabbccddeeff"));
  // An unknown bundle does not count as equal even when the checksum asked for is empty.
  EXPECT_FALSE(info.EqualBundleFile("other", ""));
  EXPECT_EQ(ProjectBuildInfo::Parse("{}").bundleInfos.size(), 0u);

  // Every key of a bundle object is optional; an empty name is kept for the readers to skip.
  auto sparse = ProjectBuildInfo::Parse(
      R"({"bundleInfos":[{},{"bundleName":""},{"md5":"m"},{"bundleName":"b","bundleSize":null}]})");
  // Absent keys and a null size give the same defaults, an empty text and 0, and the entries keep
  // their order.
  EXPECT_EQ(sparse.bundleInfos, (std::vector<BundleInfo>{{"", 0, ""}, {"", 0, ""}, {"", 0, "m"},
                                                         {"b", 0, ""}}));

  // A bundle name that would leave the folder is dropped with an error naming it; the rest stays.
  for (const std::string& bad : {std::string("../x"), std::string("/etc/x"), std::string("C:x"),
                                 std::string("a\\b"), std::string("a/../../b"),
                                 std::string("a\0b", 3)}) {
    // Cleared for each name, so the log check cannot be met by a message from an earlier round.
    ClearLogs();
    // The names try a step up, an absolute path, a drive prefix, a backslash, a step up hidden in
    // the middle and an embedded zero byte. The last one is built with its length, as the literal
    // would otherwise end at the zero.
    nlohmann::json json = {
        {"projectName", "P"},
        {"bundleInfos", nlohmann::json::array({nlohmann::json{{"bundleName", bad}},
                                               nlohmann::json{{"bundleName", "ok.ab"}}})}};
    auto skipped = ProjectBuildInfo::Parse(json.dump());
    EXPECT_EQ(skipped.bundleInfos, (std::vector<BundleInfo>{{"ok.ab", 0, ""}})) << json.dump();
    EXPECT_TRUE(HasLog(QuarnEngine::LogType::Error, "skipped the bundle \"" + bad + "\""))
        << json.dump();
  }

  for (const char* bad : {R"({"dependenceProject":[".."]})", R"({"suffix":"/.."})",
                          R"({"suffix":".a b"})", R"({"bundleInfos":[{"bundleSize":"x"}]})",
                          "[1]", "not json"}) {
    // Unlike a bad bundle name, which costs only its own entry, these faults refuse the whole
    // text.
    EXPECT_THROW(ProjectBuildInfo::Parse(bad), System::FormatException) << bad;
  }
}

TEST_F(LayoutTest, UpdateBundleFileAppendsUnknownAndKeepsThePlaceOfKnown) {
  ProjectBuildInfo info("P");
  info.bundleInfos = {{"a", 1, "x"}, {"b", 2, "y"}};
  // A known name gets its new size and checksum in place, so "a" stays first; the unknown "c" goes
  // to the end.
  info.UpdateBundleFile("a", 10, "z");
  info.UpdateBundleFile("c", 3, "w");
  EXPECT_EQ(info.bundleInfos,
            (std::vector<BundleInfo>{{"a", 10, "z"}, {"b", 2, "y"}, {"c", 3, "w"}}));
  EXPECT_TRUE(info.EqualBundleFile("c", "w"));
  // Lookups must see the replaced checksum, so a lookup structure kept beside the list has to
  // follow each update.
  EXPECT_TRUE(info.EqualBundleFile("a", "z"));
}

TEST_F(LayoutTest, SuffixLookupOrderAndCaching) {
  SetPlatform(QuarnEngine::RuntimePlatform::Android);  // data folder != built-in folder
  // Nothing at all: "" and nothing cached.
  EXPECT_EQ(Store().GetSuffix("P"), "");
  Write(KilnABTools::LocalResPath("P", LocalAssetBundleInfoManager::SAVE_BUNDLE_SUFFIX), ".saved");
  // Found although the lookup before gave an empty suffix: an empty answer is not remembered, or
  // this one would stay hidden.
  EXPECT_EQ(Store().GetSuffix("P"), ".saved");
  // Kept for the process even when the file changes behind the store's back.
  Write(KilnABTools::LocalResPath("P", LocalAssetBundleInfoManager::SAVE_BUNDLE_SUFFIX), ".new");
  EXPECT_EQ(Store().GetSuffix("P"), ".saved");

  Write(KilnABTools::BuildInDataPath("Q", "bundles_suffix_info"), ".builtin");
  Write(KilnABTools::LocalResPath("Q", "bundles_suffix_info"), ".local");
  // With the same file in both folders the local one wins over the built-in one.
  EXPECT_EQ(Store().GetSuffix("Q"), ".local");

  Write(KilnABTools::BuildInDataPath("R", "project_build_info.json"), R"({"suffix":".info"})");
  // With no suffix file at all, the suffix comes from the project's build info. Each stage uses a
  // new project name, because a found suffix is cached.
  EXPECT_EQ(Store().GetSuffix("R"), ".info");

  Store().SaveSuffix("S", ".s");
  // Read without waiting for the writer, so SaveSuffix must have written the file by the time it
  // returns.
  EXPECT_EQ(File::ReadAllText(KilnABTools::LocalResPath("S", "SAVE_BUNDLE_SUFFIX")), ".s");
  EXPECT_THROW(Store().SaveSuffix("S", "../x"), System::ArgumentException);
}

TEST_F(LayoutTest, ChecksumsNeedTheirBundleFileAfterARestart) {
  Store().SetAssetBundleMd5("P", "p_a.ab", "abc");
  // Answered from memory; the file may not exist yet.
  EXPECT_EQ(Store().GetAssetBundleMd5("P", "p_a.ab"), "abc");
  Store().WaitForSyncs();  // the file is the background writer's
  EXPECT_EQ(File::ReadAllText(Store().GetAssetBundleInfoPath("P", "p_a.ab")), "abc");
  Store().Clear();  // as after a restart
  // The checksum file is still there, but without its bundle it says nothing about what is
  // installed, so it is not used.
  EXPECT_EQ(Store().GetAssetBundleMd5("P", "p_a.ab"), "");
  Write(KilnABTools::LocalResPath("P", "p_a.ab"), "bundle");
  // Once the bundle file exists the stored checksum counts again, so the empty answer above was
  // not cached either.
  EXPECT_EQ(Store().GetAssetBundleMd5("P", "p_a.ab"), "abc");
  EXPECT_EQ(Store().GetAssetBundleMd5("P", ""), "");
  Store().DeleteAssetBundleMd5("P", "p_a.ab");
  // No wait here: the delete removes the file before it returns.
  EXPECT_FALSE(File::Exists(Store().GetAssetBundleInfoPath("P", "p_a.ab")));
  EXPECT_THROW(Store().GetAssetBundleInfoPath("P", "../../x"), System::ArgumentException);
}

TEST_F(LayoutTest, AChecksumIsWrittenAfterItsFolderWasRemovedBehindTheStore) {
  Store().SetAssetBundleMd5("P", "a.ab", "1");
  Store().WaitForSyncs();
  std::filesystem::remove_all(Store().GetDataPath("P"));  // as a fresh download clears the folder
  // The writer has already used this folder once, so it must make sure of it for each write and
  // not remember that it exists.
  Store().SetAssetBundleMd5("P", "b.ab", "2");
  Store().WaitForSyncs();
  EXPECT_EQ(File::ReadAllText(Store().GetAssetBundleInfoPath("P", "b.ab")), "2");
}

TEST_F(LayoutTest, ADeletedChecksumNeverComesBackFromTheWriter) {
  // The writer replaces files without holding the store's lock; a delete that meets the write
  // of its own file must still win.
  const std::string info = Store().GetAssetBundleInfoPath("P", "a.ab");
  for (int i = 0; i < 150; ++i) {
    // An extra write queued first delays the one for a.ab, which gives the delete a chance to meet
    // it halfway.
    Store().SetAssetBundleMd5("P", "w" + std::to_string(i), "keeps the writer busy");
    Store().SetAssetBundleMd5("P", "a.ab", "m" + std::to_string(i));
    // Every third round deletes at once; the others wait 0 to 49 microseconds (round 52 waits 2),
    // so the delete falls before, during or after the write.
    if (i % 3) std::this_thread::sleep_for(std::chrono::microseconds(i % 50));
    // Alternates the single delete with the list form, whose list also names a checksum that was
    // never stored.
    if (i % 2)
      Store().DeleteAssetBundleMd5("P", "a.ab");
    else
      Store().DeleteAssetBundleMd5s("P", {"a.ab", "none.ab"});
    Store().WaitForSyncs();
    // Stops at the first round that fails, since a timing fault need not show in each one.
    ASSERT_FALSE(File::Exists(info)) << "round " << i;
  }
}

TEST_F(LayoutTest, SyncLeavesExactlyTheListedFilesAndANewerSyncWins) {
  Store().SetAssetBundleMd5("P", "old", "1");
  // A sync replaces the whole list: "old" has to go, and the entry with the empty name gets no
  // file.
  Store().SyncBundleList("P", {{"a", 1, "ma"}, {"", 0, "none"}, {"b", 1, "mb"}, {"c", 1, "mc"}});
  Store().WaitForSyncs();
  std::string dir = Store().GetDataPath("P") + "/BUNDLE_FILE_MD5_INFO_DIR";
  auto names = [&] {
    std::vector<std::string> n;
    for (auto& f : Directory::GetFiles(dir)) n.push_back(System::IO::Path::GetFileName(f));
    return n;
  };
  // The comparison includes the order, so it relies on GetFiles giving the names sorted.
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(File::ReadAllText(dir + "/b"), "mb");

  // Two syncs in a row: whatever order the workers run, the last list decides.
  for (int i = 0; i < 20; ++i) {
    Store().SyncBundleList("P", {{"x", 1, "1"}, {"y", 1, "2"}});
    // The second list shares no name with the first, so a late write of x or y from the older sync
    // would show as an extra file.
    Store().SyncBundleList("P", {{"a", 1, "ma"}, {"z", 1, "3"}});
  }
  // Waiting only after all 40 syncs lets them overlap.
  Store().WaitForSyncs();
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "z"}));
}

TEST_F(LayoutTest, VersionFiles) {
  EXPECT_EQ(KilnABTools::GetLocalVersion("P"), "");
  KilnABTools::SaveVersion("P", "1.2");
  const std::string version = KilnABTools::LocalResPath("P", "version.txt");
  EXPECT_EQ(File::ReadAllText(version), "1.2");
  // The same version again leaves the file as it is (nothing new to write or make durable).
  auto inode = [&] {
    struct stat st {};
    ::stat(version.c_str(), &st);
    // The inode tells a file replaced by a new one from a file left alone; the text would be the
    // same in both cases.
    return st.st_ino;
  };
  const auto first = inode();
  KilnABTools::SaveVersion("P", "1.2");
  EXPECT_EQ(inode(), first);
  KilnABTools::SaveVersion("P", "1.3");
  EXPECT_EQ(File::ReadAllText(version), "1.3");
  Write(KilnABTools::LocalResPath("P", "project_build_info.json"), R"({"version":"7"})");
  // The build info's version goes before version.txt, which still says 1.3.
  EXPECT_EQ(KilnABTools::GetLocalVersion("P"), "7");
  Write(KilnABTools::LocalResPath("P", "project_build_info.json"), "{broken");
  // A build info that cannot be read gives no version at all: there is no fall back to the 1.3 in
  // version.txt, and no exception.
  EXPECT_EQ(KilnABTools::GetLocalVersion("P"), "");
}

TEST_F(LayoutTest, SafeNames) {
  EXPECT_TRUE(KilnABTools::IsSafeRelativeName("a/b.ab"));
  EXPECT_FALSE(KilnABTools::IsSafeRelativeName(""));
  // Empty parts and "." parts are refused although they would not leave the folder, so one file
  // cannot go by several names.
  EXPECT_FALSE(KilnABTools::IsSafeRelativeName("a//b"));
  EXPECT_FALSE(KilnABTools::IsSafeRelativeName("./a"));
  // An empty suffix is allowed, while an empty name is not.
  EXPECT_TRUE(KilnABTools::IsSafeSuffix(""));
  EXPECT_TRUE(KilnABTools::IsSafeSuffix(".unity3d-v_2"));
  EXPECT_FALSE(KilnABTools::IsSafeSuffix("a/b"));
}

TEST_F(LayoutTest, WebBuildKeepsFilesInMemory) {
  // From here on File works on its in-memory store, so no /mem folder has to exist.
  SetPlatform(QuarnEngine::RuntimePlatform::WebGLPlayer);
  File::WriteAllText("/mem/a", "x");
  EXPECT_TRUE(File::Exists("/mem/a"));
  // Paths are compared as plain text, so a doubled slash names another file.
  EXPECT_FALSE(File::Exists("/mem//a"));
  EXPECT_EQ(File::ReadAllBytes("/mem/a"), (std::vector<std::uint8_t>{'x'}));
  File::Move("/mem/a", "/mem/b");
  EXPECT_FALSE(File::Exists("/mem/a"));
  EXPECT_TRUE(File::Exists("/mem/b"));
  // Copying from a missing file does nothing and does not throw; the target keeps its text.
  File::Copy("/mem/none", "/mem/b", true);
  EXPECT_EQ(File::ReadAllText("/mem/b"), "x");
  File::WriteAllText("/mem/c", "y");
  File::Copy("/mem/c", "/mem/b", false);
  // In memory the copy replaces an existing target even with false as its last argument.
  EXPECT_EQ(File::ReadAllText("/mem/b"), "y");
  File::WriteAllText("/mem/l", "one\r\ntwo");
  // Lines are split at the line feed only, so a carriage return stays at the end of its line.
  EXPECT_EQ(File::ReadAllLines("/mem/l"), (std::vector<std::string>{"one\r", "two"}));
  EXPECT_THROW(File::ReadAllText("/mem/none"), System::IO::FileNotFoundException);
}
