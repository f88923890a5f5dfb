// The snowball race drawn offscreen in the game scene with its real screens: entered from a fresh
// start-up, the start (HUD, the four balls with their snowballs, the course), a few seconds of
// racing with a finger pushing the player's ball, and the coin flight after the goal. The
// pictures go to "pictures/snow/*.png" in the build folder, to be looked at; each must show the
// course and the HUD, not a blank frame. The other tests measure what a player sees: shaded snow,
// name plates with their flags, the growth bar over a grown snowball, a rival in sight at the
// start, the podium on its stage with ranks that read as numerals, and the road flags as cloth.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Renderer.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSystem.h"
#include "game/data/Archive.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "game/play/SnowAIBallController.h"
#include "game/play/SnowBallController.h"
#include "game/screens/ScreensRegistration.h"
#include "game/screens/SnowGameView.h"
#include "game/ui/UIManager.h"
#include "kits/event/EventKit.h"
#include "tests/game/flow/PictureKit.h"
#include "tests/game/play/SceneTestKit.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/game/screens/WorldPictures.h"

namespace {

using Brace::Event::EventKit;
using Game::E;
using Game::Testing::DrawnBox;
using Game::Testing::Measure;
using Game::Testing::ScreenBox;
using QuarnEngine::Ref;
using QuarnEngine::Transform;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

// A finger held down that strokes forward every frame.
class ForwardFinger final : public QuarnEngine::InputSource {
 public:
  void Poll(QuarnEngine::InputSnapshot& state) override {
    pointer_ = Vector2(pointer_.x + drift, pointer_.y + 40);
    state.mousePosition = pointer_;
    state.mouseButtons[0] = true;
    state.touches = {QuarnEngine::RawTouch{0, pointer_}};
  }
  float drift = 0;

 private:
  Vector2 pointer_{270, 300};
};

class SnowRacePicturesTest : public Game::Testing::WorldPicturesTest {
 protected:
  SnowRacePicturesTest() : WorldPicturesTest(5) {}

  // Writes the picture; returns the share of sampled pixels that are neither sky-blank nor black.
  double Picture(const std::string& name) {
    const auto frame = QuarnEngine::RenderSystem::ReadPixels();
    frame.WritePng(PictureKit::Path("snow", name));
    int varied = 0, samples = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 97, ++samples) {
      const auto& p = frame.pixels[i];
      const auto& q = frame.pixels[(i + frame.pixels.size() / 2) % frame.pixels.size()];
      varied += (p.r != q.r || p.g != q.g || p.b != q.b) ? 1 : 0;
    }
    return samples ? static_cast<double>(varied) / samples : 0;
  }

  // Loads the game scene and enters the race; the start, a few frames after the mask is gone.
  Ref<Game::GameManager> EnterRace() {
    auto gm = LoadGameScene();
    if (!gm) return nullptr;
    for (int i = 0; i < 30; ++i) Frame();
    EventKit::Emit<E::SnowGameEnter>();
    if (!RunUntil([&] { return gm->isGameRunning; }, 600)) return nullptr;
    for (int i = 0; i < 20; ++i) Frame();
    return gm;
  }

  // Puts the player's ball just before the goal; true once it has stood on its podium place
  // for a second and a half.
  bool RunToThePodium(Game::GameManager& gm) {
    auto body = gm.playerBall->GetComponent<QuarnEngine::Rigidbody>();
    auto goal = gm.startObj->Find("Map/EndGoal/SnowEnd");
    if (!body || !goal || !gm.podiumRoot) return false;
    body->SetPosition(Vector3(goal->position().x - 3, 0.5f, goal->position().z - 1.5f));
    body->SetVelocity(Vector3(0, 0, 3));
    if (!RunUntil([&] { return gm.SnowCompleted; }, 100)) return false;
    for (int i = 0; i < 60 * 1.5; ++i) Frame();
    return true;
  }
};

