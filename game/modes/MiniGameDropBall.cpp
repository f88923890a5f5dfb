// The drop-ball board.
#include "game/modes/MiniGameDropBall.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "assetbundles/pool/GameObjectLoader.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/ReddotKit.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/BindGameObjectExtension.h"
#include "framework/utilities/RandomKit.h"
#include "game/data/Archive.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SDKTool.h"
#include "game/data/SoundManager.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameViews.h"
#include "game/modes/DropBallPieces.h"
#include "kits/audio/AudioKit.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using KilnABManager::GameObjectLoader;
using QuarnEngine::GameObject;
using QuarnEngine::Ref;
using QuarnEngine::Transform;
using QuarnEngine::Tweens;
using QuarnEngine::Vector3;
using TansyFrameWork::ActionKit;
using TansyFrameWork::BindGameObjectExtension;
using TansyFrameWork::RandomKit;
using TansyFrameWork::Audio::AudioKit;

namespace {

// Returns a reference into the shared archive, so writes through it change the saved record in
// memory at once. They reach storage through Archive::Save, which callers run after their edits.
MiniGame_DropBallData& Data() {
  return Archive::Default().dropBallData;
}

// |1 - v| below the engine's approximate float comparison.
bool IsFull(float v) {
  // Around v = 1 the first term wins and the tolerance is 0.000001. A meter one float step off 1
  // therefore counts as full, while 0.9 misses by 0.1 and does not.
  const float tolerance =
      std::max(0.000001f * std::max(std::fabs(v), 1.0f), std::numeric_limits<float>::min() * 8);
  return std::fabs(1.0f - v) < tolerance;
}

// A missing root or node logs an error with the path and gives null. FindFields stores that null,
// so the rest of the board tests its fields before using them.
Ref<GameObject> Child(const Ref<Transform>& root, std::string_view path) {
  auto found = root ? root->Find(path) : nullptr;
  if (!found) {
    QuarnEngine::Debug::LogError(fmt::format("Drop-ball board: no node \"{}\"", path));
    return nullptr;
  }
  return found->gameObject();
}

template <class T>
Ref<T> ChildComponent(const Ref<Transform>& root, std::string_view path) {
  auto object = Child(root, path);
  return object ? object->GetComponent<T>() : nullptr;
}

// These two overloads accept null, which lets callers switch optional nodes without testing them
// first. The component version below toggles the whole game object, not the component's own
// enabled state.
void SetActive(const Ref<GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}
template <class C>
void SetActive(const Ref<C>& component, bool on) {
  if (component) component->gameObject()->SetActive(on);
}

void PlayUiClick() {
  if (auto group = AudioKit::Sound(SoundManager::GroupUI))
    group->PlayAsync("ui_Click", TansyFrameWork::Audio::PlayerCallback());
}

std::shared_ptr<TansyFrameWork::Audio::AudioGroup> DropBallSounds() {
  return AudioKit::Sound(SoundManager::GroupDropBall);
}

// True when a rewarded video is ready or at least one ad ticket is held. The paid buttons test
// this before calling ShowVideo, and CheckVideoSprites uses it to choose their sprites.
bool VideoOrTicket() {
  return SDKTool::GetVideoFlag() || Archive::Default().adTicket > 0;
}

void ShowTip(const std::string& text) {
  if (auto* tips = GameViews::OpenAs<ITextTips>("TipsView")) tips->PlayTextTip(text);
}

// Uses the same filter as IsDropBallSkin, so a change to one rule has to be made in the other. The
// result may be empty, and callers test for that before drawing a random row.
std::vector<std::shared_ptr<const Brace::Table::Ball>> EligibleSkins() {
  std::vector<std::shared_ptr<const Brace::Table::Ball>> rows;
  for (const auto& row : TableManager::Instance().TbBall().DataList())
    if (row->UnlockType == 0 && row->IsDropball) rows.push_back(row);
  return rows;
}

}  // namespace

// Scaling by the frame time keeps the speed at 180 degrees per second at any frame rate, so a full
// turn takes two seconds.
void DropBallModelSpin::Update() {
  transform()->Rotate(Vector3(0, 180.0f * QuarnEngine::Time::deltaTime(), 0));
}

bool IsDropBallSkin(int32_t ballId) {
  auto row = TableManager::Instance().TbBall().GetOrDefault(ballId);
  return row && row->UnlockType == 0 && row->IsDropball;
}

// ---- pig

void MiniGame_DropBall_Pig::Awake() {
  auto t = transform();
  auto find = [&](std::string_view name) -> Ref<QuarnEngine::Animator> {
    auto child = t->Find(name);
    return child ? child->GetComponent<QuarnEngine::Animator>() : nullptr;
  };
  idleState = find("PigIdle");
  claimCoinState = find("PigClaimTheCoin");
  brokenState = find("PigBroken");
}

