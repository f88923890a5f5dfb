// Tests of the file helpers: path text operations, whole-file reads and writes (atomic replace),
// copy/move/delete errors, folder listings (patterns, recursion, order) and the append writer.
#include "engine/storage/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/system/Exceptions.h"
#include "tests/engine/storage/TempFolder.h"

namespace System::IO {
namespace {

using QuarnEngine::Testing::TempFolder;

// No folder is set up, because apart from GetFullPath on a relative path these checks depend on
// the path text alone.
TEST(Path, TextOperations) {
  struct Case {
    const char* path;
    const char* fileName;
    const char* withoutExtension;
    const char* extension;
    const char* directory;
  };
  // The last dot of the last name splits off the extension, so "c.tar.gz" gives "c.tar" and ".gz",
  // and ".rc" is all extension. Runs of slashes collapse in the directory part. The parent of "/a"
  // is "/", and the parent of "/" is empty, so a walk upwards comes to an end.
  const Case cases[] = {
      {"a/b/c.txt", "c.txt", "c", ".txt", "a/b"},
      {"c.txt", "c.txt", "c", ".txt", ""},
      {"/a", "a", "a", "", "/"},
      {"/", "", "", "", ""},
      {"a/b/", "", "", "", "a/b"},
      {"a//b///c.tar.gz", "c.tar.gz", "c.tar", ".gz", "a/b"},
      {"dir.d/file", "file", "file", "", "dir.d"},
      {".rc", ".rc", "", ".rc", ""},
      {"name.", "name.", "name", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    // The trace adds the path to each failure, since the four checks below would not otherwise
    // tell which row broke.
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Path::GetFileName(c.path), c.fileName);
    EXPECT_EQ(Path::GetFileNameWithoutExtension(c.path), c.withoutExtension);
    EXPECT_EQ(Path::GetExtension(c.path), c.extension);
    EXPECT_EQ(Path::GetDirectoryName(c.path), c.directory);
  }

  // A slash is put in only where one is needed: "a/" and "b" do not give two, and an empty part
  // adds none. A rooted later part discards what came before it.
  EXPECT_EQ(Path::Combine("a", "b"), "a/b");
  EXPECT_EQ(Path::Combine("a/", "b"), "a/b");
  EXPECT_EQ(Path::Combine("a", "/abs"), "/abs");
  EXPECT_EQ(Path::Combine("", "b"), "b");
  EXPECT_EQ(Path::Combine("a", ""), "a");
  EXPECT_EQ(Path::Combine("a", "b", "c.txt"), "a/b/c.txt");

  // The dot of the new extension is optional in the argument. Only a dot in the last name counts:
  // in "a.d/b" it belongs to the folder, so ".x" is added and nothing is cut. An empty extension
  // removes the old dot too.
  EXPECT_EQ(Path::ChangeExtension("a/b.txt", ".json"), "a/b.json");
  EXPECT_EQ(Path::ChangeExtension("a/b.txt", "json"), "a/b.json");
  EXPECT_EQ(Path::ChangeExtension("a.d/b", ".x"), "a.d/b.x");
  EXPECT_EQ(Path::ChangeExtension("a/b.txt", ""), "a/b");
  EXPECT_EQ(Path::ChangeExtension("a/b.", "x"), "a/b.x");

  // "." is dropped and ".." takes "y" with it, which leaves "/x/z". The result for a relative path
  // depends on the working directory, so the next check only asks that it is rooted.
  EXPECT_EQ(Path::GetFullPath("/x/./y/../z"), "/x/z");
  EXPECT_TRUE(Path::IsPathRooted(Path::GetFullPath("rel/file")));
  EXPECT_THROW(Path::GetFullPath(""), System::ArgumentException);
}

TEST(SearchPattern, Wildcards) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // A pattern has to cover the whole name, so "*.log" refuses "a.log.meta". "?" stands for exactly
  // one character, "*" also for none, and case matters. "*.*" is a special case that accepts names
  // without a dot.
  const Case cases[] = {
      {"a.log", "*", true},
      {"noext", "*.*", true},
      {"a.log", "*.log", true},
      {"a.log.meta", "*.log", false},
      {"2026_12_20.log", "????_*.log", true},
      {"a.LOG", "*.log", false},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"aXbXc", "a*b*c", true},
      {"aXbX", "a*b*c", false},
      {"", "*", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesSearchPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
  }
}

TEST(File, ReadWriteAppendAndSize) {
  TempFolder dir;
  const std::string file = dir / "note.txt";
  EXPECT_FALSE(File::Exists(file));
  EXPECT_FALSE(File::Exists(dir.path())) << "a folder is not a file";
  EXPECT_FALSE(File::Exists(""));

  File::WriteAllText(file, "first");
  EXPECT_TRUE(File::Exists(file));
  EXPECT_EQ(File::ReadAllText(file), "first");
  // A long text followed by a short one shows that the content is replaced: writing over the start
  // alone would leave the tail of the long text after "2nd".
  File::WriteAllText(file, "second, shorter? no: longer");
  File::WriteAllText(file, "2nd");
  EXPECT_EQ(File::ReadAllText(file), "2nd");

  // Appending keeps the existing text and creates the file if it is missing. The length below is 3
  // bytes of "2nd" plus 5 of "+more", which is 8.
  File::AppendAllText(file, "+more");
  File::AppendAllText(dir / "new.txt", "created");
  EXPECT_EQ(File::ReadAllText(file), "2nd+more");
  EXPECT_EQ(File::ReadAllText(dir / "new.txt"), "created");
  EXPECT_EQ(FileInfo(file).Length(), 8);
  EXPECT_EQ(FileInfo(file).Name(), "note.txt");
  EXPECT_EQ(FileInfo(file).Extension(), ".txt");

  // Zeros at the start and the end would be lost if the data were handled as a C string anywhere
  // on the way.
  const std::vector<std::uint8_t> bytes = {0, 1, 2, 255, 0};
  File::WriteAllBytes(dir / "b.bin", bytes);
  EXPECT_EQ(File::ReadAllBytes(dir / "b.bin"), bytes);

  // A UTF-8 byte-order mark is not part of the text.
  File::WriteAllBytes(dir / "bom.txt", std::vector<std::uint8_t>{0xEF, 0xBB, 0xBF, 'h', 'i'});
  EXPECT_EQ(File::ReadAllText(dir / "bom.txt"), "hi");
  // The byte read still returns the mark: 3 bytes of it plus 2 of text.
  EXPECT_EQ(File::ReadAllBytes(dir / "bom.txt").size(), 5u);

  // The last-write time is now-ish (file times may be coarser than the clock).
  auto age = std::chrono::system_clock::now() - File::GetLastWriteTime(file);
  // The absolute value keeps the check meaningful when the file time lies ahead of the clock.
  EXPECT_LT(std::chrono::abs(age), std::chrono::minutes(1));
}

TEST(File, AtomicWriteLeavesNoTemporaryFilesAndKeepsOldFileOnFailure) {
  TempFolder dir;
  const std::string file = dir / "save.json";
  for (int i = 0; i < 20; ++i) File::WriteAllText(file, std::string(1000 + i, 'x'));
  // Comparing the whole listing, not just looking for one name, makes a leftover fail the test
  // whatever it is called.
  EXPECT_EQ(Directory::GetFiles(dir.path()), std::vector<std::string>{file});

  // A write that cannot complete (target is a folder) leaves nothing behind.
  Directory::CreateDirectory(dir / "folder");
  EXPECT_THROW(File::WriteAllText(dir / "folder", "x"), System::UnauthorizedAccessException);
  // GetFiles leaves out folders, so the one entry is save.json from the writes above.
  EXPECT_EQ(Directory::GetFiles(dir.path()).size(), 1u);
}

// A writer killed in the middle of replacing a big file: the file holds one complete version.
TEST(File, KilledWriterLeavesOldOrNewFileWhole) {
  TempFolder dir;
  const std::string file = dir / "big.txt";
  // Both texts are 4 MiB long, so the size check holds for either version and catches a truncated
  // file, while the letters show a mixture.
  const std::string oldText(4 << 20, 'o');
  File::WriteAllText(file, oldText);
  // Even rounds write 'o' and odd rounds 'n', so from round 1 on a write can replace the other
  // text. The growing number of yields, 2000 up to 8000, moves the moment of the kill.
  for (int round = 0; round < 4; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const std::string newText(4 << 20, 'n');
      // The loop has no exit of its own; the parent's SIGKILL is what ends the child.
      for (;;) File::WriteAllText(file, round % 2 ? newText : oldText);
    }
    // Let it start a few writes; then kill it wherever it is.
    for (int spin = 0; spin < 2000 * (round + 1); ++spin) ::sched_yield();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for, so no writer can change the file during this read.
    std::string text = File::ReadAllText(file);
    ASSERT_EQ(text.size(), oldText.size());
    // The search looks for a character that differs from the first one. The size assertion before
    // it guarantees that there is a first character.
    EXPECT_TRUE(text.find_first_not_of(text[0]) == std::string::npos) << "mixed file contents";
  }
  // The killed writers' temporary files go with the next write of the file.
  File::WriteAllText(file, "done");
  EXPECT_EQ(Directory::GetFiles(dir.path()), std::vector<std::string>{file});
}

