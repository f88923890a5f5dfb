// Dropdown: a selectable showing the chosen option of a list; a click opens the list (a copy of
// the template with one toggle item per option) and choosing an item sets the value.
#pragma once

#include <string>
#include <vector>

#include "engine/core/QuarnEvent.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/Toggle.h"

namespace QuarnEngine::UI {

// The template (usually inactive) must hold a Toggle that serves as the item; itemText and
// itemImage lie under that item. Opening copies the template as "Dropdown List" beside it
// (drawn on top through its own canvas) and a full-screen "Blocker" under the root canvas that
// closes the list when clicked. A copy keeps data listeners only.
class Dropdown : public Selectable,
                 public EventSystems::IPointerClickHandler,
                 public EventSystems::ISubmitHandler,
                 public EventSystems::ICancelHandler {
 public:
  struct OptionData {
    std::string text;
    Ref<Sprite> image;
    OptionData() = default;
    OptionData(std::string t) : text(std::move(t)) {}
    OptionData(Ref<Sprite> i) : image(std::move(i)) {}
    OptionData(std::string t, Ref<Sprite> i) : text(std::move(t)), image(std::move(i)) {}
  };
  using DropdownEvent = QuarnEvent<int>;

  Dropdown() = default;
  Dropdown(const Dropdown& other);
  ~Dropdown() override;

  const Ref<RectTransform>& templateRect() const noexcept { return template_; }
  void SetTemplate(Ref<RectTransform> value) { template_ = std::move(value); }
  const Ref<TextGraphic>& captionText() const noexcept { return captionText_; }
  void SetCaptionText(Ref<TextGraphic> value);
  const Ref<Image>& captionImage() const noexcept { return captionImage_; }
  void SetCaptionImage(Ref<Image> value);
  const Ref<TextGraphic>& itemText() const noexcept { return itemText_; }
  void SetItemText(Ref<TextGraphic> value) { itemText_ = std::move(value); }
  const Ref<Image>& itemImage() const noexcept { return itemImage_; }
  void SetItemImage(Ref<Image> value) { itemImage_ = std::move(value); }

  const std::vector<OptionData>& options() const noexcept { return options_; }
  void SetOptions(std::vector<OptionData> value);
  void AddOptions(const std::vector<OptionData>& values);
  void AddOptions(const std::vector<std::string>& values);
  void AddOptions(const std::vector<Ref<Sprite>>& values);
  void ClearOptions();

  int value() const noexcept { return value_; }
  // Clamped to the options; a change (with options present) raises onValueChanged.
  void SetValue(int value) { Set(value, true); }
  void SetValueWithoutNotify(int value) { Set(value, false); }
  // Shows the selected option in the caption.
  void RefreshShownValue();

  DropdownEvent& onValueChanged() noexcept { return onValueChanged_; }

  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(list_); }

  void OnPointerClick(EventSystems::PointerEventData& eventData) override;
  void OnSubmit(EventSystems::BaseEventData& eventData) override;
  void OnCancel(EventSystems::BaseEventData& eventData) override;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void RemapReferences(const CloneMap& map) override;

 private:
  void Set(int value, bool sendCallback);
  void OnSelectItem(int index);
  void DestroyList();

  Ref<RectTransform> template_;
  Ref<TextGraphic> captionText_;
  Ref<Image> captionImage_;
  Ref<TextGraphic> itemText_;
  Ref<Image> itemImage_;
  std::vector<OptionData> options_;
  int value_ = 0;
  DropdownEvent onValueChanged_;
  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
};

}  // namespace QuarnEngine::UI
