// OpenBoxView: the safe-box screen over the reward model: the 3D safe box with its twelve doors,
// key lockers and three prize pools, the box buttons and award markers, the key row, the coin
// count-up, the highlight chase and the video and close buttons. Opened only as a clone
// (UIManager::OpenCreate) and destroyed at its close.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"
#include "game/screens/OpenBoxModel.h"
#include "game/ui/IBaseView.h"

namespace QuarnEngine {
class Camera;
class Material;
class Sprite;
namespace UI {
class Button;
class Image;
class TextGraphic;
}  // namespace UI
}  // namespace QuarnEngine

namespace Game {

class OpenBoxView : public IBaseView, public OpenBoxModel {
 public:
  template <class T>
  using Ref = QuarnEngine::Ref<T>;
  using Vector3 = QuarnEngine::Vector3;

  struct keyHolePositionAndRotation {
    Vector3 position;
    float rotationY = 0;
  };

  static constexpr float ExpandedScale = 180.0f;
  static constexpr float ShrunkScale = 150.0f;
  // From the tap to the reward's arrival at its pool (door 1 s, pop 0.8 s, flight 0.5 s), with
  // a margin.
  static constexpr float LongestFlightSeconds = 2.6f;

  bool InitCompleted() const override { return false; }
  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  void OnDestroy() override;
  // The box buttons and award markers follow the body as it shrinks and expands, so each stays
  // over its door.
  void LateUpdate() override;

  void OnClick_BoxItem(int index);
  void OnClick_VideoGet();
  void OnClick_Skip();

  void UpdateProperty(bool animUpdate);
  void GoldTween();
  void updateMultiple();
  void ExpandSafeBoxBody();
  void OpenMatchEffect();
  void MoveRewardToSlot(RewardType rewardType, const Ref<QuarnEngine::GameObject>& rewardObj,
                        int32_t slotIndex, bool repaint);
  void InsertCameraStack();
  void CreateBallInKeyPrizePool();
  void RestoreOpenedBoxes();
  void RestoreSlotRewards();
  void RestoreRetainedRewards();
  void ResetAllKeyHoleCylinder();
  void ClearSlotRewards();
  void ClearAllRetainedRewards();
  void ResetTrsKeyPrizeRootTick();
  // A reward item of `kind` under `parent` (local position zero, scale 1).
  Ref<QuarnEngine::GameObject> CreateRewardItem(RewardType kind,
                                                const Ref<QuarnEngine::Transform>& parent,
                                                int32_t coinValue);
  Ref<QuarnEngine::Transform> PoolOf(RewardType kind) const;
  bool IsKeyPopRunning() const { return keyPopRunning_; }
  bool IsBodyExpanded() const;

  // ---- template parts
  Ref<QuarnEngine::Transform> matchFound;
  float defaultMatchFoundScale = 1;
  Ref<QuarnEngine::UI::Image> triggerMask;
  Ref<QuarnEngine::Camera> camera3D;
  Ref<QuarnEngine::Transform> trsMatchFound;
  Ref<QuarnEngine::UI::TextGraphic> txtCoin;
  Ref<QuarnEngine::UI::Image> imgBallIcon;
  Ref<QuarnEngine::Transform> trsRootBox;
  Ref<QuarnEngine::Transform> trsRootAward;
  Ref<QuarnEngine::Transform> trsRootKey;
  Ref<QuarnEngine::Transform> trsDoor;
  Ref<QuarnEngine::Transform> trsSafeBoxBody;
  Ref<QuarnEngine::Transform> trsKeyPrize;
  Ref<QuarnEngine::UI::Button> btnVideoGet;
  Ref<QuarnEngine::UI::Button> btnClose;
  Ref<QuarnEngine::GameObject> pickUp;
  Ref<QuarnEngine::Material> keyPrizePoolSliveryMaterial;
  Ref<QuarnEngine::Material> keyPrizePoolCopperyMaterial;
  Ref<QuarnEngine::Material> keyPrizePoolGoldenMaterial;

  // ---- screen state
  std::array<keyHolePositionAndRotation, BoxCount> keyHolePositions{};
  std::array<Ref<QuarnEngine::Transform>, BoxCount> rootSafeBoxs{};
  Vector3 minScale{1, 1, 1};
  Vector3 maxScale{1.3f, 1.3f, 1};
  QuarnEngine::Color defaultKeyPrizePoolColor{0.32f, 0.65f, 0.86f, 1};
  QuarnEngine::Color completedKeyPrizePoolColor{0.4f, 0.93f, 0.55f, 1};
  int32_t boxIndex = 0;
  Ref<QuarnEngine::Transform> itemBox;
  bool isShirk = false;
  bool isExpend = false;
  bool isMatch = false;
  QuarnEngine::Sequence scaleTween;
  QuarnEngine::Sequence multiTween;
  float timeNum = 0;

 protected:
  // ---- the model's hooks
  void ProcessReward(RewardType rewardType, int32_t index) override;
  void UpdateBoxUI(int32_t index) override;
  void SetBoxItemsInteractable(bool interactable) override;
  void ResetUnopenedBoxes() override;
  void ShowPoolComplete(RewardType kind) override;
  void RefreshKeyRow() override { UpdateProperty(false); }
  void StartCoinCountUp() override { GoldTween(); }
  void ShrinkSafeBoxBody(bool gotAnyReward, bool allRewardsGot) override;
  void ShowButtons(bool gotAnyReward, bool allRewardsGot) override;
  void ShowOwnedBallAward(int32_t price) override;
  void FinishVisit() override;
  void ClearVisuals() override;
  void OnPoolEffects(RewardType kind) override;
  void OnRewardsLanded() override;

 private:
  QuarnEngine::Routine AnimUpdateProperty();
  void GoldPulse();
  // The player's close: pending coins credited, the safe box gone, the level complete screen.
  void CloseToWinScreen();
  void ChaseStep();
  void RewardPop(int index, RewardType kind, int32_t slotIndex, bool repaint);
  Ref<QuarnEngine::Material> PoolMaterial(RewardType kind) const;
  Ref<QuarnEngine::UI::Button> BoxButton(int index) const;

  Ref<QuarnEngine::GameObject> itemTemplate_;
  Ref<QuarnEngine::UI::Image> videoImage_;
  Ref<QuarnEngine::Sprite> videoSprite_;
  bool keyPopRunning_ = false;
  bool goldRunning_ = false;
  bool chaseRunning_ = false;
  bool hasScaleTween_ = false;
  bool hasMultiTween_ = false;
  bool closePending_ = false;
  bool closed_ = false;
};

}  // namespace Game