TEST_F(SnowRacePicturesTest, StartRaceAndCoinFlight) {
  auto gm = LoadGameScene();
  ASSERT_TRUE(gm) << "the start-up did not finish";
  for (int i = 0; i < 30; ++i) Frame();
  Picture("home");
  EventKit::Emit<E::SnowGameEnter>();
  ASSERT_TRUE(RunUntil([&] { return gm->isGameRunning; }, 600));
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_GT(Picture("snow-start"), 0.2);

  auto finger = std::make_shared<ForwardFinger>();
  QuarnEngine::Input::SetSource(finger);
  for (int i = 0; i < 60 * 3; ++i) Frame();
  EXPECT_GT(Picture("snow-racing"), 0.2);

  // Straight to the goal: the podium, then the coin flight.
  QuarnEngine::Input::SetSource(nullptr);
  ASSERT_TRUE(RunToThePodium(*gm));
  EXPECT_GT(Picture("snow-podium"), 0.2);
  ASSERT_TRUE(RunUntil([&] { return !gm->isGameRunning; }, 60 * 3));
  for (int i = 0; i < 30; ++i) Frame();
  Picture("snow-coins");
  ASSERT_TRUE(RunUntil([&] { return gm->GameMode == Game::GameMode::Normal; }, 60 * 5));
  for (int i = 0; i < 60; ++i) Frame();
  Picture("snow-after");
}

// The HUD of the race, hidden for a frame so a picture shows the world alone.
QuarnEngine::FrameImage WorldAlone(const std::function<void()>& frame) {
  auto hud = Game::UIManager::Instance()->Get("SnowGameView");
  if (hud) hud->gameObject()->SetActive(false);
  frame();
  auto picture = QuarnEngine::RenderSystem::ReadPixels();
  if (hud) hud->gameObject()->SetActive(true);
  return picture;
}

// The snow in front of the ball at the start is lit, not blown out to one flat white: little of
// it is clipped to white and its brightness varies.
TEST_F(SnowRacePicturesTest, TheSnowIsShadedNotBlownOut) {
  auto gm = EnterRace();
  ASSERT_TRUE(gm) << "the race did not start";
  const auto frame = WorldAlone([&] { Frame(); });
  frame.WritePng(PictureKit::Path("snow", "snow-start-world"));
  auto& camera = *gm->BaseCamera;
  const auto ball = camera.WorldToScreenPoint(gm->playerBall->position());
  const auto far = camera.WorldToScreenPoint(gm->startObj->Find("Map/Plane_1/san")->position() +
                                             Vector3(0, 0, 10));
  // From just above the ball to the middle of the first plane, over the middle of the lane.
  const ScreenBox snow{frame.width * 0.2f, ball.y + 40, frame.width * 0.8f, far.y};
  ASSERT_GT(snow.y1 - snow.y0, 40) << "no snow between the ball and the plane's middle";
  const auto tones = Measure(frame, snow);
  EXPECT_LT(tones.clipped, 0.2) << "share of the snow clipped to white";
  EXPECT_GT(tones.spread, 6) << "the snow's brightness barely varies (mean " << tones.mean << ")";
  EXPECT_LT(tones.mean, 235) << "the snow is over-exposed";
}

