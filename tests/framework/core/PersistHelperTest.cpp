// Tests of the JSON entry and the persisted files: defaults for absent, null, empty and corrupt
// files (which are never rewritten by reading), round trips, and the reader's errors.
#include "framework/core/PersistHelper.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/FileSystem.h"
#include "engine/testing/EngineFixture.h"
#include "framework/core/ApplicationHelper.h"
#include "framework/core/ScriptHelper.h"
#include "framework/core/SerializationTool.h"

using namespace TansyFrameWork;

namespace PersistTestTypes {

// A default Profile has the name "default", which lets the tests below tell a value that was read
// from one that fell back to the initialisers.
struct Profile {
  std::string name = "default";
  int level = 1;
  std::vector<int> scores;
};
// The macro generates to_json and from_json, which the JSON library finds by argument-dependent
// lookup, so it must stay in Profile's own namespace. The generated reader demands each listed
// key, so an object that lacks one is an error, not a partly filled Profile.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Profile, name, level, scores)

}  // namespace PersistTestTypes

using PersistTestTypes::Profile;

class PersistHelperTest : public QuarnEngine::Testing::EngineTest {
 protected:
  // Writes text straight to disk without going through Serialize, so a test can plant content that
  // Serialize would not produce, such as half a string. The folder is created first because a test
  // may call this before anything has been saved.
  void WriteRaw(const std::string& name, const std::string& text) {
    System::IO::Directory::CreateDirectory(PersistHelper::BasePath() + PersistHelper::Folder);
    System::IO::File::WriteAllText(PersistHelper::GetFilePath(name), text);
  }
};

// The expected path is spelled out literally, so changing the folder constant fails here. That
// matters because files saved earlier would no longer be found.
TEST_F(PersistHelperTest, PathsLiveUnderThePersistentFolder) {
  EXPECT_EQ(PersistHelper::GetFilePath("a.json"),
            PersistHelper::BasePath() + "/ProjectSettings/tansyframework/a.json");
  EXPECT_FALSE(PersistHelper::Exists("a.json"));
}

TEST_F(PersistHelperTest, RoundTripReplacesTheFile) {
  Profile saved;
  saved.name = "ball";
  saved.level = 7;
  saved.scores = {3, 1};
  PersistHelper::Serialize(saved, "profile.json");
  EXPECT_TRUE(PersistHelper::Exists("profile.json"));
  Profile loaded = PersistHelper::Deserialize<Profile>("profile.json");
  EXPECT_EQ(loaded.name, "ball");
  EXPECT_EQ(loaded.level, 7);
  EXPECT_EQ(loaded.scores, (std::vector<int>{3, 1}));

  // The second value has fewer scores than the first. Reading back exactly {9} shows that the old
  // {3, 1} was replaced, not merged or partly overwritten.
  saved.scores = {9};
  PersistHelper::Serialize(saved, "profile.json");
  EXPECT_EQ(PersistHelper::Deserialize<Profile>("profile.json").scores, std::vector<int>{9});
  // No temporary file is left beside it.
  EXPECT_EQ(
      System::IO::Directory::GetFiles(PersistHelper::BasePath() + PersistHelper::Folder).size(),
      1u);
}

