// Selectable: base of the interactive UI controls: interactability (with canvas groups), visual
// states (normal, highlighted, pressed, selected, disabled) shown by colour tint or sprite swap,
// selection and keyboard navigation between controls.
#pragma once

#include <string>
#include <vector>

#include "engine/graphics/Sprite.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/events/EventInterfaces.h"

namespace QuarnEngine::UI {

class Image;
class Selectable;

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
  static ColorBlock defaultColorBlock() { return ColorBlock(); }
};

struct SpriteState {
  Ref<Sprite> highlightedSprite;
  Ref<Sprite> pressedSprite;
  Ref<Sprite> selectedSprite;
  Ref<Sprite> disabledSprite;
};

// Names of the animator triggers of the Animation transition (kept as data; the animation
// transition sets no triggers in this engine).
struct AnimationTriggers {
  std::string normalTrigger = "Normal";
  std::string highlightedTrigger = "Highlighted";
  std::string pressedTrigger = "Pressed";
  std::string selectedTrigger = "Selected";
  std::string disabledTrigger = "Disabled";
};

struct Navigation {
  enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
  Mode mode = Mode::Automatic;
  bool wrapAround = false;
  Ref<Selectable> selectOnUp;
  Ref<Selectable> selectOnDown;
  Ref<Selectable> selectOnLeft;
  Ref<Selectable> selectOnRight;
  static Navigation defaultNavigation() { return Navigation(); }
};

// A control is interactable when its own flag is set and no enabled canvas group above it
// forbids interaction. Pointer handlers act on the left button only. Subclasses overriding the
// handlers or lifecycle methods call the base version. Main thread.
class Selectable : public EventSystems::UIBehaviour,
                   public EventSystems::IMoveHandler,
                   public EventSystems::IPointerDownHandler,
                   public EventSystems::IPointerUpHandler,
                   public EventSystems::IPointerEnterHandler,
                   public EventSystems::IPointerExitHandler,
                   public EventSystems::ISelectHandler,
                   public EventSystems::IDeselectHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
  enum class SelectionState {
    Normal = 0,
    Highlighted = 1,
    Pressed = 2,
    Selected = 3,
    Disabled = 4
  };

  Selectable();
  Selectable(const Selectable& other);
  ~Selectable() override;

  // Every enabled selectable on an active object, in enabling order.
  static std::vector<Ref<Selectable>> allSelectablesArray();
  static int allSelectableCount();

  const Navigation& navigation() const noexcept { return navigation_; }
  void SetNavigation(const Navigation& value) { navigation_ = value; }
  Transition transition() const noexcept { return transition_; }
  void SetTransition(Transition value);
  const ColorBlock& colors() const noexcept { return colors_; }
  void SetColors(const ColorBlock& value);
  const SpriteState& spriteState() const noexcept { return spriteState_; }
  void SetSpriteState(const SpriteState& value);
  const AnimationTriggers& animationTriggers() const noexcept { return animationTriggers_; }
  void SetAnimationTriggers(const AnimationTriggers& value) { animationTriggers_ = value; }
  // The graphic the transition acts on (default: the graphic on the same object).
  const Ref<Graphic>& targetGraphic() const noexcept { return targetGraphic_; }
  void SetTargetGraphic(Ref<Graphic> value);
  // The target graphic as an image (null when it is none).
  Ref<Image> image() const;
  void SetImage(const Ref<Image>& value);

  bool interactable() const noexcept { return interactable_; }
  // Changing it updates the visual state at once; a control that becomes non-interactable
  // while selected is deselected.
  void SetInteractable(bool value);
  // interactable() and the canvas groups above allow interaction.
  virtual bool IsInteractable() const;
  SelectionState currentSelectionState() const;

  // Navigation targets by direction (Explicit: the set ones; Automatic/Horizontal/Vertical: the
  // nearest interactable selectable in that direction).
  Ref<Selectable> FindSelectable(const Vector3& direction) const;
  virtual Ref<Selectable> FindSelectableOnLeft() const;
  virtual Ref<Selectable> FindSelectableOnRight() const;
  virtual Ref<Selectable> FindSelectableOnUp() const;
  virtual Ref<Selectable> FindSelectableOnDown() const;

  // Makes this the event system's selected object.
  virtual void Select();

  void OnMove(EventSystems::AxisEventData& eventData) override;
  void OnPointerDown(EventSystems::PointerEventData& eventData) override;
  void OnPointerUp(EventSystems::PointerEventData& eventData) override;
  void OnPointerEnter(EventSystems::PointerEventData& eventData) override;
  void OnPointerExit(EventSystems::PointerEventData& eventData) override;
  void OnSelect(EventSystems::BaseEventData& eventData) override;
  void OnDeselect(EventSystems::BaseEventData& eventData) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnCanvasGroupChanged() override;
  void OnTransformParentChanged() override;

 protected:
  // Shows `state` (instant: no fade).
  virtual void DoStateTransition(SelectionState state, bool instant);
  virtual void InstantClearState();
  void EvaluateAndTransitionToSelectionState();
  bool IsHighlighted() const;
  bool IsPressed() const;
  void RemapReferences(const CloneMap& map) override;

  bool isPointerInside_ = false;
  bool isPointerDown_ = false;
  bool hasSelection_ = false;

 private:
  void Navigate(EventSystems::AxisEventData& eventData, const Ref<Selectable>& target);

  Navigation navigation_;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  SpriteState spriteState_;
  AnimationTriggers animationTriggers_;
  Ref<Graphic> targetGraphic_;
  bool interactable_ = true;
  bool registered_ = false;
};

}  // namespace QuarnEngine::UI
