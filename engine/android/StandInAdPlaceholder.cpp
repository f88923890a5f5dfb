/*
 * Shows a countdown card over a dimmed screen for one simulated ad at a time. Show() stores the
 * texts and times on a single object that survives scene loads, and Update() moves it from pending
 * to showing to hidden on unscaled time. Refresh() brings the canvas in line with that state,
 * calling Build() the first time something must be visible. State changes therefore have to be
 * followed by Refresh(), or the screen keeps the old picture.
 */
#include "engine/android/StandInAdPlaceholder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/raycast/GraphicRaycaster.h"

namespace QuarnEngine::Android {

namespace {
Ref<StandInAdPlaceholder>& Slot() {
  static Ref<StandInAdPlaceholder> placeholder;
  return placeholder;
}

// Zero offsets make the rectangle fill its anchor area exactly. Where both anchors are the same
// point it has no size until one is set, as with the panel.
Ref<RectTransform> MakeRect(const std::string& name, const Ref<GameObject>& parent,
                            const Vector2& anchorMin, const Vector2& anchorMax) {
  auto object = GameObject::Create(name);
  auto rect = object->AddComponent<RectTransform>();
  rect->SetParent(parent->transform(), false);
  rect->SetAnchorMin(anchorMin);
  rect->SetAnchorMax(anchorMax);
  rect->SetOffsetMin(Vector2(0, 0));
  rect->SetOffsetMax(Vector2(0, 0));
  return rect;
}

Ref<UI::Image> MakeFill(const Ref<RectTransform>& rect, const Color& color) {
  auto image = rect->gameObject()->AddComponent<UI::Image>();
  image->SetSprite(Sprite::FromTexture(Texture2D::whiteTexture()));
  image->SetColor(color);
  // Fills ignore touches by default; the dimmed background switches this back on for itself.
  image->SetRaycastTarget(false);
  return image;
}

// A text line across the panel between the heights `bottom` and `top` (fractions of the panel).
Ref<UI::Text> MakeLine(const std::string& name, const Ref<RectTransform>& panel, float bottom,
                       float top, const Color& color) {
  // The line leaves a 4% margin on the left and right of the panel. Overflow in both directions
  // keeps a long scene name from being wrapped or cut off.
  auto rect = MakeRect(name, panel->gameObject(), Vector2(0.04f, bottom), Vector2(0.96f, top));
  auto text = rect->gameObject()->AddComponent<UI::Text>();
  text->SetAlignment(TextAnchor::MiddleCenter);
  text->SetColor(color);
  text->SetRaycastTarget(false);
  text->SetHorizontalOverflow(UI::Text::HorizontalWrapMode::Overflow);
  text->SetVerticalOverflow(UI::Text::VerticalWrapMode::Overflow);
  return text;
}
}  // namespace

Ref<StandInAdPlaceholder> StandInAdPlaceholder::Current() {
  return Slot();
}

Ref<StandInAdPlaceholder> StandInAdPlaceholder::Show(const std::string& title,
                                                     const std::string& scene,
                                                     const std::string& outcome, float delay,
                                                     float seconds) {
  // The object is created once and reused, so later calls just overwrite its fields.
  if (!Slot()) {
    auto object = GameObject::Create(kObjectName);
    Object::DontDestroyOnLoad(object);
    Slot() = object->AddComponent<StandInAdPlaceholder>();
  }
  StandInAdPlaceholder& placeholder = *Slot();
  placeholder.title_ = title;
  placeholder.scene_ = scene;
  placeholder.outcome_ = outcome;
  placeholder.wait_ = std::max(0.0f, delay);
  placeholder.remaining_ = seconds;
  // With zero or negative seconds nothing becomes pending, so the call merely ends a showing in
  // progress.
  placeholder.pending_ = seconds > 0.0f;
  placeholder.showing_ = false;
  placeholder.startFrame_ = Time::frameCount();
  // showing_ is false here, so this hides the canvas of a previous showing at once, before the new
  // wait has run out.
  placeholder.Refresh();
  return Slot();
}

std::string StandInAdPlaceholder::Subtitle() const {
  return scene_.empty() ? std::string("Stand-in ad") : "Stand-in ad for \"" + scene_ + "\"";
}

std::string StandInAdPlaceholder::CountdownText() const {
  // Rounding up makes 2.3 seconds read as 3. The small subtraction absorbs float residue: 2.00005
  // left still reads 2, not 3.
  const int seconds = static_cast<int>(std::ceil(std::max(0.0f, remaining_) - 1e-4f));
  return "Closes in " + std::to_string(std::max(seconds, 0));
}

void StandInAdPlaceholder::Update() {
  // Time counts from the frame after the request, as the device's answers do.
  if ((!pending_ && !showing_) || Time::frameCount() == startFrame_) return;
  // Unscaled time keeps the countdown running while the game's time scale is zero.
  float delta = Time::unscaledDeltaTime();
  if (pending_) {
    // With 0.1 left to wait and a frame of 0.25, wait_ becomes -0.15. The remaining 0.15 is
    // charged to the showing, so 5 seconds drop to 4.85 in this same frame.
    wait_ -= delta;
    if (wait_ > 0.0f) return;
    // The showing starts in the frame its wait runs out; the rest of the frame counts.
    delta = -wait_;
    pending_ = false;
    showing_ = true;
  }
  remaining_ -= delta;
  // A frame longer than the wait and the showing together sets showing_ and clears it again here,
  // so the card is never displayed.
  if (remaining_ <= 0.0f) showing_ = false;
  Refresh();
}

// Runs once, from Refresh(), while canvas_ is null. It must fill the panel and all four text
// references, because Refresh() uses them right after without checking.
void StandInAdPlaceholder::Build() {
  canvas_ = GameObject::Create("Canvas");
  canvas_->AddComponent<RectTransform>();
  canvas_->transform()->SetParent(transform(), false);
  auto canvas = canvas_->AddComponent<Canvas>();
  canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
  canvas->SetSortingOrder(kSortingOrder);
  canvas_->AddComponent<UI::GraphicRaycaster>();

  // The dimmed screen takes the touches, as an ad covering the game would.
  MakeFill(MakeRect("Dim", canvas_, Vector2(0, 0), Vector2(1, 1)), Color(0, 0, 0, 0.72f))
      ->SetRaycastTarget(true);
  panel_ = MakeRect("Panel", canvas_, Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f));
  panel_->SetPivot(Vector2(0.5f, 0.5f));
  // An amber frame around a dark card, with an amber stripe along its top.
  MakeFill(panel_, Color(1.0f, 0.76f, 0.2f, 1.0f));
  // The card stops at 94% of the panel's height, leaving the top 6% as the stripe. The offsets of
  // 3 leave the frame visible at the left, right and bottom.
  auto inner = MakeRect("Card", panel_->gameObject(), Vector2(0, 0), Vector2(1, 0.94f));
  inner->SetOffsetMin(Vector2(3, 3));
  inner->SetOffsetMax(Vector2(-3, 0));
  MakeFill(inner, Color(0.1f, 0.11f, 0.15f, 1.0f));
  // The lines are children of the panel, created after the card so that they follow it among the
  // siblings. Their height bands do not overlap.
  titleText_ = MakeLine("Title", panel_, 0.64f, 0.9f, Color(1, 1, 1, 1));
  subtitleText_ = MakeLine("Scene", panel_, 0.47f, 0.62f, Color(0.78f, 0.82f, 0.9f, 1));
  outcomeText_ = MakeLine("Outcome", panel_, 0.31f, 0.46f, Color(0.78f, 0.82f, 0.9f, 1));
  countdownText_ = MakeLine("Countdown", panel_, 0.06f, 0.28f, Color(1.0f, 0.76f, 0.2f, 1));
}