// Temporary files of a target whose writer is gone are removed by the next write of that
// target; those of a running writer and those of other files stay.
TEST(File, NextWriteRemovesStaleTemporaryFilesOfItsTarget) {
  TempFolder dir;
  pid_t gone = ::fork();  // a process id that no longer runs
  ASSERT_GE(gone, 0);
  // _exit skips the exit handlers and buffered output that the child inherited from the test
  // process.
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  // The id is free only after the wait above, because an ended child keeps its process id until it
  // is reaped.
  const std::string me = std::to_string(::getpid()), dead = std::to_string(gone);
  // The names consist of the target, ".tmp-", a process id and a number. A running process id does
  // not protect a file by itself: the 99999 entry carries this process's id but belongs to no
  // write in progress.
  const std::vector<std::string> stale = {
      "save.json.tmp-" + dead + "-0", "save.json.tmp-" + dead + "-17",
      "save.json.tmp-" + me + "-99999",  // this process id, left by an earlier run that had it
  };
  // Each entry misses one condition for removal: process 1 is running, the second belongs to
  // another target, "x" is not a process id, and the last has no ".tmp-" part.
  const std::vector<std::string> kept = {
      "save.json.tmp-1-0",  // a writer that still runs
      "other.json.tmp-" + dead + "-0",
      "save.json.tmp-x-0",
      "save.json.bak",
  };
  for (const auto& name : stale) File::WriteAllText(dir / name, "partial");
  for (const auto& name : kept) File::WriteAllText(dir / name, "keep");

  File::WriteAllText(dir / "save.json", "new");
  for (const auto& name : stale) EXPECT_FALSE(File::Exists(dir / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(File::Exists(dir / name)) << name;
  EXPECT_EQ(File::ReadAllText(dir / "save.json"), "new");

  // Threads of this process writing one file spare each other's temporary files.
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value, since the loop changes it while the threads run.
    writers.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        // An exception that leaves a thread function ends the whole process, so failures are
        // counted here and checked after the joins.
        try {
          File::WriteAllText(dir / "save.json", std::string(100, static_cast<char>('a' + t)));
        } catch (const std::exception&) {
          ++failures;
        }
      }
    });
  }
  for (auto& w : writers) w.join();
  EXPECT_EQ(failures, 0);
  // Which thread writes last is open, but each text has 100 characters, so another size would mean
  // a damaged file.
  EXPECT_EQ(File::ReadAllText(dir / "save.json").size(), 100u);
}

