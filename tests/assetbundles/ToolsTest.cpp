// File digests (at once and spread over frames), zip packing and unpacking, folder copy and
// size, Unix time, the old mapping key and the type tests.
#include <gtest/gtest.h>

#include <fstream>

#include "assetbundles/File.h"
#include "assetbundles/FileMD5Request.h"
#include "assetbundles/GeneralTools.h"
#include "assetbundles/KilnABTools.h"
#include "assetbundles/SceneObject.h"
#include "assetbundles/ZipTools.h"
#include "engine/codec/ZipArchive.h"
#include "engine/storage/FileSystem.h"
#include "engine/testing/EngineFixture.h"

using namespace KilnABManager;
namespace IO = System::IO;

namespace {
// Exercises the file, archive, folder, time and type helpers on small trees built below the
// temporary directory. Write creates the parent folder, stores the text and returns the full path,
// so a test can hand its result straight to the helper under test. Most expectations compare two
// routes to the same answer, such as a file's digest with that of its text, or a cached folder
// listing with a direct look at the disk. The digest spread over frames advances only as the test
// steps frames, so its result is read after stepping.
class ToolsTest : public QuarnEngine::Testing::EngineTest {
 protected:
  std::string Write(const std::string& relative, const std::string& text) {
    std::string path = TempDir() + "/" + relative;
    IO::Directory::CreateDirectory(IO::Path::GetDirectoryName(path));
    IO::File::WriteAllText(path, text);
    return path;
  }
};
const std::string kEmptyMd5 = "d41d8cd98f00b204e9800998ecf8427e";
}  // namespace

TEST_F(ToolsTest, DigestsOfTextsBytesAndFilesAgree) {
  EXPECT_EQ(KilnABTools::md5(""), kEmptyMd5);
  EXPECT_EQ(KilnABTools::md5file(Write("empty", "")), kEmptyMd5);
  std::string file = Write("a.txt", "abc");
  EXPECT_EQ(KilnABTools::md5file(file), KilnABTools::md5("abc"));
  try {
    KilnABTools::md5file(TempDir() + "/missing");
    // Reached only when nothing was thrown; it records the failure without leaving the test.
    ADD_FAILURE();
  } catch (const System::Exception& e) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the rest of the message open.
    EXPECT_EQ(e.Message().rfind("md5file() fail, error:", 0), 0u);
  }
}

TEST_F(ToolsTest, LargeFilesAreHashedInChunksFifteenPerFrame) {
  // 52428800 bytes are 50 MiB; a 200th of that would be 262144, but the chunk stays at 1 MiB. For
  // 400 MiB the 200th, 2 MiB, is used.
  EXPECT_EQ(FileMD5Request::ChunkSize(52428800), 1048576);
  EXPECT_EQ(FileMD5Request::ChunkSize(400LL << 20), (400LL << 20) / 200);
  std::string path = TempDir() + "/big.bin";
  {
    // The inner scope closes the stream, so the whole file is on the disk before hashing starts.
    std::ofstream out(path, std::ios::binary);
    std::string block(1 << 20, 'x');
    for (int i = 0; i < 50; ++i) {
      // A different first byte in each 1 MiB block makes the chunks distinct, so a chunk that is
      // skipped or taken out of order changes the digest.
      block[0] = static_cast<char>(i);
      out << block;
    }
  }
  auto r = KilnABTools::CaculateFileMD5(path);
  // Asking again for a path whose digest is still running returns the running request.
  EXPECT_EQ(KilnABTools::CaculateFileMD5(path), r);
  int frames = 0;
  // The cap of 10 frames turns a request that hangs into a failed assertion instead of an endless
  // loop.
  while (!r->isDone() && frames < 10) {
    StepFrame();
    ++frames;
  }
  ASSERT_TRUE(r->isDone());
  EXPECT_EQ(frames, 4);  // 50 chunks: 15 + 15 + 15 + 5, the digest a frame after the last
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->md5, KilnABTools::md5file(path));

  auto small = KilnABTools::CaculateFileMD5(Write("s.txt", "abc"));
  StepFrame();
  EXPECT_EQ(small->md5, KilnABTools::md5("abc"));
  // A missing file ends the request with an error text after one frame, where md5file throws.
  auto missing = KilnABTools::CaculateFileMD5(TempDir() + "/none");
  StepFrame();
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(missing->error().rfind("md5file() fail, error:", 0), 0u);
}

