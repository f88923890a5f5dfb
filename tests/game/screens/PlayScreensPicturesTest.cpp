// Draws each level, race and safe-box screen offscreen in a state it shows in play and writes
// the picture to "pictures/screens/play-<ViewName>.png" in the build folder, to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Renderer.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "game/data/Archive.h"
#include "game/data/ResourcesManager.h"
#include "game/data/Tables.h"
#include "game/flow/GameEvents.h"
#include "game/flow/GameManager.h"
#include "game/screens/CoinTweenView.h"
#include "game/screens/OpenBoxView.h"
#include "game/modes/MiniGameDropBall.h"
#include "kits/audio/AudioKit.h"
#include "kits/audio/AudioLoaders.h"
#include "kits/event/EventKit.h"
#include "tests/game/flow/PictureKit.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace Game {
namespace {

namespace Audio = TansyFrameWork::Audio;
using QuarnEngine::Ref;

class QuietLoader : public Audio::IAudioLoader {
 public:
  Audio::ClipRef Clip() const override { return clip_; }
  Audio::ClipRef LoadClip(std::string_view name) override {
    if (!clip_) clip_ = QuarnEngine::AudioClip::Create(std::string(name), 100, 1, 1000);
    return clip_;
  }
  void LoadClipAsync(std::string_view name, System::Action<Audio::ClipRef> done) override {
    LoadClip(name);
    if (done) done(clip_);
  }
  void UnLoad() override { clip_ = nullptr; }

 private:
  Audio::ClipRef clip_;
};

class QuietLoaders : public Audio::IAudioLoaderPools {
 public:
  std::shared_ptr<Audio::IAudioLoader> CreateAudioLoader() override {
    return std::make_shared<QuietLoader>();
  }
};

class PlayScreensPicturesTest : public Testing::ScreenTest {
 protected:
  static constexpr int kWidth = 540;
  static constexpr int kHeight = 960;

  void SetUp() override {
    ScreenTest::SetUp();
    Audio::AudioKit::Init(std::make_shared<QuietLoaders>());
    QuarnEngine::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.offscreen = true;
    options.vsync = false;
    std::string error;
    window_ = QuarnEngine::Window::Open(options, &error);
    ASSERT_TRUE(window_) << error;
    ASSERT_TRUE(QuarnEngine::RenderSystem::Attach(*window_));
    auto camera = CreateObject("MainCamera")->AddComponent<QuarnEngine::Camera>();
    camera->SetClearFlags(QuarnEngine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(QuarnEngine::Color(0.45f, 0.72f, 0.95f, 1));
    camera->SetCullingMask(~(1 << 5));  // the game's camera leaves the layer "UI" to the UI camera
    AddSceneLight();
    // The shared sprites and balls, as the game scene preloads them.
    auto sprites = QuarnEngine::Addressables::LoadAssetsAsync<QuarnEngine::Sprite>(
        "CommonUI", [](const Ref<QuarnEngine::Sprite>& s) {
          if (s) ResourcesManager::Instance()->AddSprite(s);
        });
    sprites.WaitForCompletion();
    auto balls = QuarnEngine::Addressables::LoadAssetsAsync<QuarnEngine::GameObject>(
        "Balls", [](const Ref<QuarnEngine::GameObject>& ball) {
          if (!ball) return;
          std::string key = ball->name();
          if (!key.empty())
            key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
          ResourcesManager::Instance()->cacheBalls.emplace(key, ball);
        });
    balls.WaitForCompletion();
    auto& archive = Archive::Default();
    archive.SetDefault();
    archive.currentLevelIndex = 8;
    archive.SetCoin(12500);
    archive.adTicket = 2;
    archive.raceTicketCount = 14;
    archive.lifeBallCount = 3;
    archive.key = 3;
    archive.ResetRacesPlayerInfos(1);
    archive.runtimeRacesPlayerInfo.integral = 1600;
    archive.SetPlayerName("Player");
    // The game scene's service, without its start-up: the screens read its fields.
    auto game = CreateObject("GameManager")->AddComponent<GameManager>();
    game->SetEnabled(false);
    game->Rank = 2;
    game->coinReward = 120;
    game->countrySprites = {ResourcesManager::Instance()->GetSprite("icon_flag")};
    game->BaseCamera = camera;  // screens stack their 3D cameras on it
    for (const auto& row : TableManager::Instance().TbBall().DataList()) {
      if (game->aiBallIds.size() < 8) game->aiBallIds.push_back(row);
    }
  }

  void TearDown() override {
    QuarnEngine::RenderSystem::Detach();
    window_.reset();
    ScreenTest::TearDown();
  }

  // Opens the screen, steps `seconds` of frames and writes the picture; true when it differs
  // from the empty frame in more than a few pixels.
  bool Picture(const std::string& name, float seconds, bool clone = false) {
    // Twice: closing the drop-ball host opens the tab shell.
    manager_->CloseAll();
    manager_->CloseAll();
    StepFrames(2);
    const auto empty = QuarnEngine::RenderSystem::ReadPixels();
    if (clone) {
      manager_->OpenCreate(name);
    } else {
      manager_->Open(name);
    }
    StepFrames(std::max(3, static_cast<int>(seconds * 60)));
    const auto frame = QuarnEngine::RenderSystem::ReadPixels();
    frame.WritePng(PictureKit::Path("screens", "play-" + name));
    int changed = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 7) {
      const auto& a = frame.pixels[i];
      const auto& b = empty.pixels[i];
      changed += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
    }
    if (clone) manager_->CloseCreate(name);
    return changed > 50;
  }

