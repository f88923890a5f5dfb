// ThemeView: the sky themes (tab 1 of the tab shell), one card per entry of the player's theme
// list: its icon, its state (selected, selectable, next to unlock with a progress bar, locked
// with its level) and the spinning model of the ball it grants. Themes unlock by completed
// levels; unlocking grants the ball; tapping an unlocked card selects the theme.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/async/QuarnTask.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/data/Archive.h"
#include "game/flow/GameEvents.h"
#include "game/ui/IBaseView.h"
#include "kits/event/EventKit.h"

namespace Game {

class ThemeView : public IBaseView {
 public:
  // One card.
  // Its loads keep it alive until they finish (the screen may drop it meanwhile).
  class ObjSkyboxEntity : public std::enable_shared_from_this<ObjSkyboxEntity> {
   public:
    ObjSkyboxEntity(const QuarnEngine::Ref<QuarnEngine::GameObject>& root, int skyboxId);

    int skyboxId = 0;
    QuarnEngine::Ref<QuarnEngine::GameObject> root;
    QuarnEngine::Ref<QuarnEngine::GameObject> objFillParent;
    QuarnEngine::Ref<QuarnEngine::UI::Button> btnSelectSkybox;
    QuarnEngine::Ref<QuarnEngine::UI::Image> imgGray, imgBlue, imgYellow, imgLock, imgCheckMark,
        imgFill, imgSkybox, imgSelectedFrame;
    QuarnEngine::Ref<QuarnEngine::RectTransform> lockSkin;
    QuarnEngine::Ref<QuarnEngine::UI::Text> txtTip;
    QuarnEngine::Ref<QuarnEngine::GameObject> ballUIObj;

    const RuntimeSkyBox& SkyboxCfg() const;
    static int CurrentCompletedIndex();
    bool UnLock() const;
    float UnLockProgress() const;

    QuarnEngine::QuarnTask<> UpdateUI() { return RunUpdateUI(shared_from_this()); }
    // Loads the reward ball and spins it (started once the entity is owned).
    void CreateBallUI() { RunCreateBallUI(shared_from_this()).Forget(); }
    void HideAllElement();
    void OnClick_SelectTheme();

   private:
    static QuarnEngine::QuarnTask<> RunUpdateUI(std::shared_ptr<ObjSkyboxEntity> self);
    static QuarnEngine::QuarnTask<> RunCreateBallUI(std::shared_ptr<ObjSkyboxEntity> self);
  };

  QuarnEngine::Ref<QuarnEngine::GameObject> objSkyboxItemTemplate;
  QuarnEngine::Ref<QuarnEngine::UI::RawImage> imgSkybox;
  std::vector<std::shared_ptr<ObjSkyboxEntity>> skyboxEntities;
  QuarnEngine::Ref<QuarnEngine::UI::GridLayoutGroup> gridLayoutGroup;
  float skyMoveSpeed = 20;
  std::vector<bool> cacheSkyBoxUnLock;

  ThemeView() = default;
  ThemeView(const ThemeView& other) : IBaseView(other), skyMoveSpeed(other.skyMoveSpeed) {}

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  void Update() override;
  void OnDestroy() override;

  void ChangeSkybox(int skyboxId);
  void UpdateAllSkyboxItem();
  void OnEvent_UpdateSkybox(const std::optional<E::UpdateSkybox>& value);
  void OnEvent_AutoSelectTheme(const std::optional<E::AutoSelectThemeBox>& value);
  // The theme's icon address: "ThemeIcon/ui_theme_skin{0:00}.png" with id + 1.
  static std::string IconAddress(int themeId);
  bool CardsBuilt() const { return !cacheSkyBoxUnLock.empty(); }

 private:
  QuarnEngine::QuarnTask<> CreateSkyboxItem();
  static void GrantBall(int ballId);
  // Heard from initialisation on, also by a screen that is never shown (so never gets OnDestroy):
  // the handler holds the screen by handle and does nothing once it is gone.
  Brace::Event::EventHandler<E::AutoSelectThemeBox> autoSelectHandler_;
};

}  // namespace Game