// Runs one table of unreadable or missing files through Deserialize and checks three things for
// each: the fallback comes back, a warning is logged only where expected, and the bytes on disk
// stay as they were.
TEST_F(PersistHelperTest, DefaultsForAbsentNullEmptyAndCorruptFiles) {
  Profile fallback;
  // The name differs from Profile's own "default", so the check proves that the caller's fallback
  // is returned and not a freshly constructed Profile.
  fallback.name = "fallback";
  struct Case {
    const char* file;
    const char* text;  // null: no file
    bool warns;
  };
  // The first three cases count as "nothing stored" and stay quiet. The last two hold content that
  // cannot be used: one breaks off inside a string, the other is valid JSON but an array, which
  // cannot fill a Profile.
  const Case cases[] = {
      {"absent.json", nullptr, false},
      {"null.json", "null", false},
      {"empty.json", "", false},
      {"corrupt.json", "{\"name\": \"half", true},
      {"wrong-shape.json", "[1, 2, 3]", true},
  };
  for (const auto& c : cases) {
    // Each case starts with an empty log, so a warning found below belongs to this file.
    ClearLogs();
    if (c.text != nullptr) WriteRaw(c.file, c.text);
    EXPECT_EQ(PersistHelper::Deserialize<Profile>(c.file, fallback).name, "fallback") << c.file;
    // Comparing with c.warns checks both directions: a missing warning for corrupt.json fails, and
    // so does a needless one for empty.json.
    EXPECT_EQ(HasLog(QuarnEngine::LogType::Warning,
                     std::string("File:") + PersistHelper::GetFilePath(c.file)),
              c.warns)
        << c.file;
    // Keeping the unreadable text on disk leaves the user a chance to recover it, so a read must
    // not save the fallback over it. The absent case has no text to compare.
    if (c.text != nullptr) {
      EXPECT_EQ(System::IO::File::ReadAllText(PersistHelper::GetFilePath(c.file)), c.text)
          << "reading rewrote " << c.file;
    }
  }
}

// A missing cache file must give an empty cache rather than an error, as on a first run.
TEST_F(PersistHelperTest, ScriptHelperCacheIsEmptyWithoutItsFile) {
  EXPECT_TRUE(ScriptHelper::Cache().empty());
}

TEST(SerializationToolTest, WritesAndReadsJson) {
  Profile profile;
  profile.scores = {1, 2};
  const std::string indented = SerializationTool::SerializedObject(profile);
  // Without a formatting argument the output is indented, hence the line break. Formatting::None
  // gives the single-line form.
  EXPECT_NE(indented.find('\n'), std::string::npos);
  const std::string compact = SerializationTool::SerializedObject(profile, Formatting::None);
  // The keys come out in alphabetical order, not in the order of the macro, because the library's
  // default object type is a sorted map: "level" precedes "name".
  EXPECT_EQ(compact, R"({"level":1,"name":"default","scores":[1,2]})");

  EXPECT_EQ(SerializationTool::DeserializedObject<Profile>(compact).scores,
            (std::vector<int>{1, 2}));
  // Empty text and the literal null both give a default-constructed target instead of an error.
  // PersistHelper's quiet cases above show the same rule at file level.
  EXPECT_EQ(SerializationTool::DeserializedObject<Profile>("").name, "default");
  EXPECT_EQ(SerializationTool::DeserializedObject<Profile>("null").name, "default");
  using Map = std::map<std::string, int>;
  EXPECT_EQ(SerializationTool::DeserializedObject<Map>(R"({"a":1})").at("a"), 1);
  // Broken syntax and valid JSON of the wrong shape surface as the same exception type, so a
  // caller needs a single catch.
  EXPECT_THROW(SerializationTool::DeserializedObject<Profile>("{oops"), JsonReaderException);
  EXPECT_THROW(SerializationTool::DeserializedObject<Profile>("[1]"), JsonReaderException);
}

