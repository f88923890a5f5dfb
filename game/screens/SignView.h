// SignView: the daily sign-in calendar. A row of day cells ("DAY {0}") and the final-day cell
// that grants a ball; the current day can be claimed once. The reward is credited and saved at
// the claim; the flight of coins or tickets to the counters only shows it.
#pragma once

#include <memory>

#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Material.h"
#include "engine/math/Vector2.h"
#include "engine/system/Delegate.h"
#include "engine/system/Type.h"
#include "engine/ui/Button.h"
#include "framework/core/DynamicValue.h"
#include "game/ui/IBaseView.h"
#include "kits/sign/SignData.h"

namespace TansyFrameWork::Sign {
class RuntimeSign;
}

namespace Game {

class SignView
    : public IBaseView,
      public TansyFrameWork::IDynamicBuilderOf<
          QuarnEngine::Ref<QuarnEngine::UI::Button>, QuarnEngine::Ref<QuarnEngine::UI::Button>,
          QuarnEngine::Ref<QuarnEngine::Transform>, QuarnEngine::Ref<QuarnEngine::Transform>,
          QuarnEngine::Ref<QuarnEngine::Transform>, QuarnEngine::Ref<QuarnEngine::Transform>,
          QuarnEngine::Ref<QuarnEngine::RectTransform>, QuarnEngine::Ref<QuarnEngine::Transform>> {
  SYSTEM_TYPE(
      SignView, "Game.SignView",
      .Method("Builder", &SignView::Builder)
          .Param("btnClose", TansyFrameWork::DynamicValueAttribute("BtnClose", false))
          .Param("btnClaim", TansyFrameWork::DynamicValueAttribute("BtnClaim", false))
          .Param("signBallInfo", TansyFrameWork::DynamicValueAttribute("SignBallInfo", false))
          .Param("signNormalRoot", TansyFrameWork::DynamicValueAttribute("SignNormalRoot", false))
          .Param("rootCoin", TansyFrameWork::DynamicValueAttribute("RootCoin", false))
          .Param("rootTicket", TansyFrameWork::DynamicValueAttribute("RootTicket", false))
          .Param("racesTicket", TansyFrameWork::DynamicValueAttribute("RootRacesTicket", false))
          .Param("rootAwardInfo", TansyFrameWork::DynamicValueAttribute("AwardInfo", false)))

 public:
  using SignType = TansyFrameWork::Sign::SignType;
  using Sign = TansyFrameWork::Sign::RuntimeSign;

  QuarnEngine::Ref<QuarnEngine::UI::Button> btnClose, btnClaim;
  QuarnEngine::Ref<QuarnEngine::Transform> signBallInfo, signNormalRoot, rootCoin, rootTicket;
  QuarnEngine::Ref<QuarnEngine::RectTransform> racesTicket;
  QuarnEngine::Ref<QuarnEngine::Transform> rootAwardInfo;
  float startRaceTicketX = 0;
  QuarnEngine::Ref<QuarnEngine::Material> followLightMaterial;

  void Builder(QuarnEngine::Ref<QuarnEngine::UI::Button> btnClose,
               QuarnEngine::Ref<QuarnEngine::UI::Button> btnClaim,
               QuarnEngine::Ref<QuarnEngine::Transform> signBallInfo,
               QuarnEngine::Ref<QuarnEngine::Transform> signNormalRoot,
               QuarnEngine::Ref<QuarnEngine::Transform> rootCoin,
               QuarnEngine::Ref<QuarnEngine::Transform> rootTicket,
               QuarnEngine::Ref<QuarnEngine::RectTransform> racesTicket,
               QuarnEngine::Ref<QuarnEngine::Transform> rootAwardInfo) override;

  void OnOpen() override;

  // The state of day `index` for the archive's progress.
  static SignType DayState(int index);

  void UpdateUI();
  void SetNormalInfo(const Sign& sign);
  void SetBallInfo(const Sign& sign);
  void OnClick_Claim();
  void OnClick_Close();
  void DelayClose(float delay);

 private:
  void SetInfo(const QuarnEngine::Ref<QuarnEngine::Transform>& cell, SignType state);
  // Grants the day's reward to the archive; the animation then only shows it.
  void Credit(const TansyFrameWork::Sign::SignData& day);
  void PlayAwardAnim(const TansyFrameWork::Sign::SignData& day);
  void AwardTweenStart(const QuarnEngine::Ref<QuarnEngine::Transform>& root,
                       QuarnEngine::Vector2 start, QuarnEngine::Vector2 end,
                       System::Action<> callBack);
  QuarnEngine::Ref<QuarnEngine::Transform> DayCell(int id) const;
};

}  // namespace Game
