// The race's event handlers and per-frame steps: opponents, entering a race (track build,
// computer balls, navigation bake), progress, name plates, the live rank with its retry rule,
// the resets of fallen balls, the podium, the exit and the teardown.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/async/Async.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/math/Quaternion.h"
#include "engine/navigation/NavMeshLink.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextGraphic.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/BindGameObjectExtension.h"
#include "framework/utilities/RandomKit.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SDKTool.h"
#include "game/data/SoundManager.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "game/flow/IBallController.h"
#include "game/flow/ModeKits.h"
#include "game/flow/PlatesOnScreen.h"
#include "game/flow/RacesHooks.h"
#include "kits/ai/AIServicesKit.h"
#include "kits/audio/AudioKit.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::RefOf;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;
using TansyFrameWork::AI::AIServicesKit;
using TansyFrameWork::AI::IAIServices;

// The hook lives in a function-local static, so it exists from the first call and callers assign
// through the returned reference. While it is empty, CreateRacesAIBalls adds no controllers and
// passes over its computer balls.
RacesHooks::AddAIBall& RacesHooks::AddAIBallController() {
  static AddAIBall hook;
  return hook;
}

// An empty hook, or one that returns nothing, leaves the choice of mids to the race entry count in
// CreateRacesLevel.
RacesHooks::TestLevel& RacesHooks::TestRacesLevel() {
  static TestLevel hook;
  return hook;
}

namespace {

using QuarnEngine::UI::TextGraphic;

// The first object named `name` at or below `root` (inactive ones included), or null.
Ref<Transform> FindBelow(const Ref<Transform>& root, std::string_view name) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  for (int i = 0; i < root->childCount(); ++i)
    if (auto found = FindBelow(root->GetChild(i), name)) return found;
  return nullptr;
}

void SetActive(const Ref<Transform>& node, bool active) {
  if (node) node->gameObject()->SetActive(active);
}

// The race computer ball's controller on a computer rigid body, or null.
// One being destroyed (a race torn down in this frame) does not count.
IBallController* AIControllerOf(const Ref<QuarnEngine::Rigidbody>& body) {
  if (!body) return nullptr;
  for (const auto& component : body->gameObject()->GetComponents<QuarnEngine::Component>()) {
    if (!component) continue;
    auto* controller = dynamic_cast<IBallController*>(component.Get());
    // Both interfaces are required, so callers may cast the result to IAIServices and dereference
    // it without another check.
    if (controller && dynamic_cast<IAIServices*>(controller)) return controller;
  }
  return nullptr;
}

// Takes an object out of the world at once (colliders, navigation sources, links) and destroys
// it at the end of the frame: a track built in the same frame must not meet the old one.
void Remove(const Ref<GameObject>& object) {
  if (!object) return;
  object->SetActive(false);
  GameObject::Destroy(object);
}

// A cross-cast from the interface to the engine component that implements it, needed for Ref
// comparison, enabling and destruction. A null controller gives null.
QuarnEngine::Component* AsComponent(IBallController* controller) {
  return dynamic_cast<QuarnEngine::Component*>(controller);
}

// A piece instantiated under `parent`; a piece that cannot be made fails the build.
Ref<GameObject> RequirePiece(const Ref<GameObject>& piece, const std::string& address) {
  // The exception travels out of CreateRacesLevel to the catch in RacesEnterAsync, which takes the
  // half-built race down.
  if (!piece) throw System::InvalidOperationException("race piece not found: " + address);
  return piece;
}

Ref<Transform> RequireNode(const Ref<Transform>& piece, std::string_view path) {
  auto node = piece ? piece->Find(path) : nullptr;
  if (!node)
    throw System::InvalidOperationException(
        fmt::format("race piece {} has no {}", piece ? piece->name() : "?", path));
  return node;
}

}  // namespace

