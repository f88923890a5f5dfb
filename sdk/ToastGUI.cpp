#include "sdk/ToastGUI.h"

#include <algorithm>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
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
  if (!Current()) {
    auto object = QuarnEngine::GameObject::Create("PLOVER_TOAST_GUI");
    QuarnEngine::Object::DontDestroyOnLoad(object);
    Current() = object->AddComponent<ToastGUI>();
  }
  return Current();
}

std::pair<float, float> ToastGUI::MeasureText(const std::string& text, int fontSize) {
  // Latin glyphs are about half an em wide, wide (multi-byte) glyphs a full em; plus the style's
  // 2-pixel padding on each side.
  float width = 0.0f;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    width += fontSize * (length == 1 ? 0.5f : 1.0f);
    i += length;
  }
  return {width + 4.0f, fontSize * 1.2f + 4.0f};
}

void ToastGUI::InitDrawRange(const std::string& content) {
  const float screenWidth = static_cast<float>(QuarnEngine::Screen::width());
  const float screenHeight = static_cast<float>(QuarnEngine::Screen::height());
  RectBg.width = std::clamp(screenWidth * 0.8f, 600.0f, 1920.0f);
  const float maxLabel = RectBg.width * 0.8f;
  std::pair<float, float> size;
  for (int fontSize : FontSizeOptions) {
    FontSize = fontSize;
    size = MeasureText(content, fontSize);
    if (size.first < maxLabel) break;
  }
  RectLabel.width = size.first;
  RectLabel.height = size.second;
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
  return ++PopUpID;
}

void ToastGUI::Update() {
  if (!IsPlaying) return;
  PlayingTime += QuarnEngine::Time::unscaledDeltaTime();
  if (PlayingTime > Duration) IsPlaying = false;
}

int SdkToast::Toast(const std::string& text, bool blocksRaycasts, float duration) {
  return PloverSdk::Instance()->ShowToast(text, blocksRaycasts, duration);
}

}  // namespace Plover