TEST(File, ErrorsNameTheMissingPiece) {
  TempFolder dir;
  // The exception type depends on what is wrong: the last name is missing, a folder before it is
  // missing, the path is a folder, or the path is empty.
  EXPECT_THROW(File::ReadAllText(dir / "missing.txt"), FileNotFoundException);
  EXPECT_THROW(File::ReadAllText(dir / "nofolder/missing.txt"), DirectoryNotFoundException);
  EXPECT_THROW(File::WriteAllText(dir / "nofolder/a.txt", "x"), DirectoryNotFoundException);
  EXPECT_THROW(File::ReadAllText(dir.path()), System::UnauthorizedAccessException);
  EXPECT_THROW(File::ReadAllText(""), System::ArgumentException);
  EXPECT_THROW(FileInfo(dir / "missing").Length(), FileNotFoundException);
  EXPECT_THROW(File::GetLastWriteTime(dir / "missing"), FileNotFoundException);
  // Without an exception the checks in the handler would be skipped, but the same call has already
  // been required to throw above.
  try {
    File::ReadAllText(dir / "missing.txt");
  } catch (const FileNotFoundException& e) {
    EXPECT_EQ(e.Message(), "Could not find file '" + (dir / "missing.txt") + "'.");
    EXPECT_EQ(e.FileName(), dir / "missing.txt");
  }
  // Deleting a file that is not there is fine; a missing folder on the way is not.
  EXPECT_NO_THROW(File::Delete(dir / "missing.txt"));
  EXPECT_THROW(File::Delete(dir / "nofolder/x"), DirectoryNotFoundException);
}

