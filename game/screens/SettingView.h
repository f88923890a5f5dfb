// SettingView: music, sound and vibration switches, the player's name on the race ladder and
// the country flag (whose button opens CountryView, the grid of flags).
#pragma once

#include <optional>
#include <string>

#include "engine/async/QuarnTask.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "game/flow/GameEvents.h"
#include "game/ui/IBaseView.h"

namespace Game {

class SettingView : public IBaseView {
 public:
  // The longest name kept (the ladder rows show it in one line).
  static constexpr size_t MaxNameLength = 16;

  QuarnEngine::Ref<QuarnEngine::UI::Toggle> toggleMusic, toggleSound, toggleHaptic;
  QuarnEngine::Ref<QuarnEngine::UI::Button> btnRestore, btnPrivacy, btnContinue, btnCountry;
  QuarnEngine::Ref<QuarnEngine::UI::InputField> playerInputField;
  bool isUIInit = false;

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  // A screen destroyed while shown (a scene unload) hears nothing more.
  void OnDestroy() override;

  void OnToggle_Music(bool isOn);
  void OnToggle_Sound(bool isOn);
  void OnToggle_Haptic(bool isOn);
  void OnPlayerNameChanged(const std::string& text);
  void OnClick_Country();
  void OnClick_Continue();
  void OnClick_Restore();
  void OnClick_Privacy();
  void OnEvent_ChangeCountry(const std::optional<E::ChangeCountry>& value);

  // The name as kept: plain text (rich-text tags are shown as typed), at most MaxNameLength
  // characters.
  static std::string CleanName(const std::string& text);
};

// CountryView: one button per country flag of the game scene; choosing one stores it and closes.
class CountryView : public IBaseView {
 public:
  QuarnEngine::Ref<QuarnEngine::UI::Button> buttonRoot;

  void OnInit() override;
  void Choose(int index);

 private:
  QuarnEngine::QuarnTask<> BuildFlags();
};

}  // namespace Game
