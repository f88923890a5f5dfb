// The snowball race: entering (ball swap, course, three computer snowballs), the resets of
// fallen balls, the podium and the coin award, the exit with the player's ball given back, and
// the effects the snowballs make.
#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <string_view>

#include "assetbundles/pool/GameObjectLoader.h"
#include "engine/addressables/Addressables.h"
#include "engine/async/Async.h"
#include "engine/core/Debug.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "framework/utilities/GameObjectExtension.h"
#include "framework/utilities/RandomKit.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SoundManager.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "game/flow/ModeKits.h"
#include "game/flow/SnowHooks.h"
#include "kits/audio/AudioKit.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Color;
using QuarnEngine::Debug;
using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Transform;
using QuarnEngine::Tweens;
using QuarnEngine::Vector3;
using TansyFrameWork::Audio::AudioKit;

namespace {

// Start position of computer snowball i, and its colour name.
constexpr int32_t kAIStart[3] = {1, 3, 4};
// Goes with kAIStart by index: computer ball 1 starts at StartPos/3, gets the RoadAI_Violet points
// and the violet of GetSnowAIUIColor(3). Start 2 is the player's.
constexpr const char* kAIColour[3] = {"Green", "Violet", "Blue"};

QuarnEngine::Component* AsComponent(IBallController* controller) {
  return dynamic_cast<QuarnEngine::Component*>(controller);
}

// Replaces the ball family's controller on `ball` with the one `add` makes.
IBallController* SwapController(GameObject& ball, const PlayerBallHooks::AddController& add) {
  // An empty `add` hook leaves the ball without a controller and gives null, which the callers
  // check for.
  if (auto* old = AsComponent(FindBallController(&ball))) QuarnEngine::Object::Destroy(RefOf(old));
  return add ? add(ball) : nullptr;
}

// Every transform below `root` (inactive ones included) whose name begins with `prefix`, in
// hierarchy order.
void CollectByPrefix(const Ref<Transform>& root, std::string_view prefix,
                     std::vector<Ref<Transform>>& out) {
  for (int i = 0; i < root->childCount(); ++i) {
    Ref<Transform> child = root->GetChild(i);
    if (std::string_view(child->name()).starts_with(prefix)) out.push_back(child);
    CollectByPrefix(child, prefix, out);
  }
}

Ref<GameObject> CopyBall(std::string_view name, const Ref<Transform>& parent) {
  auto prefab = ResourcesManager::Instance()->GetBallPrefab(name);
  if (!prefab) return nullptr;
  return QuarnEngine::Object::Instantiate(prefab, parent, false);
}

// The skin expression of ball row `id`; 0 for an unknown row.
int32_t ExpressionOf(int32_t id) {
  const auto row = TableManager::Instance().TbBall().GetOrDefault(id);
  return row ? row->SkinExpression : 0;
}

// The ball a multi-part figure is swapped for in this race, and its template.
constexpr int32_t kStandInBallId = 7;
constexpr std::string_view kStandInTemplate = "Ball_012";

}  // namespace

// ------------------------------------------------------------------------------ effects

Ref<GameObject> GameManager::CreateSnowVFX() const {
  return snowSpeedUpParticle ? QuarnEngine::Object::Instantiate(snowSpeedUpParticle) : nullptr;
}

Ref<GameObject> GameManager::CreateSnowArrow() const {
  return snowBallArrow ? QuarnEngine::Object::Instantiate(snowBallArrow) : nullptr;
}

Ref<GameObject> GameManager::CreateSnowBounm() const {
  if (!snowBounm) return nullptr;
  return KilnABManager::GameObjectLoader::Load(snowBounm, nullptr);
}

// `index` is a start number from kAIStart, not a computer ball's index; other values, the player's
// 2 included, give a fully transparent black.
Color GameManager::GetSnowAIUIColor(int32_t index) {
  switch (index) {
    case 1:
      return Color(0, 1, 0, 1);
    case 3:
      return Color(0.8172f, 0.2672f, 1, 1);
    case 4:
      return Color(0, 0, 1, 1);
    default:
      return Color(0, 0, 0, 0);
  }
}

