// IBaseView: the base of every screen. A screen lives hidden under the user-interface root and
// is shown and hidden by the view manager (UIManager), which addresses it by the short name of
// its run-time type.
//
// Hook order of one screen: OnInit once when the manager registers it; the creation hook (Awake,
// which auto-wires the screen's Builder and marked fields) at the first activation of its object,
// which for a hidden screen happens inside its first Open; then OnOpen and OnClose alternately.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "framework/core/IDynamicMonoBehaviour.h"

namespace TansyFrameWork::Audio {
class AudioGroup;
}

namespace Game {

class IBaseView : public QuarnEngine::MonoBehaviour,
                  public virtual TansyFrameWork::IDynamicMonoBehaviour {
 public:
  static constexpr const char* ClickClip = "ui_Click";

  QuarnEngine::Ref<QuarnEngine::Transform> transform() const override {
    return MonoBehaviour::transform();
  }
  QuarnEngine::Ref<QuarnEngine::GameObject> gameObject() const override {
    return MonoBehaviour::gameObject();
  }

  // Whether the manager runs OnInit at registration (a screen used only as a clone template
  // answers false; its clone gets OnInit from OpenCreate).
  virtual bool InitCompleted() const { return true; }
  // The creation hook: auto-wires the screen (Builder first, then marked fields).
  void Awake() override;
  virtual void OnInit() {}
  virtual void OnOpen() {}
  virtual void OnClose() {}

  // The Sound group "GroupUI".
  static std::shared_ptr<TansyFrameWork::Audio::AudioGroup> UIAudioGroup();
  // Plays "ui_Click" in the UI group, fire and forget.
  static void PlayClick();
  // Plays a clip in the UI group, fire and forget.
  static void PlayUISound(const std::string& clip);
  // The screen's own object is active (its own flag, not the inherited one).
  bool IsShow() const;
  // The short name of the run-time type ("MenuView"): the registry key.
  std::string ViewName() const;
  // Closes the registered screen of this name.
  void Close() const;
  // Closes and destroys the clone of the template of this name.
  void CloseDestroy() const;

 protected:
  IBaseView() = default;
  IBaseView(const IBaseView&) = default;
};

}  // namespace Game
