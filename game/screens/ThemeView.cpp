/*
 * Builds one card per sky theme, keeps each card's look in step with the player's progress, and
 * applies the chosen theme. OnInit starts a task that waits for the theme list, clones the cards
 * over several frames, grants any balls already earned and finally fills cacheSkyBoxUnLock, which
 * marks the cards as built. A tap emits an UpdateSkybox event; while the screen is open it passes
 * this to ChangeSkybox, which stores the choice, swaps the background and redraws the cards. The
 * shared state is Archive::Default(), so it must be updated before a redraw.
 */
#include "game/screens/ThemeView.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/addressables/Addressables.h"
#include "engine/async/Async.h"
#include "engine/core/Debug.h"
#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/math/Quaternion.h"
#include "framework/core/ReddotKit.h"
#include "framework/tasks/ActionKit.h"
#include "framework/tasks/BindGameObjectExtension.h"
#include "framework/tasks/CompositeActionNodes.h"
#include "framework/utilities/GameObjectExtension.h"
#include "game/data/SDKTool.h"
#include "game/data/SkyboxManager.h"
#include "game/data/Tables.h"
#include "game/screens/ScreenKit.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Ref;
using QuarnEngine::Vector3;
namespace UI = QuarnEngine::UI;

namespace {

// A path that is not found gives an empty handle, but root itself must be valid.
template <class T>
Ref<T> At(const Ref<QuarnEngine::GameObject>& root, std::string_view path) {
  auto t = root->transform()->Find(path);
  return t ? t->GetComponent<T>() : Ref<T>();
}

void Show(const Ref<QuarnEngine::Component>& c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}

// An archive whose ball list was never created owns nothing.
bool Owns(const Archive& archive, int ballId) {
  return archive.ballLockArr && std::find(archive.ballLockArr->begin(), archive.ballLockArr->end(),
                                          ballId) != archive.ballLockArr->end();
}

void SetLayerDeep(const Ref<QuarnEngine::Transform>& t, int layer) {
  t->gameObject()->SetLayer(layer);
  for (int i = 0; i < t->childCount(); ++i) SetLayerDeep(t->GetChild(i), layer);
}

}  // namespace

// ------------------------------------------------------------------------------ the cards

ThemeView::ObjSkyboxEntity::ObjSkyboxEntity(const Ref<QuarnEngine::GameObject>& card, int id)
    : skyboxId(id), root(card) {
  if (auto t = card->transform()->Find("ObjFillParent")) objFillParent = t->gameObject();
  btnSelectSkybox = card->GetComponent<UI::Button>();
  imgGray = At<UI::Image>(card, "ImgGray");
  imgBlue = At<UI::Image>(card, "ImgBlue");
  imgYellow = At<UI::Image>(card, "ImgYellow");
  imgLock = At<UI::Image>(card, "ImgLock");
  imgCheckMark = At<UI::Image>(card, "ImgCheckMark");
  imgFill = At<UI::Image>(card, "ObjFillParent/ImgFill");
  imgSkybox = At<UI::Image>(card, "ImgSkybox");
  imgSelectedFrame = At<UI::Image>(card, "ImgSelectedFrame");
  if (auto t = TansyFrameWork::GameObjectExtension::Find(card, "LockSkin", false))
    lockSkin = QuarnEngine::RefCast<QuarnEngine::RectTransform>(t);
  txtTip = At<UI::Text>(card, "TxtTip");
  if (btnSelectSkybox) btnSelectSkybox->onClick().AddListener([this] { OnClick_SelectTheme(); });
  // The reward stays hidden until RunCreateBallUI has its model loaded.
  if (lockSkin) lockSkin->gameObject()->SetActive(false);
}

// at() throws for an id outside the list, so the two loading tasks compare skyboxId with the size
// before calling this.
const RuntimeSkyBox& ThemeView::ObjSkyboxEntity::SkyboxCfg() const {
  return Archive::Default().RuntimeSkyBoxes.at(static_cast<size_t>(skyboxId));
}

