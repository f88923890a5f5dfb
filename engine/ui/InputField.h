// InputField: a text entry control: text with a character limit and content validation, shown
// through a text component (masked for passwords) with a placeholder; edits notify
// onValueChanged, and ending the edit (deselect, Return, Escape) raises onEndEdit.
#pragma once

#include <string>

#include "engine/core/QuarnEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextGraphic.h"

namespace QuarnEngine::UI {

// Editing: a click, a selection or ActivateInputField() focuses the field; while focused the
// platform types through AppendText (characters the content type refuses are dropped, and
// nothing is added beyond the character limit) and Backspace deletes the last character. Return
// ends the edit of a single-line field (onSubmit, then onEndEdit); Escape ends it and restores
// the text it had when focused. Losing the selection ends the edit. Lengths count the
// runtime's string units (UTF-16), as the character limit does. A copy keeps data listeners
// only.
class InputField : public Selectable,
                   public EventSystems::IUpdateSelectedHandler,
                   public EventSystems::IPointerClickHandler,
                   public EventSystems::ISubmitHandler {
 public:
  enum class ContentType {
    Standard = 0,
    Autocorrected = 1,
    IntegerNumber = 2,
    DecimalNumber = 3,
    Alphanumeric = 4,
    Name = 5,
    EmailAddress = 6,
    Password = 7,
    Pin = 8,
    Custom = 9
  };
  enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
  using OnChangeEvent = QuarnEvent<std::string>;
  using SubmitEvent = QuarnEvent<std::string>;

  InputField() = default;
  InputField(const InputField& other);

  const std::string& text() const noexcept { return text_; }
  // Validated and cut to the character limit; a change raises onValueChanged.
  void SetText(const std::string& value) { SetTextInternal(value, true); }
  void SetTextWithoutNotify(const std::string& value) { SetTextInternal(value, false); }
  // 0: no limit. Setting a smaller limit cuts the current text (notifying).
  int characterLimit() const noexcept { return characterLimit_; }
  void SetCharacterLimit(int value);
  ContentType contentType() const noexcept { return contentType_; }
  void SetContentType(ContentType value);
  LineType lineType() const noexcept { return lineType_; }
  void SetLineType(LineType value);
  bool readOnly() const noexcept { return readOnly_; }
  void SetReadOnly(bool value) noexcept { readOnly_ = value; }
  char32_t asteriskChar() const noexcept { return asteriskChar_; }
  void SetAsteriskChar(char32_t value);

  const Ref<TextGraphic>& textComponent() const noexcept { return textComponent_; }
  void SetTextComponent(Ref<TextGraphic> value);
  // Shown while the text is empty.
  const Ref<Graphic>& placeholder() const noexcept { return placeholder_; }
  void SetPlaceholder(Ref<Graphic> value);

  OnChangeEvent& onValueChanged() noexcept { return onValueChanged_; }
  SubmitEvent& onEndEdit() noexcept { return onEndEdit_; }
  SubmitEvent& onSubmit() noexcept { return onSubmit_; }

  bool isFocused() const noexcept { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  // ---- Typing (platform text input, tests) ----
  // Appends the characters the field accepts; returns how many were added.
  int AppendText(const std::string& utf8);
  void DeleteBackward();

  void OnUpdateSelected(EventSystems::BaseEventData& eventData) override;
  void OnPointerClick(EventSystems::PointerEventData& eventData) override;
  void OnSubmit(EventSystems::BaseEventData& eventData) override;
  void OnSelect(EventSystems::BaseEventData& eventData) override;
  void OnDeselect(EventSystems::BaseEventData& eventData) override;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void RemapReferences(const CloneMap& map) override;

 private:
  void SetTextInternal(const std::string& value, bool sendCallback);
  // The character to insert for `c` at the end of `current`, or 0 to refuse it.
  char32_t Validate(const std::string& current, char32_t c) const;
  void UpdateLabel();
  void EndEdit(bool canceled, bool submitted);

  std::string text_;
  int characterLimit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  LineType lineType_ = LineType::SingleLine;
  bool readOnly_ = false;
  char32_t asteriskChar_ = U'*';
  Ref<TextGraphic> textComponent_;
  Ref<Graphic> placeholder_;
  OnChangeEvent onValueChanged_;
  SubmitEvent onEndEdit_;
  SubmitEvent onSubmit_;
  bool focused_ = false;
  std::string originalText_;
};

}  // namespace QuarnEngine::UI