// Each name on the HUD has its flag just before it, not afloat a long way to its left: the
// player's and every computer ball's plate on the screen.
TEST_F(SnowRacePicturesTest, EachNameHasItsFlagBesideIt) {
  auto gm = EnterRace();
  ASSERT_TRUE(gm) << "the race did not start";
  Frame();
  const auto frame = QuarnEngine::RenderSystem::ReadPixels();
  auto hud = Game::UIManager::Instance()->Get("SnowGameView");
  ASSERT_TRUE(hud);
  const auto& ui = Game::UIManager::Instance()->uiCamera();
  struct Plate {
    std::string path;
    Game::Testing::ScreenBox label, flag;
    QuarnEngine::Color32 colour;
  };
  std::vector<Plate> plates;
  auto add = [&](const std::string& path, QuarnEngine::Color32 colour) {
    auto label = hud->transform()->Find(path);
    ASSERT_TRUE(label) << path;
    auto flag = label->Find("Image");
    if (!flag || !flag->gameObject()->activeInHierarchy() ||
        !label->gameObject()->activeInHierarchy())
      return;
    plates.push_back({path, Game::Testing::BoxOnScreen(*label, ui),
                      Game::Testing::BoxOnScreen(*flag, ui), colour});
  };
  add("PlayerInfo/PlayerName", {255, 62, 64, 255});
  for (const auto& [body, info] : gm->snowAIBalls) {
    const auto c = info->color;
    add("PlayerInfo/AIInfo" + std::to_string(info->aiId + 1) + "/AIName",
        {static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255),
         static_cast<uint8_t>(c.b * 255), 255});
  }
  int checked = 0;
  for (const auto& plate : plates) {
    if (plate.flag.x0 < 0 || plate.label.x1 > frame.width) continue;  // cut by the screen's edge
    bool overlapped = false;  // two balls side by side far ahead put their plates on each other
    for (const auto& other : plates)
      overlapped |= &other != &plate && other.label.Overlaps(plate.label);
    if (overlapped) continue;
    // The leftmost pixel of the name's own colour right of the flag.
    int left = -1;
    for (int x = std::max(0, static_cast<int>(plate.flag.x1) + 1);
         x < std::min(frame.width, static_cast<int>(plate.label.x1)) && left < 0; ++x)
      for (int y = std::max(0, static_cast<int>(plate.label.y0));
           y < std::min(frame.height, static_cast<int>(plate.label.y1)); ++y) {
        const auto p = frame.At(x, y);
        if (std::abs(p.r - plate.colour.r) + std::abs(p.g - plate.colour.g) +
                std::abs(p.b - plate.colour.b) <
            70) {
          left = x;
          break;
        }
      }
    ASSERT_GE(left, 0) << "no name drawn on the plate " << plate.path;
    ++checked;
    const float gap = static_cast<float>(left) - plate.flag.x1;
    EXPECT_LE(gap, frame.width * 0.03f)
        << "the flag stands " << gap << " px from " << plate.path << " (flag " << plate.flag.x0
        << ".." << plate.flag.x1 << ", label " << plate.label.x0 << ".." << plate.label.x1 << ")";
  }
  EXPECT_GE(checked, 1) << "no plate fully on the screen";
}

// Every name plate that is shown, flag and name, lies whole on the screen: at the start the
// outer rivals stand at the screen's edges, and in the race balls run along the walls.
TEST_F(SnowRacePicturesTest, EveryNameStaysWholeOnTheScreen) {
  auto gm = EnterRace();
  ASSERT_TRUE(gm) << "the race did not start";
  auto hud = Game::UIManager::Instance()->Get("SnowGameView");
  ASSERT_TRUE(hud);
  const auto& ui = Game::UIManager::Instance()->uiCamera();
  const float width = static_cast<float>(gm->BaseCamera->pixelWidth());
  auto check = [&](const std::string& when) {
    int shown = 0;
    for (const auto& [body, info] : gm->snowAIBalls) {
      const std::string path = "PlayerInfo/AIInfo" + std::to_string(info->aiId + 1) + "/AIName";
      auto label = hud->transform()->Find(path);
      ASSERT_TRUE(label) << path;
      if (!label->gameObject()->activeInHierarchy()) continue;
      ++shown;
      const auto box = Game::Testing::BoxOnScreen(*label, ui);
      float x0 = box.x0;
      const float x1 = box.x1;
      if (auto flag = label->Find("Image"); flag && flag->gameObject()->activeInHierarchy())
        x0 = std::min(x0, Game::Testing::BoxOnScreen(*flag, ui).x0);
      EXPECT_TRUE(x0 >= 0 && x1 <= width)
          << when << ": " << path << " lies at x " << x0 << " to " << x1 << " on a " << width
          << " px wide screen";
    }
    EXPECT_GE(shown, 1) << when;
  };
  check("at the start");
  for (int i = 0; i < 60 * 2; ++i) Frame();
  check("racing");
}