// Index 5 means four completed levels; 0 and 1 both give 0, so the result is not negative for a
// new player.
int ThemeView::ObjSkyboxEntity::CurrentCompletedIndex() {
  const int index = Archive::Default().currentLevelIndex;
  return index == 0 ? 0 : index - 1;
}

bool ThemeView::ObjSkyboxEntity::UnLock() const {
  return CurrentCompletedIndex() >= SkyboxCfg().UnlockLevel;
}

// Not capped: 4 of 10 gives 0.4, and 12 of 10 gives 1.2. For an UnlockLevel of 0 the float
// division yields infinity or NaN; neither is less than 1, so OnClick_SelectTheme lets such a
// theme through.
float ThemeView::ObjSkyboxEntity::UnLockProgress() const {
  return static_cast<float>(CurrentCompletedIndex()) / static_cast<float>(SkyboxCfg().UnlockLevel);
}

// Clears the previous state, so RunUpdateUI need only switch on the parts of the new one. The
// theme picture is not included.
void ThemeView::ObjSkyboxEntity::HideAllElement() {
  for (const auto& image : {imgGray, imgBlue, imgYellow, imgLock, imgCheckMark, imgSelectedFrame})
    Show(image, false);
  if (objFillParent) objFillParent->SetActive(false);
  Show(txtTip, false);
}

QuarnEngine::QuarnTask<> ThemeView::ObjSkyboxEntity::RunUpdateUI(
    std::shared_ptr<ObjSkyboxEntity> self) {
  auto& e = *self;
  e.HideAllElement();
  if (e.skyboxId >= static_cast<int>(Archive::Default().RuntimeSkyBoxes.size())) co_return;
  // A copy, because a reference into the list could dangle if the list changed during the wait
  // below.
  const RuntimeSkyBox cfg = e.SkyboxCfg();
  // The picture is loaded only while the card has none, so later redraws skip the wait.
  if (e.imgSkybox && !e.imgSkybox->sprite()) {
    auto handle =
        QuarnEngine::Addressables::LoadAssetAsync<QuarnEngine::Sprite>(IconAddress(cfg.Id));
    co_await handle;
    // The card may have been destroyed during the load; the entity outlives it through the shared
    // pointer.
    if (!e.root) co_return;
    if (e.imgSkybox && handle.IsDone()) e.imgSkybox->SetSprite(handle.Result());
  }
  const auto& archive = Archive::Default();
  const auto& themes = archive.RuntimeSkyBoxes;
  if (e.skyboxId >= static_cast<int>(themes.size())) co_return;
  const int c = CurrentCompletedIndex();
  const int u = cfg.UnlockLevel;
  // The first card has no predecessor and uses its own level. The progress branch is then
  // impossible for it, so it shows as locked until it unlocks.
  const int previous = themes[static_cast<size_t>(std::max(0, e.skyboxId - 1))].UnlockLevel;
  auto& txtTip = e.txtTip;
  auto& imgGray = e.imgGray;
  auto& imgLock = e.imgLock;
  auto& imgBlue = e.imgBlue;
  auto& imgYellow = e.imgYellow;
  auto& imgCheckMark = e.imgCheckMark;
  auto& imgSelectedFrame = e.imgSelectedFrame;
  auto& objFillParent = e.objFillParent;
  auto& imgFill = e.imgFill;
  auto& btnSelectSkybox = e.btnSelectSkybox;
  auto& lockSkin = e.lockSkin;
  const auto tip = [&txtTip](const std::string& text) {
    if (!txtTip) return;
    txtTip->SetText(text);
    txtTip->gameObject()->SetActive(true);
  };
  // Only the theme next in line shows progress. With levels 5 and 10, seven completed levels show
  // "7/10" and a bar at 0.7, while exactly five still show "LV10".
  if (c < u && c > previous) {
    Show(imgGray, true);
    tip(fmt::format("{0}/{1}", c, u));
    if (objFillParent) objFillParent->SetActive(true);
    if (imgFill) imgFill->SetFillAmount(e.UnLockProgress());
  } else if (c < u) {
    Show(imgLock, true);
    Show(imgGray, true);
    tip(fmt::format("LV{0}", u));
  } else if (archive.selectedSkyboxId == cfg.CurrentId) {
    Show(imgYellow, true);
    Show(imgCheckMark, true);
    Show(imgSelectedFrame, true);
  } else {
    Show(imgBlue, true);
    tip("SELECT");
    if (btnSelectSkybox) btnSelectSkybox->SetEnabled(true);
  }
  if (cfg.IsUnlock && lockSkin)
    if (auto award = lockSkin->Find("Bg/AwardImage")) award->gameObject()->SetActive(false);
}