// Hides the three pig nodes, then shows the chosen one and plays its state. An id outside 0 to 2
// leaves the pig hidden with current_ at -1. Node and state names differ: id 2 shows "PigBroken"
// but plays "PiggyBroken", so the three arrays must stay in the same order.
void MiniGame_DropBall_Pig::PlayAnim(int32_t animId) {
  const char* names[] = {"PigIdle", "PigClaimTheCoin", "PigBroken"};
  const char* states[] = {"Idle", "ClaimTheCoin", "PiggyBroken"};
  Ref<QuarnEngine::Animator> animators[] = {idleState, claimCoinState, brokenState};
  for (const char* name : names)
    if (auto child = transform()->Find(name)) child->gameObject()->SetActive(false);
  current_ = -1;
  if (animId < 0 || animId > 2) return;
  current_ = animId;
  if (auto child = transform()->Find(names[animId])) child->gameObject()->SetActive(true);
  if (animators[animId]) animators[animId]->Play(states[animId]);
}

// ---- board: creation

void MiniGame_DropBall::FindFields() {
  auto t = transform();
  txtCoinCount = ChildComponent<QuarnEngine::UI::Text>(t, "GUI/Top/TxtCoinCount");
  txtProgress = ChildComponent<QuarnEngine::UI::Text>(t, "GUI/Progress/TxtProgress");
  txtGetCoin = ChildComponent<QuarnEngine::UI::Text>(t, "GUI/GetRewardPanel/GameObject/TxtGetCoin");
  txtGetCoinBall =
      ChildComponent<QuarnEngine::UI::Text>(t, "GUI/GetRewardView/GameObject/TxtGetCoin");
  trsSkinTrigger = Child(t, "DropBall/SkinTrigger");
  trsTicketTrigger = Child(t, "DropBall/TicketTrigger");
  trsSkinEffect = Child(t, "DropBall/SkinTrigger/Canvas/TrsSkinEffect");
  trsTicketEffect = Child(t, "DropBall/TicketTrigger/Canvas/TrsTicketEffect");
  hammer = Child(t, "Hammer");
  imgProgress = ChildComponent<QuarnEngine::UI::Image>(t, "GUI/Progress/ImgProgress");
  imgSkinProgress = ChildComponent<QuarnEngine::UI::Image>(
      t, "DropBall/SkinTrigger/Canvas/ImgSkinBg/ImgSkinProgress");
  imgTicketProgress = ChildComponent<QuarnEngine::UI::Image>(
      t, "DropBall/TicketTrigger/Canvas/ImgTicketBg/ImgTicketProgress");
  btnVideoGet = ChildComponent<QuarnEngine::UI::Button>(t, "GUI/BtnVideoGet");
  btnClose = ChildComponent<QuarnEngine::UI::Button>(t, "GUI/BtnClose");
  btnDrop = ChildComponent<QuarnEngine::UI::Button>(t, "GUI/BtnDrop");
  btnBreakVideoGet =
      ChildComponent<QuarnEngine::UI::Button>(t, "GUI/BreakPigPanel/BtnBreakVideoGet");
  btnBreakPig = ChildComponent<QuarnEngine::UI::Button>(t, "GUI/BreakPigPanel/BtnBreakPig");
  btnLosePiggy = ChildComponent<QuarnEngine::UI::Button>(t, "GUI/BreakPigPanel/BtnLosePiggy");
  getRewardPanel = Child(t, "GUI/GetRewardPanel");
  breakPigPanel = Child(t, "GUI/BreakPigPanel");
  getRewardBallPanel = Child(t, "GUI/GetRewardView");
  ballShow = Child(t, "DropBall/SkinTrigger/Canvas/BallShow");
  coinRoot = Child(t, "GUI/Bottom/CoinRoot");
  pig = ChildComponent<MiniGame_DropBall_Pig>(t, "Pig");
  // The order of this list matters: GetTriggerIndex returns a position in it, and the coin
  // animation uses that position to pick a child of "GUI/Bottom". The collider nodes and the label
  // nodes must therefore be laid out in the same order. Passing true takes in inactive colliders
  // as well.
  allColliders.clear();
  if (auto trigger = t->Find("Trigger"))
    allColliders = trigger->GetComponentsInChildren<QuarnEngine::Collider>(true);
}

