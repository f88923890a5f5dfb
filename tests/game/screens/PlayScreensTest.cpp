// The level, race and safe-box screens over the UI root prefab, with frames stepped: the HUD's
// level styles, revives and the countdown, the multiplier's failed video, close-all over the
// post-level road, the race countdown and the safe box's taps.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"
#include "game/data/AddressableMgr.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SoundManager.h"
#include "game/flow/GameEvents.h"
#include "game/flow/GameManager.h"
#include "game/modes/MiniGameDropBall.h"
#include "game/screens/GameLoseView.h"
#include "game/screens/GameView.h"
#include "game/screens/GameWinView.h"
#include "game/screens/MainView.h"
#include "game/screens/OpenBoxView.h"
#include "game/screens/RacesGameView.h"
#include "game/screens/SnowGameView.h"
#include "game/screens/SpecialWinView.h"
#include "kits/audio/AudioKit.h"
#include "kits/audio/AudioLoaders.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace Game {
namespace {

using QuarnEngine::Ref;

// Ads with a switchable video; a requested video waits for the test to answer it.
class FakeAds : public IPluginAD {
 public:
  bool video = false;
  System::Action<> pendingSuccess, pendingFailed;
  int videosShown = 0;
  std::vector<std::string> actions;

  QuarnEngine::QuarnTask<std::string> RequestRemoteConfig() override { co_return std::string(); }
  Game::NetworkType NetworkType() override { return Game::NetworkType{}; }
  void Track(std::string_view, std::string_view key, const SdkValue& value) override {
    if (key == "game_action") {
      if (const auto* text = std::get_if<std::string>(&value)) actions.push_back(*text);
    }
  }
  void Track(std::string_view, const KVItems& dict) override {
    if (const auto* value = dict.Find("game_action")) {
      if (const auto* text = std::get_if<std::string>(value)) actions.push_back(*text);
    }
  }
  void ShowBanner(BannerType) override {}
  bool GetVideoFlag() override { return video; }
  bool ShowVideo(std::string_view, System::Action<> success, System::Action<> failed) override {
    if (!video) return false;
    ++videosShown;
    pendingSuccess = std::move(success);
    pendingFailed = std::move(failed);
    return true;
  }
  bool GetIntersFlag() override { return false; }
  void ShowInters(std::string_view, System::Action<> onClose) override {
    if (onClose) onClose();
  }
  void ShowNative(std::string_view) override {}
  void HideBanner() override {}
};

// Silent clips of one second, counted by name as they are loaded for a play.
struct ClipLog {
  std::map<std::string, int> loads;
};

class SilentLoader : public TansyFrameWork::Audio::IAudioLoader {
 public:
  explicit SilentLoader(ClipLog& log) : log_(log) {}
  TansyFrameWork::Audio::ClipRef Clip() const override { return clip_; }
  TansyFrameWork::Audio::ClipRef LoadClip(std::string_view name) override {
    ++log_.loads[std::string(name)];
    if (!clip_) clip_ = QuarnEngine::AudioClip::Create(std::string(name), 1000, 1, 1000);
    return clip_;
  }
  void LoadClipAsync(std::string_view name,
                     System::Action<TansyFrameWork::Audio::ClipRef> done) override {
    LoadClip(name);
    if (done) done(clip_);
  }
  void UnLoad() override { clip_ = nullptr; }

 private:
  ClipLog& log_;
  TansyFrameWork::Audio::ClipRef clip_;
};

class SilentLoaders : public TansyFrameWork::Audio::IAudioLoaderPools {
 public:
  explicit SilentLoaders(ClipLog& log) : log_(log) {}
  std::shared_ptr<TansyFrameWork::Audio::IAudioLoader> CreateAudioLoader() override {
    return std::make_shared<SilentLoader>(log_);
  }

 private:
  ClipLog& log_;
};

class PlayScreensTest : public Testing::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    TansyFrameWork::Audio::AudioKit::Init(std::make_shared<SilentLoaders>(clips_));
    ads_ = std::make_shared<FakeAds>();
    SDKTool::SetImplForTesting(ads_);
    Archive::Default().SetDefault();
    Archive::Default().adTicket = 0;
  }

  // Seconds of 1/60 s frames until `done` holds (at most `limit`); -1 when it never did.
  template <class F>
  float StepUntil(F done, float limit) {
    float t = 0;
    while (t < limit) {
      StepFrame();
      t += kFrame;
      if (done()) return t;
    }
    return -1;
  }

  static Ref<QuarnEngine::Sprite> NamedSprite(const std::string& name) {
    auto sprite = QuarnEngine::Sprite::FromTexture(QuarnEngine::Texture2D::whiteTexture());
    sprite->SetName(name);
    ResourcesManager::Instance()->AddSprite(sprite);
    return ResourcesManager::Instance()->GetSprite(name);
  }

  std::shared_ptr<FakeAds> ads_;
  ClipLog clips_;
};