// The first test is the stricter one: UnlockLevel 10 needs currentLevelIndex 11, since index 10
// counts as nine completed levels and gives 0.9.
void ThemeView::ObjSkyboxEntity::OnClick_SelectTheme() {
  if (UnLockProgress() < 1 || Archive::Default().currentLevelIndex < SkyboxCfg().UnlockLevel)
    return;
  UpdateUI().Forget();
  EventKit::Emit<E::UpdateSkybox>(E::UpdateSkybox{skyboxId});
}

QuarnEngine::QuarnTask<> ThemeView::ObjSkyboxEntity::RunCreateBallUI(
    std::shared_ptr<ObjSkyboxEntity> self) {
  auto& e = *self;
  if (e.skyboxId >= static_cast<int>(Archive::Default().RuntimeSkyBoxes.size())) co_return;
  auto row = TableManager::Instance().TbBall().GetOrDefault(e.SkyboxCfg().UnlockBallId);
  if (!row) co_return;
  auto handle = QuarnEngine::Addressables::LoadAssetAsync<QuarnEngine::GameObject>(
      "Ball/" + row->Name + ".prefab");
  co_await handle;
  auto& lockSkin = e.lockSkin;
  // Everything is tested again after the load, because the card may have gone or the load failed.
  if (!e.root || !lockSkin || !handle.IsDone() || !handle.Result()) co_return;
  lockSkin->gameObject()->SetActive(true);
  // The model goes under the first child when there is one, otherwise under lockSkin itself.
  auto holder =
      lockSkin->childCount() > 0 ? lockSkin->GetChild(0) : Ref<QuarnEngine::Transform>(lockSkin);
  auto ball = QuarnEngine::Object::Instantiate(handle.Result(), holder, false);
  ball->transform()->SetLocalScale(Vector3(70, 70, 70));
  SetLayerDeep(ball->transform(), QuarnEngine::Layers::NameToLayer("UI"));
  e.ballUIObj = ball;
  // Spins 225 degrees a second slowing to 90 over 2 s, then the other way, for ever.
  auto turns = std::make_shared<int>(0);
  auto repeat = TansyFrameWork::ActionKit::Repeat(-1);
  TansyFrameWork::LerpExtension::Lerp(
      repeat, 2.5f, 1.0f, 2.0f,
      [ball, turns](float value) {
        // The repeat is global and can outlast the card, so the ball is tested on every tick.
        if (!ball) return;
        // The count rises once per finished run, so its parity flips the direction. The first run
        // is negative, starting at 2.5 * 90 = 225 degrees a second.
        const float sign = *turns % 2 == 1 ? 1.0f : -1.0f;
        ball->transform()->Rotate(
            Vector3(0, sign * 90 * value * QuarnEngine::Time::deltaTime(), 0));
      },
      [turns] { ++*turns; });
  TansyFrameWork::BindGameObjectExtension::StartGlobal(repeat);
}

// ------------------------------------------------------------------------------ the screen

std::string ThemeView::IconAddress(int themeId) {
  // File numbers start at 1 and have two digits: id 0 gives "skin01" and id 11 gives "skin12".
  return fmt::format("ThemeIcon/ui_theme_skin{0:02}.png", themeId + 1);
}

