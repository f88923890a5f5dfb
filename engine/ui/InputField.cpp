// InputField: validation, limits, label, focus and key handling.
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/graphics/detail/Utf8.h"
#include "engine/input/Input.h"
#include "engine/ui/events/EventSystem.h"

namespace QuarnEngine::UI {

// focused_ and originalText_ are not copied, so a copy made during an edit starts unfocused.
InputField::InputField(const InputField& other)
    : Selectable(other),
      text_(other.text_),
      characterLimit_(other.characterLimit_),
      contentType_(other.contentType_),
      lineType_(other.lineType_),
      readOnly_(other.readOnly_),
      asteriskChar_(other.asteriskChar_),
      textComponent_(other.textComponent_),
      placeholder_(other.placeholder_),
      onValueChanged_(other.onValueChanged_),
      onEndEdit_(other.onEndEdit_),
      onSubmit_(other.onSubmit_) {
  // The events are copied whole and then cleared of listeners added at run time, which would
  // otherwise react to the copy's edits as well.
  onValueChanged_.RemoveAllListeners();
  onEndEdit_.RemoveAllListeners();
  onSubmit_.RemoveAllListeners();
}

namespace {
bool IsAsciiLetter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
bool IsDigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}
size_t Utf16Length(const std::string& s) {
  size_t n = 0;
  // NextCodePoint moves i forward, so the loop has no step of its own. A character above U+FFFF
  // counts as two units.
  for (size_t i = 0; i < s.size();) n += TextDetail::Utf16Units(TextDetail::NextCodePoint(s, i));
  return n;
}
}  // namespace

// The answer depends on the text accepted so far, so callers must feed characters one by one and
// pass the growing result, not the raw input.
char32_t InputField::Validate(const std::string& current, char32_t c) const {
  switch (contentType_) {
    case ContentType::IntegerNumber:
    case ContentType::Pin:
      if (IsDigit(c)) return c;
      if (contentType_ == ContentType::IntegerNumber && c == U'-' && current.empty()) return c;
      return 0;
    case ContentType::DecimalNumber:
      if (IsDigit(c)) return c;
      if (c == U'-' && current.empty()) return c;
      // A comma is stored as a point, and only the first separator is accepted: "1,5" becomes
      // "1.5" and "1.2.3" becomes "1.23".
      if ((c == U'.' || c == U',') && current.find('.') == std::string::npos) return U'.';
      return 0;
    case ContentType::Alphanumeric:
      return IsAsciiLetter(c) || IsDigit(c) ? c : 0;
    case ContentType::Name:
      // Characters from 0x80 up are accepted without a case change. With the space rule below,
      // "jOHN  smith" becomes "John Smith", as a second space in a row is refused.
      if (IsAsciiLetter(c) || c >= 0x80) {
        // Words start with a capital letter.
        if (current.empty() || current.back() == ' ')
          return (c >= U'a' && c <= U'z') ? c - U'a' + U'A' : c;
        return (c >= U'A' && c <= U'Z') ? c - U'A' + U'a' : c;
      }
      if (c == U' ' && !current.empty() && current.back() != ' ') return c;
      if ((c == U'\'' || c == U'-') && !current.empty()) return c;
      return 0;
    case ContentType::EmailAddress: {
      static const std::u32string kAllowed = U"!#$%&'*+-/=?^_`{|}~.@";
      if (IsAsciiLetter(c) || IsDigit(c)) return c;
      if (c == U'@' && current.find('@') != std::string::npos) return 0;
      return kAllowed.find(c) != std::u32string::npos ? c : 0;
    }
    default:
      return c;
  }
}

// The text is rebuilt in next and text_ is replaced only at the end, so callers may pass text_
// itself to filter it again under new settings.
void InputField::SetTextInternal(const std::string& value, bool sendCallback) {
  std::string next;
  for (size_t i = 0; i < value.size();) {
    char32_t c = TextDetail::NextCodePoint(value, i);
    if (c == 0) continue;
    if (lineType_ == LineType::SingleLine && (c == U'\n' || c == U'\t' || c == U'\r')) continue;
    c = Validate(next, c);
    if (c == 0) continue;
    if (characterLimit_ > 0 &&
        Utf16Length(next) + TextDetail::Utf16Units(c) > static_cast<size_t>(characterLimit_))
      break;
    // Reaching the limit stops the loop above instead of skipping one character, so the result has
    // no gap: with limit 3, two letters followed by a two-unit character and another letter keep
    // just the two letters.
    TextDetail::AppendUtf8(next, c);
  }
  // Input that filters down to the current text raises no event, but the label is still refreshed.
  if (next == text_) {
    UpdateLabel();
    return;
  }
  text_ = std::move(next);
  UpdateLabel();
  if (sendCallback) onValueChanged_.Invoke(text_);
}

void InputField::SetCharacterLimit(int value) {
  characterLimit_ = std::max(0, value);
  SetTextInternal(text_, true);
}

void InputField::SetContentType(ContentType value) {
  contentType_ = value;
  // These types hold one line only. Standard, Autocorrected and Custom keep the line type they
  // had.
  if (value == ContentType::IntegerNumber || value == ContentType::DecimalNumber ||
      value == ContentType::Pin || value == ContentType::Alphanumeric ||
      value == ContentType::Name || value == ContentType::EmailAddress ||
      value == ContentType::Password) {
    lineType_ = LineType::SingleLine;
  }
  // Existing text is filtered by the new rules, so "a1b2" turns into "12" when the type becomes
  // IntegerNumber.
  SetTextInternal(text_, true);
}

