// Tests of zip archives: round trip with entry times and level-9 deflate, each refused entry
// kind, caps, damaged archives (the target stays as it was), merging into a filled target, and
// progress per entry.
#include "engine/codec/ZipArchive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/storage/TempFolder.h"

namespace QuarnEngine::Codec {
namespace {

namespace fs = std::filesystem;
using Testing::TempFolder;

// Creates the parent folders first, because ofstream does not. An existing file is replaced, which
// the tests use to damage an archive in place, and the stream is closed on return, so the file can
// be read at once.
void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every path under `root`, relative, folders with a trailing '/'.
std::set<std::string> Listing(const std::string& root) {
  std::set<std::string> out;
  for (auto& e : fs::recursive_directory_iterator(root)) {
    out.insert(e.path().lexically_relative(root).generic_string() + (e.is_directory() ? "/" : ""));
  }
  return out;
}

// The name decides the kind: a trailing '/' makes a folder and its data is ignored. It must not be
// empty, since WriteRawArchive looks at its last character. For a symlink, data holds the path the
// link points to.
struct RawEntry {
  std::string name;
  std::string data;
  bool symlink = false;
};

// Writes an archive with libzip directly, names unchecked, to build hostile archives.
void WriteRawArchive(const std::string& path, const std::vector<RawEntry>& entries) {
  int code = 0;
  // ZIP_TRUNCATE drops what an earlier call wrote to the same path, so a loop can reuse one
  // archive name.
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_TRUE(za);
  for (const auto& e : entries) {
    // libzip reads the bytes at zip_close, while `entries` is still alive.
    zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
    zip_int64_t idx = e.name.back() == '/' ? zip_dir_add(za, e.name.c_str(), 0)
                                           : zip_file_add(za, e.name.c_str(), src, 0);
    // A successful zip_file_add takes over the source, but zip_dir_add never receives it, so for a
    // folder it has to be freed here.
    if (e.name.back() == '/') zip_source_free(src);
    ASSERT_GE(idx, 0) << e.name;
    if (e.symlink) {
      // Unix archives keep the file mode in the upper 16 bits of the external attributes, hence
      // the shift. The S_IFLNK type there is what marks the entry as a link.
      zip_file_set_external_attributes(za, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX,
                                       zip_uint32_t(S_IFLNK | 0777) << 16);
    }
  }
  ASSERT_EQ(zip_close(za), 0);
}

class ZipArchiveTest : public ::testing::Test {
 protected:
  // Must stay the first member: zip and target are built from it, and members are initialised in
  // the order they are declared.
  TempFolder dir;
  std::string zip = dir / "a.zip";
  std::string target = dir / "out";

  // Fills the target with one file, so tests can see it stays as it was.
  void PrepareTarget() { WriteFile(target + "/keep.txt", "kept"); }
  // Call it after PrepareTarget. The listing is compared as a whole set, so a single extra file or
  // folder in the target fails the test, as does a leftover ".unzip-" item beside it.
  void ExpectTargetUntouched() {
    EXPECT_EQ(Listing(target), std::set<std::string>{"keep.txt"});
    EXPECT_EQ(ReadFile(target + "/keep.txt"), "kept");
    // Nothing but the archive, the target and what a test put there stays beside them.
    for (auto& e : fs::directory_iterator(dir.path())) {
      EXPECT_EQ(e.path().filename().string().find(".unzip-"), std::string::npos) << e.path();
    }
  }
};

TEST_F(ZipArchiveTest, RoundTripKeepsBytesAndTimes) {
  // One repeated byte, so deflate shrinks 100000 bytes to well under the 1000 checked below; a
  // stored entry would fail that check.
  const std::string big(100000, 'x');
  WriteFile(dir / "src/a.txt", "alpha");
  WriteFile(dir / "src/b.bin", big);
  WriteFile(dir / "src/empty", "");
  // Zip's basic time field counts in steps of two seconds, so an odd second could come back
  // changed.
  struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};  // an even second
  ::utimensat(AT_FDCWD, (dir / "src/b.bin").c_str(), times, 0);
  // The first entry carries its own time, which must win over that of the file just written. The
  // others pass nullopt, and b.bin is then expected to take the file's time set above.
  std::vector<ZipEntrySource> entries = {
      {"a.txt", dir / "src/a.txt", std::chrono::system_clock::from_time_t(1600000000)},
      {"sub/deeper/b.bin", dir / "src/b.bin", std::nullopt},
      {"empty", dir / "src/empty", std::nullopt},
  };
  ZipArchive::Create(zip, entries);