void GameManager::ResetSnowAIBallPos(IBallController* ai, const Vector3& position, int32_t skin) {
  if (ai) ai->ResetBallPositionAndRotation(position, skin, false);
}

// ------------------------------------------------------------------------------ entering

void GameManager::OnEvent_SnowGameEnter(std::optional<E::SnowGameEnter> value) {
  (void)value;
  Run(SnowGameEnterAsync());
}

GameManager::Task GameManager::SnowGameEnterAsync() {
  // Set first: the coroutine suspends several times, and RevealSideGame starts the game only if
  // the mode is still this one.
  GameMode = Game::GameMode::SnowGame;
  GameViews::CloseAll();
  GameViews::Open("LoadingView");
  SnowCompleted = false;
  // The award is earned in this race or not at all.
  CurrentSnowAwardCoin = 0;
  // Waiting for the mask hides the ball swap and the course building from the player.
  if (auto* mask = GameViews::GetAs<ILoadingMask>("LoadingView")) {
    auto fade = mask->MaskEnter(1);
    co_await fade;
  }

  IBallController* controller = nullptr;
  if (playerBall) {
    if (auto body = playerBall->GetComponent<QuarnEngine::Rigidbody>()) body->SetIsKinematic(false);
    controller = SwapController(*playerBall->gameObject(), SnowBallHooks::AddPlayerController());
  }
  GameViews::Open("SnowGameView");

  auto& archive = Archive::Default();
  if (ExpressionOf(archive.selectedBallId) == 2) {
    // A multi-part figure can't push a snowball: the race is played with the stand-in ball.
    CurrentEnterSnowBallId = archive.selectedBallId;
    snowBallSwapped_ = true;
    if (ballSkin) QuarnEngine::Object::Destroy(ballSkin);
    ballSkin = CopyBall(kStandInTemplate, ballRoot);
    archive.selectedBallId = kStandInBallId;
    if (controller) controller->SetBallSkin(ballSkin, kStandInBallId);
  } else if (controller) {
    controller->SetBallSkin(ballSkin, archive.selectedBallId);
  }
  if (auto* snow = dynamic_cast<ISnowPlayerBall*>(controller); snow && snowBall && ballSkin)
    snow->SetSnowBall(QuarnEngine::Object::Instantiate(snowBall, ballSkin->transform(), false));

  for (auto& [body, info] : snowAIBalls)
    if (body) body->SetIsKinematic(false);

  try {
    auto build = CreateSnowLevel(std::nullopt, controller);
    co_await build;
  } catch (const std::exception& e) {
    // The course did not load: the race is left as an exit would leave it, with a tip.
    Debug::LogError(fmt::format("snow race failed: {}", e.what()));
    // Pays nothing, since SnowCompleted was set to false above. The tip is opened afterwards
    // because the exit closes all views.
    OnEvent_SnowGameExit(std::nullopt);
    if (auto* tips = GameViews::OpenAs<ITextTips>("TipsView"))
      tips->PlayTextTip("加载失败，请重试");
    co_return;
  }

  auto reveal = RevealSideGame(Game::GameMode::SnowGame);
  co_await reveal;
}