void GameManager::OnEvent_UpdateAIIds(std::optional<E::RacesUpdateAIIds> value) {
  (void)value;
  aiBallIds.clear();
  const auto& rows = TableManager::Instance().TbBall().DataList();
  // Each of the eight is a separate draw, so one ball may turn up more than once. An empty table
  // leaves the list empty, and the race then gets no computer balls.
  if (!rows.empty())
    for (int i = 0; i < 8; ++i) aiBallIds.push_back(TansyFrameWork::RandomKit::Random(rows));
  RacesPlayerID = QuarnEngine::Random::Range(0, 9);
}

int32_t GameManager::GetRankByAiConfig() const {
  return RaceRules::GroupForLadderRank(CurrentBigRank);
}

// Searches by body identity and gives null for a body that is not in the map. The record returned
// is shared, so a change made through it is seen by the other holders.
std::shared_ptr<AIInfo> GameManager::GetAIInfo(const Ref<QuarnEngine::Rigidbody>& rb) const {
  if (!rb) return nullptr;
  for (const auto& [body, info] : alBalls)
    if (body == rb) return info;
  return nullptr;
}

void GameManager::UpdateRacesProgress() {
  const Vector3 start = StartPosition();
  for (size_t k = 0; k < aiCurrentProgress.size(); ++k) {
    // Zeroed first, so a slot with no body, or with one that has been destroyed, reports 0 rather
    // than last frame's value.
    aiCurrentProgress[k] = 0;
    if (k < aiCurrentRb.size() && aiCurrentRb[k])
      aiCurrentProgress[k] =
          RaceRules::Progress(start, RacesEndPositon, aiCurrentRb[k]->position());
  }
  const float progress =
      playerBall ? RaceRules::Progress(start, RacesEndPositon, playerBall->position()) : 0.0f;
  // The values go out unclamped: a ball farther from the finish than the start is gives a negative
  // one.
  EventKit::Emit<E::UpdateRacesProgress>(E::UpdateRacesProgress{
      std::vector<float>(aiCurrentProgress.begin(), aiCurrentProgress.end()), progress});
}

void GameManager::RotateRankOrName(const Ref<Transform>& target) {
  if (!target || !CameraRoot) return;
  const Vector3 camera = CameraRoot->transform()->position();
  const Vector3 p = target->position();
  // The height difference is dropped, so the plate turns about the vertical axis only and never
  // tilts. It looks the way the camera looks at it, away from the camera. With the camera almost
  // straight above, the flat direction is too short to give a heading and the old rotation stays.
  const Vector3 d(p.x - camera.x, 0, p.z - camera.z);
  if (d.sqrMagnitude() > 0.001f) target->SetRotation(QuarnEngine::Quaternion::LookRotation(d));
}

void GameManager::UpdateAINameInfo() {
  for (const auto& [body, info] : aiInfos)
    if (info && info->point) RotateRankOrName(info->point);
}

namespace {

// A name or rank plate (a world-space canvas above a ball) as the camera sees it this frame.
struct PlateOnScreen {
  Ref<Transform> plate;
  ScreenBox box;         // in pixels, at its place above the ball
  float dx = 0, dy = 0;  // the slide that keeps it whole, in pixels

  ScreenBox Placed() const { return box.Moved(dx, dy); }
};

// The plate back at its place above its ball, measured; false when it is not drawn: hidden by
// the race, or its ball out of the picture (then the plate is hidden too, rather than pinned
// to the edge far from its ball).
bool MeasurePlate(const QuarnEngine::Camera& camera, const Ref<Transform>& plate,
                  std::vector<std::pair<Ref<Transform>, Vector3>>& places, PlateOnScreen& out) {
  auto rect = QuarnEngine::RefCast<QuarnEngine::RectTransform>(plate);
  auto canvas = plate ? plate->GetComponent<QuarnEngine::Canvas>() : nullptr;
  if (!rect || !canvas || !plate->gameObject()->activeInHierarchy()) return false;
  auto place = std::find_if(places.begin(), places.end(),
                            [&plate](const auto& entry) { return entry.first == plate; });
  // The first sight of a plate records its local position, and every later frame starts again from
  // that record. Without this, the slide of one frame would be added to the slide of the next and
  // the plate would drift away from its ball.
  if (place == places.end()) place = places.insert(places.end(), {plate, plate->localPosition()});
  plate->SetLocalPosition(place->second);
  const float width = static_cast<float>(camera.pixelWidth());
  const Vector3 ball = camera.WorldToScreenPoint(plate->parent()->position());
  const bool inSight = ball.z > camera.nearClipPlane() && ball.x >= 0 && ball.x <= width;
  // The canvas is switched off, not the object: the activeInHierarchy test above must still pass
  // next frame, so that the plate can come back when its ball returns to the picture.
  canvas->SetEnabled(inSight);
  if (!inSight) return false;
  out = PlateOnScreen();
  out.plate = plate;
  for (const Vector3& corner : rect->GetWorldCorners()) {
    const Vector3 p = camera.WorldToScreenPoint(corner);
    // A corner at or behind the near plane has no usable screen position, so the plate stays at
    // its own place and takes no part in the sliding.
    if (p.z <= camera.nearClipPlane()) return false;
    out.box.Add(p.x, p.y);
  }
  return true;
}

}  // namespace

