// The snowball race HUD.
#include "game/screens/SnowGameView.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/TextGraphic.h"
#include "framework/utilities/RandomKit.h"
#include "game/data/Archive.h"
#include "game/flow/GameManager.h"
#include "game/flow/ModeInfos.h"
#include "game/flow/PlatesOnScreen.h"
#include "game/screens/PlayKit.h"
#include "game/ui/UIManager.h"
#include "kits/event/EventKit.h"

namespace Game {

using QuarnEngine::Ref;

using Brace::Event::EventKit;
using QuarnEngine::Color;
using QuarnEngine::Transform;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
namespace UI = QuarnEngine::UI;

namespace {
// Yields null for an index out of range, such as -1, or when there is no GameManager. SetPlate
// takes null to mean that there is no flag to show.
Ref<QuarnEngine::Sprite> Country(int index) {
  auto game = GameManager::Instance();
  if (!game || index < 0 || index >= static_cast<int>(game->countrySprites.size())) return nullptr;
  return game->countrySprites[index];
}

// The text `name` on the plate and the image "Image" under it.
void SetPlate(const Ref<Transform>& plate, const char* name, const std::string& text,
              const Color& color, const Ref<QuarnEngine::Sprite>& flag) {
  auto label = PlayKit::FindDeep(plate, name, true);
  if (!label) return;
  if (auto widget = label->gameObject()->GetComponent<UI::TextGraphic>()) {
    // Names are shown as typed: with rich text on, tags inside a name would be read as formatting.
    widget->SetRichTextEnabled(false);
    widget->SetText(text);
    widget->SetColor(color);
  }
  // The flag is searched for under the label, not under the plate, so a plate's other images are
  // left alone.
  if (auto image = PlayKit::FindDeep(label, "Image", true)) {
    if (auto img = image->gameObject()->GetComponent<UI::Image>()) img->SetSprite(flag);
    // Without a flag the plate shows the name alone (an empty image would be a white box).
    image->gameObject()->SetActive(static_cast<bool>(flag));
  }
}

// What a plate draws (its names and flags) as a box in the root's units; empty when it draws
// nothing.
ScreenBox BoxOf(const Transform& plate, const QuarnEngine::RectTransform& root) {
  ScreenBox box;
  // A hidden plate covers no space, so its box stays empty.
  if (!plate.gameObject()->activeInHierarchy()) return box;
  for (const auto& graphic : plate.GetComponentsInChildren<UI::Graphic>()) {
    auto rect = QuarnEngine::RefCast<QuarnEngine::RectTransform>(graphic->transform());
    if (!rect) continue;
    // All four corners are converted and added, so the box also covers a graphic that is scaled or
    // rotated against the root. It ends up in the same units as the root's rect, which PlacePlate
    // compares it with.
    for (const Vector3& corner : rect->GetWorldCorners()) {
      const Vector3 p = root.InverseTransformPoint(corner);
      box.Add(p.x, p.y);
    }
  }
  return box;
}
}  // namespace

void SnowGameView::Awake() {
  IBaseView::Awake();
  // The order matters: Builder takes its arguments by position, as the player plate, the pause
  // button and the coin counter.
  Builder(PlayKit::Wire<Transform>(*this, "PlayerInfo"),
          PlayKit::Wire<UI::Button>(*this, "BtnPause"),
          PlayKit::Wire<Transform>(*this, "RootCoin"));
}

void SnowGameView::Builder(Ref<Transform> authoring1, Ref<UI::Button> authoring2,
                           Ref<Transform> authoring3) {
  playerAndAIInfo = authoring1;
  btnPaused = authoring2;
  rootCoin = authoring3;
  if (auto bar = PlayKit::FindDeep(playerAndAIInfo, "Progress", true)) {
    progress = bar->gameObject()->GetComponent<UI::Image>();
  }
  // The plates are named from 1 while the events count aiId from 0, so the handlers add 1: aiId 0
  // finds "AIInfo1". A plate that is not found is stored as null, which PlacePlate ignores.
  for (int i = 1; i <= 3; ++i) {
    const std::string key = fmt::format("AIInfo{0}", i);
    aiInfos[key] = PlayKit::FindDeep(transform(), key, true);
  }
  if (btnPaused) btnPaused->onClick().AddListener({this, &SnowGameView::OnClick_Pause});
}

// Fades both the fill and the image on its parent, so the bar does not leave its frame behind. The
// objects stay active; only their alpha changes.
void SnowGameView::SetProgressAlpha(float alpha) {
  PlayKit::SetAlpha(progress, alpha);
  if (progress && progress->transform()->parent()) {
    PlayKit::SetAlpha(progress->transform()->parent()->gameObject()->GetComponent<UI::Image>(),
                      alpha);
  }
}

void SnowGameView::OnOpen() {
  // OnEvent_HideProgress may have left the bar at alpha 0 the last time the view was open.
  SetProgressAlpha(1.0f);
  PlayKit::SetActive(playerAndAIInfo, true);
  // Each subscription made here is undone in OnClose with the same object and method. One added
  // here without its counterpart there would outlast the view's closing and be doubled at the next
  // opening.
  EventKit::On<E::UpdatePlayerSnowProgress>(
      {this, &SnowGameView::OnEvent_UpdatePlayerSnowProgress});
  EventKit::On<E::UpdateSnowAIName>({this, &SnowGameView::OnEvent_UpdateAISnowName});
  EventKit::On<E::UpdateSnowAIDirection>({this, &SnowGameView::OnEvent_UpdateAISnowDirection});
  EventKit::On<E::SnowHideProgress>({this, &SnowGameView::OnEvent_HideProgress});
  UpdatePlayerUI();
  UpdateCoinUI();
}

void SnowGameView::OnClose() {
  EventKit::Off<E::UpdatePlayerSnowProgress>(
      {this, &SnowGameView::OnEvent_UpdatePlayerSnowProgress});
  EventKit::Off<E::UpdateSnowAIName>({this, &SnowGameView::OnEvent_UpdateAISnowName});
  EventKit::Off<E::UpdateSnowAIDirection>({this, &SnowGameView::OnEvent_UpdateAISnowDirection});
  EventKit::Off<E::SnowHideProgress>({this, &SnowGameView::OnEvent_HideProgress});
}

Vector3 SnowGameView::RootCoinLocalPosition() const {
  return rootCoin ? rootCoin->localPosition() : Vector3::zero();
}

// An archive without a name gives an empty label, and a country index outside the sprite list
// gives a plate without a flag.
void SnowGameView::UpdatePlayerUI() {
  const auto& archive = Archive::Default();
  SetPlate(playerAndAIInfo, "PlayerName", archive.playerName().value_or(""),
           Color(1, 0.2421f, 0.2494f, 1),
           Country(archive.runtimeRacesPlayerInfo.selectCountryIndex));
}

void SnowGameView::UpdateCoinUI() {
  if (!rootCoin) return;
  if (auto text = rootCoin->GetComponentInChildren<UI::TextGraphic>(true)) {
    text->SetText(std::to_string(Archive::Default().coin()));
  }
}

void SnowGameView::OnClick_Pause() {
  PlayClick();
  if (auto manager = UIManager::Instance()) manager->Open("SnowPauseView");
}

// Moves a plate to a world position in steps: the game camera projects the point to the screen,
// the UI camera turns that into the root's local units, the plate is lifted by factor, and finally
// it is kept inside the sides. If a camera, manager or plate is missing, the plate stays as it
// was.
void SnowGameView::PlacePlate(const Ref<Transform>& plate, const Vector3& world, float factor) {
  auto game = GameManager::Instance();
  auto manager = UIManager::Instance();
  if (!plate || !game || !game->BaseCamera || !manager) return;
  const Vector3 screen = game->BaseCamera->WorldToScreenPoint(world);
  // A ball behind the camera would project mirrored onto the screen, and one beside the picture
  // would leave its plate pinned to the edge far from it: their plates are hidden.
  const bool inSight = screen.z > 0 && screen.x >= 0 &&
                       screen.x <= static_cast<float>(game->BaseCamera->pixelWidth());
  plate->gameObject()->SetActive(inSight);
  if (!inSight) return;
  auto rootRect = manager->GetComponent<QuarnEngine::RectTransform>();
  Vector2 local;
  if (!rootRect || !QuarnEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                       rootRect, Vector2(screen.x, screen.y), manager->uiCamera(), local)) {
    return;
  }
  // The lift is a share of PlateHeight: factor 1 gives the full height, 0.5 half of it, and 0 puts
  // the plate at the projected point itself.
  Vector3 at(local.x, local.y + PlateHeight * factor, 0);
  // The plate has to be moved before it is measured, since BoxOf reads the corners where they
  // currently are.
  plate->SetLocalPosition(at);
  // A plate that would reach past the screen's side slides back in, so no name is cut; one slid
  // onto another plate rises above it.
  const ScreenBox box = BoxOf(*plate, *rootRect);
  if (box.Empty()) return;
  const auto bounds = rootRect->rect();
  // The margin is 1% of the root's width, so 10 units on a root 1000 wide.
  const float slide =
      SlideInside(box.x0, box.x1, bounds.xMin(), bounds.xMax(), bounds.width() * 0.01f);
  // A plate that did not have to slide keeps its place, and overlaps are not looked at for it.
  if (slide == 0) return;
  std::vector<ScreenBox> others;
  // The plate itself is left out, or it would always overlap its own box.
  for (const auto& [body, other] : aiInfos)
    if (other && other != plate) others.push_back(BoxOf(*other, *rootRect));
  at.x += slide;
  // The box was measured before the slide, so it is moved by the same amount first; the overlap
  // test then works on the place the plate is about to take.
  at.y += RiseClear(box.Moved(slide, 0), std::numeric_limits<float>::infinity(),
                    [&others](const ScreenBox& moved) {
                      return std::any_of(others.begin(), others.end(), [&](const ScreenBox& o) {
                        return moved.Overlaps(o);
                      });
                    });
  // Slide and rise are applied together, on top of the position set above.
  plate->SetLocalPosition(at);
}