// Clears the old levels, builds the course under `snowGameRoot`, reads the start and podium points
// from it, sets up the computer balls and then resets the player's ball and the camera. Throws
// when the course doesn't load; the caller then undoes the entry.
GameManager::Task GameManager::CreateSnowLevel(std::optional<E::SnowGameEnter> obj,
                                               IBallController* controller) {
  (void)obj;
  (void)controller;
  for (Ref<GameObject>* level : {&lastLevel, &currLevel, &nextLevel}) {
    if (!*level) continue;
    ReleaseLevelResource(*level);
    QuarnEngine::Object::Destroy(*level);
  }
  {
    // Destroy takes effect at the end of the frame, so a frame passes to have the old levels gone
    // before the course appears.
    auto frame = QuarnEngine::Async::Yield();
    co_await frame;
  }
  Ref<GameObject> course;
  {
    // The parent matters: ReleaseSnow clears away the children of `snowGameRoot`, the course among
    // them.
    auto handle = QuarnEngine::Addressables::InstantiateAsync(SnowGameKit::GetRandomLevel(),
                                                              snowGameRoot, false, true);
    course = co_await handle;
  }
  // Turns a null course into an exception, so both kinds of failed load end in the caller's catch.
  if (!course) throw System::InvalidOperationException("the snow course did not load");
  startObj = course->transform();
  auto startPos = [this](int32_t s) { return startObj->Find(fmt::format("Map/StartPos/{}", s)); };
  // Balls start half a unit above their point: a start at height 3 gives 3.5. Without StartPos/2
  // the earlier position stays.
  if (auto player = startPos(2)) BallRebornPosition = player->position() + Vector3(0, 0.5f, 0);
  BallRebornRotation = startObj->localEulerAngles();

  podiumRoot = startObj->Find("Podium");
  snowGameWinnerPosQueue.clear();
  // Places are queued in rank order. A missing one is left out, which also lowers the awards, as
  // those are counted from the places left.
  for (int i = 1; i <= 4; ++i) {
    Ref<Transform> place = podiumRoot
                               ? TansyFrameWork::GameObjectExtension::Find(
                                     podiumRoot->gameObject(), fmt::format("Root_Rank_{}", i), true)
                               : Ref<Transform>();
    if (place) snowGameWinnerPosQueue.push_back(place);
  }

  snowAIBallIds.clear();
  // Multi-part figures (expression 2) are left out, as for the player. With no rows left, no
  // computer ball is set up.
  std::vector<std::shared_ptr<const Brace::Table::Ball>> rows;
  for (const auto& row : TableManager::Instance().TbBall().DataList())
    if (row->SkinExpression != 2) rows.push_back(row);
  if (!rows.empty())
    for (int i = 0; i < 3; ++i) snowAIBallIds.push_back(TansyFrameWork::RandomKit::Random(rows));

  const auto& names = Archive::Default().randomNames();
  for (int i = 0; i < 3 && i < static_cast<int>(snowAIBallIds.size()); ++i) {
    const int32_t s = kAIStart[i];
    Ref<Transform> point = startPos(s);
    const auto& ball = snowAIBallIds[static_cast<size_t>(i)];
    // The ball object is matched by its name, "0", "1" or "2", not by its place in `snowAIBalls`.
    auto it = std::find_if(snowAIBalls.begin(), snowAIBalls.end(), [i](const auto& entry) {
      return entry.first && entry.first->gameObject()->name() == std::to_string(i);
    });
    if (it == snowAIBalls.end() || !point) {
      Debug::LogError(fmt::format("snow computer ball {} or its start {} is missing", i, s));
      continue;
    }
    // `info` is handed to the ball's controller through SetSnowBall, and the reset handler reads
    // `born` and `ballId` from it, so it is filled before either needs it.
    auto& [rb, info] = *it;
    info->ballId = ball->Id;
    info->aiId = i;
    info->born = point->position() + Vector3(0, 0.5f, 0);
    info->name = names.empty() ? std::string() : TansyFrameWork::RandomKit::Random(names);
    info->color = GetSnowAIUIColor(s);
    rb->gameObject()->SetActive(true);
    IBallController* ai = SnowBallHooks::AddAIController()
                              ? SnowBallHooks::AddAIController()(*rb->gameObject())
                              : nullptr;
    // The skin is put under `snowAIRoot`, not under the ball, so `snowAISkins_` remembers it for
    // ReleaseSnow to destroy.
    Ref<GameObject> skin = CopyBall(ball->Name, snowAIRoot);
    if (skin) snowAISkins_.push_back(skin);
    if (ai) ai->SetBallSkin(skin, ball->Id);
    std::vector<Ref<Transform>> roads;
    // Ball 0 gets the transforms of the course whose names begin with "RoadAI_Green"; the order of
    // its road is their order in the hierarchy.
    CollectByPrefix(startObj, std::string("RoadAI_") + kAIColour[i], roads);
    if (auto* snow = dynamic_cast<ISnowAIBall*>(ai)) {
      Ref<GameObject> ballOfSnow =
          snowBall && skin ? QuarnEngine::Object::Instantiate(snowBall, skin->transform(), false)
                           : Ref<GameObject>();
      snow->SetSnowBall(ballOfSnow, info, roads);
    }
    ResetSnowAIBallPos(ai, info->born, ball->SkinExpression);
  }
  ResetBallPos();
  ResetCameraPos();
}