// A table of number texts is read into four target types. The rule it fixes is that a value
// outside the target's range is refused rather than wrapped or cut off.
TEST(SerializationToolTest, NumbersThatDoNotFitTheTargetAreRefused) {
  // Only the type of target matters; its value is ignored. The lambda turns JsonReaderException
  // into false, while an exception of another type escapes and fails the test.
  const auto reads = [](auto target, const char* text) {
    try {
      (void)SerializationTool::DeserializedObject<decltype(target)>(text);
      return true;
    } catch (const JsonReaderException&) {
      return false;
    }
  };
  // Each row holds a text and whether int32, uint32, float and int64 accept it. 2147483648 is one
  // above the int32 maximum, so only that column refuses it; 4294967296 is one above the uint32
  // maximum. Integers take "2.0" because it is whole, but not "1.5". Floats are checked for range,
  // not exactness: 2147483647 is accepted although float must round it, and 1e39 is refused
  // because the largest float is about 3.4e38.
  struct Row {
    const char* text;
    bool asInt, asUnsigned, asFloat, asInt64;
  } rows[] = {
      {"1e300", false, false, false, false},
      {"2147483647", true, true, true, true},
      {"2147483648", false, true, true, true},
      {"-2147483649", false, false, true, true},
      {"4294967296", false, false, true, true},
      {"-1", true, false, true, true},
      {"2.0", true, true, true, true},
      {"1.5", false, false, true, false},
      {"true", false, false, false, false},
      {"1e38", false, false, true, false},
      {"1e39", false, false, false, false},
      {"9223372036854775807", false, false, true, true},
      {"9223372036854775808", false, false, true, false},
      {"-9.3e18", false, false, true, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(reads(int32_t{}, row.text), row.asInt) << row.text;
    EXPECT_EQ(reads(uint32_t{}, row.text), row.asUnsigned) << row.text;
    EXPECT_EQ(reads(float{}, row.text), row.asFloat) << row.text;
    EXPECT_EQ(reads(int64_t{}, row.text), row.asInt64) << row.text;
  }
  EXPECT_EQ(SerializationTool::DeserializedObject<int>("2.0"), 2);
  // Inside containers too.
  EXPECT_FALSE(reads(std::vector<int>{}, "[1, 1e300]"));
  // The range check must reach container elements: one bad number refuses the whole container.
  // 1e300 is within double's range, so the vector<double> that follows accepts it.
  EXPECT_FALSE(reads(std::map<std::string, int>{}, R"({"a": 1e300})"));
  EXPECT_TRUE(reads(std::vector<double>{}, "[1, 1e300]"));
}

// At file level the same range error becomes a warning and the fallback instead of an exception.
TEST_F(PersistHelperTest, NumbersOutOfRangeGiveTheDefaultWithTheWarning) {
  using Levels = std::map<std::string, int>;
  WriteRaw("levels.json", R"({"a": 1e300})");
  // The file holds the key "a" and the fallback holds "d", so finding "d" shows which of the two
  // was returned.
  EXPECT_TRUE(PersistHelper::Deserialize<Levels>("levels.json", Levels{{"d", 1}}).contains("d"));
  EXPECT_TRUE(HasLog(QuarnEngine::LogType::Warning, "levels.json"));
}

// A name must be a single plain file name. Parent steps, both kinds of slash, a drive prefix and
// the empty name are refused by all four entry points, so none of them can be used to reach a path
// outside the folder.
TEST_F(PersistHelperTest, NamesThatCouldLeaveTheFolderAreRefused) {
  for (const char* name :
       {"../x.json", "..", ".", "", "a/b.json", "/etc/passwd", "a\\b.json", "C:x.json"}) {
    EXPECT_THROW(PersistHelper::GetFilePath(name), System::ArgumentException) << name;
    EXPECT_THROW(PersistHelper::Exists(name), System::ArgumentException) << name;
    EXPECT_THROW(PersistHelper::Serialize(1, name), System::ArgumentException) << name;
    EXPECT_THROW(PersistHelper::Deserialize<int>(name, 0), System::ArgumentException) << name;
  }
  // The length is given explicitly so that the embedded null character is part of the name. Built
  // from the literal alone, the view would end after "a" and be a valid name.
  EXPECT_THROW(PersistHelper::Exists(std::string_view("a\0b", 3)), System::ArgumentException);
  // Dots inside a plain name are fine.
  PersistHelper::Serialize(5, "a..b.json");
  // Two dots are refused as a whole name, not wherever they occur, so a check that merely searched
  // for ".." would break this case.
  EXPECT_EQ(PersistHelper::Deserialize<int>("a..b.json", 0), 5);
}

// Callers may rely on positions: the content at index i comes from the string at index i.
TEST(ApplicationHelperTest, ToContentsKeepsTheOrder) {
  const auto contents = ApplicationHelper::ToContents({"a", "b"});
  ASSERT_EQ(contents.size(), 2u);
  EXPECT_EQ(contents[0].text, "a");
  EXPECT_EQ(contents[1].text, "b");
}