// A plate that would reach past the picture's edge slides back in, so no name is ever cut; one
// slid onto a neighbour's plate rises above it. Plates are measured from their own place above
// the ball every frame. The camera follows the ball after this step, hence a small margin.
void GameManager::KeepRacePlatesOnScreen() {
  // The conversion from pixels to world units below rests on the field of view, which an
  // orthographic camera does not use.
  if (!BaseCamera || BaseCamera->orthographic()) return;
  const auto& camera = *BaseCamera;
  std::vector<PlateOnScreen> plates;
  auto measure = [&](const Ref<Transform>& point) {
    if (!point) return;
    for (int i = 0; i < point->childCount(); ++i) {
      PlateOnScreen plate;
      if (MeasurePlate(camera, point->GetChild(i), racePlatePlaces, plate)) plates.push_back(plate);
    }
  };
  for (const auto& [body, info] : aiInfos)
    if (info) measure(info->point);
  measure(playerRaceRankLevelPos);
  const float width = static_cast<float>(camera.pixelWidth());
  const float height = static_cast<float>(camera.pixelHeight());
  const float margin = width * 0.01f;
  for (auto& p : plates) {
    // On a screen 1000 pixels wide the margin is 10, so a plate spanning 950 to 1050 gets dx = 990
    // - 1050 = -60.
    p.dx = SlideInside(p.box.x0, p.box.x1, 0, width, margin);
    p.dy = SlideInside(p.box.y0, p.box.y1, 0, height, margin);
  }
  // A second pass, because the overlap test needs the slides of all plates. Plates handled earlier
  // have already risen, so later ones are tested against their final boxes. A plate that did not
  // slide is left alone, even where it overlaps another at its own place.
  for (auto& p : plates) {
    if (p.dx == 0 && p.dy == 0) continue;
    p.dy += RiseClear(p.Placed(), height - margin, [&](const ScreenBox& at) {
      return std::any_of(plates.begin(), plates.end(), [&](const PlateOnScreen& o) {
        // Compared by address to leave out the plate itself; the vector must not grow or be
        // reordered during this pass.
        return &o != &p && at.Overlaps(o.Placed());
      });
    });
  }
  const auto view = camera.transform();
  const float halfTan = std::tan(camera.fieldOfView() * QuarnEngine::Mathf::Deg2Rad * 0.5f);
  for (const auto& p : plates) {
    if (p.dx == 0 && p.dy == 0) continue;
    // Pixels to world units at the plate's depth.
    const Vector3 centre = p.plate->position();
    // At this depth the picture is 2 * depth * halfTan units high. With a 90 degree view, depth 10
    // and 1000 pixels of height that is 20 units, or 0.02 per pixel, so a slide of -60 pixels
    // moves the plate by -1.2 units. Depth is measured along the view direction, not as the
    // distance to the camera.
    const float unit = 2 * Vector3::Dot(centre - view->position(), view->forward()) * halfTan / height;
    // The camera's own axes are used, so the shift on screen does not depend on how the plate or
    // its ball is turned.
    p.plate->SetPosition(centre + view->right() * (p.dx * unit) + view->up() * (p.dy * unit));
  }
}

