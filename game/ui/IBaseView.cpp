/*
 * Gives screens their shared services: injection at creation, interface sounds through one audio
 * group, and closing. A screen closes by passing its type name to the view manager, so OnClose and
 * the close event run just as they do for outside callers.
 */
#include "game/ui/IBaseView.h"

#include "framework/core/DynamicValue.h"
#include "game/data/SoundManager.h"
#include "game/ui/UIManager.h"
#include "kits/audio/AudioKit.h"

namespace Game {

void IBaseView::Awake() {
  TansyFrameWork::DynamicValue::Inject(*this);
}

std::shared_ptr<TansyFrameWork::Audio::AudioGroup> IBaseView::UIAudioGroup() {
  return TansyFrameWork::Audio::AudioKit::Sound(SoundManager::GroupUI);
}

void IBaseView::PlayClick() {
  PlayUISound(ClickClip);
}

void IBaseView::PlayUISound(const std::string& clip) {
  UIAudioGroup()->PlayAsync(clip, nullptr);
}

bool IBaseView::IsShow() const {
  const auto* go = gameObjectPtr();
  return go != nullptr && go->activeSelf();
}

std::string IBaseView::ViewName() const {
  // Dereferencing this yields the most derived type, so each subclass gets its own key.
  return UIManager::TypeName(typeid(*this));
}

void IBaseView::Close() const {
  if (auto manager = UIManager::Instance()) manager->Close(ViewName());
}

void IBaseView::CloseDestroy() const {
  if (auto manager = UIManager::Instance()) manager->CloseCreate(ViewName());
}

}  // namespace Game