void SnowGameView::OnEvent_UpdatePlayerSnowProgress(
    std::optional<E::UpdatePlayerSnowProgress> value) {
  if (!value || !progress) return;
  progress->SetFillAmount(value->progress);
  // The bar's parent is the plate that follows the player. Its lift shrinks by half at most as
  // progress grows from 0 to 1: 0.4 gives a factor of 0.8, and 1 gives 0.5.
  PlacePlate(progress->transform()->parent(), value->position, 1.0f - 0.5f * value->progress);
}

void SnowGameView::OnEvent_UpdateAISnowDirection(std::optional<E::UpdateSnowAIDirection> value) {
  if (!value || !value->info) return;
  auto it = aiInfos.find(fmt::format("AIInfo{0}", value->info->aiId + 1));
  if (it == aiInfos.end()) return;
  // Here the lift shrinks all the way: progress 0.25 gives a factor of 0.75, and 1 leaves no lift
  // at all.
  PlacePlate(it->second, value->position, 1.0f - value->progress);
}

void SnowGameView::OnEvent_UpdateAISnowName(std::optional<E::UpdateSnowAIName> value) {
  if (!value || !value->info) return;
  auto it = aiInfos.find(fmt::format("AIInfo{0}", value->info->aiId + 1));
  if (it == aiInfos.end()) return;
  auto game = GameManager::Instance();
  // Zero without a GameManager or without sprites; the name is then shown with no flag, and no
  // random index is drawn from an empty range.
  const int count = game ? static_cast<int>(game->countrySprites.size()) : 0;
  // The flag is drawn at random each time a name arrives, so a second event for the same plate can
  // change it.
  SetPlate(it->second, "AIName", value->info->name, value->info->color,
           count > 0 ? Country(TansyFrameWork::RandomKit::Range(0, count)) : nullptr);
}

void SnowGameView::OnEvent_HideProgress(std::optional<E::SnowHideProgress>) {
  // The plate stays active and keeps following the player; the bar becomes visible again when the
  // view is next opened.
  SetProgressAlpha(0.0f);
}

}  // namespace Game
