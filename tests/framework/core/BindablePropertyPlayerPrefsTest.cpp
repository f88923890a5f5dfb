// Tests of the settings-bound bindables: defaults without entries, stored values read back
// after the store is reopened, the truth encoding, and a write-back that survives token
// releases by other owners.
#include "framework/core/BindablePropertyPlayerPrefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/storage/PlayerPrefs.h"
#include "engine/system/DateTime.h"
#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork;
using QuarnEngine::PlayerPrefs;

namespace {

// A date-time-like record with its JSON form (the generic variant's use in the sign-in kit).
struct StartTime {
  int year = 0, month = 0, day = 0;
  std::string zone;
  // The tests compare whole records with EXPECT_EQ, which needs this operator.
  bool operator==(const StartTime&) const = default;
};
// The JSON library finds to_json and from_json by argument-dependent lookup, so both must stay in
// the namespace of StartTime.
void to_json(nlohmann::json& j, const StartTime& t) {
  j = {{"year", t.year}, {"month", t.month}, {"day", t.day}, {"zone", t.zone}};
}
// Members are read through SerializationTool::Get, which checks their numbers' range.
void from_json(const nlohmann::json& j, StartTime& t) {
  // at() throws when the member is absent, so an incomplete record fails instead of being filled
  // with zeros.
  t.year = SerializationTool::Get<int>(j.at("year"));
  t.month = SerializationTool::Get<int>(j.at("month"));
  t.day = SerializationTool::Get<int>(j.at("day"));
  t.zone = SerializationTool::Get<std::string>(j.at("zone"));
}

// Adds no state of its own; what the tests work on is the static PlayerPrefs store.
class SettingsBoundTest : public QuarnEngine::Testing::EngineTest {};

}  // namespace

TEST_F(SettingsBoundTest, NewKeyGivesTheDefaultAndWritesNothingUntilTheFirstChange) {
  BindablePropertyPlayerPrefsByInteger coins("coins", 5);
  EXPECT_EQ(coins.Value(), 5);
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
  // Writing the value already held is no change, so even an explicit write of the default leaves
  // the store without an entry.
  coins.SetValue(5);
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
  coins.SetValue(6);
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 6);
}

TEST_F(SettingsBoundTest, StoredValuesAreReadBackAfterTheStoreIsReopened) {
  {
    // These bindables go out of scope before the store is closed, so the second set can get its
    // values only from the store.
    BindablePropertyPlayerPrefsByInteger i("i", 0);
    BindablePropertyPlayerPrefsByFloat f("f", 0.f);
    BindablePropertyPlayerPrefsByString s("s", "");
    BindablePropertyPlayerPrefsByBoolan b("b", false);
    i.SetValue(42);
    f.SetValue(0.25f);
    s.SetValue("名字");
    b.SetValue(true);
  }
  PlayerPrefs::Close();
  // Each default differs from the stored value, so a bindable that fell back to its default would
  // fail the checks below.
  BindablePropertyPlayerPrefsByInteger i("i", 0);
  BindablePropertyPlayerPrefsByFloat f("f", 0.f);
  BindablePropertyPlayerPrefsByString s("s", "");
  BindablePropertyPlayerPrefsByBoolan b("b", false);
  EXPECT_EQ(i.Value(), 42);
  EXPECT_EQ(f.Value(), 0.25f);
  EXPECT_EQ(s.Value(), "名字");
  EXPECT_TRUE(b.Value());
}

TEST_F(SettingsBoundTest, TheLoadIsToldToNobodyButRegisterWithInitValueSeesIt) {
  PlayerPrefs::SetFloat("volume", 0.5f);
  // The entry is loaded during construction, before anyone can register. The handler therefore
  // gets 0.5 once, through its initial call, and never sees the default 1.
  BindablePropertyPlayerPrefsByFloat volume("volume", 1.f);
  std::vector<float> seen;
  volume.RegisterWithInitValue([&](float v) { seen.push_back(v); });
  EXPECT_EQ(seen, (std::vector<float>{0.5f}));
}