TEST_F(ToolsTest, ZipPacksTopLevelFilesAndUnpacksOnlyInsideTheTarget) {
  Write("src/a.txt", "A");
  Write("src/b.txt", "B");
  Write("src/sub/c.txt", "C");
  std::string zip = TempDir() + "/p.zip";
  ASSERT_TRUE(ZipTools::CreateZipFile(TempDir() + "/src", zip));
  ASSERT_TRUE(ZipTools::UnZipFile(zip, TempDir() + "/out"));
  EXPECT_EQ(IO::File::ReadAllText(TempDir() + "/out/a.txt"), "A");
  EXPECT_FALSE(IO::File::Exists(TempDir() + "/out/c.txt"));

  Write("only_sub/sub/x.txt", "x");
  Write("old.zip", "old");
  // The folder holds just a subfolder, so there are no top-level files to pack. The call fails,
  // and the archive that was already at the destination is gone afterwards.
  EXPECT_FALSE(ZipTools::CreateZipFile(TempDir() + "/only_sub", TempDir() + "/old.zip"));
  ExpectLog("file path is empty!");
  EXPECT_FALSE(IO::File::Exists(TempDir() + "/old.zip"));
  EXPECT_FALSE(ZipTools::CreateZipFile(TempDir() + "/nowhere", zip));
  ExpectLog("Cannot find directory '" + TempDir() + "/nowhere'");

  // An entry that climbs out: nothing is written outside, the unpacking fails.
  std::string evil = TempDir() + "/evil.zip";
  Write("payload", "bad");
  std::vector<QuarnEngine::Codec::ZipEntrySource> entries{
      {"../escaped.txt", TempDir() + "/payload", {}}};
  // Creating the archive may itself reject the entry name; the unpacking is checked only if an
  // archive was made. From "target", "../escaped.txt" would land directly in the temporary
  // directory.
  bool made = true;
  try {
    QuarnEngine::Codec::ZipArchive::Create(evil, entries);
  } catch (...) {
    made = false;
  }
  if (made) {
    EXPECT_FALSE(ZipTools::UnZipFile(evil, TempDir() + "/target"));
    EXPECT_FALSE(IO::File::Exists(TempDir() + "/escaped.txt"));
  }

  std::vector<float> progress;
  auto task =
      ZipTools::UnZipFileAsync(zip, TempDir() + "/async", [&](float p) { progress.push_back(p); });
  // Result() is read before `progress`, which the callback fills by reference. Two packed files
  // give 1/2 and 2/2, both exact as floats, so plain equality works.
  EXPECT_TRUE(task.Result());
  EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_FALSE(ZipTools::UnZipFileAsync(TempDir() + "/none.zip", TempDir() + "/x").Result());
  ExpectLog("Cannot find file '" + TempDir() + "/none.zip'");
}

TEST_F(ToolsTest, AnArchiveThatUnpacksFarBeyondItsLengthIsRefused) {
  // 20 MiB of zeros pack into some kilobytes: past a hundred times the archive's length and
  // past the 16 MiB floor.
  Write("bomb/zeros.bin", std::string(std::size_t(20) << 20, '\0'));
  std::string bomb = TempDir() + "/bomb.zip";
  ASSERT_TRUE(ZipTools::CreateZipFile(TempDir() + "/bomb", bomb));
  // A hundred times this archive's length is still below 16 MiB, so the floor applies, and the 20
  // MiB of content exceeds it.
  EXPECT_EQ(ZipTools::UnpackLimit(bomb), ZipTools::kMinUnpackLimit);
  EXPECT_FALSE(ZipTools::UnZipFile(bomb, TempDir() + "/out"));
  EXPECT_FALSE(ZipTools::UnZipFileAsync(bomb, TempDir() + "/async").Result());
  for (const char* folder : {"/out/zeros.bin", "/async/zeros.bin"})
    EXPECT_FALSE(IO::File::Exists(TempDir() + folder)) << folder;
  ExpectLog("Refused to unpack '" + bomb + "'");
  // Big archives get a hundred times their length.
  Write("big.zip", std::string(std::size_t(1) << 20, 'z'));
  // The file is no real archive, just 1 MiB of 'z': the limit comes from the length on disk, here
  // 100 × 1 MiB.
  EXPECT_EQ(ZipTools::UnpackLimit(TempDir() + "/big.zip"), std::uint64_t(100) << 20);
}

