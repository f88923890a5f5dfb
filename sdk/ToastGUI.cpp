/*
 * Keeps one toast as plain state and draws it from the frame callbacks. ShowToast stores the text,
 * lays it out and restarts the clock; Update ages the toast and clears IsPlaying; LateUpdate
 * brings the canvas in line with that state. The canvas objects are built on the first drawn toast
 * and afterwards only hidden and shown again. Layout works in screen pixels from the top left, and
 * Place converts it to canvas coordinates.
 */
#include "sdk/ToastGUI.h"

#include <algorithm>
#include <mutex>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/PloverSdk.h"

namespace Plover {

namespace {
QuarnEngine::Ref<ToastGUI>& Current() {
  static QuarnEngine::Ref<ToastGUI> instance;
  return instance;
}
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

QuarnEngine::Ref<ToastGUI> ToastGUI::Instance() {
  if (Current()) return Current();
  std::lock_guard<std::mutex> guard(Lock());
  // Tested again under the lock, as another caller may have created the object while this one
  // waited.
  if (!Current()) {
    auto object = QuarnEngine::GameObject::Create("PLOVER_TOAST_GUI");
    Current() = object->AddComponent<ToastGUI>();
    Current()->Init();
  }
  return Current();
}

void ToastGUI::Init() {
  QuarnEngine::Object::DontDestroyOnLoad(gameObject());
  TextureBg = QuarnEngine::Resources::Load<QuarnEngine::Texture2D>(kBackgroundResource);
}

namespace {
using QuarnEngine::RectTransform;
using QuarnEngine::Ref;
using QuarnEngine::Vector2;

// A child rectangle placed in screen pixels from its lower-left corner.
Ref<RectTransform> MakeRect(const std::string& name, const Ref<QuarnEngine::GameObject>& parent) {
  auto object = QuarnEngine::GameObject::Create(name);
  auto rect = object->AddComponent<RectTransform>();
  rect->SetParent(parent->transform(), false);
  rect->SetAnchorMin(Vector2(0, 0));
  // Both anchors sit in the same corner, so the size delta is the rectangle's full size and the
  // anchored position is its pixel offset from that corner.
  rect->SetAnchorMax(Vector2(0, 0));
  rect->SetPivot(Vector2(0, 0));
  return rect;
}

// Screen rectangles have their origin at the top left; canvas ones at the bottom left.
void Place(RectTransform& rect, const ToastRect& area) {
  const float screenHeight = static_cast<float>(QuarnEngine::Screen::height());
  rect.SetSizeDelta(Vector2(area.width, area.height));
  // The lower edge is measured from the bottom: on a screen 1080 high, an area at y 100 with
  // height 80 lands at 1080 - 100 - 80 = 900.
  rect.SetAnchoredPosition(Vector2(area.x, screenHeight - area.y - area.height));
}
}  // namespace

void ToastGUI::BuildOverlay() {
  overlay_ = QuarnEngine::GameObject::Create("ToastCanvas");
  overlay_->AddComponent<RectTransform>();
  overlay_->transform()->SetParent(transform(), false);
  auto canvas = overlay_->AddComponent<QuarnEngine::Canvas>();
  canvas->SetRenderMode(QuarnEngine::RenderMode::ScreenSpaceOverlay);
  canvas->SetSortingOrder(kDrawDepth);

  backgroundRect_ = MakeRect("Background", overlay_);
  background_ = backgroundRect_->gameObject()->AddComponent<QuarnEngine::UI::Image>();
  background_->SetRaycastTarget(false);
  if (TextureBg) {
    background_->SetSprite(QuarnEngine::Sprite::FromTexture(TextureBg));
  } else {
    // A white texture takes on the tint exactly, which gives the dark panel. A loaded image is
    // left untinted.
    background_->SetSprite(
        QuarnEngine::Sprite::FromTexture(QuarnEngine::Texture2D::whiteTexture()));
    background_->SetColor(QuarnEngine::Color(0.08f, 0.08f, 0.1f, 0.82f));
  }

  labelRect_ = MakeRect("Label", overlay_);
  label_ = labelRect_->gameObject()->AddComponent<QuarnEngine::UI::Text>();
  label_->SetRaycastTarget(false);
  label_->SetSupportRichText(true);
  label_->SetAlignment(QuarnEngine::TextAnchor::MiddleCenter);
  // Overflow keeps a message on its line and uncut even when it is wider than its rectangle, which
  // happens when the smallest font size is still too wide.
  label_->SetHorizontalOverflow(QuarnEngine::UI::Text::HorizontalWrapMode::Overflow);
  label_->SetVerticalOverflow(QuarnEngine::UI::Text::VerticalWrapMode::Overflow);
  label_->SetColor(QuarnEngine::Color(1, 1, 1, 1));
}

std::pair<float, float> ToastGUI::MeasureText(const std::string& text, int fontSize) {
  const auto& font = QuarnEngine::Font::GetDefault();
  const float size = static_cast<float>(fontSize);
  // The 4 pixels are the padding of 2 on both sides. The height is that of a single line, whatever
  // the text holds.
  return {font->MeasureWidth(text, size) + 4.0f, font->lineHeight(size) + 4.0f};
}

void ToastGUI::InitDrawRange(const std::string& content) {
  const float screenWidth = static_cast<float>(QuarnEngine::Screen::width());
  const float screenHeight = static_cast<float>(QuarnEngine::Screen::height());
  // A screen 1080 wide gives a background of 864 and a label limit of 691.2.
  RectBg.width = std::clamp(screenWidth * 0.8f, 600.0f, 1920.0f);
  const float maxLabel = RectBg.width * 0.8f;
  std::pair<float, float> size;
  // The sizes run from large to small and the first that fits wins: with a limit of 691.2, text
  // measuring 800 at 96 and 690 at 80 gets 80. If none fits, the loop ends with 24 and its
  // measured size.
  for (int fontSize : FontSizeOptions) {
    FontSize = fontSize;
    size = MeasureText(content, fontSize);
    if (size.first < maxLabel) break;
  }
  RectLabel.width = size.first;
  RectLabel.height = size.second;
  // Leaves 22 pixels above and below the label. On a 1080 by 1920 screen, a label 690 by 100 gives
  // a background 144 high at (108, 888) and puts the label at (195, 910).
  RectBg.height = RectLabel.height + 44.0f;
  RectBg.x = screenWidth / 2 - RectBg.width / 2;
  RectBg.y = screenHeight / 2 - RectBg.height / 2;
  RectLabel.x = RectBg.x + RectBg.width / 2 - RectLabel.width / 2;
  RectLabel.y = RectBg.y + RectBg.height / 2 - RectLabel.height / 2;
}

int ToastGUI::ShowToast(const std::string& content, float duration) {
  TxtContent = content;
  InitDrawRange(content);
  Duration = duration;
  PlayingTime = 0.0f;
  IsPlaying = true;
  // The first toast gets 1. The number only identifies the toast; the current one is replaced
  // whatever its number.
  return ++PopUpID;
}

void ToastGUI::Update() {
  if (!IsPlaying) return;
  PlayingTime += QuarnEngine::Time::unscaledDeltaTime();
  if (PlayingTime > Duration) IsPlaying = false;
}

void ToastGUI::LateUpdate() {
  if (!IsPlaying) {
    // overlay_ is null until the first toast is drawn, so an idle component creates no canvas.
    if (overlay_ && overlay_->activeSelf()) overlay_->SetActive(false);
    return;
  }
  if (!overlay_) BuildOverlay();
  if (!overlay_->activeSelf()) overlay_->SetActive(true);
  Place(*backgroundRect_, RectBg);
  Place(*labelRect_, RectLabel);
  label_->SetFontSize(static_cast<float>(FontSize));
  // Text is set only when it differs, while the rectangles and font size are applied on each drawn
  // frame.
  if (label_->text() != TxtContent) label_->SetText(TxtContent);
}

int SdkToast::Toast(const std::string& text, bool blocksRaycasts, float duration) {
  // Goes through the SDK object, which receives blocksRaycasts; ToastGUI::ShowToast has no such
  // parameter.
  return PloverSdk::Instance()->ShowToast(text, blocksRaycasts, duration);
}

}  // namespace Plover