void InputField::SetLineType(LineType value) {
  lineType_ = value;
  SetTextInternal(text_, true);
}

void InputField::SetAsteriskChar(char32_t value) {
  asteriskChar_ = value;
  UpdateLabel();
}

void InputField::SetTextComponent(Ref<TextGraphic> value) {
  textComponent_ = std::move(value);
  UpdateLabel();
}

void InputField::SetPlaceholder(Ref<Graphic> value) {
  placeholder_ = std::move(value);
  UpdateLabel();
}

void InputField::UpdateLabel() {
  // The placeholder is switched before the check for a text component, so it works without one.
  if (placeholder_) placeholder_->SetEnabled(text_.empty());
  if (!textComponent_) return;
  if (contentType_ == ContentType::Password || contentType_ == ContentType::Pin) {
    std::string masked;
    for (size_t i = 0; i < text_.size();) {
      // The decoded character is ignored; the call just moves i on, so the mask gets one sign per
      // character and not per byte.
      TextDetail::NextCodePoint(text_, i);
      TextDetail::AppendUtf8(masked, asteriskChar_);
    }
    textComponent_->SetText(masked);
  } else {
    textComponent_->SetText(text_);
  }
}

int InputField::AppendText(const std::string& utf8) {
  if (readOnly_) return 0;
  int added = 0;
  std::string next = text_;
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = TextDetail::NextCodePoint(utf8, i);
    if (c == U'\r') continue;
    // Typed newlines are stricter than SetText, which also keeps them for MultiLineSubmit.
    if (c == U'\n' && lineType_ != LineType::MultiLineNewline) continue;
    c = Validate(next, c);
    if (c == 0) continue;
    if (characterLimit_ > 0 &&
        Utf16Length(next) + TextDetail::Utf16Units(c) > static_cast<size_t>(characterLimit_))
      break;
    TextDetail::AppendUtf8(next, c);
    ++added;
  }
  // The whole batch is stored in one step, so listeners hear of one change however many characters
  // were typed.
  if (added > 0) SetTextInternal(next, true);
  return added;
}

void InputField::DeleteBackward() {
  if (readOnly_ || text_.empty()) return;
  // Decoding first removes a whole character, where cutting the last byte could leave broken
  // UTF-8.
  std::vector<char32_t> cps = TextDetail::DecodeUtf8(text_);
  cps.pop_back();
  SetTextInternal(TextDetail::EncodeUtf8(cps), true);
}

void InputField::ActivateInputField() {
  // A click and a selection can both arrive for one activation. Returning when already focused
  // keeps originalText_ at the text from before the edit, which Escape restores.
  if (focused_ || !IsActive() || !IsInteractable()) return;
  focused_ = true;
  originalText_ = text_;
}

void InputField::DeactivateInputField() {
  EndEdit(false, false);
}

void InputField::EndEdit(bool canceled, bool submitted) {
  if (!focused_) return;
  // Cleared before any event is raised, so a listener that disables or deselects the field comes
  // back here and returns at once.
  focused_ = false;
  // The old text is restored first, so onEndEdit reports the restored text, after onValueChanged
  // has announced it.
  if (canceled && text_ != originalText_) SetTextInternal(originalText_, true);
  if (submitted) onSubmit_.Invoke(text_);
  onEndEdit_.Invoke(text_);
}

void InputField::OnUpdateSelected(EventSystems::BaseEventData& eventData) {
  if (!focused_) return;
  // Escape is tested first, so it wins if Return goes down in the same frame.
  if (Input::GetKeyDown(KeyCode::Escape)) {
    EndEdit(true, false);
    eventData.Use();
    return;
  }
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
    if (lineType_ == LineType::MultiLineNewline) {
      AppendText("\n");
    } else {
      EndEdit(false, true);
    }
    eventData.Use();
    return;
  }
  if (Input::GetKeyDown(KeyCode::Backspace)) DeleteBackward();
  eventData.Use();
}

void InputField::OnPointerClick(EventSystems::PointerEventData& eventData) {
  if (eventData.button() != EventSystems::PointerEventData::InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnSubmit(EventSystems::BaseEventData& eventData) {
  (void)eventData;
  if (!focused_) ActivateInputField();
}

void InputField::OnSelect(EventSystems::BaseEventData& eventData) {
  Selectable::OnSelect(eventData);
  ActivateInputField();
}

void InputField::OnDeselect(EventSystems::BaseEventData& eventData) {
  // The edit ends before the base class handles the deselection, so onSubmit is not raised but
  // onEndEdit is.
  DeactivateInputField();
  Selectable::OnDeselect(eventData);
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  // Brings the label and placeholder in line with text_, which a copied field has without having
  // gone through SetTextInternal.
  UpdateLabel();
}

void InputField::OnDisable() {
  EndEdit(false, false);
  Selectable::OnDisable();
}

// A copied field still points at the original's label and placeholder; the map exchanges them for
// their counterparts in the cloned hierarchy.
void InputField::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(textComponent_);
  map.Remap(placeholder_);
}

}  // namespace QuarnEngine::UI