// The live rank is one plus the number of active computer balls ahead of the player, by
// straight-line distance to the finish. It stops updating once RacesCompleted is set, so the rank
// written by OnEvent_RacesWinnerBall is not overwritten after that.
void GameManager::UpdateRank() {
  if (!rankText || !playerRaceRankLevelPos || GameMode != Game::GameMode::Races || RacesCompleted ||
      !playerBall)
    return;
  const float player = Vector3::Distance(playerBall->position(), RacesEndPositon);
  int32_t rank = 1;
  for (const auto& [body, info] : aiInfos) {
    if (!body || !body->gameObject()->activeInHierarchy()) continue;
    // A tie leaves the player ahead; a finished (kinematic) computer ball is ahead anywhere.
    if (body->isKinematic() || Vector3::Distance(body->position(), RacesEndPositon) < player)
      ++rank;
  }
  if (auto* text = dynamic_cast<QuarnEngine::UI::TextGraphic*>(rankText.Get()))
    text->SetText(std::to_string(rank));
  RotateRankOrName(playerRaceRankLevelPos);
  Rank = rank;
  // Reaching fifth place or better hides the retry button and starts the waiting time again from
  // zero.
  if (rank <= 5) {
    retryIntervalTime = 0;
    EventKit::Emit<E::ShowOrHideRetryBtnByGameView>(E::ShowOrHideRetryBtnByGameView{false});
  } else if (Archive::Default().raceTicketCount <= 9) {
    EventKit::Emit<E::ShowOrHideRetryBtnByGameView>(E::ShowOrHideRetryBtnByGameView{false});
  } else {
    retryIntervalTime += QuarnEngine::Time::deltaTime();
    // The wait adds up frame time spent at rank 6 or lower; once it is past the limit, the show
    // event goes out every frame until a condition above changes.
    if (retryIntervalTime > retryIntervalTimer)
      EventKit::Emit<E::ShowOrHideRetryBtnByGameView>(E::ShowOrHideRetryBtnByGameView{true});
  }
}

void GameManager::OnEvent_ResetRacesBall(std::optional<E::ResetRacesLifeBall> value) {
  (void)value;
  PlayRespawnSound();
  ResetBallPos();
  ResetCameraPos();
}

void GameManager::OnEvent_ResetRacesAIBall(std::optional<E::ResetRacesAIBall> value) {
  if (!value) {
    QuarnEngine::Debug::LogError("丢失球");
    return;
  }
  // The event names the controller; its rigid body is the map key whose object carries it.
  for (const auto& [body, info] : alBalls) {
    IBallController* controller = AIControllerOf(body);
    auto* component = AsComponent(controller);
    if (!component || !(QuarnEngine::RefOf(component) == value->ball)) continue;
    // The record is found through the controller's own rigid body. Its born point was written by
    // CreateRacesAIBalls, so the ball returns to its start slot and not to the place where it
    // fell.
    if (auto record = GetAIInfo(controller->BallRigidbody()))
      AIServicesKit::Warp(*dynamic_cast<IAIServices*>(controller), record->born);
    return;
  }
}

void GameManager::ResetAIBallPos(IBallController* ai, const Vector3& position, int32_t skin) {
  if (ai) ai->ResetBallPositionAndRotation(position, skin, false);
}

void GameManager::OnEvent_RacesEnter(std::optional<E::RacesEnter> value) {
  Run(RacesEnterAsync(value));
}