// Order matters here. FindFields has to run before the pig position, button listeners and sprites
// are read. SetUpMeters has to run before UpdateBall3D, because it sets isInited and may choose
// the ballId which UpdateBall3D then uses.
void MiniGame_DropBall::Awake() {
  balls.clear();
  if (ballPrefab) {
    for (int32_t i = 0; i < ballCount; ++i) {
      auto copy = QuarnEngine::Object::Instantiate(ballPrefab, transform(), false);
      // The template's local position is the hanging point. MultiPropBallSuccess reads it from the
      // prefab again to put the balls back for a paid run.
      copy->transform()->SetLocalPosition(ballPrefab->transform()->localPosition());
      auto ball = copy->GetComponent<MiniGame_DropBall_BouncingBall>();
      if (!ball) ball = copy->AddComponent<MiniGame_DropBall_BouncingBall>();
      balls.push_back(ball);
    }
  }
  FindFields();
  // ShowBreakPig moves the pig to the front of the board, so its resting place is kept here for
  // ResetPigState to restore.
  if (pig) pigStartPositon = pig->transform()->localPosition();
  auto bind = [this](const Ref<QuarnEngine::UI::Button>& button, void (MiniGame_DropBall::*fn)()) {
    if (button) button->onClick().AddListener(System::Action<>(this, fn));
  };
  bind(btnDrop, &MiniGame_DropBall::OnClick_Drop);
  bind(btnVideoGet, &MiniGame_DropBall::OnClick_VideoGet);
  bind(btnClose, &MiniGame_DropBall::OnClick_Close);
  bind(btnBreakVideoGet, &MiniGame_DropBall::OnClick_BreakVideoGet);
  bind(btnBreakPig, &MiniGame_DropBall::OnClick_BreakPig);
  bind(btnLosePiggy, &MiniGame_DropBall::OnClick_LosePiggy);

  // The normal sprites have to be remembered before the repeating check below can swap in the
  // "Ash" ones; otherwise the greyed picture could be kept as the normal one.
  if (btnVideoGet)
    if (auto image = btnVideoGet->GetComponent<QuarnEngine::UI::Image>())
      videoSprite_ = image->sprite();
  if (btnBreakVideoGet)
    if (auto image = btnBreakVideoGet->GetComponent<QuarnEngine::UI::Image>())
      breakVideoSprite_ = image->sprite();
  // Availability can change while the board is open, so the check repeats every second without
  // end. The action is bound to this board.
  BindGameObjectExtension::Start(
      ActionKit::Repeat(-1)->Delay(1.0f,
                                   System::Action<>(this, &MiniGame_DropBall::CheckVideoSprites)),
      this);

  // The global light is off while the board exists. OnDestroy switches it back on.
  if (auto manager = GameManager::Instance())
    if (manager->GlobalLight) manager->GlobalLight->gameObject()->SetActive(false);

  SetUpMeters();

  EventKit::On<E::MiniGame_DropBall_Trigger>({this, &MiniGame_DropBall::OnEvent_DropBall_Trigger});
  EventKit::On<E::PlayDropBallCoinAnim>({this, &MiniGame_DropBall::OnEvent_PlayDropBallCoinAnim});
  subscribed_ = true;
  isFreeBall = false;

  for (const auto& button : {btnBreakVideoGet, btnBreakPig}) {
    if (!button) continue;
    auto bt = button->transform();
    Tweens::MoveY(bt, bt->localPosition().y + 0.1f, 0.75f)
        .SetLoops(-1, QuarnEngine::LoopType::Yoyo);
  }
  UpdateBall3D();
}

// Shows the remembered sprites while a video or ticket is available and the "Ash" sprites
// otherwise. It changes the picture alone: the buttons stay clickable, and their handlers test
// availability again. Without a resources manager the current sprite is left in place.
void MiniGame_DropBall::CheckVideoSprites() {
  const bool available = VideoOrTicket();
  auto resources = ResourcesManager::Instance();
  auto apply = [&](const Ref<QuarnEngine::UI::Button>& button,
                   const Ref<QuarnEngine::Sprite>& normal, const char* ash) {
    if (!button) return;
    auto image = button->GetComponent<QuarnEngine::UI::Image>();
    if (!image) return;
    if (available)
      image->SetSprite(normal);
    else if (resources)
      image->SetSprite(resources->GetSprite(ash));
  };
  apply(btnVideoGet, videoSprite_, "Btn_AD_Gre_Ash");
  apply(btnBreakVideoGet, breakVideoSprite_, "Btn_AD_Pin_Ash");
}

// Retires a prop whose meter is full: its colliders are disabled so balls no longer hit it, its
// bar is filled, and it goes to donePosition at half size. Hits during play animate this over half
// a second, while SetUpMeters places the prop at once when a saved meter is already full.
void MiniGame_DropBall::ShowPropDone(const Ref<GameObject>& prop, const Vector3& donePosition,
                                     bool animate) {
  if (!prop) return;
  if (auto collider = prop->GetComponent<QuarnEngine::MeshCollider>()) collider->SetEnabled(false);
  if (auto collider = prop->GetComponent<QuarnEngine::Collider>()) collider->SetEnabled(false);
  // The meter image is chosen by comparing the prop with trsSkinTrigger, so anything else passed
  // in is treated as the ticket prop.
  auto image = prop == trsSkinTrigger ? imgSkinProgress : imgTicketProgress;
  if (image) image->SetFillAmount(1);
  auto t = prop->transform();
  if (animate) {
    QuarnEngine::Sequence::Create()
        .Append(Tweens::LocalMove(t, donePosition, 0.5f))
        .Join(Tweens::Scale(t, 0.5f, 0.5f));
  } else {
    t->SetLocalPosition(donePosition);
    t->SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
  }
  // The tilt is applied immediately in both cases, even while the move and scale are still
  // running. The node's own z rotation is kept.
  const Vector3 euler = t->localEulerAngles();
  t->SetLocalEulerAngles(Vector3(-12.5f, -177.0f, euler.z));
}