// A grown snowball lies under the player's plate: the growth bar drawn over it is no dark band
// across the ball.
TEST_F(SnowRacePicturesTest, NoDarkBandCrossesTheGrownSnowball) {
  auto gm = EnterRace();
  ASSERT_TRUE(gm) << "the race did not start";
  auto controller = gm->playerBall->GetComponent<Game::SnowBallController>();
  ASSERT_TRUE(controller);
  Ref<Transform> snowball;
  for (int i = 0; i < gm->ballSkin->transform()->childCount(); ++i) {
    auto child = gm->ballSkin->transform()->GetChild(i);
    if (std::string_view(child->name()).starts_with("SnowBall")) snowball = child;
  }
  ASSERT_TRUE(snowball);
  auto hud = Game::UIManager::Instance()->Get("SnowGameView");
  ASSERT_TRUE(hud);
  auto plateRect = hud->transform()->Find("PlayerInfo/PlayerPlate");
  ASSERT_TRUE(plateRect);
  const auto& ui = Game::UIManager::Instance()->uiCamera();
  // The rivals steer with random numbers and background loads end on different frames, so one
  // may roll across the snowball's rows now and then; the measure is of the plate alone.
  for (const auto& [body, info] : gm->snowAIBalls) {
    if (!body) continue;
    if (auto ai = body->GetComponent<Game::SnowAIBallController>(); ai && ai->snowBall)
      ai->snowBall->SetActive(false);
    body->gameObject()->SetActive(false);
  }
  int crossed = 0;
  // Rolling forward, so the snowball is ahead of the ball, under the plate.
  QuarnEngine::Input::SetSource(std::make_shared<ForwardFinger>());
  for (int i = 0; i < 60; ++i) Frame();
  for (float size : {0.3f, 0.6f, 1.0f}) {
    controller->SetSnowProgress(size);
    for (int i = 0; i < 3; ++i) Frame();
    const auto frame = QuarnEngine::RenderSystem::ReadPixels();
    frame.WritePng(
        PictureKit::Path("snow", "snow-grown-" + std::to_string(static_cast<int>(size * 10))));
    // Where the player's plate lies over the snowball (the middle of the ball, across).
    auto box = DrawnBox(snowball, *gm->BaseCamera);
    const auto plate = Game::Testing::BoxOnScreen(*plateRect, ui);
    const float inset = (box.x1 - box.x0) * 0.15f;
    box = {std::max(box.x0 + inset, plate.x0), std::max(box.y0, plate.y0),
           std::min(box.x1 - inset, plate.x1), std::min(box.y1, plate.y1)};
    if (box.x1 - box.x0 < 10 || box.y1 - box.y0 < 4) continue;
    ++crossed;
    double worst = 0;
    for (int y = std::max(0, static_cast<int>(box.y0));
         y < std::min(frame.height, static_cast<int>(box.y1)); ++y) {
      int dark = 0, n = 0;
      for (int x = std::max(0, static_cast<int>(box.x0));
           x < std::min(frame.width, static_cast<int>(box.x1)); ++x, ++n) {
        const auto p = frame.At(x, y);
        dark += (p.r * 3 + p.g * 6 + p.b) / 10 < 90;
      }
      if (n > 0) worst = std::max(worst, static_cast<double>(dark) / n);
    }
    EXPECT_LT(worst, 0.3) << "a dark band crosses the snowball at size " << size;
  }
  QuarnEngine::Input::SetSource(nullptr);
  EXPECT_GE(crossed, 1) << "the plate never lay over the snowball";
}