// Runs the entry in stages: loading view, track build, ticket charge, skybox, list of racing
// bodies, then race view and music. The game mode is set before the first wait, so per-frame steps
// that test it already see a race while the track is still loading.
GameManager::Task GameManager::RacesEnterAsync(std::optional<E::RacesEnter> value) {
  GameMode = Game::GameMode::Races;
  GameViews::CloseAll();
  auto* loading = GameViews::OpenAs<ILoadingProgress>("LoadingView");
  GameEvent::TrackAction("race_show");
  if (CameraRoot) CameraRoot->m_Lens.FieldOfView = 95;
  if (playerBall)
    if (auto body = playerBall->GetComponent<QuarnEngine::Rigidbody>()) body->SetIsKinematic(false);
  RacesCompleted = false;
  if (loading) loading->UpdateProgress(0);
  // The list still holds the bodies of the previous race here; they are freed from their kinematic
  // state before it is rebuilt below.
  for (auto& body : aiCurrentRb)
    if (body) body->SetIsKinematic(false);
  try {
    auto build = CreateRacesLevel(value);
    co_await build;
  } catch (const std::exception& e) {
    // Nothing is charged for a race that could not be built: the tickets are taken below, once
    // the track stands. The half-built race goes and the level chain comes back.
    ReleaseRaces();
    GameMode = Game::GameMode::Normal;
    RecoverFromFailedLoad("race", e);
    EventKit::Emit<E::GameRestart>();
    co_return;
  }
  // An entry without event data is charged as an ordinary one; a retry or an entry with the video
  // flag costs nothing here.
  if (!value || (!value->retry && !value->isVideoFlag)) {
    Archive::Default().raceTicketCount -= 10;
    Archive::Default().Save();
  }
  {
    auto sky = ChangeRacesSkybox();
    co_await sky;
  }
  // The view is looked up again instead of using the pointer from the start, since it may have
  // been closed during the waits in between.
  if (auto* view = GameViews::GetAs<ILoadingProgress>("LoadingView")) view->UpdateProgress(1);
  // Slot k of the progress array belongs to the k-th body listed here, in the map's order, so list
  // and array are reset together.
  aiCurrentRb.clear();
  aiCurrentProgress.fill(0);
  for (const auto& [body, info] : alBalls) aiCurrentRb.push_back(body);
  {
    auto wait = QuarnEngine::Async::Delay(200);
    co_await wait;
  }
  GameViews::CloseAll();
  EventKit::Emit<E::BallViewControllerTick>(E::BallViewControllerTick{true});
  GameViews::Open("RacesGameView");
  using TansyFrameWork::Audio::AudioKit;
  AudioKit::Music(SoundManager::GroupUI)->Stop();
  AudioKit::Music(SoundManager::GroupGameUI)
      ->BuildAsync("BGM_Races_1", [](TansyFrameWork::Audio::PlayerPtr player) {
        if (player) player->Loop().Play();
      });
}

