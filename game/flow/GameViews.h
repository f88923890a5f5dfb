// The screens as the game scene reaches them: opened, closed and found by their type name
// through the view manager, and the few screen operations the game scene calls, as interfaces
// the screens implement.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/async/QuarnTask.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/system/Delegate.h"
#include "game/flow/GameEvents.h"

namespace Game {

// The level HUD ("GameView"): its part of a death.
class IGameHud {
 public:
  virtual ~IGameHud() = default;
  virtual void DecreaseLifeBall(const std::optional<E::DecreaseLifeBall>& value) = 0;
};

// The loading screen ("LoadingView"): its bar, 0 to 1.
class ILoadingProgress {
 public:
  virtual ~ILoadingProgress() = default;
  virtual void UpdateProgress(float progress) = 0;
};

// The loading screen's mask ("LoadingView"): its alpha rises to 1 (enter) or falls to 0 (exit)
// by `scale` per second; the task ends with the fade.
class ILoadingMask {
 public:
  virtual ~ILoadingMask() = default;
  virtual QuarnEngine::QuarnTask<> MaskEnter(float scale) = 0;
  virtual QuarnEngine::QuarnTask<> MaskExit(float scale) = 0;
};

// The coin burst ("CoinTweenView"): coins scatter from `startPos` and fly to `endPos`;
// `onCompleted` runs when the last has arrived, `oneCompleted` when the scatter has ended.
class ICoinBurst {
 public:
  virtual ~ICoinBurst() = default;
  virtual void CoinTweenStart(QuarnEngine::Vector2 startPos, QuarnEngine::Vector2 endPos,
                              System::Action<> onCompleted, System::Action<> oneCompleted,
                              bool mask) = 0;
};

// The snow race HUD ("SnowGameView"): where its coin counter sits, local to the screen.
class ISnowHud {
 public:
  virtual ~ISnowHud() = default;
  virtual QuarnEngine::Vector3 RootCoinLocalPosition() const = 0;
};

// The tips screen ("TipsView"): a text that floats up and goes.
class ITextTips {
 public:
  virtual ~ITextTips() = default;
  virtual void PlayTextTip(const std::string& text) = 0;
};

// Screens by type name. The scene's view manager is the backend; tests may install their own.
class GameViews {
 public:
  using ViewRef = QuarnEngine::Ref<QuarnEngine::Component>;
  struct Backend {
    std::function<ViewRef(std::string_view name)> open;
    std::function<ViewRef(std::string_view name)> openCreate;
    // The screen when it is showing, else null.
    std::function<ViewRef(std::string_view name)> get;
    std::function<void(std::string_view name)> close;
    std::function<void()> closeAll;
  };

  static ViewRef Open(std::string_view name);
  static ViewRef OpenCreate(std::string_view name);
  static ViewRef Get(std::string_view name);
  static void Close(std::string_view name);
  static void CloseAll();

  // The shown screen `name` as interface I, or null.
  template <class I>
  static I* GetAs(std::string_view name) {
    ViewRef view = Get(name);
    return view ? dynamic_cast<I*>(view.Get()) : nullptr;
  }
  template <class I>
  static I* OpenAs(std::string_view name) {
    ViewRef view = Open(name);
    return view ? dynamic_cast<I*>(view.Get()) : nullptr;
  }

  // Replaces the backend (an empty one: screens are not reached at all); ResetBackend goes back
  // to the view manager. Tests use them.
  static void SetBackend(Backend backend);
  static void ResetBackend();

  // The engine time (seconds) at which the loading screen, in its loading-scene role, started
  // loading the game scene; 0 when that role did not run. Written by the loading screen.
  static inline float EnterAppTime = 0.0f;

 private:
  static Backend& Current();
};

}  // namespace Game