TEST(File, CopyAndMove) {
  TempFolder dir;
  const std::string a = dir / "a.txt", b = dir / "b.txt", c = dir / "c.txt";
  File::WriteAllText(a, "A");
  File::WriteAllText(b, "B");

  // Without the overwrite argument an existing target is refused, and the refusal must come before
  // its content is touched.
  EXPECT_THROW(File::Copy(a, b), IOException);
  EXPECT_EQ(File::ReadAllText(b), "B");
  File::Copy(a, b, true);
  EXPECT_EQ(File::ReadAllText(b), "A");
  File::Copy(a, c);
  EXPECT_EQ(File::ReadAllText(c), "A");
  EXPECT_THROW(File::Copy(dir / "none", dir / "x"), FileNotFoundException);
  EXPECT_THROW(File::Copy(a, dir / "nofolder/x"), DirectoryNotFoundException);
  EXPECT_THROW(File::Copy(a, a, true), IOException);
  EXPECT_EQ(File::ReadAllText(a), "A") << "copying onto itself must not empty the file";

  // c held "A" like a, so it gets its own text first; otherwise the check after the refused move
  // could not tell the two files apart.
  File::WriteAllText(c, "C");
  EXPECT_THROW(File::Move(c, a), IOException);
  EXPECT_EQ(File::ReadAllText(a), "A");
  File::Move(c, dir / "moved.txt");
  EXPECT_FALSE(File::Exists(c));
  EXPECT_EQ(File::ReadAllText(dir / "moved.txt"), "C");
  File::Move(dir / "moved.txt", a, true);
  EXPECT_EQ(File::ReadAllText(a), "C");
  EXPECT_THROW(File::Move(dir / "none", dir / "x"), FileNotFoundException);

  File::Delete(a);
  EXPECT_FALSE(File::Exists(a));
}

TEST(Directory, ListingsAreSortedFilteredAndRecursive) {
  TempFolder dir;
  const std::string root = dir.path();
  // One call creates the missing parents as well.
  Directory::CreateDirectory(root + "/Logs/old/deeper");
  Directory::CreateDirectory(root + "/Logs/b");
  Directory::CreateDirectory(root + "/Logs/b");  // existing folder: fine
  // 2.log is created before 1.log, so a listing in creation order would not pass as a sorted one.
  for (const char* name : {"Logs/2.log", "Logs/1.log", "Logs/x.log.meta", "Logs/b/3.log",
                           "Logs/old/0.log", "Logs/old/deeper/9.log", "Logs/readme"})
    File::WriteAllText(root + "/" + name, "x");
  // The link leads back to an ancestor. A recursive listing that followed it would go round in a
  // circle and report the same files again below "loop".
  std::filesystem::create_directory_symlink(root + "/Logs", root + "/Logs/old/loop");

  const std::string logs = root + "/Logs";
  EXPECT_EQ(Directory::GetFiles(logs, "*.log"),
            (std::vector<std::string>{logs + "/1.log", logs + "/2.log"}));
  // The four are 1.log, 2.log, readme and x.log.meta; the folders b and old do not count.
  EXPECT_EQ(Directory::GetFiles(logs).size(), 4u);
  // The order is that of the full path text across all levels, so "old/0.log" comes before
  // "old/deeper/9.log".
  EXPECT_EQ(Directory::GetFiles(logs, "*.log", SearchOption::AllDirectories),
            (std::vector<std::string>{logs + "/1.log", logs + "/2.log", logs + "/b/3.log",
                                      logs + "/old/0.log", logs + "/old/deeper/9.log"}));
  EXPECT_EQ(Directory::GetDirectories(logs),
            (std::vector<std::string>{logs + "/b", logs + "/old"}));
  // The link is listed as a folder but not entered, so nothing below "old/loop" appears.
  EXPECT_EQ(Directory::GetDirectories(logs, "*", SearchOption::AllDirectories),
            (std::vector<std::string>{logs + "/b", logs + "/old", logs + "/old/deeper",
                                      logs + "/old/loop"}));

  EXPECT_THROW(Directory::GetFiles(root + "/none"), DirectoryNotFoundException);
  EXPECT_THROW(Directory::CreateDirectory(logs + "/1.log"), IOException);
}