// Builds the track as a chain: each piece is placed at the finish marker of the one before. Then
// it prepares the player's slot, the podium and the navigation mesh, and adds the computer balls
// last, because they need the slots and the mesh. A missing piece or marker throws and ends the
// build.
GameManager::Task GameManager::CreateRacesLevel(std::optional<E::RacesEnter> obj) {
  (void)obj;
  for (auto* level : {&lastLevel, &currLevel, &nextLevel}) {
    if (!*level) continue;
    // Resources are released while the level object is still active; ReleaseRaces below then
    // clears the three references.
    ReleaseLevelResource(*level);
    Remove(*level);
  }
  ReleaseRaces();
  using Mode = RacesKit::RacesMode;
  const std::string startAddress = RacesKit::GetRacesPrefabPath(Mode::Start, 0);
  auto startTask = InstantiatePiece(startAddress, racesRoot);
  Ref<GameObject> start = RequirePiece(co_await startTask, startAddress);
  startObj = start->transform();

  std::array<int32_t, 5> mids{};
  auto& archive = Archive::Default();
  const auto& testHook = RacesHooks::TestRacesLevel();
  if (auto test = testHook ? testHook() : std::nullopt) {
    mids = RacesKit::GetTestMids(*test);
  } else {
    // Entry counts 0, 1 and 2 draw from the first ten mids, and from 3 on all fifty are used. The
    // count goes up before the pieces load, so a build that fails later still counts, while a test
    // track does not.
    mids = archive.raceEnterCount <= 2 ? RacesKit::GetConfigMids() : RacesKit::GetRandomMids();
    ++archive.raceEnterCount;
    archive.Save();
  }
  Vector3 endPos = RequireNode(startObj, "Marker_Finish/Marker_FinishPlane")->position();
  for (int32_t mid : mids) {
    const std::string address = RacesKit::GetRacesPrefabPath(Mode::Mid, mid);
    auto midTask = InstantiatePiece(address, racesRoot);
    Ref<GameObject> piece = RequirePiece(co_await midTask, address);
    // The piece must be moved before its marker is read, because the marker's world position moves
    // with it. If the start's marker is at z = 40 and this piece's marker lies 30 beyond its
    // origin, the next piece goes to z = 70.
    piece->transform()->SetPosition(endPos);
    endPos = RequireNode(piece->transform(), "Marker_Finish/Marker_FinishPlane")->position();
  }
  const std::string endAddress = RacesKit::GetRacesPrefabPath(Mode::End, 0);
  auto endTask = InstantiatePiece(endAddress, racesRoot);
  Ref<GameObject> finish = RequirePiece(co_await endTask, endAddress);
  endObj = finish->transform();
  endObj->SetPosition(endPos);
  QuarnEngine::Debug::Log(std::to_string(RacesPlayerID));

  auto slot = RequireNode(startObj, fmt::format("Dummy Start/{0}", RacesPlayerID));
  // Read before the slot is hung on the ball below; afterwards its position would be the ball's
  // and no longer the start slot's. The half unit lifts the ball above the slot.
  BallRebornPosition = slot->position() + Vector3(0, 0.5f, 0);
  if (ballSkin) {
    // From here on the slot travels with the ball as its plate. It is no longer below racesRoot,
    // which is why ReleaseRaces removes it separately.
    slot->SetParent(ballSkin->transform(), true);
    slot->SetLocalPosition(Vector3());
  }
  if (auto count = FindBelow(slot, "RankCount")) rankText = count->GetComponent<TextGraphic>();
  playerRaceRankLevelPos = slot;
  // The player's plate shows the rank and hides the name; CreateRacesAIBalls does the opposite for
  // computer balls.
  SetActive(slot->Find("Bg"), false);
  SetActive(slot->Find("Rank"), true);
  BallRebornRotation = startObj->localEulerAngles();
  RacesEndPositon = RequireNode(endObj, "GameObject/StartLine")->position();
  racesWinnerPosQueue.clear();
  auto podium = RequireNode(endObj, "GameObject/Dummy Finish");
  // Child 0 is not a place. Children 1 to 9 are queued in finishing order, and the final rank is
  // worked out from how many remain, which relies on nine places at the start.
  for (int i = 1; i <= 9 && i < podium->childCount(); ++i)
    racesWinnerPosQueue.push_back(podium->GetChild(i));

  // Baked once every piece stands in its final place and before the computer balls are registered.
  // The links are refreshed afterwards, so that they connect to the new mesh.
  AIServicesKit::Baker(0);
  if (racesRoot) {
    for (auto& link : racesRoot->GetComponentsInChildren<QuarnEngine::NavMeshLink>(false)) {
      link->SetAutoUpdate(true);
      link->UpdateLink();
    }
  }
  CreateRacesAIBalls(aiBallIds);
  ResetBallPos();
  ResetCameraPos();
}