// At the start the camera shows at least one rival ball beside the player's.
TEST_F(SnowRacePicturesTest, ARivalIsInSightAtTheStart) {
  auto gm = EnterRace();
  ASSERT_TRUE(gm) << "the race did not start";
  const float w = static_cast<float>(window_->pixelWidth()),
              h = static_cast<float>(window_->pixelHeight());
  int inSight = 0;
  for (const auto& [body, info] : gm->snowAIBalls) {
    const auto p = gm->BaseCamera->WorldToScreenPoint(body->position());
    inSight += p.z > 0 && p.x > w * 0.08f && p.x < w * 0.92f && p.y > h * 0.1f && p.y < h * 0.9f;
  }
  Picture("snow-start-rivals");
  EXPECT_GE(inSight, 1) << "no rival ball in sight at the start";
}

// The podium, when the winner stands on it, is a dressed stage: its blocks are not flat colour,
// and what lies behind it is not one flat void.
TEST_F(SnowRacePicturesTest, ThePodiumStandsOnADressedStage) {
  auto gm = EnterRace();
  ASSERT_TRUE(gm) << "the race did not start";
  ASSERT_TRUE(RunToThePodium(*gm)) << "the ball did not reach the podium";
  const auto frame = WorldAlone([&] { Frame(); });
  frame.WritePng(PictureKit::Path("snow", "snow-podium-world"));
  auto& camera = *gm->BaseCamera;
  // The front of each block in sight.
  float top = 0;
  int blocks = 0;
  for (int rank = 1; rank <= 4; ++rank) {
    auto block = gm->podiumRoot->Find("Step_" + std::to_string(rank) + "/Block");
    ASSERT_TRUE(block);
    const auto bounds = block->GetComponent<QuarnEngine::Renderer>()->bounds();
    const auto a =
        camera.WorldToScreenPoint(Vector3(bounds.min().x, bounds.min().y, bounds.min().z));
    const auto b =
        camera.WorldToScreenPoint(Vector3(bounds.max().x, bounds.max().y, bounds.min().z));
    ScreenBox front{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    top = std::max(top, DrawnBox(block, camera).y1);
    const float mx = (front.x1 - front.x0) * 0.1f, my = (front.y1 - front.y0) * 0.1f;
    front = {front.x0 + mx, front.y0 + my, front.x1 - mx, front.y1 - my};
    if (front.x0 < 0 || front.x1 > frame.width || front.y0 < 0) continue;
    ++blocks;
    const auto tones = Measure(frame, front);
    EXPECT_GT(tones.spread, 4) << "the front of podium block " << rank << " is flat";
  }
  EXPECT_GE(blocks, 1) << "no podium block in sight";
  // Behind the podium, up to a third of the screen above its top.
  const auto behind = Measure(
      frame, ScreenBox{0, top + 8, static_cast<float>(frame.width), top + frame.height / 3.0f});
  ASSERT_GT(behind.count, 0);
  EXPECT_LT(behind.commonest, 0.25)
      << "one colour covers " << behind.commonest * 100 << " % of what lies behind the podium";
}

// Each podium block's rank reads as a numeral from the camera. On the block's top, as the camera
// sees it, the numeral's white strokes are slimmer than the field between them: strokes as wide
// as their gaps let the field read as a figure too, the mirror image (a 3 as an E, a 2 as an S).
// The 3 keeps its bowls on the right, as printed.
TEST_F(SnowRacePicturesTest, ThePodiumRanksReadAsNumerals) {
  auto gm = EnterRace();
  ASSERT_TRUE(gm) << "the race did not start";
  ASSERT_TRUE(RunToThePodium(*gm)) << "the ball did not reach the podium";
  const auto frame = WorldAlone([&] { Frame(); });
  frame.WritePng(PictureKit::Path("snow", "snow-podium-ranks"));
  auto& camera = *gm->BaseCamera;
  const auto winner = DrawnBox(gm->ballSkin->transform(), camera);
  int read = 0;
  for (int rank = 1; rank <= 4; ++rank) {
    auto plate = gm->podiumRoot->Find("Step_" + std::to_string(rank) + "/Number");
    ASSERT_TRUE(plate);
    const Vector3 centre = plate->position(), size = plate->lossyScale();
    // The plate's top inside its rim through the camera on a grid, u to the right and v away
    // from the camera: white, or hidden (off the screen or behind the winner on its block).
    constexpr int n = 64;
    constexpr float inner = 0.8f;
    std::vector<bool> white(n * n, false);
    int hidden = 0, u0 = n, v0 = n, u1 = -1, v1 = -1;
    for (int v = 0; v < n; ++v)
      for (int u = 0; u < n; ++u) {
        const auto p = camera.WorldToScreenPoint(
            centre + Vector3(((u + 0.5f) / n - 0.5f) * inner * size.x, size.y / 2,
                             ((v + 0.5f) / n - 0.5f) * inner * size.z));
        if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x >= frame.width || p.y >= frame.height ||
            (p.x >= winner.x0 && p.x <= winner.x1 && p.y >= winner.y0 && p.y <= winner.y1)) {
          ++hidden;
          continue;
        }
        const auto c = frame.At(static_cast<int>(p.x), static_cast<int>(p.y));
        if (std::min({c.r, c.g, c.b}) < 215) continue;
        white[static_cast<size_t>(v * n + u)] = true;
        u0 = std::min(u0, u), v0 = std::min(v0, v), u1 = std::max(u1, u), v1 = std::max(v1, v);
      }
    if (hidden > n * n / 4) continue;
    ASSERT_GE(u1, 0) << "no numeral on block " << rank;
    ++read;
    int strokes = 0, left = 0, right = 0;
    for (int v = v0; v <= v1; ++v)
      for (int u = u0; u <= u1; ++u) {
        if (!white[static_cast<size_t>(v * n + u)]) continue;
        ++strokes;
        (2 * u < u0 + u1 ? left : right) += 1;
      }
    const double share = static_cast<double>(strokes) / ((u1 - u0 + 1) * (v1 - v0 + 1));
    EXPECT_LT(share, 0.5) << "the numeral on block " << rank << " fills " << share * 100
                           << " % of its box";
    if (rank == 3) EXPECT_GT(right, left * 1.2) << "the 3 on its block reads mirrored";
  }
  EXPECT_GE(read, 2) << "fewer than two podium blocks in sight";
}

