// Tests of the save archive: a fresh save's exact text, member order after a reordered read,
// null, missing and unknown members, members of the wrong type kept at creation values with
// the stored text backed up, an unreadable save, and the nickname list.
#include "game/data/Archive.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <set>

#include "engine/storage/PlayerPrefs.h"
#include "engine/testing/EngineFixture.h"
#include "framework/core/SerializationTool.h"

using Game::Archive;
using QuarnEngine::PlayerPrefs;

namespace {

class ArchiveTest : public QuarnEngine::Testing::EngineTest {};

TEST_F(ArchiveTest, AFreshSaveHasTheStartingValuesInTheStoredOrder) {
  // With nothing stored, Default gives the starting values. These differ from the creation values
  // of a bare object, where for example the first-open flag is false.
  Archive& a = Archive::Default();
  EXPECT_EQ(a.raceTicketCount, 20);
  EXPECT_EQ(a.adTicket, 1);
  EXPECT_EQ(a.currentLevelIndex, 1);
  EXPECT_EQ(a.playerName(), "Player");
  EXPECT_EQ(a.selectCountryIconIndex(), -1);
  EXPECT_TRUE(a.isFirstOpenApp && a.isFirstEnterGame);
  EXPECT_EQ(a.signAwardBallId, -1);
  EXPECT_EQ(a.selectSkyBoxSortId, -1);
  EXPECT_EQ(a.dropBallData.ballId, -1);
  a.Save();
  const std::string text = PlayerPrefs::GetString(Archive::_key);
  // A search limited to position 0 makes this a test of how the text begins, which fixes both the
  // member order and the number and date formats.
  EXPECT_EQ(
      text.rfind(
          R"({"dateVersions":1,"_coin":0,"adTicket":1,"key":0,"bigBoxValue":0,"lifeBallCount":0,"currentLevelIndex":1,"selectedBallId":0,"selectedSkyboxId":0,"ballLockArr":[],"isHaptic":true,"turntableDay":"2025-12-08T10:00:00",)",
          0),
      0u)
      << text;
  // A zero vector is written without a "normalized" member; the vector (3, 0, 4) in the next test
  // does get one.
  EXPECT_NE(
      text.find(
          R"("originalBirthPoint":{"x":0.0,"y":0.0,"z":0.0,"magnitude":0.0,"sqrMagnitude":0.0})"),
      std::string::npos);
  EXPECT_NE(text.find(R"("nextRacesTime":"0001-01-01T00:00:00")"), std::string::npos);
  EXPECT_NE(text.find(R"("bonusLevelMap":null)"), std::string::npos);
  EXPECT_NE(text.find(R"("randomLevels":[null,null,null,null,null])"), std::string::npos);
  EXPECT_NE(
      text.find(
          R"("dropBallData":{"totalCoin":0,"progress":0.0,"skinProgress":0.0,"ticketProgress":0.0,"ballId":-1})"),
      std::string::npos);
  // These are computed accessors or lists that must not reach the save. The quotes around coin
  // matter, because the stored names _coin and totalCoin contain similar letters.
  for (const char* hidden : {"randomNames", "\"coin\"", "playerName", "selectCountryIconIndex"})
    EXPECT_EQ(text.find(hidden), std::string::npos) << hidden;
  EXPECT_EQ(text.back(), '}');
  EXPECT_NE(text.find(R"("isFirstEnterGame":true,"selectSkyBoxSortId":-1})"), std::string::npos);
}

TEST_F(ArchiveTest, MembersReadInAnyOrderAndWriteBackInOrder) {
  // The input is out of order, has an unknown member and leaves many out. Reading goes by name,
  // and writing puts the members back in their fixed order.
  auto a = Archive::GetObject(
      R"({"selectSkyBoxSortId":2,"ballLockArr":[3,5],"bonusLevelMap":null,"unknown":1,
          "originalBirthPoint":{"x":3.0,"y":0.0,"z":4.0},"dropBallData":{"progress":0.1},
          "firstDateTime":"2026-03-01T00:00:00Z","_coin":7})");
  ASSERT_TRUE(a);
  EXPECT_EQ(*a->ballLockArr, (std::vector<int32_t>{3, 5}));
  EXPECT_FALSE(a->bonusLevelMap.has_value());
  EXPECT_FALSE(a->isFirstOpenApp);  // missing: creation value, not the starting value
  EXPECT_EQ(a->dateVersions, 0);
  // The trailing Z sets the kind to UTC, which is what makes the Z come back when the date is
  // written.
  EXPECT_EQ(a->firstDateTime.Kind(), System::DateTimeKind::Utc);
  const std::string text = Archive::GetJson(*a);
  EXPECT_LT(text.find("\"_coin\":7"), text.find("\"ballLockArr\":[3,5]"));
  EXPECT_LT(text.find("\"ballLockArr\""), text.find("\"selectSkyBoxSortId\":2"));
  EXPECT_NE(text.find(R"("progress":0.1,)"), std::string::npos);
  EXPECT_NE(text.find(R"("firstDateTime":"2026-03-01T00:00:00Z")"), std::string::npos);
  // The derived parts are computed when writing, as the input had only x, y and z: 9 + 16 = 25,
  // the root is 5, and 3/5 and 4/5 give 0.6 and 0.8.
  EXPECT_NE(text.find(R"({"x":3.0,"y":0.0,"z":4.0,"normalized":{"x":0.6,"y":0.0,"z":0.8,)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("magnitude":5.0,"sqrMagnitude":25.0})"), std::string::npos);
}