// Turns the saved meters into a starting state. Two full meters with pig progress at exactly 0 or
// 1 mean a finished board, so both meters restart at 0 and isInited asks UpdateBall3D for a new
// skin. Otherwise the full props are shown as done and the round continues.
void MiniGame_DropBall::SetUpMeters() {
  auto& data = Data();
  const bool skinFull = IsFull(data.skinProgress);
  const bool ticketFull = IsFull(data.ticketProgress);
  if (skinFull && ticketFull && (data.progress == 0.0f || data.progress == 1.0f)) {
    isInited = true;
    data.skinProgress = 0;
    data.ticketProgress = 0;
  } else {
    isInited = false;
    if (skinFull) ShowPropDone(trsSkinTrigger, kSkinDonePosition, false);
    if (ticketFull) ShowPropDone(trsTicketTrigger, kTicketDonePosition, false);
  }
  // A full pig is not carried into a new board; it starts again from 0.
  if (data.progress >= 1) data.progress = 0;
  // The test uses skinFull and ticketFull, taken before the meters were cleared above; reading the
  // meters again would miss the finished round. A ballId of -1 stands for no skin chosen yet. With
  // no eligible rows the id stays as it was.
  if (data.ballId == -1 || (skinFull && ticketFull && data.progress == 0.0f)) {
    auto rows = EligibleSkins();
    if (!rows.empty()) data.ballId = RandomKit::Random(rows)->Id;
  }
}

// Picks the skin on offer and hangs its spinning model in the skin prop. A new round draws a
// random eligible row, replacing whatever SetUpMeters chose, while a continued round keeps the
// saved ballId so that the player goes on filling the meter for the same skin.
void MiniGame_DropBall::UpdateBall3D() {
  auto& data = Data();
  std::shared_ptr<const Brace::Table::Ball> row;
  if (isInited) {
    auto rows = EligibleSkins();
    if (!rows.empty()) row = RandomKit::Random(rows);
  } else {
    row = TableManager::Instance().TbBall().GetOrDefault(data.ballId);
  }
  if (!row) {
    QuarnEngine::Debug::LogError(fmt::format("Drop-ball board: no ball row {}", data.ballId));
    return;
  }
  // The id is stored before the model is loaded, so the skin to be awarded is settled even if no
  // prefab is found and nothing is shown.
  data.ballId = row->Id;
  auto resources = ResourcesManager::Instance();
  // The ball templates are cached under their names, which are the rows' names (the asset names
  // name the skins' files).
  auto prefab = resources ? resources->GetBallPrefab(row->Name) : nullptr;
  if (!prefab || !ballShow) return;
  ballModel_ = QuarnEngine::Object::Instantiate(prefab, ballShow->transform(), false);
  ballModel_->transform()->SetLocalScale(Vector3(0.3f, 0.3f, 0.3f));
  // The layer is set on the whole hierarchy, inactive nodes included, because children do not take
  // it from their parent. A negative result means that the layer does not exist, and the model
  // then keeps its own layers.
  const int layer = QuarnEngine::Layers::NameToLayer("UI3D");
  if (layer >= 0)
    for (auto& t : ballModel_->GetComponentsInChildren<Transform>(true))
      t->gameObject()->SetLayer(layer);
  ballModel_->AddComponent<DropBallModelSpin>();
}

void MiniGame_DropBall::Start() {
  FirstFrame();
}

// Also used after a pig break when an undropped ball is waiting, not just at start-up. coinRoot is
// hidden because it serves as the template which CoinTweenStart copies.
void MiniGame_DropBall::FirstFrame() {
  SetActive(coinRoot, false);
  UpdateUI(false, false);
  if (!balls.empty()) PlayBallMoveAnim(balls[0]);
  ResetPigState();
}

void MiniGame_DropBall::OnDestroy() {
  onClose.Invoke();
  if (auto manager = GameManager::Instance())
    if (manager->GlobalLight) manager->GlobalLight->gameObject()->SetActive(true);
  // The pairs of object and method passed to Off match those given to On in Awake. The flag limits
  // this to a board that did subscribe.
  if (subscribed_) {
    EventKit::Off<E::MiniGame_DropBall_Trigger>(
        {this, &MiniGame_DropBall::OnEvent_DropBall_Trigger});
    EventKit::Off<E::PlayDropBallCoinAnim>(
        {this, &MiniGame_DropBall::OnEvent_PlayDropBallCoinAnim});
    subscribed_ = false;
  }
}

Ref<QuarnEngine::Camera> MiniGame_DropBall::camera3D() const {
  auto child = transform()->Find("Camera");
  return child ? child->GetComponent<QuarnEngine::Camera>() : nullptr;
}

// Gives the position of the first match in allColliders, or -1 for a collider outside the
// "Trigger" node.
int32_t MiniGame_DropBall::GetTriggerIndex(const Ref<QuarnEngine::Collider>& collider) const {
  for (size_t i = 0; i < allColliders.size(); ++i)
    if (allColliders[i] == collider) return static_cast<int32_t>(i);
  return -1;
}

// Runs the action after the given seconds, bound to this board. The callbacks passed here capture
// a plain this, so they rely on that binding.
void MiniGame_DropBall::Delay(float seconds, System::Action<> action) {
  BindGameObjectExtension::Start(ActionKit::Delay(seconds, std::move(action)), this);
}

// ---- board: display

