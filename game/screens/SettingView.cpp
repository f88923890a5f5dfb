/*
 * Runs the settings screen and the grid of country flags that it opens. SettingView attaches its
 * handlers in OnInit and refreshes its widgets from Archive and the audio groups when opened;
 * changes by the player go straight back to those two. The screens share no pointers: CountryView
 * sends the chosen sprite in a ChangeCountry event and stores its index in Archive, and
 * SettingView listens for that event between OnOpen and OnClose.
 */
#include "game/screens/SettingView.h"

#include "engine/async/Async.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/BindablePropertyOrEventExtension.h"
#include "framework/utilities/ControlListeners.h"
#include "game/data/Archive.h"
#include "game/data/SDKTool.h"
#include "game/data/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/ui/UIManager.h"
#include "kits/audio/AudioKit.h"
#include "kits/event/EventKit.h"

namespace Game {

using Brace::Event::EventKit;
using QuarnEngine::Ref;
using TansyFrameWork::Audio::AudioGroup;
using TansyFrameWork::Audio::AudioKit;
using TansyFrameWork::Audio::AudioPlayType;
namespace UI = QuarnEngine::UI;

namespace {

// The name's characters, counting a UTF-8 sequence as one.
std::string CutUtf8(const std::string& text, size_t maxChars) {
  size_t chars = 0, i = 0;
  while (i < text.size() && chars < maxChars) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The top bits of the first byte give the sequence's length: 0xC3 shifted right by 5 is 6, so
    // two bytes; 0xE2 shifted by 4 is 0xe, so three. A stray continuation byte matches none of the
    // cases and counts as one character, so the loop always advances.
    const size_t len = c < 0x80           ? 1
                       : (c >> 5) == 0x6  ? 2
                       : (c >> 4) == 0xe  ? 3
                       : (c >> 3) == 0x1e ? 4
                                          : 1;
    i += len;
    ++chars;
  }
  // A sequence cut off at the end of the text can carry i past the size, so it is limited here.
  return text.substr(0, std::min(i, text.size()));
}

}  // namespace

// Line breaks and tabs go before the cut, so they do not use up any of the 16 characters.
std::string SettingView::CleanName(const std::string& text) {
  std::string clean;
  for (char c : text)
    if (c != '\n' && c != '\r' && c != '\t') clean.push_back(c);
  return CutUtf8(clean, MaxNameLength);
}

// Adds listeners without clearing old ones, so a second run would make each tap act twice. Widgets
// missing from the prefab are skipped.
void SettingView::OnInit() {
  if (toggleMusic)
    toggleMusic->onValueChanged().AddListener([this](bool on) { OnToggle_Music(on); });
  if (toggleSound)
    toggleSound->onValueChanged().AddListener([this](bool on) { OnToggle_Sound(on); });
  if (toggleHaptic)
    toggleHaptic->onValueChanged().AddListener([this](bool on) { OnToggle_Haptic(on); });
  if (btnRestore) btnRestore->onClick().AddListener([this] { OnClick_Restore(); });
  if (btnPrivacy) btnPrivacy->onClick().AddListener([this] { OnClick_Privacy(); });
  if (btnContinue) btnContinue->onClick().AddListener([this] { OnClick_Continue(); });
  if (btnCountry)
    TansyFrameWork::GameObjectExtension::AddListenerPure(btnCountry, [this] { OnClick_Country(); });
  if (playerInputField) {
    // CleanName applies the same limit again, which covers names that come from the archive and
    // not from typing.
    playerInputField->SetCharacterLimit(static_cast<int>(MaxNameLength));
    if (auto text = QuarnEngine::RefCast<UI::Text>(playerInputField->textComponent()))
      text->SetSupportRichText(false);
    playerInputField->onValueChanged().AddListener(
        [this](const std::string& text) { OnPlayerNameChanged(text); });
  }
}

void SettingView::OnOpen() {
  UeEvent::Track("set up_home");
  EventKit::On<E::ChangeCountry>(this, &SettingView::OnEvent_ChangeCountry);
  // The registrations below last until the object is destroyed, not until the screen closes, so
  // they must be made only on the first open.
  if (!isUIInit) {
    isUIInit = true;
    // The switches follow the groups' settings; a setting that changes moves the switch without
    // acting like a tap (which would write the value into every other group).
    const auto follow = [this](const Ref<UI::Toggle>& toggle, AudioGroup& group) {
      // The switch is captured by value because the callback outlives this function.
      auto token = group.Setting->IsOn().RegisterWithInitValue([toggle](bool on) {
        if (toggle) toggle->SetIsOnWithoutNotify(on);
      });
      TansyFrameWork::BindablePropertyOrEventExtension::UnRegisterWaitGameObjectDestroy(
          token, QuarnEngine::RefOf(static_cast<QuarnEngine::Component*>(this)));
    };
    AudioKit::ForEachGroup(AudioPlayType::Sound,
                           [&](std::shared_ptr<AudioGroup> g) { follow(toggleSound, *g); });
    AudioKit::ForEachGroup(AudioPlayType::Music,
                           [&](std::shared_ptr<AudioGroup> g) { follow(toggleMusic, *g); });
    // These are the two groups that OnToggle_Music writes, so the switch follows them whether or
    // not the loop above met them. Several groups move one switch, so the latest change decides
    // what it shows.
    follow(toggleMusic, *AudioKit::Music(SoundManager::GroupUI));
    follow(toggleMusic, *AudioKit::Music(SoundManager::GroupGameUI));
  }
  auto& archive = Archive::Default();
  // Filling the field without notifying keeps OnPlayerNameChanged from writing the name back on
  // every open.
  if (playerInputField)
    playerInputField->SetTextWithoutNotify(CleanName(archive.playerName().value_or("")));
  if (toggleHaptic) toggleHaptic->SetIsOnWithoutNotify(archive.isHaptic);
  auto game = GameManager::Instance();
  const int index = archive.selectCountryIconIndex();
  // With no game or an index outside the list, such as -1, the button keeps its present flag.
  if (btnCountry && game && index >= 0 && index < static_cast<int>(game->countrySprites.size()))
    if (auto image = btnCountry->GetComponent<UI::Image>())
      image->SetSprite(game->countrySprites[static_cast<size_t>(index)]);
}