TEST_F(ArchiveTest, AMistypedMemberKeepsItsCreationValueAndTheTextIsKept) {
  const std::string stored = R"({"_coin":"lots","key":3,"currentLevelIndex":12})";
  // The text has to be in place before Default is called, because that call is what loads it.
  PlayerPrefs::SetString(Archive::_key, stored);
  Archive& a = Archive::Default();
  // One bad member does not spoil the rest: _coin stays at 0 while key and currentLevelIndex are
  // still read.
  EXPECT_EQ(a._coin, 0);
  EXPECT_EQ(a.key, 3);
  EXPECT_EQ(a.currentLevelIndex, 12);
  EXPECT_EQ(PlayerPrefs::GetString(Archive::BackupKey), stored);
  ExpectLog("_coin");
}

TEST_F(ArchiveTest, AnUnreadableSaveGivesAFreshArchiveAndIsBackedUpBeforeTheNextSave) {
  PlayerPrefs::SetString(Archive::_key, "{not json");
  Archive& a = Archive::Default();
  EXPECT_EQ(a.raceTicketCount, 20);
  a.Save();
  // The backup still holds the unreadable text after Save has written a new archive under the main
  // key.
  EXPECT_EQ(PlayerPrefs::GetString(Archive::BackupKey), "{not json");
  // Valid JSON that is not an object throws, but a plain null is accepted and gives no archive.
  EXPECT_THROW(Archive::GetObject("[1,2]"), TansyFrameWork::JsonReaderException);
  EXPECT_EQ(Archive::GetObject("null"), nullptr);
}

TEST_F(ArchiveTest, NumericTextsConvertAndOtherTextsAreRefused) {
  std::vector<std::string> bad;
  // Texts convert only if they fit the member's type. Spaces around -3 are allowed, "5.0" is
  // refused for an integer, and 9999999999 is above the 32-bit limit of 2147483647.
  auto a = Archive::GetObject(
      R"({"_coin":"5","key":" -3 ","adTicket":"5.0","lifeBallCount":"9999999999",
          "dropBallData":{"progress":"0.25","skinProgress":"half"}})",
      &bad);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->_coin, 5);
  EXPECT_EQ(a->key, -3);
  EXPECT_EQ(a->adTicket, 0);
  EXPECT_EQ(a->lifeBallCount, 0);
  EXPECT_FLOAT_EQ(a->dropBallData.progress, 0.25f);
  // Refused members are listed in reading order, and nested ones carry the path of their parent.
  EXPECT_EQ(bad,
            (std::vector<std::string>{"adTicket", "lifeBallCount", "dropBallData.skinProgress"}));
}

TEST_F(ArchiveTest, NullSlotsOfRecordListsStayNullAcrossASave) {
  auto a = Archive::GetObject(
      R"({"RuntimeSkyBoxes":[null,{"Id":2}],"runtimeRacesAIInfos":[{"ballId":1},null]})");
  ASSERT_TRUE(a);
  // A null still takes up a slot, so later records keep their index: the record with Id 2 stays at
  // index 1.
  ASSERT_EQ(a->RuntimeSkyBoxes.size(), 2u);
  EXPECT_EQ(a->RuntimeSkyBoxes[1].Id, 2);
  ASSERT_EQ(a->runtimeRacesAIInfos.size(), 2u);
  const std::string text = Archive::GetJson(*a);
  EXPECT_NE(text.find(R"("RuntimeSkyBoxes":[null,{"Name":null,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("selectCountryIndex":0},null],)"), std::string::npos) << text;
  // Reading the written text and writing it again must change nothing, so null slots cannot turn
  // into default records over repeated saves.
  EXPECT_EQ(Archive::GetJson(*Archive::GetObject(text)), text);
}

TEST_F(ArchiveTest, AFloatOutOfRangeKeepsItsValueAndTheText) {
  // 1e39 is a valid JSON number but lies above the largest float, about 3.4e38. It is treated like
  // a mistyped member: the value stays 0, its neighbour is still read and the text is backed up.
  const std::string stored = R"({"_coin":4,"dropBallData":{"progress":1e39,"skinProgress":0.5}})";
  PlayerPrefs::SetString(Archive::_key, stored);
  Archive& a = Archive::Default();
  EXPECT_EQ(a._coin, 4);
  EXPECT_EQ(a.dropBallData.progress, 0.0f);
  EXPECT_EQ(a.dropBallData.skinProgress, 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString(Archive::BackupKey), stored);
  ExpectLog("dropBallData.progress");
}

