// The local cloud archive, the toast overlay and the records' conversions.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/ActionHandler.h"
#include "sdk/LocalHostCloudArchiveServer.h"
#include "sdk/ToastGUI.h"
#include "tests/sdk/SdkTestSupport.h"

namespace Plover::Testing {
namespace {

using QuarnEngine::PlayerPrefs;
using Server = LocalHostCloudArchiveServer;

// Covers parts that need no device answers: the archive kept in the player preferences, the toast
// overlay, and the value conversions and handler lists. The archive calls back before it returns,
// so its tests read results at once, while the toast runs on engine time and needs frames. The
// archive and the toast are shared instances, so the order of the steps within a test matters.
class LocalServicesTest : public SdkTest {};

TEST_F(LocalServicesTest, CloudArchiveKeepsEntriesAcrossRestarts) {
  PloverSdk* sdk = PloverSdk::Instance();  // channel 11: the local store serves the archive
  CloudArchiveGetDateResult got;
  sdk->CloudArchive_GetData(
      "slot", [&](const CloudArchiveGetDateResult& r) { got = r; }, nullptr);
  // An unknown key is not a failure: it answers with version 0 and empty content.
  EXPECT_EQ(got.Key, "slot");
  EXPECT_EQ(got.Version, 0);
  EXPECT_EQ(got.Content, "");
  sdk->CloudArchive_SetData("slot", 5, "five");
  sdk->CloudArchive_SetData("slot", 3, "three");  // versions are not compared
  // Every write goes straight to the preferences, so the text already holds the last value, with
  // one entry for the key.
  EXPECT_EQ(PlayerPrefs::GetString(Server::KEY_LOCAL_HOST_CLOUD_ARCHIVE_SERVER_PLAYER_PREFS_KEY),
            R"({"slot":{"Key":"slot","Version":3,"Content":"three"}})");
  Server::Instance()->StartServer(30);  // a restart reads the stored entry
  CloudArchiveGetKeysResult keys;
  sdk->CloudArchive_GetKeys([&](const CloudArchiveGetKeysResult& r) { keys = r; }, nullptr);
  ASSERT_EQ(keys.KeyVersion.size(), 1u);
  EXPECT_EQ(keys.KeyVersion[0].key, "slot");
  EXPECT_EQ(keys.KeyVersion[0].version, 3);
}

TEST_F(LocalServicesTest, AnUnreadableStoredArchiveIsBackedUpBeforeItIsReplaced) {
  // Stored before the server starts, because the start is what reads it.
  PlayerPrefs::SetString(Server::KEY_LOCAL_HOST_CLOUD_ARCHIVE_SERVER_PLAYER_PREFS_KEY, "{torn");
  auto server = Server::Instance();
  server->StartServer(0);
  // An interval of 0 is replaced by 5 seconds.
  EXPECT_EQ(server->AutoSyncTime, 5.0f);
  EXPECT_TRUE(server->Cloud.Data.empty());
  server->SetData("k", 1, "v");
  // The write above replaces the stored archive, so the unreadable text must have been copied away
  // by then or it would be lost.
  EXPECT_EQ(PlayerPrefs::GetString(Server::KEY_UNREADABLE_BACKUP), "{torn");
  CloudArchiveGetKeysResult keys;
  server->GetKeys([&](const CloudArchiveGetKeysResult& r) { keys = r; });
  EXPECT_EQ(keys.KeyVersion.size(), 1u);
}

TEST_F(LocalServicesTest, ToastsShowForTheirDurationInRealTime) {
  QuarnEngine::Screen::SetResolution(1000, 800, false);
  auto toast = ToastGUI::Instance();
  EXPECT_EQ(toast, ToastGUI::Instance());
  EXPECT_EQ(SdkToast::Toast("first"), 1);
  // Both entry points share one overlay and one counter, so the second toast gets number 2 and its
  // text replaces the first.
  EXPECT_EQ(PloverSdk::Instance()->ShowToast("second", false, 1.5f), 2);
  EXPECT_EQ(toast->TxtContent, "second");
  EXPECT_FLOAT_EQ(toast->RectBg.width, 800.0f);
  EXPECT_LT(toast->RectLabel.width, 640.0f);
  // Stops scaled time, as a paused game does; the toast has to run out all the same. Seven steps
  // of 0.2 make 1.4, still below its 1.5, and two more make 1.8.
  QuarnEngine::Time::SetTimeScale(0.0f);
  StepFrames(7, 0.2f);
  EXPECT_TRUE(toast->IsPlaying);
  StepFrames(2, 0.2f);
  EXPECT_FALSE(toast->IsPlaying);
  // The scale belongs to the engine, not to this test, so it is put back.
  QuarnEngine::Time::SetTimeScale(1.0f);
  // Bounds of the background and the smallest font for a text too long for every size.
  for (auto [width, expected] : {std::pair{600, 600.0f}, {3000, 1920.0f}}) {
    QuarnEngine::Screen::SetResolution(width, 800, false);
    toast->ShowToast("x", 1);
    // The background was 800 wide on a screen of 1000. The same share would be 480 of 600 and 2400
    // of 3000, so the widths seen here are the lower bound of 600 and the upper bound of 1920.
    EXPECT_FLOAT_EQ(toast->RectBg.width, expected);
  }
  toast->ShowToast(std::string(500, 'w'), 1);
  // The font stops shrinking at 24, even though the label is then wider than its background.
  EXPECT_EQ(toast->FontSize, 24);
  EXPECT_GT(toast->RectLabel.width, toast->RectBg.width);
}

TEST(SdkRecordsTest, ConversionsAndOneShotHandlers) {
  EXPECT_EQ(ToXInt(std::string("42")), 42);
  EXPECT_EQ(ToXInt(std::int64_t{42}), 42);
  EXPECT_THROW(ToXInt(std::string("abc")), std::invalid_argument);
  // Text is never read as a bool, not even "true", while numbers are read from text.
  EXPECT_THROW(ToXBool(std::string("true")), std::invalid_argument);
  KVItems bag;
  bag.Add("a", SdkValue{});
  bag.Add("b", true);
  bag.Add("c", 2.5);
  // A second value for a key is refused and does not overwrite the first.
  EXPECT_THROW(bag.Add("a", 1), std::invalid_argument);
  auto data = ToTrackDictionaryData(bag);
  // The empty value becomes 1, and the bool becomes "true" in lower case, unlike the "True" that
  // Track sends to the Google device.
  EXPECT_EQ(std::get<std::int32_t>(data[0].second), 1);
  EXPECT_EQ(std::get<std::string>(data[1].second), "true");
  EXPECT_EQ(std::get<double>(data[2].second), 2.5);

  int runs = 0;
  ActionHandler<std::string> once([&](std::string) { ++runs; });
  // Without a second argument the first call uses the handler up, so "b" finds nothing to run.
  once.Invoke("a");
  once.Invoke("b");
  EXPECT_EQ(runs, 1);
  ActionHandler<std::string> kept([&](std::string) { ++runs; });
  kept.Invoke("a", false);
  kept.Invoke("b", false);
  // One run from the first handler and two from this one, which is kept because false is passed.
  EXPECT_EQ(runs, 3);
  ActionHandler<> empty;
  empty.Invoke();

  ADResultHandler handler("VideoHandler");
  int closed = 0;
  auto handlerFn = [&] { ++closed; };
  auto first = handler.AddOnAdClosed(handlerFn);
  // The same function added twice counts as two registrations. Both run on the first close, then
  // removing one by its token leaves the other: 2 + 1 = 3.
  handler.AddOnAdClosed(handlerFn);
  handler.InvokeOnAdClosed();
  handler.RemoveOnAdClosed(first);
  handler.InvokeOnAdClosed();
  EXPECT_EQ(closed, 3);
}

}  // namespace
}  // namespace Plover::Testing