void MiniGame_DropBall::UpdateUI(bool useAnim, bool useDrop) {
  const auto& data = Data();
  const std::string coins = std::to_string(data.totalCoin);
  for (const auto& text : {txtCoinCount, txtGetCoin, txtGetCoinBall})
    if (text) text->SetText(coins);
  // The value is rounded to whole percent, so a progress of 0.3 reads "30%".
  if (txtProgress)
    txtProgress->SetText(fmt::format("{:.0f}%", static_cast<double>(data.progress) * 100.0));
  auto fill = [useAnim](const Ref<QuarnEngine::UI::Image>& image, float value) {
    if (!image) return;
    if (useAnim)
      Tweens::FillAmount(image, value, 0.15f);
    else
      image->SetFillAmount(value);
  };
  fill(imgProgress, data.progress);
  fill(imgSkinProgress, data.skinProgress);
  fill(imgTicketProgress, data.ticketProgress);
  if (useDrop && isFreeBall) {
    SetActive(btnDrop, false);
    SetActive(btnVideoGet, true);
    SetActive(btnClose, true);
  } else {
    SetActive(btnVideoGet, false);
    SetActive(btnClose, false);
  }
}

// Starts the endless side-to-side swing between the ball's current x and -0.75, one second each
// way. Old tweens on both the object and its transform are killed first so that two swings never
// pull at the same ball.
void MiniGame_DropBall::PlayBallMoveAnim(const Ref<MiniGame_DropBall_BouncingBall>& ball) {
  if (!ball) return;
  Tweens::Kill(ball->gameObject());
  Tweens::Kill(ball->transform());
  // The ball made visible is the one at videoBallIndex, which need not be the ball passed in. In a
  // paid run the later balls begin to swing while still hidden, and appear when their turn comes.
  if (videoBallIndex >= 0 && videoBallIndex < static_cast<int32_t>(balls.size()))
    balls[videoBallIndex]->gameObject()->SetActive(true);
  Tweens::LocalMoveX(ball->transform(), -0.75f, 1.0f).SetLoops(-1, QuarnEngine::LoopType::Yoyo);
}

// Undoes what the break did: the pig may be hidden, moved to the front and in its broken state.
// Clearing isBroken lets OnClick_BreakPig work again for the next pig.
void MiniGame_DropBall::ResetPigState() {
  if (pig) {
    pig->gameObject()->SetActive(true);
    pig->transform()->SetLocalPosition(pigStartPositon);
    pig->PlayAnim(0);
  }
  SetActive(btnBreakVideoGet, true);
  isBroken = false;
}

// A ball counts as finished once it is both inactive and marked as rewarded, so one that is still
// falling or waiting keeps the run open. An empty list gives true.
bool MiniGame_DropBall::EveryBallRewarded() const {
  for (const auto& ball : balls)
    if (ball && (ball->gameObject()->activeSelf() || !ball->isGetRewarded)) return false;
  return true;
}

// ---- board: dropping

void MiniGame_DropBall::OnClick_Drop() {
  GameEvent::TrackAction(fmt::format("game_drop{}", Archive::Default().currentLevelIndex));
  Ref<MiniGame_DropBall_BouncingBall> ball;
  if (isVideoGetting) {
    if (videoBallIndex >= 0 && videoBallIndex < static_cast<int32_t>(balls.size()))
      ball = balls[videoBallIndex];
  } else if (!balls.empty()) {
    ball = balls[0];
  }
  if (ball) {
    if (ball->rb) ball->rb->SetIsKinematic(false);
    Tweens::Kill(ball->gameObject());
    Tweens::Kill(ball->transform());
  }
  SetActive(btnDrop, false);
  // isFreeBall turns true at the first slot landing, so the first drop ends here. In a paid run
  // the method goes on to bring up the next ball.
  if (!isFreeBall) return;
  isVideoGetting = !EveryBallRewarded();
  if (isVideoGetting) ShowDropBall();
}

// Moves on to the next paid ball and reopens the drop button 0.3 seconds later. With three balls
// the index goes 1, 2, 3; at 3 nothing is shown and the button stays hidden, as the last ball has
// been dropped.
void MiniGame_DropBall::ShowDropBall() {
  videoBallIndex += 1;
  if (videoBallIndex < static_cast<int32_t>(balls.size())) {
    balls[videoBallIndex]->gameObject()->SetActive(true);
    Delay(0.3f, System::Action<>([this]() { SetActive(btnDrop, true); }));
  }
}

// ---- board: events