// ------------------------------------------------------------------------------ resets

void GameManager::OnEvent_ResetSnowBall(std::optional<E::ResetSnowLifeBall> value) {
  (void)value;
  PlayRespawnSound();
  ResetBallPos();
  ResetCameraPos();
}

void GameManager::OnEvent_ResetSnowAIBall(std::optional<E::ResetSnowAILifeBall> value) {
  if (!value) {
    Debug::LogError("丢失球");
    return;
  }
  auto& of = SnowBallHooks::AIBallOf();
  Ref<QuarnEngine::Component> ball = of ? of(value->ball) : nullptr;
  if (!ball) {
    Debug::LogError("丢失球");
    return;
  }
  auto body = ball->GetComponent<QuarnEngine::Rigidbody>();
  // The rigidbody is the key of `snowAIBalls`; a ball whose body isn't listed has no stored start
  // to go back to.
  auto it = std::find_if(snowAIBalls.begin(), snowAIBalls.end(),
                         [&body](const auto& entry) { return entry.first == body; });
  if (it == snowAIBalls.end()) {
    Debug::LogError("丢失球");
    return;
  }
  ResetSnowAIBallPos(dynamic_cast<IBallController*>(ball.Get()), it->second->born,
                     ExpressionOf(it->second->ballId));
}

// ------------------------------------------------------------------------------ podium

void GameManager::OnEvent_SnowWinnerBall(std::optional<E::SnowWinnerBall> value) {
  if (!value) return;
  auto& of = SnowBallHooks::BallOf();
  Ref<QuarnEngine::Component> ball = of ? of(value->ball) : nullptr;
  if (!ball) return;
  if (snowGameWinnerPosQueue.empty()) {
    Debug::LogError("no free podium place for " + ball->gameObject()->name());
    return;
  }
  // Places go by order of arrival, and computer balls use them up too.
  Ref<Transform> place = snowGameWinnerPosQueue.front();
  snowGameWinnerPosQueue.erase(snowGameWinnerPosQueue.begin());
  // Counted after the place is taken: with four places the first to arrive leaves three, so 3 *
  // 100 + 100 = 400, and the last leaves none, so 100. The amount is only noted here; the exit
  // pays it.
  if (dynamic_cast<ISnowPlayerBall*>(ball.Get()))
    CurrentSnowAwardCoin = static_cast<int32_t>(snowGameWinnerPosQueue.size()) * 100 + 100;
  Ref<Transform> t = ball->transform();
  const Vector3 end = (place ? place->position() : t->position()) + Vector3(0, 1.5f, 0);
  // The handler has returned by the time the tween ends, so the lambda holds its own copies of the
  // callback and the transform.
  Callback done = value->callBack;
  Tweens::Move(t, end, 1).OnComplete([t, done] {
    if (done) done();
    // Checked after the callback, which may have destroyed the ball.
    if (!t) return;
    // -1 loops without end: from height 2 the ball bobs between 2 and 2.2 until the tween is
    // killed.
    Tweens::MoveY(t, t->position().y + 0.2f, 0.3f).SetLoops(-1, QuarnEngine::LoopType::Yoyo);
  });
}

// ------------------------------------------------------------------------------ exit