TEST_F(PlayScreensTest, HudStyleFollowsTheLevel) {
  struct Case {
    int level;
    const char* bar;
    const char* star;
  };
  const Case cases[] = {{4, "ui_LevelBar_Bonus_empty", "ui_LevelBar_Star_Bonus"},
                        {7, "ui_LevelBar_Hard_empty", "ui_LevelBar_Star_Hard"},
                        {5, "ui_LevelBar_empty", "ui_LevelBar_Star"}};
  for (const auto& c : cases) {
    auto bar = NamedSprite(c.bar);
    auto star = NamedSprite(c.star);
    Archive::Default().currentLevelIndex = c.level;
    auto hud = Open<GameView>();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->levelProgress->sprite(), bar) << "level " << c.level;
    EXPECT_EQ(hud->imgSliderNode->sprite(), star) << "level " << c.level;
    EXPECT_EQ(hud->txtLevel->text(), std::to_string(c.level));
    manager_->CloseAll();
  }
}

TEST_F(PlayScreensTest, FreeSkipWithoutVideoOrTicketSpendsNothing) {
  Archive::Default().adTicket = 0;
  auto hud = Open<GameView>();
  ASSERT_TRUE(hud);
  hud->nextShow = true;
  hud->OnClick_Next();
  EXPECT_FALSE(hud->nextShow);
  EXPECT_EQ(Archive::Default().adTicket, 0);
}

TEST_F(PlayScreensTest, OneTicketReviveSpendsItAndSaves) {
  Archive::Default().adTicket = 1;
  Archive::Default().lifeBallCount = 0;
  Archive::Default().Save();
  auto lose = Open<GameLoseView>();
  ASSERT_TRUE(lose);
  lose->OnClick_Revive();
  EXPECT_FALSE(lose->IsShow());
  EXPECT_EQ(ads_->videosShown, 0);
  Archive::ResetDefault();
  EXPECT_EQ(Archive::Default().adTicket, 0);
  EXPECT_EQ(Archive::Default().lifeBallCount, 5);
}

TEST_F(PlayScreensTest, CountdownExpiryIsASkip) {
  Archive::Default().currentLevelIndex = 9;
  const int trials = GameDefine::skinTrialNum;
  auto lose = Open<GameLoseView>();
  ASSERT_TRUE(lose);
  const float closedAt = StepUntil([&] { return !lose->IsShow(); }, 8);
  EXPECT_NEAR(closedAt, 5.0f, 0.05f);
  EXPECT_EQ(GameDefine::skinTrialNum, trials + 1);
  EXPECT_NE(std::find(ads_->actions.begin(), ads_->actions.end(), "game_skip9"),
            ads_->actions.end());
}

TEST_F(PlayScreensTest, CountdownHoldsDuringTheVideoAndDropsALateResult) {
  ads_->video = true;
  auto lose = Open<GameLoseView>();
  ASSERT_TRUE(lose);
  StepUntil([] { return false; }, 1.0f);
  lose->OnClick_Revive();
  ASSERT_TRUE(lose->IsVideoPending());
  const float left = lose->RemainingTime();
  StepUntil([] { return false; }, 10.0f);
  EXPECT_TRUE(lose->IsShow()) << "the countdown stands while the video plays";
  EXPECT_FLOAT_EQ(lose->RemainingTime(), left);

  // The video fails: the countdown goes on and ends in a skip.
  auto failed = ads_->pendingFailed;
  failed();
  EXPECT_FALSE(lose->IsVideoPending());
  const float closedAt = StepUntil([&] { return !lose->IsShow(); }, 6);
  EXPECT_NEAR(closedAt, left, 0.05f);

  // A second request answered after the screen went away counts for nothing.
  Archive::Default().lifeBallCount = 0;
  lose = Open<GameLoseView>();
  lose->OnClick_Revive();
  auto success = ads_->pendingSuccess;
  lose->OnClick_Skip();
  success();
  EXPECT_EQ(Archive::Default().lifeBallCount, 0);
  EXPECT_FALSE(lose->IsShow());
}