  int code = 0;
  zip_t* za = zip_open(zip.c_str(), ZIP_RDONLY, &code);
  ASSERT_TRUE(za);
  zip_stat_t st;
  // Index 1 is the second source, so this also checks that entries keep the order they were given
  // in.
  ASSERT_EQ(zip_stat_index(za, 1, 0, &st), 0);
  EXPECT_EQ(std::string(st.name), "sub/deeper/b.bin");
  EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
  EXPECT_LT(st.comp_size, 1000u);
  // Closes the archive without writing anything back.
  zip_discard(za);

  auto result = ZipArchive::Extract(zip, target);
  EXPECT_EQ(result.files, 3u);
  // 5 bytes of "alpha", 100000 of big and none from the empty file: 100005.
  EXPECT_EQ(result.bytes, 5u + big.size());
  EXPECT_EQ(ReadFile(target + "/a.txt"), "alpha");
  EXPECT_EQ(ReadFile(target + "/sub/deeper/b.bin"), big);
  EXPECT_EQ(ReadFile(target + "/empty"), "");
  auto seconds = [](const std::string& p) {
    struct stat s;
    ::stat(p.c_str(), &s);
    return s.st_mtime;
  };
  EXPECT_EQ(seconds(target + "/a.txt"), 1600000000);
  EXPECT_EQ(seconds(target + "/sub/deeper/b.bin"), 1700000000);
}

TEST_F(ZipArchiveTest, RefusesHostileEntriesAndLeavesTargetAlone) {
  std::string nul = "nul" + std::string(1, '\0') + "name";
  // Parent steps at the start and further in, an absolute path, a drive prefix, backslashes as
  // separators, a symlink and a bare "..".
  const RawEntry cases[] = {
      {"../evil.txt", "x"}, {"a/../../evil.txt", "x"}, {"/tmp/evil.txt", "x"},
      {"C:evil.txt", "x"},  {"a\\..\\evil.txt", "x"},  {"link", "/etc/passwd", true},
      {"..", "x"},
  };
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad.name);
    PrepareTarget();
    // The good entry comes first on purpose: if it were moved into the target before the bad one
    // is refused, ExpectTargetUntouched would find it.
    WriteRawArchive(zip, {{"good.txt", "fine"}, bad});
    // A try block instead of EXPECT_THROW, because the entry name and the message of the exception
    // are checked too.
    try {
      ZipArchive::Extract(zip, target);
      ADD_FAILURE() << "extracted";
    } catch (const ZipException& e) {
      EXPECT_EQ(e.EntryName(), bad.name);
      EXPECT_NE(std::string(e.Message()).find(bad.name), std::string::npos) << e.Message();
    }
    ExpectTargetUntouched();
    // This is where "../evil.txt" would land when resolved against the target.
    EXPECT_FALSE(fs::exists(dir / "evil.txt"));
  }
}

TEST_F(ZipArchiveTest, RefusesNulInName) {
  // libzip cannot write such a name, so patch one in: "nulXname" becomes "nul\0name" in both
  // the local header and the central directory.
  WriteRawArchive(zip, {{"good.txt", "fine"}, {"nulXname", "x"}});
  std::string bytes = ReadFile(zip);
  // A patched name no longer matches, so the search moves on to the next copy and ends when none
  // is left. One byte replaces another, so the sizes and offsets stored in the archive still hold.
  for (std::size_t at; (at = bytes.find("nulXname")) != std::string::npos;) bytes[at + 3] = '\0';
  WriteFile(zip, bytes);
  PrepareTarget();
  EXPECT_THROW(ZipArchive::Extract(zip, target), ZipException);
  ExpectTargetUntouched();
}

TEST_F(ZipArchiveTest, CapsEntryCountAndSize) {
  WriteRawArchive(zip, {{"a", "1"}, {"b", "2"}, {"c", std::string(100, 'z')}});
  PrepareTarget();
  ZipExtractOptions few;
  // One below the three entries in the archive.
  few.maxEntries = 2;
  EXPECT_THROW(ZipArchive::Extract(zip, target, few), ZipException);
  ZipExtractOptions small;
  // The entries a and b add up to 2 bytes and fit; c would bring the total to 102, so it is the
  // one to be named.
  small.maxTotalBytes = 50;
  try {
    ZipArchive::Extract(zip, target, small);
    ADD_FAILURE();
  } catch (const ZipException& e) {
    EXPECT_EQ(e.EntryName(), "c");
  }
  ExpectTargetUntouched();
}

