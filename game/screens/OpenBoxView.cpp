// The safe-box screen: widgets and 3D parts, the opening sequence, taps on boxes with the door,
// pop and flight animations, shrink and expansion, the key row, the coin count-up, the highlight
// chase and the buttons.
#include "game/screens/OpenBoxView.h"

#include <algorithm>
#include <cmath>

#include "engine/addressables/Addressables.h"
#include "engine/core/Debug.h"
#include "engine/core/WaitInstructions.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/Toggle.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/BindGameObjectExtension.h"
#include "game/data/AddressableMgr.h"
#include "game/data/Archive.h"
#include "game/data/ResourcesManager.h"
#include "game/data/SDKTool.h"
#include "game/data/Tables.h"
#include "game/flow/GameManager.h"
#include "game/screens/GetRewardView.h"
#include "game/screens/PlayKit.h"
#include "game/ui/UIManager.h"
#include "kits/audio/AudioKit.h"
#include "kits/extension/Extension.h"

namespace Game {

using QuarnEngine::Ref;

using Brace::Extension::Extension;
using QuarnEngine::Debug;
using QuarnEngine::Ease;
using QuarnEngine::GameObject;
using QuarnEngine::Quaternion;
using QuarnEngine::Transform;
using QuarnEngine::Tweens;
using TansyFrameWork::ActionKit;
using TansyFrameWork::BindGameObjectExtension;
namespace UI = QuarnEngine::UI;

namespace {
// Passed as the first PlaySound argument for the box sounds on this screen.
constexpr const char* kSafeBoxGroup = "GroupSafeBox";
constexpr const char* kItemAddress = "PublicPrefab/UI_PrisePool_Item";

// The returned names must equal the child names that CreateRewardItem loops over, because it
// switches on the child whose name matches. Ball is the default case.
const char* KindChild(OpenBoxModel::RewardType kind) {
  switch (kind) {
    case OpenBoxModel::RewardType::Ticket:
      return "UI_RacesTicket";
    case OpenBoxModel::RewardType::Coin:
      return "UI_Coin";
    default:
      return "UI_Ball_Item";
  }
}

// Pools are looked up by these exact names under trsKeyPrize, so the spelling has to follow the
// scene nodes. Ball falls into the default case.
const char* PoolName(OpenBoxModel::RewardType kind) {
  switch (kind) {
    case OpenBoxModel::RewardType::Ticket:
      return "KeyPrizePool_Silvery";
    case OpenBoxModel::RewardType::Coin:
      return "KeyPrizePool_Coppery";
    default:
      return "KeyPrizePool_Golden";
  }
}

// Walks from the last child down, so the remaining indices stay valid whether a destroyed child
// leaves the list at once or later. A null parent is accepted.
void DestroyChildren(const Ref<Transform>& t) {
  if (!t) return;
  for (int i = t->childCount() - 1; i >= 0; --i)
    QuarnEngine::Object::Destroy(t->GetChild(i)->gameObject());
}

void SetUniformScale(const Ref<Transform>& t, float s) {
  if (t) t->SetLocalScale(QuarnEngine::Vector3(s, s, s));
}
}  // namespace

// ---------------------------------------------------------------- initialisation

void OpenBoxView::OnInit() {
  auto self = RefOf(this);
  matchFound = Extension::Q<Transform>(self, "SafeBox/KeyPrizePool/matchFound");
  // Read before any tween touches the node. OpenMatchEffect returns to this scale each time, since
  // its tween leaves the node at 0.5.
  if (matchFound) defaultMatchFoundScale = matchFound->localScale().x;
  triggerMask = Extension::Q<UI::Image>(self, "TriggerMask");
  camera3D = Extension::Q<QuarnEngine::Camera>(self, "SafeBox/Camera3D");
  trsMatchFound = Extension::Q<Transform>(self, "MatchFound");
  txtCoin = Extension::Q<UI::TextGraphic>(self, "RootCoin/TxtCoinNum");
  imgBallIcon = Extension::Q<UI::Image>(self, "BoxBg/RootTitle/bigAwardIcon");
  trsRootBox = Extension::Q<Transform>(self, "BoxBg/RootBox");
  trsRootAward = Extension::Q<Transform>(self, "BoxBg/RootAward");
  trsRootKey = Extension::Q<Transform>(self, "BoxBg/RootKey");
  trsDoor = Extension::Q<Transform>(self, "SafeBox/SafeBoxBody/Door");
  trsSafeBoxBody = Extension::Q<Transform>(self, "SafeBox/SafeBoxBody");
  trsKeyPrize = Extension::Q<Transform>(self, "SafeBox/KeyPrizePool");
  btnVideoGet = Extension::Q<UI::Button>(self, "BtnVideoGet");
  btnClose = Extension::Q<UI::Button>(self, "BtnClose");
  // The safe box is drawn by the user-interface camera.
  if (auto safeBox = Extension::Q(self, "SafeBox")) PlayKit::SetLayerDeep(safeBox, "UI");
  // A pickUp that is already assigned is kept; the deep search by name runs only for an empty
  // field.
  if (!pickUp) {
    if (auto t = PlayKit::FindDeep(transform(), "PickUp", true)) pickUp = t->gameObject();
  }
  PlayKit::SetActive(pickUp, false);
  // Pool materials: the template's, else each pool's own (one copy per clone).
  auto poolMaterial = [this](Ref<QuarnEngine::Material>& field, RewardType kind) {
    // A field that already holds a material is left alone, so the pool's renderer is asked only
    // when nothing was assigned.
    if (field) return;
    auto pool = PoolOf(kind);
    if (!pool) return;
    if (auto renderer = pool->GetComponentInChildren<QuarnEngine::Renderer>(true))
      field = renderer->material();
  };
  poolMaterial(keyPrizePoolSliveryMaterial, RewardType::Ticket);
  poolMaterial(keyPrizePoolCopperyMaterial, RewardType::Coin);
  poolMaterial(keyPrizePoolGoldenMaterial, RewardType::Ball);

  // The reward items' one shared template, kept by the asset cache: a tap then costs an
  // instantiation and no load.
  if (auto mgr = AddressableMgr::Instance())
    itemTemplate_ = mgr->GetAssetCache<GameObject>(kItemAddress);

  if (btnVideoGet) {
    // The sprite found here is kept so that the ticker below can put it back after showing the
    // Btn_AD_Yel_Ash one.
    videoImage_ = btnVideoGet->GetComponent<UI::Image>();
    if (videoImage_) videoSprite_ = videoImage_->sprite();
  }
  // Every second while this clone lives (bound to it, so it ends with it): the video button
  // shows whether three more keys can be paid.
  BindGameObjectExtension::Start(
      ActionKit::Repeat(-1)->Delay(
          1.0f,
          [self] {
            // The lambda holds its own reference, so both the screen and the button image are
            // tested before each use.
            if (!self || !self->videoImage_) return;
            // The same condition guards OnClick_VideoGet: a ready video or at least one ad ticket.
            // The sprite therefore tells the player whether a tap will do anything.
            const bool payable = SDKTool::GetVideoFlag() || Archive::Default().adTicket > 0;
            self->videoImage_->SetSprite(
                payable ? self->videoSprite_
                        : ResourcesManager::Instance()->GetSprite("Btn_AD_Yel_Ash"));
          }),
      this);
  if (btnVideoGet) btnVideoGet->onClick().AddListener({this, &OpenBoxView::OnClick_VideoGet});
  if (btnClose) btnClose->onClick().AddListener({this, &OpenBoxView::OnClick_Skip});

  // Bounded by both BoxCount and the real number of doors, so a scene with fewer doors leaves the
  // remaining array entries at their defaults.
  for (int i = 0; trsDoor && i < BoxCount && i < trsDoor->childCount(); ++i) {
    auto door = trsDoor->GetChild(i);
    if (auto locker = door->Find("SafeBoxDoor/KeyLocker")) {
      // World position of the locker before any tap. OnClick_BoxItem later drops the locker by 10
      // units, and ResetAllKeyHoleCylinder writes this value back.
      keyHolePositions[i].position = locker->position();
      if (locker->childCount() > 0)
        keyHolePositions[i].rotationY = locker->GetChild(0)->localEulerAngles().y;
    } else {
      Debug::LogError("目标丢失!");
    }
    if (door->childCount() > 0) {
      // The first child becomes the reward holder and moves to the end of the door. On a door with
      // two children it then sits at index 1, where ClearAllRetainedRewards looks for it, so the
      // two places must change together. The locker above is found by path and does not depend on
      // this order.
      auto holder = door->GetChild(0);
      holder->SetAsLastSibling();
      rootSafeBoxs[i] = holder;
    }
  }
  // Old listeners are removed first, which leaves one tap handler per button. The index is
  // captured by value, so each handler keeps its own box number after the loop has moved on.
  for (int i = 0; i < BoxCount; ++i) {
    if (auto button = BoxButton(i)) {
      button->onClick().RemoveAllListeners();
      button->onClick().AddListener([this, i] { OnClick_BoxItem(i); });
    }
  }
}

// Gives null for a missing root, an index out of range or a child without a button. Callers test
// the result instead of checking the index themselves.
Ref<UI::Button> OpenBoxView::BoxButton(int index) const {
  if (!trsRootBox || index < 0 || index >= trsRootBox->childCount()) return nullptr;
  return trsRootBox->GetChild(index)->gameObject()->GetComponent<UI::Button>();
}

// Null when the pool root is missing or has no child of that name; callers have to test for it.
Ref<Transform> OpenBoxView::PoolOf(RewardType kind) const {
  return trsKeyPrize ? trsKeyPrize->Find(PoolName(kind)) : nullptr;
}

Ref<QuarnEngine::Material> OpenBoxView::PoolMaterial(RewardType kind) const {
  switch (kind) {
    case RewardType::Ticket:
      return keyPrizePoolSliveryMaterial;
    case RewardType::Coin:
      return keyPrizePoolCopperyMaterial;
    default:
      return keyPrizePoolGoldenMaterial;
  }
}

// Makes the tap and award layers follow the 3D body while it grows, shrinks and moves. With the
// body at half of ExpandedScale the factor is 0.5, and at full size it is 1. Each layer keeps its
// own z, so its depth order does not change.
void OpenBoxView::LateUpdate() {
  if (!trsSafeBoxBody) return;
  // The taps were laid out over the doors of the expanded body.
  const float factor = trsSafeBoxBody->localScale().x / ExpandedScale;
  const Vector3 offset = trsSafeBoxBody->localPosition();
  for (const auto& layer : {trsRootBox, trsRootAward}) {
    if (!layer) continue;
    layer->SetLocalScale(Vector3(factor, factor, 1));
    layer->SetLocalPosition(Vector3(offset.x, offset.y, layer->localPosition().z));
  }
}

// A missing body counts as expanded, so taps are not blocked for good. Otherwise taps pass from a
// scale of 179 upward, which lets them in just before the expansion tween has fully settled.
bool OpenBoxView::IsBodyExpanded() const {
  return !trsSafeBoxBody || trsSafeBoxBody->localScale().x >= 179.0f;
}

// ---------------------------------------------------------------- opening and closing

void OpenBoxView::OnOpen() {
  // The steps depend on their order. A std::exception in one of them is logged and the later steps
  // are skipped, while the screen itself stays open.
  try {
    // The plain colour goes on before the restore steps, because RestoreSlotRewards tints
    // completed pools again through ShowPoolComplete.
    for (auto kind : {RewardType::Ticket, RewardType::Coin, RewardType::Ball}) {
      if (auto material = PoolMaterial(kind)) material->SetColor(defaultKeyPrizePoolColor);
    }
    // A flag left set would make ShrinkSafeBoxBody or ExpandSafeBoxBody return without doing
    // anything, so both are lowered before the expansion further down.
    isShirk = false;
    isExpend = false;
    auto game = GameManager::Instance();
    // The global light is off for as long as the screen is open; OnClose switches it on again, so
    // the two must stay paired.
    if (game && game->GlobalLight) game->GlobalLight->gameObject()->SetActive(false);
    PlayKit::SetActive(btnVideoGet ? btnVideoGet->gameObject() : nullptr, false);
    PlayKit::SetActive(btnClose ? btnClose->gameObject() : nullptr, false);
    PlayKit::SetActive(matchFound, false);
    ApplyOpeningKeyRule();
    SDKTool::ShowBanner(BannerType::Bottom);
    isMatch = false;
    ResetTrsKeyPrizeRootTick();
    // Buttons stay dead until the expansion tween completes and enables the closed boxes.
    SetBoxItemsInteractable(false);
    InsertCameraStack();
    // The restore steps below read boxArr, the slots and retainedRewards, so they have to stay
    // behind these loads.
    LoadBoxState();
    LoadSlotState();
    LoadRetainedRewards();
    UpdateAward();
    CreateBallInKeyPrizePool();
    RestoreOpenedBoxes();
    RestoreSlotRewards();
    RestoreRetainedRewards();
    ExpandSafeBoxBody();
    // The chase ends at once when there is no key or no closed box, so it can start only after the
    // box state is in place.
    updateMultiple();
    // Passing true pops the keys in one by one, and taps on boxes are ignored until that has
    // finished.
    UpdateProperty(true);
  } catch (const std::exception& error) {
    Debug::LogError(std::string("OpenBoxView: the opening stopped: ") + error.what());
  }
}

void OpenBoxView::OnClose() {
  ActionKit::Dispose(*this, TansyFrameWork::ActionDisposeMode::Action);
  SDKTool::HideBanner();
  // Sets the pose that the shrink tween ends in, at once and without a tween: ShrunkScale and a
  // height of 0.8. The x and z of the position are kept.
  if (trsSafeBoxBody) {
    SetUniformScale(trsSafeBoxBody, ShrunkScale);
    auto p = trsSafeBoxBody->localPosition();
    p.y = 0.8f;
    trsSafeBoxBody->SetLocalPosition(p);
  }
  PlayKit::SetActive(pickUp, false);
  auto game = GameManager::Instance();
  if (game && game->GlobalLight) game->GlobalLight->gameObject()->SetActive(true);
  // The clone and its camera are destroyed next: no dead camera stays in the stack.
  if (game && game->BaseCamera && camera3D) game->BaseCamera->cameraStack().Remove(camera3D);
  ApplyClosingKeyRule();
}

// A clone destroyed without passing through OnClose still gets its closing key rule here, provided
// lastGetBoxRewardTime is set in the save.
void OpenBoxView::OnDestroy() {
  if (Archive::Default().openBoxData.lastGetBoxRewardTime) ApplyClosingKeyRule();
}

// The camera goes in at index 0, ahead of the cameras already stacked. The Contains test keeps a
// repeated opening from adding it twice.
void OpenBoxView::InsertCameraStack() {
  auto game = GameManager::Instance();
  if (!game || !game->BaseCamera || !camera3D) return;
  auto& stack = game->BaseCamera->cameraStack();
  if (!stack.Contains(camera3D)) stack.Insert(0, camera3D);
}

void OpenBoxView::ResetTrsKeyPrizeRootTick() {
  for (auto kind : {RewardType::Ticket, RewardType::Coin, RewardType::Ball}) {
    if (auto pool = PoolOf(kind)) PlayKit::SetActive(pool->Find("Tick"), false);
  }
}

// ---------------------------------------------------------------- reward items and restore

Ref<GameObject> OpenBoxView::CreateRewardItem(RewardType kind, const Ref<Transform>& parent,
                                              int32_t coinValue) {
  // Null means no template or no parent. RewardPop copes with the resulting empty holder by
  // reporting the arrival without a flight.
  if (!itemTemplate_ || !parent) return nullptr;
  auto item = QuarnEngine::Object::Instantiate(itemTemplate_, parent);
  item->SetActive(true);
  item->transform()->SetLocalPosition(Vector3::zero());
  SetUniformScale(item->transform(), 1);
  // The template carries all three looks and only the one for this kind stays active. Wrapping in
  // string_view compares the characters; comparing the raw pointers would depend on how literals
  // are stored.
  for (const char* child : {"UI_RacesTicket", "UI_Coin", "UI_Ball_Item"}) {
    PlayKit::SetActive(item->transform()->Find(child), child == std::string_view(KindChild(kind)));
  }
  if (kind == RewardType::Coin) {
    if (auto num = item->transform()->Find("UI_Coin/num")) {
      if (auto text = num->gameObject()->GetComponent<UI::TextGraphic>()) {
        // A value of 0 leaves the number blank. RestoreSlotRewards relies on this by passing 0,
        // while a box item with value 50 shows "50".
        text->SetText(coinValue > 0 ? std::to_string(coinValue) : std::string());
      }
    }
  }
  PlayKit::SetLayerDeep(item, "UI");
  return item;
}

// Switches all three markers off first, then turns one on only if the box is still closed. An
// opened box therefore ends with no marker, and calling this again gives the same picture.
void OpenBoxView::UpdateBoxUI(int32_t index) {
  if (!trsRootAward || index >= trsRootAward->childCount()) return;
  auto marker = trsRootAward->GetChild(index);
  for (const char* part : {"Icon", "Coin", "Ticket"}) PlayKit::SetActive(marker->Find(part), false);
  if (boxArr[index]) return;
  switch (rewardTypeArr[index]) {
    case RewardType::Ball:
      PlayKit::SetActive(marker->Find("Icon"), true);
      break;
    case RewardType::Coin:
      PlayKit::SetActive(marker->Find("Coin"), true);
      if (auto num = marker->Find("Coin/num")) {
        if (auto text = num->gameObject()->GetComponent<UI::TextGraphic>())
          text->SetText(std::to_string(coinValueArr[index]));
      }
      break;
    case RewardType::Ticket:
      PlayKit::SetActive(marker->Find("Ticket"), true);
      break;
  }
}

// Only the locker and the marker of an opened box are changed; the reward inside comes back
// separately in RestoreRetainedRewards.
void OpenBoxView::RestoreOpenedBoxes() {
  for (int i = 0; trsDoor && i < BoxCount && i < trsDoor->childCount(); ++i) {
    if (!boxArr[i]) continue;
    PlayKit::SetActive(trsDoor->GetChild(i)->Find("SafeBoxDoor/KeyLocker"), false);
    UpdateBoxUI(i);
  }
}

void OpenBoxView::RestoreSlotRewards() {
  for (auto kind : {RewardType::Ticket, RewardType::Coin, RewardType::Ball}) {
    auto pool = PoolOf(kind);
    auto root = pool ? pool->Find("Root") : nullptr;
    if (!root) continue;
    const auto& slots = SlotsOf(kind);
    for (int j = 0; j < SlotCount && j < root->childCount(); ++j) {
      // Restored items carry no coin number, whatever the reward was worth.
      if (slots[j]) CreateRewardItem(kind, root->GetChild(j), 0);
    }
  }
  CountRestoredSlots();
  // The tick and tint follow the hasGot flags and not the number of items just created, so a
  // missing slot node does not hide a completed pool.
  for (auto kind : {RewardType::Ticket, RewardType::Coin, RewardType::Ball}) {
    const bool done = kind == RewardType::Ticket ? hasGotTicket
                      : kind == RewardType::Coin ? hasGotCoin
                                                 : hasGotBall;
    if (done) ShowPoolComplete(kind);
  }
}

void OpenBoxView::RestoreRetainedRewards() {
  for (int i = 0; i < BoxCount; ++i) {
    Debug::Log(
        "保存奖励:" + (retainedRewards[i] ? KindName(*retainedRewards[i]) : std::string("null")) +
        "____是否开启:" + (boxArr[i] ? "True" : "False"));
    // An item returns only if the box is open, a kind was retained and the door has a holder.
    if (!boxArr[i] || !retainedRewards[i] || !rootSafeBoxs[i]) continue;
    // The holder is emptied first so that the restored item does not join one that is already
    // there.
    DestroyChildren(rootSafeBoxs[i]);
    CreateRewardItem(*retainedRewards[i], rootSafeBoxs[i], coinValueArr[i]);
  }
}

void OpenBoxView::CreateBallInKeyPrizePool() {
  auto golden = PoolOf(RewardType::Ball);
  auto holder = golden ? golden->Find("ballRender") : nullptr;
  if (!holder) {
    Debug::LogWarning("找不到KeyPrizePool_Golden下的ballRender节点！");
    return;
  }
  // ReleaseInstance returns false for an object that Addressables did not create. A ball
  // instantiated from cacheBalls takes that route and is destroyed the ordinary way.
  for (int i = holder->childCount() - 1; i >= 0; --i) {
    auto child = holder->GetChild(i)->gameObject();
    if (!QuarnEngine::Addressables::ReleaseInstance(child)) QuarnEngine::Object::Destroy(child);
  }
  // An unknown ball id leaves the holder empty, since the old ball has already been removed.
  auto row = TableManager::Instance().TbBall().GetOrDefault(ballId);
  if (!row) return;
  const std::string name = row->Name;
  // The preloaded template when there is one; the addressable copy otherwise.
  if (auto prefab = ResourcesManager::Instance()->cacheBalls.count(name)
                        ? ResourcesManager::Instance()->cacheBalls[name]
                        : Ref<GameObject>()) {
    auto ball = QuarnEngine::Object::Instantiate(prefab, holder);
    ball->transform()->SetLocalPosition(Vector3::zero());
    SetUniformScale(ball->transform(), 1);
    PlayKit::SetLayerDeep(ball, "UI");
    Debug::Log("在KeyPrizePool_Golden的ballRender下生成球: " + name);
    return;
  }
  auto handle = QuarnEngine::Addressables::InstantiateAsync("Ball/" + name + ".prefab", holder);
  // The callback captures only the name and does not touch the screen. A failed load yields a null
  // result and leaves the holder empty.
  handle.AddCompleted([name](auto h) {
    auto ball = h.Result();
    if (!ball) return;
    ball->transform()->SetLocalPosition(Vector3::zero());
    SetUniformScale(ball->transform(), 1);
    PlayKit::SetLayerDeep(ball, "UI");
    Debug::Log("在KeyPrizePool_Golden的ballRender下生成球: " + name);
  });
}

// ---------------------------------------------------------------- taps

void OpenBoxView::OnClick_BoxItem(int index) {
  // These two gates come before the click sound, so a tap during the expansion or the key pop is
  // ignored silently. A tap that fails the later test, for lack of a key or on an open box, still
  // clicks.
  if (!IsBodyExpanded()) return;
  if (keyPopRunning_) return;
  PlayClick();
  if (index < 0 || index >= BoxCount || Key() < 1 || boxArr[index]) return;
  // Copied before OpenBox runs, so the animation flies the kind that was tapped even if the arrays
  // change.
  const RewardType kind = rewardTypeArr[index];
  // The value -1 means that no slot takes the item. MoveRewardToSlot then lets it shrink away on
  // arrival instead of placing it.
  int32_t slotIndex = -1;
  bool repaint = false;
  // Box, reward, retained kind, slot and key are committed together, once.
  if (!OpenBox(index, slotIndex, repaint)) return;
  PlayKit::PlaySound(kSafeBoxGroup, "SafeBox_Door_Open");
  PlayKit::PlaySound("GroupUI", "SafeBox_Door_Open");
  UpdateBoxUI(index);

  auto door = trsDoor && index < trsDoor->childCount() ? trsDoor->GetChild(index) : nullptr;
  auto safeDoor = door ? door->Find("SafeBoxDoor") : nullptr;
  auto self = RefOf(this);
  // By now the box is committed as open. A missing door or cylinder may skip the animation, but
  // the reward must still go through RewardPop so that its arrival gets reported.
  if (!safeDoor) {
    // Nothing to animate: the reward goes straight on to its pool.
    RewardPop(index, kind, slotIndex, repaint);
    return;
  }
  auto cylinder = safeDoor->Find("KeyLocker/KeyHoleCylinder");
  if (!cylinder) {
    Debug::LogError("钥匙对象丢失");
    RewardPop(index, kind, slotIndex, repaint);
    return;
  }
  // The cylinder turns for 1 second before the reward pops. The locker then sinks 10 units over
  // 1.2 seconds alongside the reward's flight, and nothing waits for it.
  Tweens::LocalRotate(cylinder, QuarnEngine::Vector3(90, 180, 0), 1.0f)
      .OnComplete([self, index, kind, slotIndex, repaint, cylinder] {
        if (!self) return;
        self->RewardPop(index, kind, slotIndex, repaint);
        if (auto locker = cylinder ? cylinder->parent() : nullptr) {
          Tweens::MoveY(locker, locker->position().y - 10.0f, 1.2f).OnComplete([] {
            PlayKit::PlaySound(kSafeBoxGroup, "SafeBox_PrizePool_Born");
          });
        }
      });
}

// Runs the model's bookkeeping first, then puts the visible item into the box's holder, where
// RewardPop picks it up.
void OpenBoxView::ProcessReward(RewardType rewardType, int32_t index) {
  OpenBoxModel::ProcessReward(rewardType, index);
  if (rootSafeBoxs[index]) CreateRewardItem(rewardType, rootSafeBoxs[index], coinValueArr[index]);
}

// Flies the newest item out in two hops and hands it to MoveRewardToSlot. Each outcome where the
// screen still exists ends in ArriveAtPool, which a pending close depends on.
void OpenBoxView::RewardPop(int index, RewardType kind, int32_t slotIndex, bool repaint) {
  auto holder = rootSafeBoxs[index];
  if (!holder || holder->childCount() == 0) {
    // No item to fly: the bookkeeping of its arrival still happens.
    ArriveAtPool(kind, slotIndex);
    return;
  }
  // The last child is the item added most recently, so older ones in the holder stay put.
  auto item = holder->GetChild(holder->childCount() - 1);
  const Vector3 p = item->position();
  // A tween still running on the item would fight the sequence over position and scale.
  Tweens::Kill(RefOf(item.Get()));
  const Vector3 forward = Vector3::forward();
  auto self = RefOf(this);
  auto seq = QuarnEngine::Sequence::Create();
  // Timing from here: 0.3 s out, 0.2 s back to scale 1, 0.3 s for the second hop and 0.5 s to the
  // slot, 1.3 s in all. With the 1 s cylinder turn a tap takes about 2.3 s to land, so lengthening
  // any step means checking LongestFlightSeconds too.
  seq.Append(Tweens::Move(item, p - forward * 0.3f, 0.3f))
      .Join(Tweens::Scale(item, 1.5f, 0.3f))
      .Append(Tweens::Scale(item, 1.0f, 0.2f))
      .OnComplete([self, item, p, forward, kind, slotIndex, repaint, index] {
        if (!self) return;
        // The item may have been destroyed during the tween, for instance by a clear; the arrival
        // is reported all the same.
        if (!item) {
          self->ArriveAtPool(kind, slotIndex);
          return;
        }
        // The first hop ends 0.3 in front of the box. Going back to p makes the second hop start
        // from the box and reach 0.6.
        item->SetPosition(p);
        // The opened box keeps showing its reward.
        self->CreateRewardItem(kind, self->rootSafeBoxs[index], self->coinValueArr[index]);
        // The copy just created was added as the last child; this puts the flying item after it
        // again.
        item->SetAsLastSibling();
        auto second = QuarnEngine::Sequence::Create();
        second.Append(Tweens::Scale(item, 1.5f, 0.3f))
            .Join(Tweens::Move(item, p - forward * 0.6f, 0.3f))
            .OnComplete([self, item, kind, slotIndex, repaint] {
              if (!self) return;
              if (item)
                self->MoveRewardToSlot(kind, item->gameObject(), slotIndex, repaint);
              else
                self->ArriveAtPool(kind, slotIndex);
            });
      });
}

// Ends the flight: the item either settles in a slot or shrinks away, and ArriveAtPool receives
// the slot number or -1.
void OpenBoxView::MoveRewardToSlot(RewardType rewardType, const Ref<GameObject>& rewardObj,
                                   int32_t slotIndex, bool repaint) {
  (void)repaint;
  auto pool = PoolOf(rewardType);
  auto root = pool ? pool->Find("Root") : nullptr;
  // Without a slot to fly to, the item is destroyed and the arrival is reported with -1, so the
  // count of rewards in flight can still settle.
  if (!root || root->childCount() == 0 || !rewardObj) {
    Debug::LogError("找不到对应的格子根节点！");
    if (rewardObj) QuarnEngine::Object::Destroy(rewardObj);
    ArriveAtPool(rewardType, -1);
    return;
  }
  if (slotIndex == -1) Debug::LogWarning("完成奖励");
  // With three slots, slotIndex 1 gives target 1, and -1 gives target 2, used only as a place to
  // fly to. If the root has just two children the result is clamped to 1.
  const int target = std::min(slotIndex == -1 ? 2 : slotIndex, root->childCount() - 1);
  auto slot = root->GetChild(target);
  auto item = rewardObj->transform();
  auto self = RefOf(this);
  // The scale runs beside the move and finishes 0.2 s earlier, so the item reaches the slot
  // already at 0.7.
  Tweens::Scale(item, 0.7f, 0.3f);
  Tweens::Move(item, slot->position(), 0.5f)
      .SetEase(Ease::InOutQuad)
      .OnComplete([self, item, slot, slotIndex, rewardType] {
        if (!self) return;
        if (slotIndex >= 0) {
          PlayKit::PlaySound(kSafeBoxGroup, "SafeBox_PrizePool_Back");
          if (item && slot) {
            // Parenting keeps the world position first, then the local position and scale are set
            // to fit the slot. As a child of the slot the item is also found by ClearSlotRewards.
            item->SetParent(slot, true);
            item->SetLocalPosition(Vector3::zero());
            SetUniformScale(item, 1);
          }
          self->ArriveAtPool(rewardType, slotIndex);
        } else {
          if (item) {
            // Nothing holds this item afterwards, so it destroys itself once shrunk. The arrival
            // below is reported as the shrink starts, not when it ends.
            Tweens::Scale(item, 0.0f, 0.2f).OnComplete([item] {
              if (item) QuarnEngine::Object::Destroy(item->gameObject());
            });
          }
          PlayKit::PlaySound(kSafeBoxGroup, "SafeBox_PrizePool_Back");
          self->ArriveAtPool(rewardType, -1);
        }
      });
}

void OpenBoxView::OnClick_VideoGet() {
  PlayClick();
  if (!SDKTool::GetVideoFlag() && Archive::Default().adTicket <= 0) return;
  // Taken before the video call so that the condition passed in reflects the moment of the tap,
  // whatever happens to the balance later.
  const bool hadTicket = Archive::Default().adTicket > 0;
  auto self = RefOf(this);
  SDKTool::ShowVideo(
      [hadTicket] { return hadTicket; }, "OpenBoxView",
      [self](SDKTool::VideoType kind) {
        // A ticket is spent only if the call finished through the condition and one is still
        // there: 1 becomes 0 and is saved. Finishing by a watched video leaves the balance as it
        // was.
        if (kind == SDKTool::VideoType::Condition && Archive::Default().adTicket > 0) {
          Archive::Default().adTicket -= 1;
          Archive::Default().Save();
        }
        if (!self || !self->IsShow()) return;
        // Once any pool is complete, keys left over are dropped before Success runs.
        if (self->AnyPoolComplete()) self->SetKey(0);
        PlayKit::SetActive(self->matchFound, false);
        // The qualified name calls the model's own version directly, bypassing any override.
        self->OpenBoxModel::Success();
        self->SetBoxItemsInteractable(true);
        self->ResetUnopenedBoxes();
        // ResetUnopenedBoxes also disables the buttons while restoring their scale, so they have
        // to be enabled again after it.
        self->SetBoxItemsInteractable(true);
        self->UpdateProperty(true);
        self->updateMultiple();
        self->ExpandSafeBoxBody();
        // Decided last, from the key count after all the steps above; the two buttons go away
        // because play continues.
        PlayKit::SetActive(self->trsRootKey, self->Key() > 0);
        PlayKit::SetActive(self->btnVideoGet ? self->btnVideoGet->gameObject() : nullptr, false);
        PlayKit::SetActive(self->btnClose ? self->btnClose->gameObject() : nullptr, false);
      },
      [] { PlayKit::ShowTip("观看广告失败，请稍后再试"); });
}

void OpenBoxView::OnClick_Skip() {
  PlayClick();
  // Further taps while a close is waiting must not start a second timer.
  if (closePending_) return;
  if (RewardsInFlight() == 0) {
    CloseToWinScreen();
    return;
  }
  // A reward still on its way may be the one that completes its pool: the close waits for it
  // to land, else its prize would go with the screen while its slot stays filled in the save
  // (and the next visit counts that pool as paid). Should a flight never end, the close comes
  // once the longest flight would have landed.
  closePending_ = true;
  // The timer and OnRewardsLanded may both fire; closed_ lets just the first one through. The
  // timer is started globally, so it tests whether the screen still exists.
  auto self = RefOf(this);
  BindGameObjectExtension::StartGlobal(ActionKit::Delay(LongestFlightSeconds, [self] {
    if (self) self->CloseToWinScreen();
  }));
}

// Landing rewards matter here only if the player has already asked to close; otherwise play goes
// on.
void OpenBoxView::OnRewardsLanded() {
  if (closePending_) CloseToWinScreen();
}

void OpenBoxView::CloseToWinScreen() {
  // Set before anything else, so a second call from the timer or from a landing reward does not
  // close twice or open the win screen again.
  if (closed_) return;
  closed_ = true;
  closePending_ = false;
  CloseByPlayer();
  // From here on the clone is on its way out, so the line after it uses only the manager and no
  // member.
  CloseDestroy();
  if (auto manager = UIManager::Instance()) manager->Open("GameWinView");
}

// ---------------------------------------------------------------- model hooks

void OpenBoxView::SetBoxItemsInteractable(bool interactable) {
  // Opened boxes are skipped and keep whatever button state they had.
  for (int i = 0; i < BoxCount; ++i) {
    if (boxArr[i]) continue;
    if (auto button = BoxButton(i)) button->SetInteractable(interactable);
  }
}

void OpenBoxView::ResetUnopenedBoxes() {
  for (int i = 0; i < BoxCount; ++i) {
    if (boxArr[i]) continue;
    if (auto button = BoxButton(i)) {
      button->SetInteractable(false);
      // Undoes a highlight pulse that stopped part way, so closed boxes start again from the
      // chase's resting size.
      button->transform()->SetLocalScale(minScale);
    }
  }
}

// Used both when a pool fills and when a visit is restored. OnOpen and ResetTrsKeyPrizeRootTick
// undo the colour and the tick.
void OpenBoxView::ShowPoolComplete(RewardType kind) {
  if (auto pool = PoolOf(kind)) PlayKit::SetActive(pool->Find("Tick"), true);
  if (auto material = PoolMaterial(kind)) material->SetColor(completedKeyPrizePoolColor);
}

void OpenBoxView::OnPoolEffects(RewardType kind) {
  if (pickUp && trsKeyPrize) {
    // These are sibling positions under trsKeyPrize: Ticket 0, Ball 1, Coin 2. They differ from
    // the Ticket, Coin, Ball order of the loops elsewhere, so rearranging the pool nodes breaks
    // this even though PoolOf, which goes by name, still works.
    const int child = kind == RewardType::Ticket ? 0 : kind == RewardType::Ball ? 1 : 2;
    if (child < trsKeyPrize->childCount()) {
      auto pool = trsKeyPrize->GetChild(child);
      if (pool->childCount() > 0) {
        const Vector3 first = pool->GetChild(0)->position();
        pickUp->transform()->SetPosition(Vector3(first.x, first.y, 0));
      }
      // The world position gives x and y from the pool's first child, then local offsets finish
      // the job: a local y of 2.0 becomes 1.3, and z is fixed at -3.5 whatever it was.
      auto p = pickUp->transform()->localPosition();
      p.y -= 0.7f;
      p.z = -3.5f;
      pickUp->transform()->SetLocalPosition(p);
      pickUp->SetActive(true);
    }
  }
  OpenMatchEffect();
}

void OpenBoxView::OpenMatchEffect() {
  // Two pools completing within the same 0.75 s share one sound and one effect.
  if (isMatch) return;
  Debug::Log("Match");
  isMatch = true;
  PlayKit::PlaySound(kSafeBoxGroup, "SafeBox_Reward");
  // No tween will run to lower the flag, so it is lowered here; otherwise the effect would stay
  // blocked.
  if (!matchFound) {
    isMatch = false;
    return;
  }
  // Clears an older tween and starts from the stored scale, since the last run left the node at
  // 0.5.
  Tweens::Kill(RefOf(matchFound.Get()));
  SetUniformScale(matchFound, defaultMatchFoundScale);
  matchFound->gameObject()->SetActive(true);
  auto self = RefOf(this);
  Tweens::Scale(matchFound, 0.5f, 0.75f).OnComplete([self] {
    if (!self) return;
    self->isMatch = false;
    PlayKit::SetActive(self->pickUp, false);
  });
}

void OpenBoxView::ShrinkSafeBoxBody(bool gotAnyReward, bool allRewardsGot) {
  // Hidden ahead of the guard, so the key row goes away even when a shrink is already running.
  PlayKit::SetActive(trsRootKey, false);
  if (!trsSafeBoxBody || isShirk) return;
  isShirk = true;
  if (hasScaleTween_) scaleTween.Kill();
  auto self = RefOf(this);
  scaleTween = QuarnEngine::Sequence::Create();
  scaleTween.Append(Tweens::Scale(trsSafeBoxBody, ShrunkScale, 0.5f).SetEase(Ease::OutQuad))
      .Join(Tweens::LocalMove(trsSafeBoxBody, Vector3(0, 0.8f, 0), 0.5f).SetEase(Ease::OutQuad))
      .OnComplete([self, gotAnyReward, allRewardsGot] {
        if (!self) return;
        // The flag falls only after OnShrinkEnded returns, so a shrink requested from inside it
        // would be ignored.
        self->OnShrinkEnded(gotAnyReward, allRewardsGot);
        self->isShirk = false;
      });
  hasScaleTween_ = true;
  // Takes effect at once, while the tween is only starting, so no closed box can be tapped during
  // the shrink.
  SetBoxItemsInteractable(false);
}

void OpenBoxView::ShowButtons(bool gotAnyReward, bool allRewardsGot) {
  (void)gotAnyReward;
  // Once all rewards are won there is nothing left to pay keys for, so only the close button
  // appears.
  PlayKit::SetActive(btnVideoGet ? btnVideoGet->gameObject() : nullptr, !allRewardsGot);
  PlayKit::SetActive(btnClose ? btnClose->gameObject() : nullptr, true);
}

void OpenBoxView::ExpandSafeBoxBody() {
  // The guard holds until the move tween completes, so repeated calls during the half second add
  // no further tweens.
  if (!trsSafeBoxBody || isExpend) return;
  isExpend = true;
  auto self = RefOf(this);
  Tweens::Scale(trsSafeBoxBody, ExpandedScale, 0.5f).SetEase(Ease::OutQuad);
  Tweens::LocalMove(trsSafeBoxBody, Vector3::zero(), 0.5f)
      .SetEase(Ease::OutQuad)
      .OnComplete([self] {
        if (!self) return;
        Debug::Log("完成点击");
        self->isExpend = false;
        // The scale and move tweens both last 0.5 s, so the closed boxes become tappable as the
        // body reaches full size.
        self->SetBoxItemsInteractable(true);
      });
}

// OnAwardShown follows on both routes: 0.5 s of growth plus 1 s of display with the overlay, or
// the 1 s wait alone when GetRewardView is not registered.
void OpenBoxView::ShowOwnedBallAward(int32_t price) {
  auto manager = UIManager::Instance();
  auto overlay = manager && manager->IsRegistered("GetRewardView") ? manager->Open<GetRewardView>()
                                                                   : Ref<GetRewardView>();
  if (overlay) overlay->UpdateCoin(price);
  auto self = RefOf(this);
  auto finish = [self, overlay] {
    BindGameObjectExtension::StartGlobal(ActionKit::Delay(1.0f, [self, overlay] {
      // The overlay is closed even if this screen has gone in the meantime, so it cannot be left
      // on display.
      if (overlay) overlay->Close();
      if (self) self->OnAwardShown();
    }));
  };
  if (!overlay) {
    finish();
    return;
  }
  SetUniformScale(overlay->transform(), 0);
  Tweens::Scale(overlay->transform(), 1.0f, 0.5f).OnComplete(finish);
}

// Gives the last effects one second before the win screen replaces this one. The manager is
// reached without using a member, because CloseDestroy has already run.
void OpenBoxView::FinishVisit() {
  auto self = RefOf(this);
  BindGameObjectExtension::StartGlobal(ActionKit::Delay(1.0f, [self] {
    if (!self) return;
    self->CloseDestroy();
    if (auto manager = UIManager::Instance()) manager->Open("GameWinView");
  }));
}

void OpenBoxView::ClearVisuals() {
  // The highlight chase starts from the first box again.
  boxIndex = 0;
  ResetAllKeyHoleCylinder();
  ClearSlotRewards();
  ClearAllRetainedRewards();
}

void OpenBoxView::ResetAllKeyHoleCylinder() {
  for (int i = 0; trsDoor && i < BoxCount && i < trsDoor->childCount(); ++i) {
    auto locker = trsDoor->GetChild(i)->Find("SafeBoxDoor/KeyLocker");
    if (!locker) {
      Debug::LogError("目标丢失!");
      continue;
    }
    locker->SetPosition(keyHolePositions[i].position);
    locker->gameObject()->SetActive(true);
    if (locker->childCount() > 0) {
      auto e = locker->GetChild(0)->localEulerAngles();
      // A tap turned the cylinder to y 180, and this takes it back to 0. The x and z angles are
      // left as they are.
      e.y = 0;
      locker->GetChild(0)->SetLocalEulerAngles(e);
    }
  }
}

void OpenBoxView::ClearSlotRewards() {
  for (auto kind : {RewardType::Ticket, RewardType::Coin, RewardType::Ball}) {
    auto pool = PoolOf(kind);
    auto root = pool ? pool->Find("Root") : nullptr;
    // Only the items inside the slots go; the slot nodes stay, since later flights aim at their
    // positions.
    for (int j = 0; root && j < root->childCount(); ++j) DestroyChildren(root->GetChild(j));
  }
}

void OpenBoxView::ClearAllRetainedRewards() {
  for (int i = 0; trsDoor && i < BoxCount && i < trsDoor->childCount(); ++i) {
    // Entries without a retained kind are skipped, so this has to run while retainedRewards is
    // still filled.
    if (!retainedRewards[i]) continue;
    auto door = trsDoor->GetChild(i);
    // Index 1 is the reward holder on a two-child door, because OnInit moved it to the end.
    if (door->childCount() > 1) DestroyChildren(door->GetChild(1));
  }
}

// ---------------------------------------------------------------- keys, coins and chase

void OpenBoxView::UpdateProperty(bool animUpdate) {
  if (txtCoin) txtCoin->SetText(std::to_string(Archive::Default().coin()));
  if (trsRootKey) {
    Debug::Log("钥匙数量:" + std::to_string(Key()));
    trsRootKey->gameObject()->SetActive(Key() >= 1);
  }
  // The coroutine sets the toggles itself, one by one, so the direct path below must not run as
  // well.
  if (animUpdate) {
    StartCoroutine(AnimUpdateProperty());
    return;
  }
  if (!trsRootKey || !trsRootKey->gameObject()->activeSelf()) return;
  // With 2 keys the toggles become on, on, off. Setting them without notification keeps their
  // change listeners from firing.
  for (int i = 0; i < 3 && i < trsRootKey->childCount(); ++i) {
    if (auto toggle = trsRootKey->GetChild(i)->gameObject()->GetComponent<UI::Toggle>())
      toggle->SetIsOnWithoutNotify(i < Key());
  }
}

QuarnEngine::Routine OpenBoxView::AnimUpdateProperty() {
  // The count is fixed at the start, so a change during the animation does not alter how many keys
  // pop.
  const int keys = Key();
  // Blocks box taps in OnClick_BoxItem while the mask blocks touches on screen. With a hidden key
  // row both are set and released without a wait.
  keyPopRunning_ = true;
  if (triggerMask) triggerMask->SetRaycastTarget(true);
  if (trsRootKey && trsRootKey->gameObject()->activeSelf()) {
    for (int i = 0; i < 3 && i < trsRootKey->childCount(); ++i) {
      if (auto toggle = trsRootKey->GetChild(i)->gameObject()->GetComponent<UI::Toggle>())
        toggle->SetIsOnWithoutNotify(false);
    }
    // The keys appear one after another: each takes 0.4 s, so three take about 1.2 s. The wait
    // also ends if the tween is killed, so the mask is still released.
    for (int i = 0; i < keys && i < trsRootKey->childCount(); ++i) {
      PlayKit::PlaySound(kSafeBoxGroup, "SafeBox_Key_Born");
      auto key = trsRootKey->GetChild(i);
      if (auto toggle = key->gameObject()->GetComponent<UI::Toggle>())
        toggle->SetIsOnWithoutNotify(true);
      if (hasMultiTween_) multiTween.Kill();
      multiTween = QuarnEngine::Sequence::Create();
      multiTween.Append(Tweens::Scale(key, 1.5f, 0.2f)).Append(Tweens::Scale(key, 1.0f, 0.2f));
      hasMultiTween_ = true;
      while (multiTween.IsActive() && !multiTween.IsComplete()) co_yield nullptr;
    }
  }
  if (triggerMask) triggerMask->SetRaycastTarget(false);
  keyPopRunning_ = false;
}

// Without a coin text no count-up would reach the credit, so the coins are credited directly. A
// call during a running count-up is ignored.
void OpenBoxView::GoldTween() {
  if (goldRunning_ || !txtCoin) {
    if (!txtCoin) CreditOutCoin();
    return;
  }
  goldRunning_ = true;
  GoldPulse();
}

// One pulse of the count-up, 0.2 s long, repeated until timeNum reaches 1. With 100 coins and
// outCoin 50 the text runs 110, 120, 130, 140, 150. The balance itself changes only after the last
// pulse.
void OpenBoxView::GoldPulse() {
  auto t = txtCoin->transform();
  auto self = RefOf(this);
  Tweens::Scale(t, QuarnEngine::Vector3(1.1f, 1.1f, 0), 0.1f).OnComplete([self, t] {
    if (!self) return;
    self->timeNum += 0.2f;
    // The floor keeps the display whole: 100 coins and outCoin 7 give 101.4 on the first pulse,
    // shown as 101.
    self->txtCoin->SetText(std::to_string(static_cast<int64_t>(
        std::floor(Archive::Default().coin() + self->timeNum * self->outCoin))));
    Tweens::Scale(t, QuarnEngine::Vector3(1, 1, 0), 0.1f).OnComplete([self] {
      if (!self) return;
      // Five additions of 0.2f need not give exactly 1, so the small margin prevents a sixth pulse
      // that would overshoot the sum.
      if (self->timeNum < 1.0f - 1e-4f) {
        self->GoldPulse();
        return;
      }
      // Credited before the text is written, so the final figure is the real balance. Resetting
      // timeNum and the flag then allows the next count-up.
      self->CreditOutCoin();
      self->txtCoin->SetText(std::to_string(Archive::Default().coin()));
      self->timeNum = 0;
      self->goldRunning_ = false;
    });
  });
}

// Starts the highlight chase. The flag keeps a second call from running two chases over the same
// boxes.
void OpenBoxView::updateMultiple() {
  if (chaseRunning_) return;
  chaseRunning_ = true;
  ChaseStep();
}

void OpenBoxView::ChaseStep() {
  const int buttons = trsRootBox ? trsRootBox->childCount() : 0;
  const bool anyClosed = std::any_of(boxArr.begin(), boxArr.end(), [](bool open) { return !open; });
  // Keys and boxes are read afresh at every step, so the chase ends by itself once the keys run
  // out or all boxes are open. Lowering the flag lets updateMultiple start it again.
  if (Key() <= 0 || !anyClosed || buttons == 0) {
    chaseRunning_ = false;
    return;
  }
  // Looks for the next closed box, wrapping at the end: with boxes 0 and 1 open and boxIndex 0 it
  // stops at 2. The limit of BoxCount tries keeps the search finite.
  for (int tries = 0; tries < BoxCount; ++tries) {
    if (boxIndex >= BoxCount || boxIndex >= buttons) boxIndex = 0;
    if (!boxArr[boxIndex]) break;
    boxIndex = (boxIndex + 1) % BoxCount;
  }
  // The search can end without a usable box, for instance when the closed ones have no button, so
  // the result is tested before it is used.
  if (boxIndex >= buttons || boxArr[boxIndex]) {
    chaseRunning_ = false;
    return;
  }
  itemBox = trsRootBox->GetChild(boxIndex);
  Tweens::Kill(RefOf(itemBox.Get()));
  auto self = RefOf(this);
  auto box = itemBox;
  auto seq = QuarnEngine::Sequence::Create();
  // A pulse lasts 0.4 s and its completion starts the next step, so just one box is highlighted at
  // a time.
  seq.Append(Tweens::Scale(box, maxScale, 0.2f).SetEase(Ease::Flash))
      .Append(Tweens::Scale(box, minScale, 0.2f).SetEase(Ease::Flash))
      .OnComplete([self] {
        if (!self) return;
        self->boxIndex = (self->boxIndex + 1) % BoxCount;
        self->ChaseStep();
      });
}

}  // namespace Game
