// StandInAdPlaceholder: what the stand-in device shows while a full-screen ad "plays": the screen
// dimmed, a panel naming the kind of ad, the scene that asked for it and what the showing will
// answer, and a countdown. It waits `delay` unscaled seconds (the show answer's delay), shows
// for `seconds` unscaled seconds (so it runs also while the game is paused) and hides itself.
// Drawn on a screen-space canvas above the game's own; while it shows it takes the touches, so the
// game behind cannot be played, as under a real ad.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace QuarnEngine {
class RectTransform;
namespace UI {
class Text;
}

namespace Android {

class StandInAdPlaceholder : public MonoBehaviour {
 public:
  static constexpr const char* kObjectName = "StandInAdPlaceholder";
  static constexpr int kSortingOrder = 32000;

  // Starts a showing on the process-wide placeholder (made on first use, kept across scene
  // loads); a new showing replaces the current one.
  static Ref<StandInAdPlaceholder> Show(const std::string& title, const std::string& scene,
                                        const std::string& outcome, float delay, float seconds);
  // The placeholder, or null before the first showing.
  static Ref<StandInAdPlaceholder> Current();

  bool IsShowing() const { return showing_; }
  // The texts on the panel (empty lines where there is nothing to say).
  const std::string& Title() const { return title_; }
  std::string Subtitle() const;
  const std::string& Outcome() const { return outcome_; }
  // "Closes in N", N the whole seconds left, rounded up.
  std::string CountdownText() const;

  void Update() override;

 private:
  void Build();
  void Refresh();

  std::string title_, scene_, outcome_;
  int startFrame_ = -1;
  float wait_ = 0.0f;
  float remaining_ = 0.0f;
  bool pending_ = false;
  bool showing_ = false;
  Ref<GameObject> canvas_;
  Ref<RectTransform> panel_;
  Ref<UI::Text> titleText_, subtitleText_, outcomeText_, countdownText_;
};

}  // namespace Android
}  // namespace QuarnEngine