void SettingView::OnClose() {
  // OnPlayerNameChanged stores the name at each edit without saving, so this save is the one that
  // keeps a typed name.
  Archive::Default().Save();
  EventKit::Off<E::ChangeCountry>(this, &SettingView::OnEvent_ChangeCountry);
}

void SettingView::OnToggle_Music(bool isOn) {
  PlayClick();
  // Setting the value also reaches the callbacks from OnOpen, which move the switch without
  // notifying, so this handler is not called again.
  AudioKit::Music(SoundManager::GroupUI)->Setting->IsOn().SetValue(isOn);
  AudioKit::Music(SoundManager::GroupGameUI)->Setting->IsOn().SetValue(isOn);
  Archive::Default().Save();
}

void SettingView::OnToggle_Sound(bool isOn) {
  PlayClick();
  // One switch drives all the sound groups, so a group that was set differently is brought into
  // line here.
  AudioKit::ForEachGroup(AudioPlayType::Sound, [isOn](std::shared_ptr<AudioGroup> g) {
    g->Setting->IsOn().SetValue(isOn);
  });
  Archive::Default().Save();
}

void SettingView::OnToggle_Haptic(bool isOn) {
  PlayClick();
  auto& archive = Archive::Default();
  archive.isHaptic = isOn;
  archive.Save();
}

void SettingView::OnPlayerNameChanged(const std::string& text) {
  Archive::Default().SetPlayerName(CleanName(text));
}

void SettingView::OnClick_Country() {
  PlayClick();
  if (auto manager = UIManager::Instance()) manager->Open("CountryView");
}

void SettingView::OnClick_Continue() {
  PlayClick();
  Close();
}

void SettingView::OnClick_Restore() {
  PlayClick();
}
void SettingView::OnClick_Privacy() {
  PlayClick();
}

void SettingView::OnEvent_ChangeCountry(const std::optional<E::ChangeCountry>& value) {
  if (!value || !btnCountry) return;
  if (auto image = btnCountry->GetComponent<UI::Image>()) image->SetSprite(value->sprite);
}

// ------------------------------------------------------------------------------- CountryView

void CountryView::OnInit() {
  // The button in the prefab serves only as a template; BuildFlags makes a copy for each flag.
  if (buttonRoot) buttonRoot->gameObject()->SetActive(false);
  BuildFlags().Forget();
}

QuarnEngine::QuarnTask<> CountryView::BuildFlags() {
  // The wait is tied to this object's destruction, so the code below does not run on a destroyed
  // view. The game and the template are looked up only after the wait.
  co_await QuarnEngine::Async::NextFrame(QuarnEngine::GetCancellationTokenOnDestroy(this));
  auto game = GameManager::Instance();
  if (!game || !buttonRoot) co_return;
  for (size_t i = 0; i < game->countrySprites.size(); ++i) {
    auto copy =
        QuarnEngine::Object::Instantiate(buttonRoot, buttonRoot->transform()->parent(), false);
    // The copy is made from the hidden template, so it has to be switched on.
    copy->gameObject()->SetActive(true);
    // Captured by value, since the loop is long over when a flag is tapped. It is the position in
    // countrySprites, the same number that the archive keeps.
    const int index = static_cast<int>(i);
    TansyFrameWork::GameObjectExtension::AddListenerPure(copy, [this, index] { Choose(index); });
    if (auto image = copy->GetComponent<UI::Image>()) image->SetSprite(game->countrySprites[i]);
  }
}

void CountryView::Choose(int index) {
  auto game = GameManager::Instance();
  // The list is checked again at the tap, because it may differ from the one the buttons were
  // built from. A bad index leaves the screen open and stores nothing.
  if (!game || index < 0 || index >= static_cast<int>(game->countrySprites.size())) return;
  EventKit::Emit<E::ChangeCountry>(
      E::ChangeCountry{game->countrySprites[static_cast<size_t>(index)]});
  auto& archive = Archive::Default();
  archive.SetSelectCountryIconIndex(index);
  archive.Save();
  Close();
}

void SettingView::OnDestroy() {
  // Unlike OnClose, this drops the subscription without saving the archive.
  EventKit::Off<E::ChangeCountry>(this, &SettingView::OnEvent_ChangeCountry);
}

}  // namespace Game