void ThemeView::OnInit() {
  if (auto t = transform()->Find("Menu/View/Content/SkyboxItem"))
    objSkyboxItemTemplate = t->gameObject();
  imgSkybox = ScreenKit::Q<UI::RawImage>(transform(), "ImgSkybox");
  gridLayoutGroup = ScreenKit::Q<UI::GridLayoutGroup>(transform(), "Menu/View/Content");
  // Not awaited, so OnInit returns before any card needs to exist.
  CreateSkyboxItem().Forget();
  autoSelectHandler_ = Brace::Event::EventHandler<E::AutoSelectThemeBox>(
      [self = QuarnEngine::RefOf(this)](std::optional<E::AutoSelectThemeBox> value) {
        if (self) self->OnEvent_AutoSelectTheme(value);
      });
  EventKit::On<E::AutoSelectThemeBox>(autoSelectHandler_);
}

QuarnEngine::QuarnTask<> ThemeView::CreateSkyboxItem() {
  if (!objSkyboxItemTemplate) co_return;
  const auto token = QuarnEngine::GetCancellationTokenOnDestroy(this);
  // A first start's theme list is filled by the game's start-up, after the screens' set-up:
  // the cards wait for it.
  co_await QuarnEngine::Async::WaitUntil([] { return !Archive::Default().RuntimeSkyBoxes.empty(); },
                                         QuarnEngine::AsyncTiming::Update, token);
  const int count = static_cast<int>(Archive::Default().RuntimeSkyBoxes.size());
  for (int i = 0; i < count; ++i) {
    auto clone = QuarnEngine::Object::Instantiate(
        objSkyboxItemTemplate, objSkyboxItemTemplate->transform()->parent(), false);
    clone->SetActive(true);
    auto entity = std::make_shared<ObjSkyboxEntity>(clone, i);
    // Called here and not in the constructor, because shared_from_this needs a shared pointer that
    // already owns the entity.
    entity->CreateBallUI();
    co_await entity->UpdateUI();
    // The card's picture loads without this view's token: the view may be gone by now.
    if (token.IsCancellationRequested()) co_return;
    skyboxEntities.push_back(entity);
    // One card per frame at most, which spreads the cost of cloning.
    co_await QuarnEngine::Async::WaitForEndOfFrame(token);
  }
  // The template is hidden only after the last clone has been made from it.
  objSkyboxItemTemplate->SetActive(false);
  auto& archive = Archive::Default();
  // Grants balls for themes whose level was passed before the cards existed, saving only when
  // something was added.
  for (const auto& entity : skyboxEntities) {
    if (entity->UnLock() && !Owns(archive, entity->SkyboxCfg().UnlockBallId)) {
      GrantBall(entity->SkyboxCfg().UnlockBallId);
      archive.Save();
    }
  }
  // Filled last on purpose: while it is empty, CardsBuilt is false and OnEvent_AutoSelectTheme
  // does nothing.
  cacheSkyBoxUnLock.clear();
  for (const auto& entity : skyboxEntities) cacheSkyBoxUnLock.push_back(entity->UnLock());
}

// Creates the list on first use and adds no duplicates. Saving is left to the caller.
void ThemeView::GrantBall(int ballId) {
  auto& archive = Archive::Default();
  if (!archive.ballLockArr) archive.ballLockArr.emplace();
  if (!Owns(archive, ballId)) archive.ballLockArr->push_back(ballId);
}

void ThemeView::OnOpen() {
  UeEvent::Track("Theme_home");
  ChangeSkybox(Archive::Default().selectedSkyboxId);
  EventKit::On<E::UpdateSkybox>(this, &ThemeView::OnEvent_UpdateSkybox);
  TansyFrameWork::ReddotKit::RemoveReddotPath("BtnTheme");
}