void GameManager::OnEvent_SnowGameExit(std::optional<E::SnowGameExit> value) {
  (void)value;
  // Set before anything else, so that a reveal still waiting sees the change and doesn't start the
  // game.
  GameMode = Game::GameMode::Normal;
  auto& archive = Archive::Default();
  // Only a finished race pays, and the coins are kept at once.
  if (SnowCompleted && CurrentSnowAwardCoin > 0) {
    archive.SetCoin(archive.coin() + CurrentSnowAwardCoin);
    archive.Save();
  }
  // Zeroed once paid, so a second exit event adds nothing.
  CurrentSnowAwardCoin = 0;
  isGameRunning = false;
  SnowCompleted = false;
  if (playerBall) Tweens::Kill(QuarnEngine::RefCast<QuarnEngine::Object>(playerBall));
  // Must come before ChangeSkybox: it clears the three level references, so ApplySkins has no
  // destroyed level to walk.
  ReleaseSnow();
  Run(ChangeSkybox(archive.selectedSkyboxId));
  GameViews::CloseAll();

  IBallController* controller = nullptr;
  if (playerBall) {
    if (auto body = playerBall->GetComponent<QuarnEngine::Rigidbody>()) body->SetIsKinematic(false);
    controller = SwapController(*playerBall->gameObject(), PlayerBallHooks::AddBallController());
  }
  if (snowBallSwapped_) {
    snowBallSwapped_ = false;
    archive.selectedBallId = CurrentEnterSnowBallId;
    if (ballSkin) QuarnEngine::Object::Destroy(ballSkin);
    // An exception is logged and goes no further, so the controller's skin, the main view and the
    // restart event still follow.
    try {
      ballSkin = CopyBall(TableManager::Instance().TbBall().Get(archive.selectedBallId).AssetName,
                          ballRoot);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("ball not restored: ") + e.what());
    }
    if (controller) controller->SetBallSkin(ballSkin, archive.selectedBallId);
  } else {
    // The player's own skin was kept, so only what the race hung on it is removed, known by name
    // prefix.
    if (ballSkin) {
      Ref<Transform> skin = ballSkin->transform();
      // Backwards, so that removing a child can't shift those still to be visited.
      for (int i = skin->childCount() - 1; i >= 0; --i) {
        Ref<Transform> child = skin->GetChild(i);
        const std::string_view name = child->name();
        if (name.starts_with("FX") || name.starts_with("Arrow") || name.starts_with("SnowBall"))
          QuarnEngine::Object::Destroy(child->gameObject());
      }
    }
    // The controller was added just above, so it must be given the skin even though the skin
    // itself didn't change.
    if (controller) controller->SetBallSkin(ballSkin, archive.selectedBallId);
  }
  AudioKit::Voice(SoundManager::GroupSnow)->Stop();
  AudioKit::Sound(SoundManager::GroupSnow)->Stop();
  GameViews::Open("MainView");
  // Emitted last, so listeners find the usual controller, the skin and the main view in place.
  EventKit::Emit<E::GameRestart>();
}

void GameManager::ReleaseSnow() {
  for (auto& [body, info] : snowAIBalls) {
    if (!body) continue;
    auto* controller = FindBallController(body->gameObject());
    if (!controller) continue;
    // The podium tween was made on the transform, so it is killed through the transform and not
    // the body.
    Tweens::Kill(QuarnEngine::RefCast<QuarnEngine::Object>(body->transform()));
    auto* component = AsComponent(controller);
    if (component) QuarnEngine::Object::Destroy(RefOf(component));
    body->gameObject()->SetActive(false);
  }
  for (auto& skin : snowAISkins_)
    if (skin) QuarnEngine::Object::Destroy(skin);
  snowAISkins_.clear();
  if (playerBall) Tweens::Kill(QuarnEngine::RefCast<QuarnEngine::Object>(playerBall));
  lastLevel = currLevel = nextLevel = nullptr;
  if (snowGameRoot) {
    for (int i = snowGameRoot->childCount() - 1; i >= 0; --i)
      QuarnEngine::Object::Destroy(snowGameRoot->GetChild(i)->gameObject());
  }
}

}  // namespace Game