TEST_F(PlayScreensTest, FailedMultiplierVideoBringsTheButtonsBack) {
  ads_->video = true;
  auto special = Open<SpecialWinView>();
  ASSERT_TRUE(special);
  special->OnClick_VideoGet();
  EXPECT_FALSE(special->btnVideoGet->gameObject()->activeSelf());
  EXPECT_FALSE(special->isJumping);
  StepUntil([&] { return ads_->videosShown > 0; }, 1.5f);
  ASSERT_EQ(ads_->videosShown, 1);
  auto failed = ads_->pendingFailed;
  failed();
  EXPECT_TRUE(special->btnVideoGet->gameObject()->activeSelf());
  EXPECT_TRUE(special->btnClose->gameObject()->activeSelf());
  EXPECT_TRUE(special->isJumping);
}

TEST_F(PlayScreensTest, MultiplierPaidWithATicketCreditsTheShownMultiple) {
  Archive::Default().adTicket = 1;
  Archive::Default().SetCoin(100);
  auto special = Open<SpecialWinView>();
  ASSERT_TRUE(special);
  special->getCoinNum = 50;
  special->currentMultiple = 5;
  special->OnClick_VideoGet();
  StepUntil([] { return false; }, 1.1f + 1.3f);
  EXPECT_EQ(Archive::Default().adTicket, 0);
  EXPECT_EQ(Archive::Default().coin(), 100 + 250);
  EXPECT_FALSE(special->IsShow());
}

TEST_F(PlayScreensTest, CloseAllAlsoClosesTheDropBallHost) {
  auto win = Open<GameWinView>();
  ASSERT_TRUE(win);
  manager_->CloseAll();
  EXPECT_FALSE(win->IsShow());
  EXPECT_FALSE(manager_->Get<DropBallView>());
}

// The host shows the drop-ball board with its camera first among the overlays; leaving the
// board (its close button, or the board going away) closes the host, which opens the tab shell,
// destroys the board and takes its camera off the stack.
TEST_F(PlayScreensTest, DropBallHostShowsTheBoardAndLeavingItContinues) {
  // The board follows a won level: the first entry, which starts a level from the home screen at
  // once, is over.
  Archive::Default().isFirstEnterGame = false;
  auto game = MakeGameManager();
  auto base = CreateObject("BaseCamera")->AddComponent<QuarnEngine::Camera>();
  game->BaseCamera = base;
  for (const bool byButton : {true, false}) {
    auto host = Open<DropBallView>();
    ASSERT_TRUE(host);
    StepFrames(2);
    auto board = host->_dropBallMiniGame;
    ASSERT_TRUE(board) << "the board is made from the host's template";
    ExpectNoLog("unknown component type");
    ASSERT_TRUE(host->camera3D);
    ASSERT_GE(base->cameraStack().Count(), 1);
    EXPECT_EQ(base->cameraStack()[0], host->camera3D) << "the board's camera draws first";
    const auto camera = host->camera3D;
    if (byButton) {
      ASSERT_TRUE(board->btnClose);
      board->btnClose->onClick().Invoke();
    } else {
      QuarnEngine::Object::Destroy(board->gameObject());
    }
    StepFrames(2);
    EXPECT_FALSE(host->IsShow()) << byButton;
    EXPECT_FALSE(board) << "the board is gone, " << byButton;
    EXPECT_FALSE(base->cameraStack().Contains(camera)) << byButton;
    auto shell = manager_->Get<MainView>();
    EXPECT_TRUE(shell && shell->IsShow()) << "the flow continues on the tab shell, " << byButton;
    manager_->CloseAll();
  }
}

// The player's plate shows the country's flag, and no blank box for a country without one.
TEST_F(PlayScreensTest, SnowPlateShowsAFlagOnlyWhenTheCountryHasOne) {
  auto game = MakeGameManager();
  game->countrySprites = {NamedSprite("flag_one")};
  for (const auto& [country, shown] : std::vector<std::pair<int, bool>>{{0, true}, {3, false}}) {
    Archive::Default().runtimeRacesPlayerInfo.selectCountryIndex = country;
    auto hud = Open<SnowGameView>();
    ASSERT_TRUE(hud);
    auto flag = hud->playerAndAIInfo->Find("PlayerName/Image");
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->gameObject()->activeSelf(), shown) << country;
    manager_->CloseAll();
  }
}

TEST_F(PlayScreensTest, RaceStartsExactlyOnceAtGo) {
  auto holder = CreateObject("GameManager");
  auto game = holder->AddComponent<GameManager>();
  game->SetEnabled(false);
  ASSERT_EQ(GameManager::Instance(), game);
  game->isGameRunning = false;
  auto hud = Open<RacesGameView>();
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->reTimeText->text(), "3");
  const float startedAt = StepUntil([&] { return game->isGameRunning; }, 4);
  EXPECT_NEAR(startedAt, 2.4f, 0.03f);
  EXPECT_EQ(hud->reTimeText->text(), "GO!");
  game->isGameRunning = false;
  StepUntil([&] { return game->isGameRunning; }, 1.5f);
  EXPECT_FALSE(game->isGameRunning) << "the fourth end gives no second start";
  EXPECT_FALSE(hud->reTimeText->gameObject()->activeSelf());
}