TEST_F(ArchiveTest, AComputedNanOrInfinityIsStoredAsTheValueTheMemberThenHolds) {
  Archive& a = Archive::Default();
  a.dropBallData.progress = std::nanf("");
  a.dropBallData.skinProgress = INFINITY;
  a.curRandomMap.endPositionZ = -INFINITY;
  // Save also corrects the members in memory: NaN becomes 0, and the infinities become the largest
  // float of the same sign. Memory and stored text therefore agree afterwards.
  a.Save();
  EXPECT_EQ(a.dropBallData.progress, 0.0f);
  EXPECT_EQ(a.dropBallData.skinProgress, FLT_MAX);
  EXPECT_EQ(a.curRandomMap.endPositionZ, -FLT_MAX);
  ExpectLog("dropBallData.skinProgress");
  ExpectLog("curRandomMap.endPositionZ");
  const std::string saved = Archive::GetJson(a);
  EXPECT_EQ(saved.find("null,\"skinProgress\""), std::string::npos);
  Archive::ResetDefault();
  Archive& b = Archive::Default();
  EXPECT_EQ(b.dropBallData.skinProgress, FLT_MAX);
  EXPECT_EQ(b.curRandomMap.endPositionZ, -FLT_MAX);
  // The corrected numbers are all in range when read back, so this load refuses nothing and has no
  // reason to make a backup.
  EXPECT_FALSE(PlayerPrefs::HasKey(Archive::BackupKey));
}

TEST_F(ArchiveTest, ADamagedTextGivesBackEveryMemberStillReadable) {
  Archive& a = Archive::Default();
  a._coin = 35;
  a.currentLevelIndex = 7;
  a.ballLockArr = std::vector<int32_t>{3, 5};
  a.dropBallData.totalCoin = 123;
  const std::string whole = Archive::GetJson(a);
  Archive::ResetDefault();
  // Cut inside dropBallData, just after its first digits of totalCoin ("12" of 123).
  const std::string cut = whole.substr(0, whole.find("\"totalCoin\":123") + 14);
  PlayerPrefs::SetString(Archive::_key, cut);
  Archive& b = Archive::Default();
  EXPECT_TRUE(Archive::LoadedFromDamagedText());
  EXPECT_EQ(b._coin, 35);
  EXPECT_EQ(b.currentLevelIndex, 7);
  EXPECT_EQ(*b.ballLockArr, (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(b.dropBallData.totalCoin, 0);  // a number cut by the end is not trusted
  EXPECT_EQ(b.raceTicketCount, 20);        // read before the cut
  // A damaged text is filled up from the starting values, whereas a member missing from a complete
  // text gets its creation value, which for flags like this is false.
  EXPECT_TRUE(b.isFirstEnterGame);         // lost to the cut: the starting value
  EXPECT_EQ(PlayerPrefs::GetString(Archive::BackupKey), cut);
  ExpectLog(Archive::BackupKey);

  Archive::ResetDefault();
  PlayerPrefs::SetString(Archive::_key, R"({"_coin":5,"currentLevelInd)");  // cut in a name
  // The member before the cut is complete because a comma follows it, so its 5 is kept; the
  // half-written name is ignored.
  EXPECT_EQ(Archive::Default().coin(), 5);

  Archive::ResetDefault();
  PlayerPrefs::SetString(Archive::_key, "{not json");
  EXPECT_EQ(Archive::Default().raceTicketCount, 20);
  // A text with nothing readable counts as damaged too, and the archive then holds only starting
  // values.
  EXPECT_TRUE(Archive::LoadedFromDamagedText());
}

TEST_F(ArchiveTest, TheSaveSurvivesAReload) {
  Archive& a = Archive::Default();
  a.currentLevelIndex = 2;
  a._coin = 35;
  a.runtimeRacesAIInfos.push_back({4, 600, std::string("NeoRider7"), 3});
  a.Save();
  // Taken before the reset, since the old archive cannot be read after it.
  const std::string saved = Archive::GetJson(a);
  Archive::ResetDefault();  // `a` is gone from here on
  Archive& b = Archive::Default();
  EXPECT_EQ(b.currentLevelIndex, 2);
  EXPECT_EQ(b.coin(), 35);
  ASSERT_EQ(b.runtimeRacesAIInfos.size(), 1u);
  EXPECT_EQ(b.runtimeRacesAIInfos[0].name, "NeoRider7");
  // Comparing the whole text covers the members not checked one by one, including the added racer.
  EXPECT_EQ(Archive::GetJson(b), saved);
}

TEST(RandomNamesTest, ElevenHundredFourteenNamesThreeTwiceNumbersLast) {
  const auto& names = Archive().randomNames();
  ASSERT_EQ(names.size(), 1114u);
  // A set drops repeats, so 1114 names with 1111 distinct ones leave three extra entries.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 1111u);
  // The last 14 names form a group of their own, each exactly nine characters long, so the order
  // of the list matters.
  for (size_t i = names.size() - 14; i < names.size(); ++i) EXPECT_EQ(names[i].size(), 9u);
  for (const auto& n : names) {
    EXPECT_GE(n.size(), 5u);
    EXPECT_LE(n.size(), 12u);
  }
}

}  // namespace