TEST_F(SettingsBoundTest, TruthEntryOtherThanOneReadsFalseAndTrueIsWrittenAsOne) {
  // The fallback is the opposite of the expected value in each row, so a bindable that ignored the
  // entry would be caught.
  struct Row {
    int stored;
    bool fallback, expected;
  } rows[] = {{1, false, true}, {0, true, false}, {2, true, false}, {-1, true, false}};
  for (const Row& row : rows) {
    PlayerPrefs::SetInt("flag", row.stored);
    BindablePropertyPlayerPrefsByBoolan flag("flag", row.fallback);
    EXPECT_EQ(flag.Value(), row.expected) << row.stored;
  }
  PlayerPrefs::SetInt("flag", 2);
  BindablePropertyPlayerPrefsByBoolan flag("flag", false);
  // The stored 2 was read as false, so writing true is a real change and replaces the 2 with 1.
  // Had 2 been read as true, this write would be skipped and the entry would stay 2.
  flag.SetValue(true);
  EXPECT_EQ(PlayerPrefs::GetInt("flag"), 1);
  flag.SetValue(false);
  EXPECT_EQ(PlayerPrefs::GetInt("flag"), 0);
  BindablePropertyPlayerPrefsByBoolan fresh("fresh", true);
  EXPECT_TRUE(fresh.Value());
}

TEST_F(SettingsBoundTest, StillSavedAfterAnotherOwnerReleasedItsToken) {
  BindablePropertyPlayerPrefsByFloat music("music", 1.f);
  int screenCalls = 0;
  auto token = music.Register([&](float) { ++screenCalls; });
  token->UnRegisterAllEvent();  // a screen closing releases its token
  // Clears the handlers on the bindable itself as well. The write-back has to survive both calls,
  // so it cannot depend on the handler list that outside code may empty.
  music.UnRegisterAllEvent();
  music.SetValue(0.3f);
  EXPECT_EQ(screenCalls, 0);
  EXPECT_EQ(PlayerPrefs::GetFloat("music"), 0.3f);
  PlayerPrefs::Close();
  EXPECT_EQ(BindablePropertyPlayerPrefsByFloat("music", 1.f).Value(), 0.3f);
}

TEST_F(SettingsBoundTest, WriteBackRunsBeforeEveryHandler) {
  BindablePropertyPlayerPrefsByInteger level("level", 1);
  // Starts at -1, which is neither the default nor the written value, so the final 2 proves that
  // the handler ran and that the store was already up to date by then.
  int storedWhenTold = -1;
  level.Register([&](int32_t) { storedWhenTold = PlayerPrefs::GetInt("level"); });
  level.SetValue(2);
  EXPECT_EQ(storedWhenTold, 2);
}

TEST_F(SettingsBoundTest, TwoBindablesOnOneKeyEachKeepTheirValueUntilRebuilt) {
  BindablePropertyPlayerPrefsByString a("name", "x");
  BindablePropertyPlayerPrefsByString b("name", "x");
  a.SetValue("y");
  // Entries are read at construction only, so b is not told about the write through a. Writing "x"
  // to b now would count as no change and leave "y" in the store.
  EXPECT_EQ(b.Value(), "x");
  EXPECT_EQ(BindablePropertyPlayerPrefsByString("name", "x").Value(), "y");
}

TEST_F(SettingsBoundTest, GenericVariantKeepsIndentedJsonAndReadsItBack) {
  StartTime start{2024, 5, 6, "+08:00"};
  {
    BindablePropertyPlayerPrefs<StartTime> stored("sign_start", StartTime{});
    EXPECT_FALSE(PlayerPrefs::HasKey("sign_start"));
    stored.SetValue(start);
  }
  std::string text = PlayerPrefs::GetString("sign_start");
  // Matching the line break and the two spaces pins the indented layout, not just the content.
  EXPECT_NE(text.find("\n  \"day\": 6"), std::string::npos) << text;
  PlayerPrefs::Close();
  BindablePropertyPlayerPrefs<StartTime> again("sign_start", StartTime{});
  EXPECT_EQ(again.Value(), start);
}

TEST_F(SettingsBoundTest, GenericVariantWithUnreadableTextFailsToConstruct) {
  // Each text fails at a different step: the first is not JSON, the second is valid but has no
  // members to look up, and the third holds a year beyond the range of int. All must surface as
  // the same exception type.
  const char* const unreadable[] = {"{not json", "[1, 2]", R"({"year": 1e300, "month": 1,
      "day": 1, "zone": ""})"};
  for (const char* text : unreadable) {
    PlayerPrefs::SetString("broken", text);
    EXPECT_THROW((BindablePropertyPlayerPrefs<StartTime>("broken", StartTime{})),
                 JsonReaderException)
        << text;
  }
  // List elements get the same range check as record members, although no conversion function is
  // written here for the list.
  PlayerPrefs::SetString("scores", "[1, 1e300]");
  EXPECT_THROW((BindablePropertyPlayerPrefs<std::vector<int>>("scores", {})), JsonReaderException);
}