// The flags at the computer balls' doors are cloth in their road's colour, not flat boards:
// seen from the player's lane before the first gap, each banner's face varies in tone.
TEST_F(SnowRacePicturesTest, TheRoadFlagsAreCloth) {
  auto gm = EnterRace();
  ASSERT_TRUE(gm) << "the race did not start";
  auto body = gm->playerBall->GetComponent<QuarnEngine::Rigidbody>();
  ASSERT_TRUE(body);
  body->SetPosition(Vector3(-1, 0.5f, 22));
  body->SetVelocity(Vector3(0, 0, 0));
  for (int i = 0; i < 60; ++i) Frame();
  const auto frame = WorldAlone([&] { Frame(); });
  frame.WritePng(PictureKit::Path("snow", "snow-road-flags"));
  int seen = 0;
  for (const char* colour : {"Green", "Violet", "Blue"}) {
    auto banner = gm->startObj->Find(std::string("Map/Roads/RoadAI_") + colour + "1/Banner");
    ASSERT_TRUE(banner) << colour;
    auto box = DrawnBox(banner, *gm->BaseCamera);
    const float mx = (box.x1 - box.x0) * 0.1f, my = (box.y1 - box.y0) * 0.1f;
    box = {box.x0 + mx, box.y0 + my, box.x1 - mx, box.y1 - my};
    if (box.x0 < 0 || box.x1 > frame.width || box.x1 - box.x0 < 8 || box.y1 - box.y0 < 6) continue;
    ++seen;
    const auto tones = Measure(frame, box);
    EXPECT_GT(tones.spread, 10) << "the " << colour << " flag is one flat tone";
    EXPECT_LT(tones.commonest, 0.4) << "one colour covers " << tones.commonest * 100
                                    << " % of the " << colour << " flag";
  }
  EXPECT_GE(seen, 1) << "no road flag in sight";
}

}  // namespace