void MiniGame_DropBall::OnEvent_DropBall_Trigger(
    std::optional<E::MiniGame_DropBall_Trigger> value) {
  if (!value) return;
  auto& data = Data();
  auto& archive = Archive::Default();
  switch (value->triggerType) {
    case 0:
    case 1: {
      const bool skin = value->triggerType == 0;
      auto effect = skin ? trsSkinEffect : trsTicketEffect;
      if (effect) {
        // A previous punch may still be running, so it is killed and the scale set back to 1.
        // Without this, quick hits would start from a half-finished scale.
        Tweens::Kill(effect->transform());
        effect->transform()->SetLocalScale(Vector3(1, 1, 1));
        Tweens::PunchScale(effect->transform(), Vector3(1.005f, 1.005f, 1.005f), 0.25f, 10, 1);
      }
      float& meter = skin ? data.skinProgress : data.ticketProgress;
      // Read before the meter is raised, so that a hit on an already full ticket meter does not
      // credit another ticket.
      const bool wasFull = meter >= 1;
      // Ten hits fill an empty meter. Repeated float additions of 0.1 can end slightly above 1,
      // and the clamp brings that back to exactly 1.
      meter = std::clamp(meter + 0.1f, 0.0f, 1.0f);
      if (meter >= 1) {
        ShowPropDone(skin ? trsSkinTrigger : trsTicketTrigger,
                     skin ? kSkinDonePosition : kTicketDonePosition, true);
        // A full ticket meter is worth one race ticket, credited as it fills.
        if (!skin && !wasFull) archive.raceTicketCount += 1;
      }
      archive.Save();
      UpdateUI(true, false);
      break;
    }
    case 2:
      // While the pig is being broken, a ball that lands late adds neither progress nor coins;
      // otherwise the pig's total would change during its payout.
      if (isOpenBrokenPanel) {
        archive.Save();
        UpdateUI(true, !isVideoGetting);
        break;
      }
      data.progress += 0.1f;
      data.totalCoin += value->coin;
      // Tested before isFreeBall is set below, so the first landing leaves isVideoGetting alone.
      // Later landings recompute it, and UpdateUI offers another video once no ball of the run is
      // outstanding.
      if (isFreeBall) isVideoGetting = !EveryBallRewarded();
      isFreeBall = true;
      // Progress rises by 0.1 per landing, so the tenth landing from 0 breaks the pig.
      if (data.progress >= 1) {
        ShowBreakPig();
        UpdateUI(false, false);
        archive.Save();
      } else {
        archive.Save();
        UpdateUI(true, !isVideoGetting);
      }
      break;
    default:
      archive.Save();
      UpdateUI(true, false);
      break;
  }
}

// Works out where the coins fly from and to. The end is the first active "CoinEndPos" node under
// the pig, and the start follows from the slot that was hit.
void MiniGame_DropBall::OnEvent_PlayDropBallCoinAnim(std::optional<E::PlayDropBallCoinAnim> value) {
  if (!value) return;
  Vector3 end;
  if (pig) {
    for (auto& t : pig->GetComponentsInChildren<Transform>(false)) {
      if (t->gameObject()->name() == "CoinEndPos") {
        end = t->position();
        break;
      }
    }
  }
  const int32_t index = GetTriggerIndex(value->collider);
  if (index == -1) {
    QuarnEngine::Debug::LogError("未找到对应的触发器");
    return;
  }
  Vector3 p;
  if (auto bottom = transform()->Find("GUI/Bottom"))
    if (index < bottom->childCount()) p = bottom->GetChild(index)->localPosition();
  // The offset shifts the start according to the slot's distance from index 2: index 0 gives
  // +0.30, index 2 gives 0 and index 4 gives -0.30. Height and depth are fixed.
  CoinTweenStart(Vector3(p.x + static_cast<float>(2 - index) * 0.15f, 1, -5), end);
}

// Flies a pooled copy of coinRoot to the pig, which plays its claim animation until the flight
// ends. Nothing happens once progress has reached 1, because the pig is then in its break sequence
// and should not be sent back to claiming or idle.
void MiniGame_DropBall::CoinTweenStart(const Vector3& startPos, const Vector3& endPos) {
  if (Data().progress >= 1 || !coinRoot) return;
  auto copy = GameObjectLoader::Load(coinRoot, coinRoot->transform()->parent());
  if (!copy) return;
  copy->transform()->SetPosition(startPos);
  copy->SetActive(true);
  if (pig) pig->PlayAnim(1);
  ++coinFlights_;
  Ref<MiniGame_DropBall> self = RefOf(this);
  // The flight can outlast the board or the copy, so both are tested before use. The coins' local
  // positions go back to zero because the run scattered them and the copy returns to the pool.
  CoinRun(copy, endPos, [self, copy, startPos]() {
    if (!self) return;
    --self->coinFlights_;
    if (copy) {
      copy->transform()->SetPosition(startPos);
      GameObjectLoader::UnLoad(copy);
      for (int i = 0; i < copy->transform()->childCount(); ++i)
        copy->transform()->GetChild(i)->SetLocalPosition(Vector3::zero());
    }
    if (self->pig) self->pig->PlayAnim(0);
  });
}

// Moves the coins in two stages. Each drifts up to 200 units in x and y and 5 towards negative z
// in local space, then goes to endPos in world space at z 0. Both stages last a random 0.5 to 1
// second, so a coin takes between one and two seconds.
void MiniGame_DropBall::CoinRun(const Ref<GameObject>& root, const Vector3& endPos,
                                std::function<void()> onCompleted) {
  curIndex = 0;
  auto t = root->transform();
  const int count = t->childCount();
  // With no coins there is no tween to finish, so the callback is run here; otherwise the caller's
  // clean-up would not happen.
  if (count == 0) {
    if (onCompleted) onCompleted();
    return;
  }
  Ref<MiniGame_DropBall> self = RefOf(this);
  for (int i = 0; i < count; ++i) {
    auto coin = t->GetChild(i);
    const Vector3 local = coin->localPosition();
    const float dx = RandomKit::Range(-200.0f, 200.0f);
    const float dy = RandomKit::Range(-200.0f, 200.0f);
    const float first = RandomKit::Range(0.5f, 1.0f);
    const float second = RandomKit::Range(0.5f, 1.0f);
    Tweens::LocalMove(coin, Vector3(local.x + dx, local.y + dy, local.z - 5), first)
        .OnComplete([self, coin, endPos, second, count, onCompleted]() {
          if (!coin) return;
          Tweens::Move(coin, Vector3(endPos.x, endPos.y, 0), second)
              .OnComplete([self, count, onCompleted]() {
                if (!self) return;
                self->curIndex += 1;
                if (self->curIndex >= static_cast<float>(count) && onCompleted) onCompleted();
              });
        });
  }
}