TEST_F(ToolsTest, CopyDirectoryKeepsTheTreeAndSkipsExcludedEndings) {
  Write("tree/a.txt", "a");
  Write("tree/a.txt.meta", "m");
  Write("tree/d/b.txt", "b");
  std::vector<std::pair<std::string, float>> seen;
  EXPECT_TRUE(FileTools::CopyDirectory(
      TempDir() + "/tree", TempDir() + "/copy/",
      [&](const std::string& rel, float p) { seen.emplace_back(rel, p); }, {".meta"}));
  EXPECT_TRUE(IO::File::Exists(TempDir() + "/copy/d/b.txt"));
  EXPECT_FALSE(IO::File::Exists(TempDir() + "/copy/a.txt.meta"));
  // Two of the three files are copied; the excluded one is not reported and does not hold back the
  // progress, which ends at 1.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, "a.txt");
  EXPECT_FLOAT_EQ(seen[1].second, 1.0f);
  // The size counts bytes through subfolders and applies no exclusion: three files of one byte
  // each.
  EXPECT_EQ(FileTools::GetDirectorySize(TempDir() + "/tree"), 3);
  EXPECT_FALSE(FileTools::CopyDirectory(TempDir() + "/none", TempDir() + "/c2"));
  ExpectLog(" 复制失败 ! 源目录" + TempDir() + "/none不存在! ");
}

TEST_F(ToolsTest, FolderFilesAnswersAsFileExistsAndReadsAgainAfterForget) {
  Write("data/a.ab", "a");
  Write("data/sub/b.ab", "b");
  Write("data/dir.ab/inner", "c");  // a folder with a bundle's name is no file
  FolderFiles files(TempDir() + "/data");
  struct Case {
    const char* name;
    bool exists;
  };
  // Names are paths relative to the folder, so "b.ab" is not found although "sub/b.ab" is there.
  for (const Case& c : {Case{"a.ab", true}, Case{"sub/b.ab", true}, Case{"b.ab", false},
                        Case{"dir.ab", false}, Case{"none/x.ab", false},
                        Case{"sub/none.ab", false}}) {
    EXPECT_EQ(files.Exists(c.name), c.exists) << c.name;
    EXPECT_EQ(files.Exists(c.name), KilnABManager::File::Exists(TempDir() + "/data/" + c.name))
        << c.name;
  }
  Write("data/late.ab", "l");
  EXPECT_FALSE(files.Exists("late.ab"));  // the folder was read before the file came
  files.Forget();
  EXPECT_TRUE(files.Exists("late.ab"));
  EXPECT_FALSE(FolderFiles(TempDir() + "/missing").Exists("a.ab"));
}

TEST_F(ToolsTest, TimeKeysAndTypes) {
  System::DateTime one(1970, 1, 1, 0, 0, 1, System::DateTimeKind::Local);
  // The local time one second after the start of 1970 gives 1, so no time-zone offset enters; the
  // flag switches from seconds to milliseconds.
  EXPECT_EQ(DateTimeTools::DateTimeToTimestamp(one, false), 1);
  EXPECT_EQ(DateTimeTools::DateTimeToTimestamp(one, true), 1000);
  // 86400 seconds are 24 × 3600, exactly one day.
  auto day = DateTimeTools::TimestampToDateTime(86400, false);
  EXPECT_EQ(day, System::DateTime(1970, 1, 2, 0, 0, 0, System::DateTimeKind::Local));
  EXPECT_EQ(AssetBundleTools::GetAssetNameWithType("a", nullptr), "a_");
  EXPECT_EQ(AssemblyTools::GetType(""), nullptr);
  const System::Type& scene = System::TypeOf<SceneObject>();
  EXPECT_EQ(AssemblyTools::GetType("KilnABManager.SceneObject"), &scene);
  // A type does not count as derived from itself.
  EXPECT_FALSE(KilnABTools::IsBaseByClass(scene, scene));
}
