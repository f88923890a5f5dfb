// Tests of the settings-bound bindables: defaults without entries, stored values read back
// after the store is reopened, the truth encoding, and a write-back that survives token
// releases by other owners.
#include "framework/core/BindablePropertyPlayerPrefs.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/storage/PlayerPrefs.h"
#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork;
using QuarnEngine::PlayerPrefs;

namespace {

// A date-time-like record with its JSON form (the generic variant's use in the sign-in kit).
struct StartTime {
  int year = 0, month = 0, day = 0;
  std::string zone;
  bool operator==(const StartTime&) const = default;
};
void to_json(nlohmann::json& j, const StartTime& t) {
  j = {{"year", t.year}, {"month", t.month}, {"day", t.day}, {"zone", t.zone}};
}
void from_json(const nlohmann::json& j, StartTime& t) {
  j.at("year").get_to(t.year);
  j.at("month").get_to(t.month);
  j.at("day").get_to(t.day);
  j.at("zone").get_to(t.zone);
}

class SettingsBoundTest : public QuarnEngine::Testing::EngineTest {};

}  // namespace

TEST_F(SettingsBoundTest, NewKeyGivesTheDefaultAndWritesNothingUntilTheFirstChange) {
  BindablePropertyPlayerPrefsByInteger coins("coins", 5);
  EXPECT_EQ(coins.Value(), 5);
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
  coins.SetValue(5);
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
  coins.SetValue(6);
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 6);
}

TEST_F(SettingsBoundTest, StoredValuesAreReadBackAfterTheStoreIsReopened) {
  {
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
  BindablePropertyPlayerPrefsByFloat volume("volume", 1.f);
  std::vector<float> seen;
  volume.RegisterWithInitValue([&](float v) { seen.push_back(v); });
  EXPECT_EQ(seen, (std::vector<float>{0.5f}));
}

TEST_F(SettingsBoundTest, TruthEntryOtherThanOneReadsFalseAndTrueIsWrittenAsOne) {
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
  music.UnRegisterAllEvent();
  music.SetValue(0.3f);
  EXPECT_EQ(screenCalls, 0);
  EXPECT_EQ(PlayerPrefs::GetFloat("music"), 0.3f);
  PlayerPrefs::Close();
  EXPECT_EQ(BindablePropertyPlayerPrefsByFloat("music", 1.f).Value(), 0.3f);
}

TEST_F(SettingsBoundTest, WriteBackRunsBeforeEveryHandler) {
  BindablePropertyPlayerPrefsByInteger level("level", 1);
  int storedWhenTold = -1;
  level.Register([&](int32_t) { storedWhenTold = PlayerPrefs::GetInt("level"); });
  level.SetValue(2);
  EXPECT_EQ(storedWhenTold, 2);
}

TEST_F(SettingsBoundTest, TwoBindablesOnOneKeyEachKeepTheirValueUntilRebuilt) {
  BindablePropertyPlayerPrefsByString a("name", "x");
  BindablePropertyPlayerPrefsByString b("name", "x");
  a.SetValue("y");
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
  EXPECT_NE(text.find("\n  \"day\": 6"), std::string::npos) << text;
  PlayerPrefs::Close();
  BindablePropertyPlayerPrefs<StartTime> again("sign_start", StartTime{});
  EXPECT_EQ(again.Value(), start);
}

TEST_F(SettingsBoundTest, GenericVariantWithUnreadableTextFailsToConstruct) {
  PlayerPrefs::SetString("broken", "{not json");
  EXPECT_THROW((BindablePropertyPlayerPrefs<StartTime>("broken", StartTime{})),
               nlohmann::json::exception);
  PlayerPrefs::SetString("wrong", "[1, 2]");
  EXPECT_THROW((BindablePropertyPlayerPrefs<StartTime>("wrong", StartTime{})),
               nlohmann::json::exception);
}