// A paused game is silent but for what the pause screen plays itself: whichever pause screen
// opens, the loops of play (the ball's rolling, the snowball's walk) stop; the music goes on.
TEST_F(PlayScreensTest, PauseScreensStopTheLoopsOfPlayAndKeepTheMusic) {
  using TansyFrameWork::Audio::AudioKit;
  for (const char* screen : {"PauseView", "RacesPauseView", "SnowPauseView"}) {
    const auto loop = [](const std::shared_ptr<TansyFrameWork::Audio::AudioGroup>& group,
                         const std::string& clip) {
      group->Build(QuarnEngine::AudioClip::Create(clip, 1000, 1, 1000))->Loop().Play();
    };
    loop(AudioKit::Voice(SoundManager::GroupRollFloor), "Ball_Rolling_Floor");
    loop(AudioKit::Voice(SoundManager::GroupSnow), "SnowRace_Walk");
    loop(AudioKit::Music(SoundManager::GroupGameUI), "BGM_Playing_1");
    ASSERT_FALSE(AudioKit::Voice(SoundManager::GroupRollFloor)->IsVoiceFree());
    ASSERT_TRUE(manager_->Open(screen)) << screen;
    StepFrame();
    EXPECT_TRUE(AudioKit::Voice(SoundManager::GroupRollFloor)->IsVoiceFree()) << screen;
    EXPECT_TRUE(AudioKit::Voice(SoundManager::GroupSnow)->IsVoiceFree()) << screen;
    EXPECT_FALSE(AudioKit::Music(SoundManager::GroupGameUI)->IsMusicFree()) << screen;
    manager_->CloseAll();
    EXPECT_EQ(QuarnEngine::Time::timeScale(), 1.0f);
  }
}

// Each box button sits over its door (in the screen's plane: the safe box's 3D view and the
// buttons share its x and y), with the body expanded and shrunk.
TEST_F(PlayScreensTest, SafeBoxButtonsStayOverTheirDoors) {
  Archive::Default().key = 3;
  auto box = manager_->OpenCreate<OpenBoxView>();
  ASSERT_TRUE(box);
  const auto screen = box->transform();
  auto inScreen = [&](const Ref<QuarnEngine::Transform>& t) {
    return screen->InverseTransformPoint(t->position());
  };
  StepUntil([&] { return box->IsBodyExpanded(); }, 3);
  StepFrames(40);
  for (const char* state : {"expanded", "shrunk"}) {
    for (int i = 0; i < 12; ++i) {
      const auto door = inScreen(box->trsSafeBoxBody->Find("Door/Door" + std::to_string(i)));
      const auto button = inScreen(box->trsRootBox->GetChild(i));
      EXPECT_NEAR(button.x, door.x, 2) << state << " box " << i;
      EXPECT_NEAR(button.y, door.y, 2) << state << " box " << i;
    }
    // As out of keys: the body at its shrunk scale and height.
    box->trsSafeBoxBody->SetLocalScale(QuarnEngine::Vector3(150, 150, 150));
    box->trsSafeBoxBody->SetLocalPosition(QuarnEngine::Vector3(0, 0.8f, 0));
    StepFrame();
  }
}

TEST_F(PlayScreensTest, SafeBoxTapCommitsOnceAndTheRewardReachesItsPool) {
  Archive::Default().key = 3;
  auto box = manager_->OpenCreate<OpenBoxView>();
  ASSERT_TRUE(box);
  // Taps count once the body is expanded and the keys have popped in.
  box->OnClick_BoxItem(0);
  EXPECT_FALSE(box->boxArr[0]);
  StepUntil([&] { return box->IsBodyExpanded() && !box->IsKeyPopRunning(); }, 3);
  const auto kind = box->rewardTypeArr[0];
  box->OnClick_BoxItem(0);
  box->OnClick_BoxItem(0);
  EXPECT_TRUE(box->boxArr[0]);
  EXPECT_EQ(Archive::Default().key, 2);
  EXPECT_TRUE(box->SlotsOf(kind)[0]);
  EXPECT_FALSE(box->SlotsOf(kind)[1]);
  StepUntil([] { return false; }, 2.5f);
  auto slot = box->PoolOf(kind)->Find("Root")->GetChild(0);
  EXPECT_GT(slot->childCount(), 1) << "the reward item sits in its slot";
  EXPECT_EQ(Archive::Default().keyPrizeSlotState->substr(0, 1),
            kind == OpenBoxModel::RewardType::Ticket ? "T" : "F");

  // Closing with two keys keeps them; the clone goes, and its timed action with it.
  box->OnClick_Skip();
  StepFrames(3);
  EXPECT_FALSE(box);
  EXPECT_EQ(Archive::Default().key, 2);
  StepUntil([] { return false; }, 2.0f);
}