void StandInAdPlaceholder::Refresh() {
  if (!showing_) {
    // canvas_ is still null if nothing has been shown yet.
    if (canvas_ && canvas_->activeSelf()) canvas_->SetActive(false);
    return;
  }
  if (!canvas_) Build();
  if (!canvas_->activeSelf()) canvas_->SetActive(true);
  // The panel keeps a card's proportions on any screen.
  const float width = std::min(static_cast<float>(Screen::width()) * 0.84f,
                               static_cast<float>(Screen::height()) * 1.1f);
  // On a 1920x1080 screen the width is min(1612.8, 1188) = 1188 and the height about 665, which
  // gives a title size of 100. In portrait, 1080x1920, the first limit wins with 907.2.
  // Recomputing on each refresh lets the card follow a change of screen size.
  const float height = width * 0.56f;
  panel_->SetSizeDelta(Vector2(width, height));
  titleText_->SetFontSize(std::round(height * 0.15f));
  subtitleText_->SetFontSize(std::round(height * 0.075f));
  outcomeText_->SetFontSize(std::round(height * 0.075f));
  countdownText_->SetFontSize(std::round(height * 0.11f));
  titleText_->SetText(title_);
  subtitleText_->SetText(Subtitle());
  outcomeText_->SetText(outcome_);
  countdownText_->SetText(CountdownText());
}

}  // namespace QuarnEngine::Android
