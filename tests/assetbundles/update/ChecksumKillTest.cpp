// Reliability: a process updating a project to a version in which every bundle changed is
// killed with SIGKILL at random moments. Every checksum file it leaves holds exactly the MD5 of
// the bundle file beside it, or is absent, so that the next check hashes what it cannot trust;
// that next update then completes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "assetbundles/AssetBundleManager.h"
#include "assetbundles/update/UpdateOrDownloadResRequest.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "tests/assetbundles/update/UpdateTestSupport.h"

extern char** environ;

using namespace KilnABManager;
using KilnABManager::Testing::SampleProject;
using KilnABManager::Testing::UpdateTest;
using QuarnEngine::Application;

namespace {

// Set for the child process: the parent's persistent, built-in and content folders and the
// pipe it reports its frames on.
constexpr const char* kChildEnv = "QUARN_CHECKSUM_KILL_CHILD";

constexpr int kBundles = 24;
constexpr size_t kBundleSize = 48 * 1024;

SampleProject Version(const std::string& version, unsigned seed) {
  SampleProject p;
  p.name = "Main";
  p.version = version;
  std::mt19937 random(seed);
  for (int i = 0; i < kBundles; ++i) {
    std::string bytes(kBundleSize, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    p.bundles[fmt::format("b{:02}.ab", i)] = bytes;
  }
  return p;
}

// The child: updates "Main" in the parent's folders, writing a byte to `out` after every frame;
// exits 0 when the update succeeded.
[[noreturn]] void UpdateAsChild(const std::string& childArgs) {
  const std::vector<std::string> parts = [&] {
    std::vector<std::string> p;
    size_t start = 0;
    for (size_t bar; (bar = childArgs.find('|', start)) != std::string::npos; start = bar + 1)
      p.push_back(childArgs.substr(start, bar - start));
    p.push_back(childArgs.substr(start));
    return p;
  }();
  Application::Settings s;
  s.persistentDataPath = parts.at(0);
  s.streamingAssetsPath = parts.at(1);
  s.dataPath = Application::dataPath();
  s.temporaryCachePath = Application::temporaryCachePath();
  s.platform = Application::platform();
  Application::Configure(s);
  QuarnEngine::Resources::SetContentRoot(parts.at(2));
  const int out = std::stoi(parts.at(3));
  auto update = AssetBundleManager::UpdateOrDownloadRes("Main");
  while (!update->isDone()) {
    QuarnEngine::WebRequest::WaitForNetwork(1);
    QuarnEngine::Engine::Step(1.0f / 60.0f);
    const char frame = 'f';
    if (::write(out, &frame, 1) != 1) _exit(2);
  }
  LocalAssetBundleInfoManager::Instance().WaitForSyncs();
  _exit(update->error().empty() ? 0 : 1);
}

class ChecksumKillTest : public UpdateTest {
 protected:
  std::string Md5Folder() const {
    return KilnABTools::DataPath("Main") + "/" + LocalAssetBundleInfoManager::BUNDLE_FILE_MD5_INFO_DIR;
  }

  // The data folder as an earlier run left it: `installed` with its checksum files.
  void Reset(const SampleProject& installed) {
    LocalAssetBundleInfoManager::Instance().Clear();
    std::error_code ec;
    std::filesystem::remove_all(KilnABTools::DataPath("Main"), ec);
    Install(installed);
    for (const auto& [bundle, content] : installed.bundles)
      Write(Md5Folder() + "/" + bundle, QuarnEngine::Codec::Md5::HexOf(std::string_view(content)));
  }

  // Starts the child updating; returns its process id and the read end of its frame pipe.
  std::pair<pid_t, int> StartChild() {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const std::string childArgs = Application::persistentDataPath() + "|" +
                             Application::streamingAssetsPath() + "|" +
                             QuarnEngine::Resources::contentRoot() + "|" + std::to_string(fds[1]);
    // The child's own fixture folders go inside this test's, which its tear-down removes.
    const std::string children = TempDir() + "/children";
    std::filesystem::create_directories(children);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::string_view(*e).substr(0, 7) != "TMPDIR=") env.emplace_back(*e);
    env.push_back("TMPDIR=" + children);
    env.push_back(std::string(kChildEnv) + "=" + childArgs);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=ChecksumKillTest.*";
    char* argv[] = {self.data(), filter.data(), nullptr};
    const int quiet = ::open("/dev/null", O_WRONLY);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(fds[0]);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      ::execve(self.c_str(), argv, envp.data());
      _exit(3);
    }
    ::close(quiet);
    ::close(fds[1]);
    return {child, fds[0]};
  }

  // Every checksum file names a bundle file beside it and holds that file's MD5, or is absent.
  void ExpectWholeAndRightOrAbsent(const SampleProject& p, int round) {
    for (const auto& [bundle, content] : p.bundles) {
      const std::string checksum = Md5Folder() + "/" + bundle;
      if (!Exists(checksum)) continue;
      const std::string local = KilnABTools::LocalResPath("Main", bundle);
      ASSERT_TRUE(Exists(local)) << "round " << round << ": " << bundle;
      EXPECT_EQ(Read(checksum), QuarnEngine::Codec::Md5::HexOfFile(local))
          << "round " << round << ": " << bundle;
    }
  }
};

}  // namespace

TEST_F(ChecksumKillTest, EveryKillLeavesChecksumFilesWholeAndRightOrAbsent) {
  if (const char* childArgs = std::getenv(kChildEnv)) UpdateAsChild(childArgs);

  Profiles({{"Main", 0}});
  const SampleProject installed = Version("1.0.0", 1);
  const SampleProject next = Version("1.1.0", 2);
  Publish(next);

  // A whole update first, to learn how many frames one takes.
  Reset(installed);
  auto [first, firstFrames] = StartChild();
  int frames = 0;
  for (char c; ::read(firstFrames, &c, 1) == 1;) ++frames;
  ::close(firstFrames);
  int status = 0;
  ::waitpid(first, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  ExpectWholeAndRightOrAbsent(next, 0);
  ASSERT_GT(frames, 2);

  std::mt19937 random(20261227);
  for (int round = 1; round <= 12; ++round) {
    Reset(installed);
    auto [child, pipe] = StartChild();
    const int wait = std::uniform_int_distribution<int>(1, frames)(random);
    for (int i = 0; i < wait; ++i) {
      char c;
      if (::read(pipe, &c, 1) != 1) break;
    }
    const auto spin = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random));
    for (auto until = std::chrono::steady_clock::now() + spin;
         std::chrono::steady_clock::now() < until;) {
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ::close(pipe);
    ExpectWholeAndRightOrAbsent(next, round);
    if (HasFailure()) break;

    // The next update trusts what is left and hashes the rest.
    LocalAssetBundleInfoManager::Instance().Clear();
    auto update = AssetBundleManager::UpdateOrDownloadRes("Main");
    ASSERT_TRUE(Finish(update)) << "round " << round;
    EXPECT_EQ(update->error(), "") << "round " << round;
    LocalAssetBundleInfoManager::Instance().WaitForSyncs();
    ExpectWholeAndRightOrAbsent(next, round);
    for (const auto& [bundle, content] : next.bundles)
      EXPECT_EQ(Read(KilnABTools::LocalResPath("Main", bundle)), content) << bundle;
  }
}