TEST_F(SettingsBoundTest, TextCutInsideACharacterIsWrittenAndTold) {
  BindablePropertyPlayerPrefs<StartTime> stored("cut", StartTime{});
  int told = 0;
  stored.Register([&](StartTime) { ++told; });
  const std::string cut = std::string("\xE4\xB8\xAD\xE6\x96", 5);  // "中" and half of "文"
  stored.SetValue(StartTime{2025, 12, 8, cut});
  EXPECT_EQ(told, 1);
  // The value in memory keeps the broken bytes; only the stored text is repaired. The zone
  // therefore differs before and after the store is reopened.
  EXPECT_EQ(stored.Value().zone, cut);
  PlayerPrefs::Close();
  EXPECT_EQ(BindablePropertyPlayerPrefs<StartTime>("cut", StartTime{}).Value().zone,
            "\xE4\xB8\xAD\xEF\xBF\xBD");  // the broken bytes became U+FFFD
}

namespace {

// A record whose stored form refuses negative values.
struct Fragile {
  int value = 0;
  bool operator==(const Fragile&) const = default;
};
void to_json(nlohmann::json& j, const Fragile& f) {
  // Thrown while the value is being converted, so there is no text yet that could reach the store.
  if (f.value < 0) throw std::runtime_error("negative values have no stored form");
  j = f.value;
}
void from_json(const nlohmann::json& j, Fragile& f) {
  f.value = SerializationTool::Get<int>(j);
}

}  // namespace

TEST_F(SettingsBoundTest, FailedWriteLeavesValueStoreAndHandlersAsTheyWere) {
  BindablePropertyPlayerPrefs<Fragile> fragile("fragile", Fragile{});
  fragile.SetValue(Fragile{3});
  int told = 0;
  // Registered after the first successful write, so the count covers only the failed write and the
  // one after it.
  fragile.Register([&](Fragile) { ++told; });
  EXPECT_THROW(fragile.SetValue(Fragile{-1}), std::runtime_error);
  EXPECT_EQ(fragile.Value().value, 3);
  EXPECT_EQ(PlayerPrefs::GetString("fragile"), "3");
  EXPECT_EQ(told, 0);
  // A failed write must leave the bindable usable: the next valid value is stored and told as
  // usual.
  fragile.SetValue(Fragile{4});
  EXPECT_EQ(told, 1);
  EXPECT_EQ(PlayerPrefs::GetString("fragile"), "4");
}

TEST_F(SettingsBoundTest, DateTimeKeepsItsKindThroughTheStore) {
  using System::DateTime;
  using System::DateTimeKind;
  // POSIX counts offsets westward, so -8 means eight hours ahead of UTC, which gives the +08:00
  // expected for the local row.
  setenv("TZ", "<+08>-8", 1);
  tzset();
  // The suffix carries the kind: an offset for local, Z for UTC and nothing for unspecified. A
  // tick is 100 ns, so 5000000 ticks add half a second and appear as ".5".
  struct Row {
    DateTime value;
    const char* stored;
  } rows[] = {
      {DateTime(2025, 12, 8, 10, 0, 0, DateTimeKind::Local), "\"2025-12-08T10:00:00+08:00\""},
      {DateTime(2025, 12, 8, 10, 0, 0, DateTimeKind::Utc).AddTicks(5000000),
       "\"2025-12-08T10:00:00.5Z\""},
      {DateTime(2025, 12, 8, 10, 0, 0), "\"2025-12-08T10:00:00\""},
  };
  for (const Row& row : rows) {
    {
      BindablePropertyPlayerPrefs<DateTime> start("sign_time", DateTime());
      start.SetValue(row.value);
    }
    EXPECT_EQ(PlayerPrefs::GetString("sign_time"), row.stored);
    PlayerPrefs::Close();
    const DateTime back = BindablePropertyPlayerPrefs<DateTime>("sign_time", DateTime()).Value();
    EXPECT_EQ(back.Ticks(), row.value.Ticks()) << row.stored;
    // Rows one and three have equal ticks, so a lost kind would show only in this separate check.
    EXPECT_EQ(back.Kind(), row.value.Kind()) << row.stored;
    // Without this the next row's bindable would load the previous date, and its write would no
    // longer be a change from the default.
    PlayerPrefs::DeleteKey("sign_time");
  }
  // A new key starts from the minimum date-time, and an entry that is no date fails.
  EXPECT_EQ(BindablePropertyPlayerPrefs<DateTime>("none", DateTime()).Value(), DateTime());
  // The text is a valid JSON string, so the failure comes from reading it as a date, not from
  // parsing.
  PlayerPrefs::SetString("not_date", "\"someday\"");
  EXPECT_THROW((BindablePropertyPlayerPrefs<DateTime>("not_date", DateTime())),
               JsonReaderException);
  // The time zone belongs to the whole process, so it is reset for the tests that run afterwards.
  unsetenv("TZ");
  tzset();
}