  std::unique_ptr<QuarnEngine::Window> window_;
};

TEST_F(PlayScreensPicturesTest, EachScreenDrawsInPlay) {
  const std::pair<const char*, float> screens[] = {
      {"GameView", 0.5f},       {"GameLoseView", 1.5f},   {"GameWinView", 0.2f},
      {"DropBallView", 0.2f},   {"SpecialWinView", 0.6f}, {"PauseView", 0.2f},
      {"RacesPauseView", 0.2f}, {"SnowPauseView", 0.2f},  {"RaceView", 2.0f},
      {"RacesGameView", 0.5f},  {"RacesEndView", 7.0f},   {"SnowGameView", 0.2f},
      {"BigBoxView", 1.0f}};
  for (const auto& [name, seconds] : screens) {
    EXPECT_TRUE(Picture(name, seconds)) << name << " draws nothing";
  }
  EXPECT_TRUE(Picture("OpenBoxView", 2.0f, true)) << "OpenBoxView draws nothing";
}

// The amount a coin burst pays stays in sight while its coins scatter: on the level complete
// screen and on the snowball race's prize mask.
TEST_F(PlayScreensPicturesTest, TheCoinsOfABurstLeaveItsAmountInSight) {
  struct Case {
    const char* name;
    const char* amountPath;  // under the screen
  };
  for (const Case& c : {Case{"GameWinView", "TrsMessage/TxtGetCoinNum"},
                        Case{"CoinTweenView", "Mask/TrsMessage/TxtGetCoinNum"}}) {
    manager_->CloseAll();
    manager_->CloseAll();
    StepFrames(2);
    auto view = manager_->Open(c.name);
    auto burst = manager_->Get<CoinTweenView>();
    ASSERT_TRUE(view && burst) << c.name;
    if (view.Get() == burst.Get()) burst->CoinTweenStart({0, 0}, {360, 820}, nullptr, nullptr, true);
    auto amount = view->transform()->Find(c.amountPath);
    ASSERT_TRUE(amount) << c.name;
    // The scatter takes at least half a second; every coin is checked on each of its frames.
    int covered = 0;
    for (int frame = 0; frame < 30; ++frame) {
      StepFrame();
      const auto text = Testing::BoxOnScreen(*amount, manager_->uiCamera());
      for (int i = 0; i < burst->coinRoot->childCount(); ++i) {
        auto coin = burst->coinRoot->GetChild(i);
        if (!coin->gameObject()->activeInHierarchy()) continue;
        covered += Testing::BoxOnScreen(*coin, manager_->uiCamera()).Overlaps(text) ? 1 : 0;
      }
      if (frame == 20)
        QuarnEngine::RenderSystem::ReadPixels().WritePng(
            PictureKit::Path("screens", std::string("play-burst-") + c.name));
    }
    EXPECT_EQ(covered, 0) << c.name << ": coin frames over the amount";
  }
}

// The race HUD: the progress markers at the start and at the finish keep a gap to the pause
// button and stay on the screen, and the countdown, at its full strength, has a dark edge that
// holds it apart from whatever lies behind (here the bright sky).
TEST_F(PlayScreensPicturesTest, TheRaceHudKeepsItsMarkersClearAndItsCountdownBold) {
  manager_->CloseAll();
  manager_->CloseAll();
  auto hud = manager_->Open("RacesGameView");
  ASSERT_TRUE(hud);
  // "3" fades in over 0.8 s; just before "2" it is fully drawn.
  StepFrames(46);
  const auto frame = QuarnEngine::RenderSystem::ReadPixels();
  frame.WritePng(PictureKit::Path("screens", "play-RacesGameView-countdown"));
  const auto& camera = manager_->uiCamera();
  auto countdown = Testing::BoxOnScreen(*hud->transform()->Find("ReTime"), camera);
  int dark = 0, total = 0;
  Testing::ForEachPixelIn(frame, countdown, [&](const QuarnEngine::Color32& p) {
    ++total;
    dark += (p.r + p.g + p.b) / 3 < 80 ? 1 : 0;
  });
  ASSERT_GT(total, 0);
  EXPECT_GT(dark, total / 100) << "the countdown's edge: " << dark << " dark of " << total;

  const auto pause = Testing::BoxOnScreen(*hud->transform()->Find("BtnPause"), camera);
  std::vector<QuarnEngine::Ref<QuarnEngine::Transform>> markers = {
      hud->transform()->Find("Track/PlayerBallIcon")};
  auto ai = hud->transform()->Find("Track/AIRoot");
  for (int i = 0; i < ai->childCount(); ++i) markers.push_back(ai->GetChild(i));
  for (float progress : {0.0f, 1.0f}) {
    E::UpdateRacesProgress update;
    update.progress = progress;
    update.aiProgress.assign(markers.size() - 1, progress);
    Brace::Event::EventKit::Emit<E::UpdateRacesProgress>(update);
    StepFrame();
    for (const auto& marker : markers) {
      const auto box = Testing::BoxOnScreen(*marker, camera);
      // A clear gap: markers touching the button read as lying on it.
      EXPECT_FALSE(box.Overlaps(pause, -8, -8))
          << marker->gameObject()->name() << " at " << progress << " is on the pause button";
      EXPECT_TRUE(box.x0 >= 0 && box.x1 <= kWidth && box.y1 <= kHeight)
          << marker->gameObject()->name() << " at " << progress << " leaves the screen";
    }
  }
}

// The safe box as it opens: a title, locks that stand out on the doors, shaded balls (not flat
// dots) marking the boxes that hold a ball, and the golden pool's prize ball above the pool.
TEST_F(PlayScreensPicturesTest, TheSafeBoxShowsItsTitleLocksAndPrizes) {
  manager_->CloseAll();
  manager_->CloseAll();
  auto box = manager_->OpenCreate("OpenBoxView");
  ASSERT_TRUE(box);
  StepFrames(120);
  const auto frame = QuarnEngine::RenderSystem::ReadPixels();
  frame.WritePng(PictureKit::Path("screens", "play-OpenBoxView-prizes"));
  const auto& ui = manager_->uiCamera();
  auto inside = [&](const Testing::ScreenBox& b, float margin, auto&& visit) {
    const float mx = (b.x1 - b.x0) * margin, my = (b.y1 - b.y0) * margin;
    Testing::ForEachPixelIn(frame, {b.x0 + mx, b.y0 + my, b.x1 - mx, b.y1 - my}, visit);
  };
  auto isGold = [](const QuarnEngine::Color32& p) { return p.r > 180 && p.g > 130 && p.b < 120; };

  int gold = 0, total = 0;
  auto title = box->transform()->Find("BoxBg/Title");
  ASSERT_TRUE(title);
  inside(Testing::BoxOnScreen(*title, ui), 0, [&](const QuarnEngine::Color32& p) {
    ++total;
    gold += isGold(p);
  });
  EXPECT_GT(gold, total / 20) << "the title: " << gold << " gold pixels of " << total;

  // The lock of a closed box covers a good part of its box.
  gold = total = 0;
  inside(Testing::BoxOnScreen(*box->transform()->Find("BoxBg/RootBox/Box0"), ui), 0,
         [&](const QuarnEngine::Color32& p) {
           ++total;
           gold += isGold(p);
         });
  EXPECT_GT(gold, total * 6 / 100) << "the lock: " << gold << " gold pixels of " << total;

  // A ball marker is shaded: the brightness inside it spreads.
  int markers = 0;
  auto awards = box->transform()->Find("BoxBg/RootAward");
  for (int i = 0; i < awards->childCount(); ++i) {
    auto icon = awards->GetChild(i)->Find("Icon");
    if (!icon || !icon->gameObject()->activeInHierarchy()) continue;
    ++markers;
    double sum = 0, square = 0;
    int n = 0;
    inside(Testing::BoxOnScreen(*icon, ui), 0.25f, [&](const QuarnEngine::Color32& p) {
      const double l = (p.r * 3 + p.g * 6 + p.b) / 10.0;
      sum += l, square += l * l, ++n;
    });
    ASSERT_GT(n, 0);
    const double spread = std::sqrt(std::max(0.0, square / n - (sum / n) * (sum / n)));
    EXPECT_GT(spread, 15) << "ball marker " << i << " is flat";
  }
  EXPECT_GT(markers, 0);

  // The prize ball's lowest point on the screen stands above the golden pool's rim.
  auto camera = box->transform()->Find("SafeBox/Camera3D")->GetComponent<QuarnEngine::Camera>();
  auto pool = box->transform()->Find("SafeBox/KeyPrizePool/KeyPrizePool_Golden");
  auto ball = pool->Find("ballRender");
  ASSERT_TRUE(ball && ball->childCount() > 0) << "the prize ball";
  const auto rim = Testing::DrawnBox(pool->Find("Rim"), *camera);
  const auto prize = Testing::DrawnBox(ball, *camera);
  EXPECT_GE(prize.y0, rim.y1 - 2) << "the prize ball reaches " << rim.y1 - prize.y0
                                  << " px down into the pool";
  manager_->CloseCreate("OpenBoxView");
}

// The rewards of three opened boxes land in their pools' slots and are drawn there: each slot's
// picture changes from the empty well to its reward.
TEST_F(PlayScreensPicturesTest, TheSafeBoxRewardsShowInTheirSlots) {
  manager_->CloseAll();
  manager_->CloseAll();
  auto box = manager_->OpenCreate<OpenBoxView>();
  ASSERT_TRUE(box);
  for (int i = 0; i < 180 && !(box->IsBodyExpanded() && !box->IsKeyPopRunning()); ++i)
    StepFrame();
  const auto before = QuarnEngine::RenderSystem::ReadPixels();
  for (int i = 0; i < 3; ++i) {
    box->OnClick_BoxItem(i);
    StepFrames(6);
  }
  StepFrames(60 * 3);
  const auto after = QuarnEngine::RenderSystem::ReadPixels();
  after.WritePng(PictureKit::Path("screens", "play-OpenBoxView-rewards"));
  const auto& ui = manager_->uiCamera();
  int landed = 0;
  for (auto kind : {OpenBoxModel::RewardType::Ticket, OpenBoxModel::RewardType::Coin,
                    OpenBoxModel::RewardType::Ball}) {
    auto root = box->PoolOf(kind)->Find("Root");
    for (int j = 0; j < root->childCount(); ++j) {
      auto slot = root->GetChild(j);
      if (slot->childCount() < 2) continue;  // the well alone
      ++landed;
      auto item = slot->GetChild(slot->childCount() - 1);
      Ref<QuarnEngine::Transform> shown;
      for (int c = 0; c < item->childCount(); ++c)
        if (item->GetChild(c)->gameObject()->activeSelf()) shown = item->GetChild(c);
      ASSERT_TRUE(shown) << "a landed item shows no kind";
      const auto area = Testing::BoxOnScreen(*shown, ui);
      std::vector<QuarnEngine::Color32> was;
      Testing::ForEachPixelIn(before, area, [&](const QuarnEngine::Color32& p) { was.push_back(p); });
      int changed = 0, total = 0;
      Testing::ForEachPixelIn(after, area, [&](const QuarnEngine::Color32& a) {
        const auto& b = was[static_cast<size_t>(total++)];
        changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60 ? 1 : 0;
      });
      ASSERT_GT(total, 0) << shown->gameObject()->name() << " is off the screen";
      EXPECT_GT(changed, total / 5) << shown->gameObject()->name() << " in " << slot->name()
                                    << ": " << changed << " of " << total << " pixels changed";
    }
  }
  EXPECT_EQ(landed, 3);
  manager_->CloseCreate("OpenBoxView");
}

// The drop-ball board's piggy bank is lit all round: its lower half, which faces away from the
// sun, is not much darker than its upper half (it was nearly black, a fifth as bright).
TEST_F(PlayScreensPicturesTest, ThePiggyBankIsLitAllRound) {
  ASSERT_TRUE(Picture("DropBallView", 0.2f));
  auto board = QuarnEngine::Object::FindObjectOfType<MiniGame_DropBall>();
  ASSERT_TRUE(board);
  auto camera = board->transform()->Find("Camera");
  auto body = board->transform()->Find("Pig/PigIdle/Body");
  ASSERT_TRUE(camera && body);
  auto eye = camera->GetComponent<QuarnEngine::Camera>();
  ASSERT_TRUE(eye);
  const auto frame = QuarnEngine::RenderSystem::ReadPixels();
  const QuarnEngine::Vector3 centre = body->position();
  const float half = body->lossyScale().y / 2;
  // Mean brightness of a small square around the body's point `dy` of its half height above
  // its centre.
  auto brightness = [&](float dy) {
    const auto p = eye->WorldToScreenPoint(centre + QuarnEngine::Vector3(0, dy * half, 0));
    double sum = 0;
    int count = 0;
    for (int y = static_cast<int>(p.y) - 3; y <= static_cast<int>(p.y) + 3; ++y)
      for (int x = static_cast<int>(p.x) - 3; x <= static_cast<int>(p.x) + 3; ++x) {
        if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
        const auto c = frame.At(x, y);
        sum += (c.r + c.g + c.b) / 3.0;
        ++count;
      }
    return count ? sum / count : 0.0;
  };
  const double upper = brightness(0.5f), lower = brightness(-0.6f);
  EXPECT_GT(upper, 60.0) << "the pig is not in the picture";
  EXPECT_GT(lower, 0.45 * upper) << "upper " << upper << ", lower " << lower;
}

}  // namespace
}  // namespace Game