TEST_F(ZipArchiveTest, DamagedArchiveFailsWithEntryName) {
  std::string body(20000, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = char(i * 7 % 251);
  WriteRawArchive(zip, {{"first.txt", "ok"}, {"second.bin", body}});
  std::string bytes = ReadFile(zip);
  // The first match is the local header, as the central directory stands at the end of the
  // archive.
  std::size_t at = bytes.find("second.bin");  // local header name, the data follows
  ASSERT_NE(at, std::string::npos);
  // Starts well past the 10-byte name, to hit the compressed data. first.txt lies before it and
  // stays whole, so the failure must name the second entry.
  for (std::size_t i = at + 200; i < at + 260; ++i) bytes[i] ^= 0x55;
  WriteFile(zip, bytes);
  PrepareTarget();
  try {
    ZipArchive::Extract(zip, target);
    ADD_FAILURE();
  } catch (const ZipException& e) {
    EXPECT_EQ(e.EntryName(), "second.bin") << e.Message();
  }
  ExpectTargetUntouched();

  // A file without zip structure gives a ZipException, while a missing archive gives a
  // FileNotFoundException.
  WriteFile(zip, "this is no zip archive");
  EXPECT_THROW(ZipArchive::Extract(zip, target), ZipException);
  EXPECT_THROW(ZipArchive::Extract(dir / "missing.zip", target), System::IO::FileNotFoundException);
  ExpectTargetUntouched();
}

TEST_F(ZipArchiveTest, MergesIntoFilledTargetAndReportsProgress) {
  WriteFile(target + "/old.txt", "old");
  WriteFile(target + "/a.txt", "before");
  WriteRawArchive(zip, {{"a.txt", "after"}, {"sub/", ""}, {"sub/b.txt", "b"}, {"c.txt", "c"}});
  std::vector<double> progress;
  ZipExtractOptions options;
  options.progress = [&](std::size_t done, std::size_t count) {
    // The folder entry counts as a step and done is reported after the entry, so four entries give
    // 1/4 up to 4/4.
    progress.push_back(double(done) / double(count));
  };
  auto result = ZipArchive::Extract(zip, target, options);
  // entries includes the folder "sub/", files does not.
  EXPECT_EQ(result.entries, 4u);
  EXPECT_EQ(result.files, 3u);
  EXPECT_EQ(progress, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
  EXPECT_EQ(Listing(target),
            (std::set<std::string>{"old.txt", "a.txt", "sub/", "sub/b.txt", "c.txt"}));
  EXPECT_EQ(ReadFile(target + "/a.txt"), "after");
  EXPECT_EQ(ReadFile(target + "/old.txt"), "old");
}

TEST_F(ZipArchiveTest, ConflictWithTargetFolderMovesNothing) {
  PrepareTarget();
  // A folder takes the name of a file in the archive. new.txt comes before the conflict and must
  // still not appear in the target.
  fs::create_directories(target + "/taken.txt");
  WriteRawArchive(zip, {{"new.txt", "n"}, {"taken.txt", "t"}});
  EXPECT_THROW(ZipArchive::Extract(zip, target), ZipException);
  EXPECT_EQ(Listing(target), (std::set<std::string>{"keep.txt", "taken.txt/"}));
}

TEST_F(ZipArchiveTest, CreateFailsForMissingFileAndKeepsOldArchive) {
  // The text is no valid zip, which does not matter here: the test only asks that Create leaves
  // the bytes alone when it fails.
  WriteFile(zip, "old archive");
  std::vector<ZipEntrySource> entries = {{"x", dir / "nope", std::nullopt}};
  try {
    ZipArchive::Create(zip, entries);
    ADD_FAILURE();
  } catch (const ZipException& e) {
    // The exception carries the name inside the archive, not the path of the source file.
    EXPECT_EQ(e.EntryName(), "x");
  }
  EXPECT_EQ(ReadFile(zip), "old archive");
}

}  // namespace
}  // namespace QuarnEngine::Codec
