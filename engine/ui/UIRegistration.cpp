// UIRegistration: component registrations with their file fields, and resource loaders.
#include "engine/ui/UIRegistration.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <type_traits>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/EventTrigger.h"
#include "engine/ui/events/StandaloneInputModule.h"
#include "engine/ui/raycast/GraphicRaycaster.h"
#include "engine/ui/raycast/PhysicsRaycaster.h"

namespace QuarnEngine::UI {
namespace {

using json = nlohmann::json;

// Describes components to the registry as a name and a list of fields, each of which turns a JSON
// value into a call of the component's own setter. Plain values are set as they are read, while
// references and values that need the finished objects go through ReferenceResolver::Defer and are
// applied later. Shared lists hold the fields common to graphics, selectables, layout groups and
// texts, and RegisterWith stores the finished entry. RegisterFileTypes adds the resource loaders
// and all these entries once per process, at start-up or when the UI's hooks are installed,
// whichever comes first.
template <class T>
void ReadValue(const json& value, T& out) {
  if constexpr (std::is_enum_v<T>) {
    // Enums are read as their number, so 1 for toggleTransition gives ToggleTransition::Fade.
    std::int64_t number = 0;
    FieldIO::Read(value, number);
    out = static_cast<T>(number);
  } else {
    FieldIO::Read(value, out);
  }
}

// A value read from the file and handed to a setter of C.
template <class C, class V>
ComponentField Value(std::string name, void (C::*set)(V)) {
  using T = std::remove_cvref_t<V>;
  ComponentField field;
  field.name = std::move(name);
  // Only the setter is captured, so one field serves every component of its type. The cast to C is
  // unchecked: the field may only go into the entry of a class that is C or derives from it.
  field.set = [set](Component& target, const json& value, ReferenceResolver&) {
    // T is the setter's parameter type without const and reference, so a setter that takes a const
    // string reference is read into a local string.
    T v{};
    ReadValue(value, v);
    (static_cast<C&>(target).*set)(v);
  };
  return field;
}

// The same, applied once the whole file is built (components are attached then): for values
// that attaching would overwrite, such as a RectTransform's anchored position.
template <class C, class V>
ComponentField LateValue(std::string name, void (C::*set)(V)) {
  using T = std::remove_cvref_t<V>;
  ComponentField field;
  field.name = std::move(name);
  field.set = [set](Component& target, const json& value, ReferenceResolver& refs) {
    T v{};
    // The value is read now and only the setter call waits, so a value that cannot be read fails
    // here and not in the deferred step.
    ReadValue(value, v);
    C* c = &static_cast<C&>(target);
    // There is no object to look up, so a null JSON value is passed and the callback ignores its
    // argument. The component is captured by pointer and must still exist when the callback runs.
    refs.Defer(json(), [c, set, v](Object*) {
      (c->*set)(v);
      return true;
    });
  };
  return field;
}

// An image resource names one file for both kinds: a sprite field given a texture gets a sprite
// over the whole texture (one per texture), a texture field given a sprite gets its texture.
template <class T>
bool ConvertImage(Ref<T>& out, Object* object) {
  if constexpr (std::is_same_v<T, Sprite>) {
    // A null object fails this cast as well and ends at the final return false.
    if (auto* texture = dynamic_cast<Texture2D*>(object)) {
      // The sprites keep their textures alive, so a texture's address is not reused while cached.
      static auto* sprites = [] {
        auto* list = new std::vector<std::pair<Texture2D*, Ref<Sprite>>>;
        // The list holds references to sprites, so it has to be emptied on an engine reset. The
        // list object itself stays, and the callback is added only once, with the list.
        UIInternal::AddResetCallback([list] { list->clear(); });
        return list;
      }();
      for (const auto& [t, sprite] : *sprites) {
        // Fields that name the same texture share one sprite. An entry whose sprite reference has
        // become empty is passed over, and a new sprite is made below.
        if (t == texture && sprite) {
          out = sprite;
          return true;
        }
      }
      out = Sprite::FromTexture(RefOf(texture));
      // Only a sprite that was really made is cached, so a failed attempt is tried again the next
      // time.
      if (out) sprites->emplace_back(texture, out);
      return static_cast<bool>(out);
    }
  } else if constexpr (std::is_base_of_v<T, Texture2D>) {
    // T may be Texture2D or a base of it, such as the Texture that RawImage asks for. A sprite
    // without a texture is refused.
    if (auto* sprite = dynamic_cast<Sprite*>(object); sprite && sprite->texture()) {
      out = sprite->texture();
      return true;
    }
  }
  (void)out;
  (void)object;
  // Reached when no conversion fits, which makes Reference refuse the object.
  return false;
}

// An object reference ("Root/Child:Type", {"resource": path}, …) handed to a setter of C.
template <class C, class T, class V>
ComponentField Reference(std::string name, void (C::*set)(V)) {
  ComponentField field;
  field.name = std::move(name);
  field.set = [set](Component& target, const json& value, ReferenceResolver& refs) {
    C* c = &static_cast<C&>(target);
    // Resolving waits until the objects exist, so a reference may point to something that comes
    // later in the file.
    refs.Defer(value, [c, set](Object* object) {
      Ref<T> ref;
      // Direct assignment is tried first, then the image conversion. If both fail, the setter is
      // not called and the resolver gets false. A null object skips both, so the setter receives
      // an empty reference and clears the field.
      if (object && !Detail::AssignRef(ref, object) && !ConvertImage(ref, object)) return false;
      (c->*set)(ref);
      return true;
    });
  };
  return field;
}

// Accepts two forms, which both end up in one Vector4 holding left, right, top and bottom in that
// order.
ComponentField PaddingField() {
  ComponentField field;
  field.name = "padding";
  field.set = [](Component& target, const json& value, ReferenceResolver&) {
    // [left, right, top, bottom] or {"left": …}.
    Vector4 v;
    if (value.is_object()) {
      // Sides missing from the object count as 0, so {"left": 8} gives (8, 0, 0, 0).
      v = Vector4(value.value("left", 0.0f), value.value("right", 0.0f), value.value("top", 0.0f),
                  value.value("bottom", 0.0f));
    } else {
      FieldIO::Read(value, v);
    }
    // The conversion to int cuts off the fraction: 4.8 becomes 4.
    static_cast<LayoutGroup&>(target).SetPadding(
        RectOffset(static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.z),
                   static_cast<int>(v.w)));
  };
  return field;
}

// The four numbers are read as a Vector4 and handed to Rect in the same order, so [0, 0, 0.5, 1]
// becomes Rect(0, 0, 0.5, 1).
ComponentField UvRectField() {
  ComponentField field;
  field.name = "uvRect";
  field.set = [](Component& target, const json& value, ReferenceResolver&) {
    Vector4 v;
    FieldIO::Read(value, v);
    static_cast<RawImage&>(target).SetUvRect(Rect(v.x, v.y, v.z, v.w));
  };
  return field;
}

ComponentField ColorsField() {
  ComponentField field;
  field.name = "colors";
  field.set = [](Component& target, const json& value, ReferenceResolver&) {
    auto& s = static_cast<Selectable&>(target);
    // Works on a copy of the current colours, so keys missing from the file keep their values:
    // {"fadeDuration": 0} changes the duration and nothing else.
    ColorBlock block = s.colors();
    if (!value.is_object())
      throw System::FormatException("\"colors\" must be an object of colours and numbers");
    const auto color = [&](const char* key, Color& out) {
      if (auto it = value.find(key); it != value.end()) FieldIO::Read(*it, out);
    };
    color("normalColor", block.normalColor);
    color("highlightedColor", block.highlightedColor);
    color("pressedColor", block.pressedColor);
    color("selectedColor", block.selectedColor);
    color("disabledColor", block.disabledColor);
    if (auto it = value.find("colorMultiplier"); it != value.end())
      FieldIO::Read(*it, block.colorMultiplier);
    if (auto it = value.find("fadeDuration"); it != value.end())
      FieldIO::Read(*it, block.fadeDuration);
    // Set in one call after all reads, so a value that throws halfway leaves the component's
    // colours as they were.
    s.SetColors(block);
  };
  return field;
}

// Each item is either a plain string or an object with a "text" key, and both forms may be mixed
// in one list.
ComponentField OptionsField() {
  ComponentField field;
  field.name = "options";
  field.set = [](Component& target, const json& value, ReferenceResolver&) {
    std::vector<Dropdown::OptionData> options;
    for (size_t i = 0; i < FieldIO::ArraySize(value); ++i) {
      const json& item = FieldIO::ArrayItem(value, i);
      std::string text;
      if (item.is_object()) {
        if (auto it = item.find("text"); it != item.end()) FieldIO::Read(*it, text);
      } else {
        FieldIO::Read(item, text);
      }
      // An object without "text" still adds an option with an empty text. The later ones keep
      // their index: in ["A", {}, "C"], C stays at 2.
      options.emplace_back(std::move(text));
    }
    static_cast<Dropdown&>(target).SetOptions(std::move(options));
  };
  return field;
}

ComponentField CameraStackField() {
  ComponentField field;
  field.name = "cameraStack";
  field.set = [](Component& target, const json& value, ReferenceResolver& refs) {
    auto* cam = &static_cast<Camera&>(target);
    // The stack is emptied at once and filled by the deferred steps, so the file's list replaces
    // what was there instead of adding to it.
    cam->cameraStack().Clear();
    for (size_t i = 0; i < FieldIO::ArraySize(value); ++i) {
      // Each overlay camera is resolved on its own. One that is of another type is refused without
      // keeping the others out, and no image conversion is tried here.
      refs.Defer(FieldIO::ArrayItem(value, i), [cam](Object* object) {
        Ref<Camera> overlay;
        if (object && !Detail::AssignRef(overlay, object)) return false;
        cam->cameraStack().Add(overlay);
        return true;
      });
    }
  };
  return field;
}

// Register makes the entry for S, which is then copied, given its fields and stored again under
// the same name. Find is dereferenced without a check because Register has just added that name.
template <class S>
void RegisterWith(const char* name, std::vector<ComponentField> fields) {
  ComponentRegistry::Register<S>(name);
  ComponentRegistry::Entry entry = *ComponentRegistry::Find(name);
  entry.fields = std::move(fields);
  ComponentRegistry::Add(std::move(entry));
}

// Graphics share colour, ray-cast target, maskable and material.
template <class G>
void RegisterGraphic(const char* name, std::vector<ComponentField> extra) {
  std::vector<ComponentField> fields = {
      Value("color", &Graphic::SetColor), Value("raycastTarget", &Graphic::SetRaycastTarget),
      Value("maskable", &Graphic::SetMaskable),
      Reference<Graphic, Material>("material", &Graphic::SetMaterial)};
  // The shared fields come first and the graphic's own follow. The shared setters belong to
  // Graphic, so G has to derive from it.
  fields.insert(fields.end(), extra.begin(), extra.end());
  RegisterWith<G>(name, std::move(fields));
}

// Puts the fields common to all controls in front of the control's own. ColorsField and the
// setters here cast to Selectable, so the list fits only classes derived from it.
template <class S>
std::vector<ComponentField> SelectableFields(std::vector<ComponentField> extra) {
  std::vector<ComponentField> fields = {
      Value("interactable", &Selectable::SetInteractable),
      Value("transition", &Selectable::SetTransition), ColorsField(),
      Reference<Selectable, Graphic>("targetGraphic", &Selectable::SetTargetGraphic)};
  fields.insert(fields.end(), extra.begin(), extra.end());
  return fields;
}

// PaddingField casts to LayoutGroup, so this list is for layout groups only. Line groups and the
// grid both build on it.
std::vector<ComponentField> GroupFields(std::vector<ComponentField> extra) {
  std::vector<ComponentField> fields = {PaddingField(),
                                        Value("childAlignment", &LayoutGroup::SetChildAlignment)};
  fields.insert(fields.end(), extra.begin(), extra.end());
  return fields;
}

// The setters belong to the common base class, so the horizontal and the vertical group can use
// the same list.
std::vector<ComponentField> LineGroupFields() {
  using G = HorizontalOrVerticalLayoutGroup;
  return GroupFields({Value("spacing", &G::SetSpacing),
                      Value("childForceExpandWidth", &G::SetChildForceExpandWidth),
                      Value("childForceExpandHeight", &G::SetChildForceExpandHeight),
                      Value("childControlWidth", &G::SetChildControlWidth),
                      Value("childControlHeight", &G::SetChildControlHeight),
                      Value("childScaleWidth", &G::SetChildScaleWidth),
                      Value("childScaleHeight", &G::SetChildScaleHeight),
                      Value("reverseArrangement", &G::SetReverseArrangement)});
}

// Passed on to RegisterGraphic as its extra fields, so a text ends up with the graphic fields,
// then these, then its own.
std::vector<ComponentField> TextFields(std::vector<ComponentField> extra) {
  std::vector<ComponentField> fields = {
      Value("text", &TextGraphic::SetText),
      Value("fontSize", &TextGraphic::SetFontSize),
      Value("fontStyle", &TextGraphic::SetFontStyle),
      Value("alignment", &TextGraphic::SetAlignment),
      Value("lineSpacing", &TextGraphic::SetLineSpacing),
      Reference<TextGraphic, Font>("font", &TextGraphic::SetFont)};
  fields.insert(fields.end(), extra.begin(), extra.end());
  return fields;
}

// False when the file cannot be opened or reading breaks off. An empty file gives true and no
// bytes, which leaves the decision to the image decoder.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

Ref<Texture2D> LoadTexture(const std::string& file, const std::string& name) {
  std::vector<uint8_t> bytes;
  // The 2 by 2 size is only a starting point, as LoadImage fills the texture from the file's
  // bytes.
  auto texture = Texture2D::Create(2, 2);
  // LoadImage runs only when the bytes were read. Either failure logs the same error and returns
  // an empty reference.
  if (!ReadFile(file, bytes) || !texture->LoadImage(bytes)) {
    Debug::LogError("Resources: '" + file + "' is no readable image (PNG, JPEG, TGA or BMP).");
    return Ref<Texture2D>();
  }
  texture->SetName(name);
  return texture;
}

void RegisterLoaders() {
  const std::vector<std::string> images = {".png", ".jpg", ".jpeg", ".tga", ".bmp"};
  // Sprites first: an untyped load of an image path (a file's {"resource": …}) gives a sprite.
  Resources::RegisterLoader(typeid(Sprite), images,
                            [](const std::string& file, const std::string& name) {
                              // The texture already carries the resource name, and the sprite made
                              // over it gets the same one below.
                              auto texture = LoadTexture(file, name);
                              auto sprite = Sprite::FromTexture(texture);
                              if (sprite) sprite->SetName(name);
                              return Ref<Object>(sprite);
                            });
  // Serves loads that ask for a Texture2D. A texture field in a file does not need it: the untyped
  // load gives a sprite, and ConvertImage takes the texture out of that.
  Resources::RegisterLoader(typeid(Texture2D), images,
                            [](const std::string& file, const std::string& name) {
                              return Ref<Object>(LoadTexture(file, name));
                            });
  Resources::RegisterLoader(typeid(Font), {".ttf", ".otf"},
                            [](const std::string& file, const std::string& name) {
                              auto font = Font::LoadFromFile(file);
                              if (font) font->SetName(name);
                              return Ref<Object>(font);
                            });
}

// The names given here are the keys that files use, so renaming one means that existing files no
// longer set that field. Fields made with Value take effect during reading, before any made with
// LateValue or Reference.
void RegisterComponents() {
  // All five fields are late, so none of them is applied while components are still being attached
  // and could move or resize the rectangle.
  RegisterWith<RectTransform>("RectTransform",
                              {LateValue("anchorMin", &RectTransform::SetAnchorMin),
                               LateValue("anchorMax", &RectTransform::SetAnchorMax),
                               LateValue("pivot", &RectTransform::SetPivot),
                               LateValue("sizeDelta", &RectTransform::SetSizeDelta),
                               LateValue("anchoredPosition", &RectTransform::SetAnchoredPosition)});
  // The camera is the only field here that waits for the finished file, so the other settings are
  // in place before it is set.
  RegisterWith<Canvas>("Canvas", {Value("renderMode", &Canvas::SetRenderMode),
                                  Reference<Canvas, Camera>("worldCamera", &Canvas::SetWorldCamera),
                                  Value("planeDistance", &Canvas::SetPlaneDistance),
                                  Value("overrideSorting", &Canvas::SetOverrideSorting),
                                  Value("sortingOrder", &Canvas::SetSortingOrder),
                                  Value("sortingLayerName", &Canvas::SetSortingLayerName)});
  RegisterWith<CanvasScaler>(
      "CanvasScaler", {Value("uiScaleMode", &CanvasScaler::SetUiScaleMode),
                       Value("scaleFactor", &CanvasScaler::SetScaleFactor),
                       Value("referenceResolution", &CanvasScaler::SetReferenceResolution),
                       Value("screenMatchMode", &CanvasScaler::SetScreenMatchMode),
                       Value("matchWidthOrHeight", &CanvasScaler::SetMatchWidthOrHeight),
                       Value("referencePixelsPerUnit", &CanvasScaler::SetReferencePixelsPerUnit)});
  RegisterWith<CanvasGroup>(
      "CanvasGroup",
      {Value("alpha", &CanvasGroup::SetAlpha), Value("interactable", &CanvasGroup::SetInteractable),
       Value("blocksRaycasts", &CanvasGroup::SetBlocksRaycasts),
       Value("ignoreParentGroups", &CanvasGroup::SetIgnoreParentGroups)});
  RegisterWith<GraphicRaycaster>(
      "GraphicRaycaster",
      {Value("ignoreReversedGraphics", &GraphicRaycaster::SetIgnoreReversedGraphics),
       Value("blockingObjects", &GraphicRaycaster::SetBlockingObjects)});

  // A sprite field may also name a texture: direct assignment fails, and ConvertImage then
  // supplies the shared sprite for that texture.
  RegisterGraphic<Image>(
      "Image",
      {Reference<Image, Sprite>("sprite", &Image::SetSprite), Value("type", &Image::SetType),
       Value("preserveAspect", &Image::SetPreserveAspect),
       Value("coverRect", &Image::SetCoverRect),
       Value("fillCenter", &Image::SetFillCenter), Value("fillMethod", &Image::SetFillMethod),
       Value("fillAmount", &Image::SetFillAmount), Value("fillClockwise", &Image::SetFillClockwise),
       Value("fillOrigin", &Image::SetFillOrigin),
       Value("pixelsPerUnitMultiplier", &Image::SetPixelsPerUnitMultiplier)});
  // Asking for the base type Texture lets other kinds of texture be assigned directly, while an
  // image path, which loads as a sprite, is turned into its texture.
  RegisterGraphic<RawImage>(
      "RawImage", {Reference<RawImage, Texture>("texture", &RawImage::SetTexture), UvRectField()});
  RegisterGraphic<Text>("Text",
                        TextFields({Value("supportRichText", &Text::SetSupportRichText),
                                    Value("horizontalOverflow", &Text::SetHorizontalOverflow),
                                    Value("verticalOverflow", &Text::SetVerticalOverflow),
                                    Value("resizeTextForBestFit", &Text::SetResizeTextForBestFit),
                                    Value("resizeTextMinSize", &Text::SetResizeTextMinSize),
                                    Value("resizeTextMaxSize", &Text::SetResizeTextMaxSize)}));
  // Shares TextFields with Text but uses other keys for similar settings, such as richText in
  // place of supportRichText and fontSizeMin in place of resizeTextMinSize. The two sets cannot be
  // swapped in a file.
  RegisterGraphic<TextWidget>(
      "TextWidget", TextFields({Value("richText", &TextWidget::SetRichText),
                                Value("enableWordWrapping", &TextWidget::SetEnableWordWrapping),
                                Value("enableAutoSizing", &TextWidget::SetEnableAutoSizing),
                                Value("fontSizeMin", &TextWidget::SetFontSizeMin),
                                Value("fontSizeMax", &TextWidget::SetFontSizeMax)}));
  RegisterWith<Mask>("Mask", {Value("showMaskGraphic", &Mask::SetShowMaskGraphic)});
  // This padding is read as the type that RectMask2D's setter takes. It does not go through
  // PaddingField, which is for layout groups and rounds to whole numbers.
  RegisterWith<RectMask2D>("RectMask2D", {Value("padding", &RectMask2D::SetPadding)});
  // Both effects use the setters of Shadow, which requires Outline to derive from it.
  for (const char* effect : {"Shadow", "Outline"}) {
    std::vector<ComponentField> fields = {Value("effectColor", &Shadow::SetEffectColor),
                                          Value("effectDistance", &Shadow::SetEffectDistance),
                                          Value("useGraphicAlpha", &Shadow::SetUseGraphicAlpha)};
    // Wrapped in a string so that the text is compared and not the two pointers.
    if (std::string(effect) == "Shadow") {
      RegisterWith<Shadow>(effect, fields);
    } else {
      RegisterWith<Outline>(effect, fields);
    }
  }

  // A button adds nothing to the shared fields of a control.
  RegisterWith<Button>("Button", SelectableFields<Button>({}));
  // The state is set late and without notifying, so loading a file does not raise onValueChanged,
  // neither on this toggle nor on others of its group that are switched off.
  RegisterWith<Toggle>("Toggle", SelectableFields<Toggle>(
                                     {LateValue("isOn", &Toggle::SetIsOnWithoutNotify),
                                      Reference<Toggle, Graphic>("graphic", &Toggle::SetGraphic),
                                      Reference<Toggle, ToggleGroup>("group", &Toggle::SetGroup),
                                      Value("toggleTransition", &Toggle::SetToggleTransition)}));
  // Applied during reading, so the setting is already in force when the deferred isOn values
  // arrive.
  RegisterWith<ToggleGroup>("ToggleGroup",
                            {Value("allowSwitchOff", &ToggleGroup::SetAllowSwitchOff)});
  // The value comes after direction, range and wholeNumbers, wherever the file lists it, so it
  // meets the final limits: with a maxValue of 100, a value of 80 is not set against the range the
  // slider started with.
  RegisterWith<Slider>(
      "Slider",
      SelectableFields<Slider>(
          {Reference<Slider, RectTransform>("fillRect", &Slider::SetFillRect),
           Reference<Slider, RectTransform>("handleRect", &Slider::SetHandleRect),
           Value("direction", &Slider::SetDirection), Value("minValue", &Slider::SetMinValue),
           Value("maxValue", &Slider::SetMaxValue), Value("wholeNumbers", &Slider::SetWholeNumbers),
           LateValue("value", &Slider::SetValueWithoutNotify)}));
  // As with the slider, the value waits until size and numberOfSteps are set, and it raises no
  // change event.
  RegisterWith<Scrollbar>(
      "Scrollbar",
      SelectableFields<Scrollbar>(
          {Reference<Scrollbar, RectTransform>("handleRect", &Scrollbar::SetHandleRect),
           Value("direction", &Scrollbar::SetDirection), Value("size", &Scrollbar::SetSize),
           Value("numberOfSteps", &Scrollbar::SetNumberOfSteps),
           LateValue("value", &Scrollbar::SetValueWithoutNotify)}));
  // Content, viewport and scrollbars are references and may come later in the file, for example as
  // children of this object.
  RegisterWith<ScrollRect>(
      "ScrollRect",
      {Reference<ScrollRect, RectTransform>("content", &ScrollRect::SetContent),
       Reference<ScrollRect, RectTransform>("viewport", &ScrollRect::SetViewport),
       Value("horizontal", &ScrollRect::SetHorizontal), Value("vertical", &ScrollRect::SetVertical),
       Value("movementType", &ScrollRect::SetMovementType),
       Value("elasticity", &ScrollRect::SetElasticity), Value("inertia", &ScrollRect::SetInertia),
       Value("decelerationRate", &ScrollRect::SetDecelerationRate),
       Value("scrollSensitivity", &ScrollRect::SetScrollSensitivity),
       Reference<ScrollRect, Scrollbar>("horizontalScrollbar", &ScrollRect::SetHorizontalScrollbar),
       Reference<ScrollRect, Scrollbar>("verticalScrollbar", &ScrollRect::SetVerticalScrollbar)});
  // The text is set last and silently, once the character limit, content type and line type that
  // apply to it are known.
  RegisterWith<InputField>(
      "InputField",
      SelectableFields<InputField>(
          {Value("characterLimit", &InputField::SetCharacterLimit),
           Value("contentType", &InputField::SetContentType),
           Value("lineType", &InputField::SetLineType), Value("readOnly", &InputField::SetReadOnly),
           Reference<InputField, TextGraphic>("textComponent", &InputField::SetTextComponent),
           Reference<InputField, Graphic>("placeholder", &InputField::SetPlaceholder),
           LateValue("text", &InputField::SetTextWithoutNotify)}));
  // The options are set during reading and the value later, so the index finds its list: with
  // three options, a value of 2 refers to the third even if the file names the value first.
  RegisterWith<Dropdown>(
      "Dropdown", SelectableFields<Dropdown>(
                      {Reference<Dropdown, RectTransform>("template", &Dropdown::SetTemplate),
                       Reference<Dropdown, TextGraphic>("captionText", &Dropdown::SetCaptionText),
                       Reference<Dropdown, Image>("captionImage", &Dropdown::SetCaptionImage),
                       Reference<Dropdown, TextGraphic>("itemText", &Dropdown::SetItemText),
                       Reference<Dropdown, Image>("itemImage", &Dropdown::SetItemImage),
                       OptionsField(), LateValue("value", &Dropdown::SetValueWithoutNotify)}));

  RegisterWith<LayoutElement>("LayoutElement",
                              {Value("ignoreLayout", &LayoutElement::SetIgnoreLayout),
                               Value("minWidth", &LayoutElement::SetMinWidth),
                               Value("minHeight", &LayoutElement::SetMinHeight),
                               Value("preferredWidth", &LayoutElement::SetPreferredWidth),
                               Value("preferredHeight", &LayoutElement::SetPreferredHeight),
                               Value("flexibleWidth", &LayoutElement::SetFlexibleWidth),
                               Value("flexibleHeight", &LayoutElement::SetFlexibleHeight),
                               Value("layoutPriority", &LayoutElement::SetLayoutPriority)});
  RegisterWith<HorizontalLayoutGroup>("HorizontalLayoutGroup", LineGroupFields());
  RegisterWith<VerticalLayoutGroup>("VerticalLayoutGroup", LineGroupFields());
  // The spacing key is the same as for the line groups but leads to the grid's own setter, whose
  // parameter type decides what the file has to give.
  RegisterWith<GridLayoutGroup>(
      "GridLayoutGroup",
      GroupFields({Value("cellSize", &GridLayoutGroup::SetCellSize),
                   Value("spacing", &GridLayoutGroup::SetSpacing),
                   Value("startCorner", &GridLayoutGroup::SetStartCorner),
                   Value("startAxis", &GridLayoutGroup::SetStartAxis),
                   Value("constraint", &GridLayoutGroup::SetConstraint),
                   Value("constraintCount", &GridLayoutGroup::SetConstraintCount)}));
  RegisterWith<ContentSizeFitter>("ContentSizeFitter",
                                  {Value("horizontalFit", &ContentSizeFitter::SetHorizontalFit),
                                   Value("verticalFit", &ContentSizeFitter::SetVerticalFit)});

  using namespace EventSystems;
  // The first selected entry refers to a GameObject and not to a component. The same Reference
  // helper works because the resolver hands over a plain Object.
  RegisterWith<EventSystem>(
      "EventSystem", {Value("sendNavigationEvents", &EventSystem::SetSendNavigationEvents),
                      Value("pixelDragThreshold", &EventSystem::SetPixelDragThreshold),
                      Reference<EventSystem, GameObject>(
                          "firstSelectedGameObject", &EventSystem::SetFirstSelectedGameObject)});
  RegisterWith<StandaloneInputModule>(
      "StandaloneInputModule",
      {Value("inputActionsPerSecond", &StandaloneInputModule::SetInputActionsPerSecond),
       Value("repeatDelay", &StandaloneInputModule::SetRepeatDelay)});
  // Has no fields to read. Registering the name is enough for a file to attach the component.
  RegisterWith<EventTrigger>("EventTrigger", {});
  RegisterWith<PhysicsRaycaster>("PhysicsRaycaster",
                                 {Value("eventMask", &PhysicsRaycaster::SetEventMask)});
  RegisterWith<Physics2DRaycaster>("Physics2DRaycaster",
                                   {Value("eventMask", &Physics2DRaycaster::SetEventMask)});

  // The overlay cameras in cameraStack are deferred, so a camera may list ones that appear after
  // it in the file.
  RegisterWith<Camera>(
      "Camera",
      {Value("orthographic", &Camera::SetOrthographic),
       Value("orthographicSize", &Camera::SetOrthographicSize),
       Value("fieldOfView", &Camera::SetFieldOfView),
       Value("nearClipPlane", &Camera::SetNearClipPlane),
       Value("farClipPlane", &Camera::SetFarClipPlane), Value("depth", &Camera::SetDepth),
       Value("cullingMask", &Camera::SetCullingMask), Value("eventMask", &Camera::SetEventMask),
       Value("clearFlags", &Camera::SetClearFlags),
       Value("backgroundColor", &Camera::SetBackgroundColor),
       Value("renderType", &Camera::SetRenderType), CameraStackField()});
  // Sorting and material use setters of the base class Renderer, so those fields cast to Renderer
  // and not to SpriteRenderer.
  RegisterWith<SpriteRenderer>(
      "SpriteRenderer",
      {Reference<SpriteRenderer, Sprite>("sprite", &SpriteRenderer::SetSprite),
       Value("color", &SpriteRenderer::SetColor), Value("flipX", &SpriteRenderer::SetFlipX),
       Value("flipY", &SpriteRenderer::SetFlipY), Value("drawMode", &SpriteRenderer::SetDrawMode),
       Value("size", &SpriteRenderer::SetSize), Value("sortingOrder", &Renderer::SetSortingOrder),
       Value("sortingLayerName", &Renderer::SetSortingLayerName),
       Reference<Renderer, Material>("material", &Renderer::SetSharedMaterial)});
}

}  // namespace

// The local static makes the first caller do the work and later ones return at once. Start-up code
// and EnsureInstalled can therefore both call it, in either order, without registering anything
// twice.
bool RegisterFileTypes() {
  static const bool done = [] {
    RegisterLoaders();
    RegisterComponents();
    return true;
  }();
  return done;
}

namespace {
// Registers during static initialisation, so component names and loaders are known before a UI
// object or camera has been enabled.
const bool kRegisteredAtStartUp = RegisterFileTypes();
}  // namespace

}  // namespace QuarnEngine::UI