// ---- board: the break

void MiniGame_DropBall::ShowBreakPig() {
  SetActive(breakPigPanel, true);
  isOpenBrokenPanel = true;
  if (pig) pig->transform()->SetLocalPosition(Vector3(0, 1.34f, -1.659f));
  SetActive(hammer, true);
  if (auto group = DropBallSounds())
    group->BuildAsync("Pachinko_Hammer_Charge",
                      TansyFrameWork::Audio::PlayerCallback([](auto player) {
                        if (player) player->Loop().Play();
                      }));
  auto& data = Data();
  auto& archive = Archive::Default();
  // A full skin meter unlocks the skin at this point, whether the player then breaks the pig or
  // gives it up. checkDropBallComplete limits this to once per board, since the meter stays full
  // for later pigs.
  if (data.skinProgress >= 1 && !checkDropBallComplete) {
    if (!archive.ballLockArr) archive.ballLockArr.emplace();
    auto& owned = *archive.ballLockArr;
    // A skin already owned is not added twice. isFirstGetBall remembers which case applied, and
    // the break uses it to choose the reward panel.
    if (std::find(owned.begin(), owned.end(), data.ballId) != owned.end()) {
      isFirstGetBall = false;
    } else {
      isFirstGetBall = true;
      owned.push_back(data.ballId);
      TansyFrameWork::ReddotKit::AddReddotPath("BtnSkin", std::to_string(data.ballId));
      archive.reddotPersistenPath = TansyFrameWork::ReddotKit::ReddotPersistence();
      archive.Save();
    }
    checkDropBallComplete = true;
  }
  SetActive(btnLosePiggy, true);
}

// A video or a ticket earns the right to break the pig. The Condition result means that a ticket
// was used instead of a video, so one is taken off and saved before the button changes.
void MiniGame_DropBall::OnClick_BreakVideoGet() {
  PlayUiClick();
  if (!VideoOrTicket()) return;
  Ref<MiniGame_DropBall> self = RefOf(this);
  SDKTool::ShowVideo(System::Func<bool>([]() { return Archive::Default().adTicket > 0; }),
                     "DropBallView",
                     System::Action<SDKTool::VideoType>([self](SDKTool::VideoType type) {
                       if (type == SDKTool::VideoType::Condition) {
                         Archive::Default().adTicket -= 1;
                         Archive::Default().Save();
                       }
                       if (self) self->Success();
                     }),
                     System::Action<>([]() { ShowTip("AD FAILED"); }));
  SetActive(btnBreakVideoGet, false);
}

// Replaces the video and give-up buttons with the break button. The coins are paid later, in
// OnClick_BreakPig.
void MiniGame_DropBall::Success() {
  SetActive(btnBreakVideoGet, false);
  SetActive(btnLosePiggy, false);
  SetActive(btnBreakPig, true);
  if (btnBreakPig) {
    auto t = btnBreakPig->transform();
    Tweens::LocalMoveY(t, t->localPosition().y + 0.05f, 1.0f)
        .SetLoops(-1, QuarnEngine::LoopType::Yoyo);
  }
}

// Runs as nested delays counted from the click: at 0.5 seconds the pig breaks, the coins are paid
// and the panel grows; at 3.5 the pig is hidden; at 4.5 the board closes or is prepared for the
// next pig. isBroken stops a second click from paying twice.
void MiniGame_DropBall::OnClick_BreakPig() {
  if (isBroken) return;
  isBroken = true;
  SetActive(btnBreakPig, false);
  if (hammer)
    if (auto head = hammer->transform()->Find("Hammer"))
      if (auto animation = head->GetComponent<QuarnEngine::Animation>()) animation->Play("Break");
  Delay(0.5f, System::Action<>([this]() {
          if (auto group = DropBallSounds()) {
            group->Stop("Pachinko_Hammer_Charge");
            group->PlayAsync("Pachinko_Pig_Broken", TansyFrameWork::Audio::PlayerCallback());
          }
          SetActive(hammer, false);
          if (pig) pig->PlayAnim(2);
          auto& data = Data();
          // The pig's coins are the player's once it is smashed.
          if (data.totalCoin > 0)
            Archive::Default().SetCoin(Archive::Default().coin() + data.totalCoin);
          Archive::Default().Save();
          // The ball panel is shown when the skin meter is full but the skin was already owned. A
          // newly won skin and a plain coin payout both use the other panel.
          auto panel =
              data.skinProgress >= 1 && !isFirstGetBall ? getRewardBallPanel : getRewardPanel;
          if (panel) {
            panel->SetActive(true);
            panel->transform()->SetLocalScale(Vector3::zero());
            Tweens::Scale(panel->transform(), 0.01f, 1.0f);
          }
          Delay(3.0f, System::Action<>([this]() {
                  if (pig) pig->gameObject()->SetActive(false);
                  Delay(1.0f, System::Action<>([this]() {
                          isOpenBrokenPanel = false;
                          auto& data = Data();
                          // With both meters full the board has nothing left to give. The
                          // assignment writes default values into the archive itself, so the next
                          // board starts fresh, and the return keeps the code below from touching
                          // a board being destroyed.
                          if (data.ticketProgress >= 1 && data.skinProgress >= 1) {
                            QuarnEngine::Debug::Log("销毁面板");
                            data = MiniGame_DropBallData{};
                            Archive::Default().Save();
                            QuarnEngine::Object::Destroy(gameObject());
                            return;
                          }
                          data.progress = 0;
                          data.totalCoin = 0;
                          SetActive(getRewardPanel, false);
                          SetActive(getRewardBallPanel, false);
                          SetActive(breakPigPanel, false);
                          // Looks for a visible ball that has not been rewarded yet. If there is
                          // one, the drop button returns and play continues; if not, the player is
                          // offered paid balls or the way out.
                          bool pending = false;
                          for (const auto& ball : balls)
                            if (ball && ball->gameObject()->activeSelf() && !ball->isGetRewarded)
                              pending = true;
                          if (pending) {
                            SetActive(btnDrop, true);
                            FirstFrame();
                          } else {
                            SetActive(btnVideoGet, true);
                            SetActive(btnClose, true);
                            UpdateUI(false, true);
                            ResetPigState();
                          }
                        }));
                }));
        }));
}