void GameManager::CreateRacesAIBalls(
    const std::vector<std::shared_ptr<const Brace::Table::Ball>>& ballIds) {
  if (!startObj) return;
  const auto aiNames =
      TansyFrameWork::RandomKit::RandomEnumerable(Archive::Default().runtimeRacesAIInfos, 8);
  const auto& addController = RacesHooks::AddAIBallController();
  for (size_t i = 0; i < ballIds.size(); ++i) {
    const auto& ball = ballIds[i];
    if (!ball) continue;
    Ref<GameObject> skin;
    // A ball without a prefab still races, with no skin; the later uses of the skin allow for
    // null.
    if (auto prefab = ResourcesManager::Instance()->GetBallPrefab(ball->Name))
      skin = QuarnEngine::Object::Instantiate(prefab, aiBallRoot, false);
    const std::string bodyName = std::to_string(i);
    Ref<QuarnEngine::Rigidbody> rb;
    std::shared_ptr<AIInfo> info;
    for (const auto& [body, record] : alBalls) {
      // The computer bodies are named by their index, so opponent 0 takes the body called "0".
      if (body && body->gameObject()->name() == bodyName) {
        rb = body;
        info = record;
        break;
      }
    }
    if (!rb || !addController) continue;
    // ReleaseRaces leaves the bodies switched off between races, so they are activated before a
    // controller is added.
    rb->gameObject()->SetActive(true);
    IBallController* ai = addController(*rb->gameObject());
    if (ai) ai->SetBallSkin(skin, ball->Id);
    // The computer balls take the start slots in order and skip the player's.
    const int32_t slot = RaceRules::ComputerSlot(static_cast<int32_t>(i), RacesPlayerID);
    auto point = RequireNode(startObj, fmt::format("Dummy Start/{0}", slot));
    if (auto bg = point->Find("Bg")) {
      if (bg->childCount() > 0)
        if (auto text = bg->GetChild(0)->GetComponent<TextGraphic>())
          text->SetText(i < aiNames.size() && aiNames[i].name ? *aiNames[i].name : std::string());
      SetActive(bg, true);
    }
    SetActive(point->Find("Rank"), false);
    const Vector3 position = point->position() + Vector3(0, 0.5f, 0);
    ResetAIBallPos(ai, position, ball->SkinExpression);
    if (info) {
      info->runtimeIndex = slot;
      info->ballId = ball->Id;
      // The ids run backwards: ball 0 gets 7 and ball 7 gets 0. The same value is used for the
      // registration below.
      info->aiId = 7 - static_cast<int32_t>(i);
      info->point = point;
      info->born = position;
    }
    if (skin) skin->transform()->SetPosition(position);
    const int32_t aiId = 7 - static_cast<int32_t>(i);
    auto self = QuarnEngine::RefOf(this);
    auto* services = dynamic_cast<IAIServices*>(ai);
    auto component = QuarnEngine::RefOf(AsComponent(ai));
    // The plate is attached and the ball registered one frame later. The race may be torn down in
    // between, so the references are tested again. The raw services pointer is valid only while
    // the component lives, hence the component test before its use.
    auto next = TansyFrameWork::ActionKit::NextFrame(
        [self, point, skin, services, component, aiId, position] {
          if (point && skin) {
            point->SetParent(skin->transform(), true);
            point->SetLocalPosition(Vector3());
          }
          if (!self || !component || !services) return;
          const int32_t group = self->GetRankByAiConfig();
          QuarnEngine::Debug::Log(fmt::format("当前读取的排位强度:{}", group));
          AIServicesKit::RegisterServices(*services, std::to_string(group), aiId);
          AIServicesKit::Warp(*services, position);
          // Set after the warp, so the ball ends exactly on its start position.
          component->transform()->SetPosition(position);
        });
    TansyFrameWork::BindGameObjectExtension::StartGlobal(next);
  }
}

void GameManager::OnEvent_RacesWinnerBall(std::optional<E::RacesWinnerBall> value) {
  if (!value || value->controller.IsEmpty()) return;
  // The finisher is the player's controller or one of the computer balls' controllers.
  Ref<Transform> ball;
  bool isPlayer = false;
  if (auto* player = AsComponent(PlayerController());
      player && QuarnEngine::RefOf(player) == value->controller) {
    ball = player->transform();
    isPlayer = true;
  }
  for (const auto& [body, info] : alBalls) {
    if (ball) break;
    auto* component = AsComponent(AIControllerOf(body));
    if (component && QuarnEngine::RefOf(component) == value->controller)
      ball = component->transform();
  }
  if (isPlayer) {
    // Worked out before a place is taken from the queue: nine places left means rank 1, seven left
    // means rank 3.
    Rank = 10 - static_cast<int32_t>(racesWinnerPosQueue.size());
    if (auto* text = dynamic_cast<TextGraphic*>(rankText.Get()))
      text->SetText(std::to_string(Rank));
  }
  // The player's rank is already set by now, so it stands even when no place is left; in that case
  // there is no move and no callback.
  if (racesWinnerPosQueue.empty() || !ball) return;
  Ref<Transform> place = racesWinnerPosQueue.front();
  racesWinnerPosQueue.erase(racesWinnerPosQueue.begin());
  if (!place) return;
  auto callBack = value->callBack;
  // The callback is copied out of the event because it runs a second later, and it runs even if
  // the ball has gone by then. The bobbing that follows has no end of its own and lasts until its
  // tween is killed.
  QuarnEngine::Tweens::Move(ball, place->position(), 1.0f).OnComplete([ball, callBack] {
    if (callBack) callBack();
    if (!ball) return;
    QuarnEngine::Tweens::MoveY(ball, ball->position().y + 0.2f, 0.3f)
        .SetLoops(-1, QuarnEngine::LoopType::Yoyo);
  });
}