// Reward items are copies of the one shared item template, taken from the asset cache at its
// address: the screen's own template carries none, and an opened box holds a copy showing its
// kind alone.
TEST_F(PlayScreensTest, SafeBoxRewardItemsAreCopiesOfTheCachedItemTemplate) {
  Archive::Default().key = 3;
  auto box = manager_->OpenCreate<OpenBoxView>();
  ASSERT_TRUE(box);
  EXPECT_FALSE(box->transform()->Find("UI_PrisePool_Item")) << "the screen carries its own item";
  auto cache = AddressableMgr::Instance();
  const auto cached = cache->assetCache.find("PublicPrefab/UI_PrisePool_Item");
  ASSERT_NE(cached, cache->assetCache.end()) << "the item template was not taken from the cache";
  ASSERT_TRUE(QuarnEngine::RefCast<QuarnEngine::GameObject>(cached->second));

  StepUntil([&] { return box->IsBodyExpanded() && !box->IsKeyPopRunning(); }, 3);
  box->OnClick_BoxItem(0);
  ASSERT_TRUE(box->boxArr[0]);
  const auto holder = box->rootSafeBoxs[0];
  ASSERT_TRUE(holder && holder->childCount() > 0) << "the opened box holds no item";
  const auto item = holder->GetChild(holder->childCount() - 1);
  const auto kind = box->rewardTypeArr[0];
  const std::string shown = kind == OpenBoxModel::RewardType::Ticket ? "UI_RacesTicket"
                            : kind == OpenBoxModel::RewardType::Coin ? "UI_Coin"
                                                                     : "UI_Ball_Item";
  for (const std::string child : {"UI_RacesTicket", "UI_Coin", "UI_Ball_Item"}) {
    auto part = item->Find(child);
    ASSERT_TRUE(part) << "the item lacks " << child;
    EXPECT_EQ(part->gameObject()->activeSelf(), child == shown) << child;
  }
  box->OnClick_Skip();
  StepFrames(3);
}

// The close button shows once the keys are out and the first reward has landed; a later reward
// still flying may be the one that completes its pool. Closing then waits for it, so the pool's
// prize is paid (before, the screen went with the reward, the slot stayed filled in the save
// and the next visit counted the pool as paid).
TEST_F(PlayScreensTest, SafeBoxCloseWaitsForTheRewardThatCompletesAPool) {
  auto& archive = Archive::Default();
  archive.key = 2;
  archive.keyPrizeSlotState = "False,False,False,True,True,False,False,False,False";
  auto box = manager_->OpenCreate<OpenBoxView>();
  ASSERT_TRUE(box);
  StepUntil([&] { return box->IsBodyExpanded() && !box->IsKeyPopRunning(); }, 3);
  int other = -1, coin = -1;
  for (int i = 0; i < OpenBoxModel::BoxCount; ++i) {
    const bool isCoin = box->rewardTypeArr[i] == OpenBoxModel::RewardType::Coin;
    if (isCoin && coin < 0) coin = i;
    if (!isCoin && other < 0) other = i;
  }
  ASSERT_GE(coin, 0);
  ASSERT_GE(other, 0);
  const int coinsBefore = archive.coin();
  const int faceValue = box->coinValueArr[coin];
  box->OnClick_BoxItem(other);
  StepUntil([] { return false; }, 1.5f);
  box->OnClick_BoxItem(coin);  // the last key, and the copper pool's third slot
  EXPECT_EQ(archive.key, 0);
  StepUntil([] { return false; }, 1.2f);  // the first reward has landed, the coin flies on
  box->OnClick_Skip();
  StepFrames(3);
  ASSERT_TRUE(box) << "the close waits for the coin still in flight";
  StepUntil([&] { return !box; }, 2);
  EXPECT_FALSE(box);
  EXPECT_EQ(archive.coin(), coinsBefore + faceValue + 1000);
  EXPECT_EQ(archive.keyPrizeSlotState.value_or("unset"), "")
      << "the completed visit resets the safe box at its close";
}

}  // namespace
}  // namespace Game