void ThemeView::OnClose() {
  EventKit::Off<E::UpdateSkybox>(this, &ThemeView::OnEvent_UpdateSkybox);
}

// The step is scaled by frame time, so the speed does not depend on frame rate: at 20, a frame of
// 0.02 s shifts x by 0.4.
void ThemeView::Update() {
  if (!imgSkybox) return;
  auto rect = imgSkybox->uvRect();
  imgSkybox->SetUvRect(
      QuarnEngine::Rect(rect.x() + skyMoveSpeed * QuarnEngine::Time::deltaTime(), 0, 1, 1));
}

void ThemeView::OnDestroy() {
  // The sprites were loaded through Addressables and are released before the cards holding them
  // are dropped.
  for (const auto& entity : skyboxEntities)
    if (entity->imgSkybox && entity->imgSkybox->sprite())
      QuarnEngine::Addressables::Release(entity->imgSkybox->sprite());
  skyboxEntities.clear();
  EventKit::Off<E::AutoSelectThemeBox>(autoSelectHandler_);
  EventKit::Off<E::UpdateSkybox>(this, &ThemeView::OnEvent_UpdateSkybox);
}

// An id outside the list is ignored. The selection is stored before the redraw, because the cards
// read it from the archive; an unchanged id skips the save but still refreshes everything.
void ThemeView::ChangeSkybox(int skyboxId) {
  auto& archive = Archive::Default();
  if (skyboxId < 0 || skyboxId >= static_cast<int>(archive.RuntimeSkyBoxes.size())) return;
  if (skyboxId != archive.selectedSkyboxId) {
    archive.selectedSkyboxId = skyboxId;
    archive.Save();
  }
  if (imgSkybox) {
    const auto data = SkyboxManager::Instance()->GetSkyboxData(
        archive.RuntimeSkyBoxes[static_cast<size_t>(skyboxId)].Id);
    if (data && data->texture) imgSkybox->SetTexture(data->texture);
  }
  UpdateAllSkyboxItem();
}

// Redraws run unawaited. This pass also grants the ball of any theme unlocked since the last one.
void ThemeView::UpdateAllSkyboxItem() {
  auto& archive = Archive::Default();
  for (const auto& entity : skyboxEntities) {
    entity->UpdateUI().Forget();
    if (entity->UnLock() && !Owns(archive, entity->SkyboxCfg().UnlockBallId)) {
      GrantBall(entity->SkyboxCfg().UnlockBallId);
      archive.Save();
    }
  }
}

void ThemeView::OnEvent_UpdateSkybox(const std::optional<E::UpdateSkybox>& value) {
  if (value) ChangeSkybox(value->skyboxId);
}

// Selects a theme right after its level is completed: UnlockLevel 5 matches when currentLevelIndex
// is 6.
void ThemeView::OnEvent_AutoSelectTheme(const std::optional<E::AutoSelectThemeBox>& value) {
  if (!value || cacheSkyBoxUnLock.empty()) return;
  auto& archive = Archive::Default();
  if (archive.currentLevelIndex == 1) return;
  for (size_t i = 0; i < archive.RuntimeSkyBoxes.size(); ++i) {
    const auto theme = archive.RuntimeSkyBoxes[i];
    if (theme.UnlockLevel + 1 != archive.currentLevelIndex) continue;
    // An owned ball means the theme was already handed out, so a repeated event does not override
    // the player's choice.
    if (Owns(archive, theme.UnlockBallId)) return;
    if (value->callBack) value->callBack();
    // With the cards built, this also grants the ball through UpdateAllSkyboxItem, before it is
    // made the selected one.
    ChangeSkybox(static_cast<int>(i));
    archive.selectedBallId = theme.UnlockBallId;
    archive.Save();
    EventKit::Emit<E::UpdateSkybox>(E::UpdateSkybox{theme.CurrentId});
    EventKit::Emit<E::SwitchBall>(E::SwitchBall{theme.UnlockBallId});
    return;
  }
}

}  // namespace Game