void GameManager::OnEvent_RacesExit(std::optional<E::RacesExit> value) {
  (void)value;
  GameMode = Game::GameMode::Normal;
  if (playerBall) QuarnEngine::Tweens::Kill(QuarnEngine::RefCast<QuarnEngine::Object>(playerBall));
  isGameRunning = false;
  // Must come before playerRaceRankLevelPos is cleared, since the release finds the player's plate
  // through it.
  ReleaseRaces();
  rankText = nullptr;
  Rank = -1;
  playerRaceRankLevelPos = nullptr;
  // Not waited for: the views and the restart event below go ahead while the skybox is still
  // changing.
  Run(ChangeSkybox(Archive::Default().selectedSkyboxId));
  GameViews::CloseAll();
  if (playerBall)
    if (auto body = playerBall->GetComponent<QuarnEngine::Rigidbody>()) body->SetIsKinematic(false);
  GameViews::Open("MainView");
  EventKit::Emit<E::ChangeTab>(E::ChangeTab{0});
  EventKit::Emit<E::GameRestart>();
}

// Takes down whatever part of a race exists, so it serves before a build, after a failed one and
// on exit. Null references and bodies without a controller are skipped, which makes a repeated
// call harmless.
void GameManager::ReleaseRaces() {
  for (const auto& [body, info] : aiInfos) {
    // The plates hang on the skins by now, not on the track, so removing the children of racesRoot
    // would not reach them.
    if (info && info->point) Remove(info->point->gameObject());
  }
  if (playerRaceRankLevelPos) Remove(playerRaceRankLevelPos->gameObject());
  if (racesRoot)
    for (int i = racesRoot->childCount() - 1; i >= 0; --i)
      Remove(racesRoot->GetChild(i)->gameObject());
  // Every computer body (the current race's are all of them): a build that failed half-way
  // leaves controllers that are not listed as the current race's yet.
  for (const auto& [body, info] : alBalls) {
    IBallController* ai = AIControllerOf(body);
    if (!ai) continue;
    // Ends a podium move or its endless bobbing, which would otherwise go on moving a body that
    // the next race uses again.
    QuarnEngine::Tweens::Kill(QuarnEngine::RefCast<QuarnEngine::Object>(body->transform()));
    if (auto skin = ai->FollowBall()) Remove(skin->gameObject());
    if (auto* component = AsComponent(ai)) {
      // Disabled at once, so the ball leaves the navigation kit before anything else runs.
      if (auto* behaviour = dynamic_cast<QuarnEngine::Behaviour*>(component))
        behaviour->SetEnabled(false);
      // The controller alone is destroyed; the body stays in the map, switched off, and gets a new
      // controller in the next race.
      QuarnEngine::Object::Destroy(QuarnEngine::RefOf(component));
    }
    body->gameObject()->SetActive(false);
  }
  if (playerBall) QuarnEngine::Tweens::Kill(QuarnEngine::RefCast<QuarnEngine::Object>(playerBall));
  // The recorded places belong to plates that have just been removed; the next race's plates
  // record their own when first measured.
  racePlatePlaces.clear();
  lastLevel = nullptr;
  currLevel = nullptr;
  nextLevel = nullptr;
}

}  // namespace Game