// Gives up the pig and its coins without paying them. The values are zeroed before UpdateUI so
// that the texts and bar show the empty pig.
void MiniGame_DropBall::OnClick_LosePiggy() {
  auto& data = Data();
  data.progress = 0;
  data.totalCoin = 0;
  SetActive(getRewardPanel, false);
  SetActive(breakPigPanel, false);
  if (auto group = DropBallSounds()) group->Stop("Pachinko_Hammer_Charge");
  ResetAllBall();
  SetActive(hammer, false);
  UpdateUI(false, true);
  SetActive(btnVideoGet, true);
  ResetPigState();
  isOpenBrokenPanel = false;
  // Both meters stay full with progress at 0, which SetUpMeters recognises as a finished board the
  // next time one opens.
  if (data.skinProgress >= 1 && data.ticketProgress >= 1)
    QuarnEngine::Object::Destroy(gameObject());
}

// Hides the balls but leaves their position and reward flags alone; MultiPropBallSuccess resets
// those when a new run begins.
void MiniGame_DropBall::ResetAllBall() {
  for (const auto& ball : balls)
    if (ball) ball->gameObject()->SetActive(false);
}

// ---- board: paid balls

void MiniGame_DropBall::OnClick_VideoGet() {
  PlayUiClick();
  if (!VideoOrTicket()) return;
  Ref<MiniGame_DropBall> self = RefOf(this);
  SDKTool::ShowVideo(
      System::Func<bool>([]() { return Archive::Default().adTicket > 0; }), "DropBallViewMulti",
      System::Action<SDKTool::VideoType>([self](SDKTool::VideoType type) {
        if (type == SDKTool::VideoType::Condition) {
          Archive::Default().adTicket -= 1;
          Archive::Default().Save();
        }
        GameEvent::TrackAction(fmt::format("game_drop3{}", Archive::Default().currentLevelIndex));
        if (self) self->MultiPropBallSuccess();
      }),
      System::Action<>([]() { ShowTip("看广告失败"); }));
}

// Prepares a paid run with the full set of balls: hidden, back at the hanging point, kinematic and
// not rewarded. PlayBallMoveAnim then shows the first one, since videoBallIndex is 0.
void MiniGame_DropBall::MultiPropBallSuccess() {
  videoBallIndex = 0;
  isVideoGetting = true;
  for (const auto& ball : balls) {
    if (!ball) continue;
    ball->gameObject()->SetActive(false);
    if (ballPrefab) ball->transform()->SetLocalPosition(ballPrefab->transform()->localPosition());
    ball->ResetState();
  }
  UpdateUI(true, false);
  // Must be raised before DelayOpenDropBtn, which copies the number into its delayed swings. This
  // also makes swings still pending from an earlier run do nothing.
  ++dropRun_;
  DelayOpenDropBtn(true);
}

// Reopens the drop button after 0.3 seconds and starts the swings half a second apart: ball 0 at
// 0, ball 1 at 0.5 and ball 2 at 1.0 seconds. A false argument does nothing.
void MiniGame_DropBall::DelayOpenDropBtn(bool video) {
  if (!video) return;
  SetActive(btnDrop, false);
  Delay(0.3f, System::Action<>([this]() { SetActive(btnDrop, true); }));
  const uint64_t run = dropRun_;
  for (size_t i = 0; i < balls.size(); ++i) {
    auto ball = balls[i];
    Delay(0.5f * static_cast<float>(i), System::Action<>([this, ball, run]() {
            if (run == dropRun_) PlayBallMoveAnim(ball);
          }));
  }
}

void MiniGame_DropBall::OnClick_Close() {
  PlayUiClick();
  GameViews::Close("DropBallView");
  GameEvent::TrackAction(fmt::format("game_thanks{}", Archive::Default().currentLevelIndex));
}

}  // namespace Game