TEST(Directory, DeleteAndMove) {
  TempFolder dir;
  const std::string root = dir.path();
  Directory::CreateDirectory(root + "/full/sub");
  File::WriteAllText(root + "/full/sub/f.txt", "x");
  Directory::CreateDirectory(root + "/empty");

  EXPECT_THROW(Directory::Delete(root + "/full"), IOException);
  EXPECT_TRUE(File::Exists(root + "/full/sub/f.txt")) << "a refused delete removes nothing";
  Directory::Delete(root + "/empty");
  EXPECT_FALSE(Directory::Exists(root + "/empty"));
  EXPECT_THROW(Directory::Delete(root + "/empty"), DirectoryNotFoundException);

  // Deleting a link to a folder removes the link only.
  std::filesystem::create_directory_symlink(root + "/full", root + "/link");
  // Even with the recursive flag the delete must not reach through the link into "full".
  Directory::Delete(root + "/link", true);
  EXPECT_TRUE(File::Exists(root + "/full/sub/f.txt"));

  Directory::CreateDirectory(root + "/taken");
  // The target is empty and still refused: a move neither merges into an existing folder nor
  // replaces it.
  EXPECT_THROW(Directory::Move(root + "/full", root + "/taken"), IOException);
  Directory::Move(root + "/full", root + "/moved");
  EXPECT_TRUE(File::Exists(root + "/moved/sub/f.txt"));
  EXPECT_THROW(Directory::Move(root + "/full", root + "/again"), DirectoryNotFoundException);

  Directory::Delete(root + "/moved", true);
  EXPECT_FALSE(Directory::Exists(root + "/moved"));
}

TEST(StreamWriter, AppendsLinesAndRefusesWritesAfterClose) {
  TempFolder dir;
  const std::string file = dir / "log.txt";
  {
    StreamWriter writer(file);
    writer.WriteLine("one");
    // The line is split around the Flush: "tw" here and "o" with its line end later give "two" in
    // the final text.
    writer.Write("tw");
    writer.Flush();
    EXPECT_EQ(File::ReadAllText(file), "one\ntw") << "Flush hands the text to the file";
    writer.WriteLine("o");
  }  // destructor closes
  {
    StreamWriter writer(file, true);
    writer.WriteLine("three");
    writer.Close();
    // A second Close does nothing and must not throw; the destructor then runs on the closed
    // writer too.
    writer.Close();
    EXPECT_THROW(writer.WriteLine("late"), System::ObjectDisposedException);
  }
  EXPECT_EQ(File::ReadAllText(file), "one\ntwo\nthree\n");

  // The unnamed writer is destroyed at the end of this statement, so its text is in the file
  // before the next line reads it. With false the three old lines are dropped.
  StreamWriter(file, false).WriteLine("fresh");
  EXPECT_EQ(File::ReadAllText(file), "fresh\n");

  // Opening happens in the constructor, so a bad path is reported there and not at the first
  // write.
  EXPECT_THROW(StreamWriter(dir / "nofolder/log.txt"), DirectoryNotFoundException);
  EXPECT_THROW(StreamWriter(dir.path()), System::UnauthorizedAccessException);
}

}  // namespace
}  // namespace System::IO
