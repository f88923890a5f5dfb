// Dropdown: options, value, caption, and the list with its blocker.
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/raycast/GraphicRaycaster.h"

namespace QuarnEngine::UI {

// Keeps a list of options and a selected index, mirrors the selection in the caption, and builds a
// temporary list when opened. Show clones the template and its item once per option, then adds a
// blocker behind the list; picking an item goes through OnSelectItem to Set and then Hide. The
// list and blocker references double as the open state. A copy takes the settings and options but
// not those references, so it starts closed, and it drops the listeners that RemoveAllListeners
// removes.
Dropdown::Dropdown(const Dropdown& other)
    : Selectable(other),
      template_(other.template_),
      captionText_(other.captionText_),
      captionImage_(other.captionImage_),
      itemText_(other.itemText_),
      itemImage_(other.itemImage_),
      options_(other.options_),
      value_(other.value_),
      onValueChanged_(other.onValueChanged_) {
  onValueChanged_.RemoveAllListeners();
}

Dropdown::~Dropdown() = default;

void Dropdown::SetCaptionText(Ref<TextGraphic> value) {
  captionText_ = std::move(value);
  RefreshShownValue();
}

void Dropdown::SetCaptionImage(Ref<Image> value) {
  captionImage_ = std::move(value);
  RefreshShownValue();
}

void Dropdown::SetOptions(std::vector<OptionData> value) {
  options_ = std::move(value);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& values) {
  options_.insert(options_.end(), values.begin(), values.end());
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& values) {
  for (const auto& v : values) options_.emplace_back(v);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<Ref<Sprite>>& values) {
  for (const auto& v : values) options_.emplace_back(v);
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::Set(int value, bool sendCallback) {
  // With no options the value stays as it is, and the clamp below never sees an upper bound of -1.
  if (options_.empty()) return;
  // Compared after clamping: an out-of-range value that clamps to the current one is no change.
  value = std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
  if (value == value_) return;
  value_ = value;
  // The caption is updated before the event, so listeners already see the new selection shown.
  RefreshShownValue();
  if (sendCallback) onValueChanged_.Invoke(value_);
}

// Clamps for display only and leaves value_ alone: if the options shrink to 3 while value_ is 5,
// the caption shows option 2 and value() still answers 5. Without options the caption is emptied.
void Dropdown::RefreshShownValue() {
  const OptionData* data = nullptr;
  if (!options_.empty())
    data = &options_[static_cast<size_t>(
        std::clamp(value_, 0, static_cast<int>(options_.size()) - 1))];
  if (captionText_) captionText_->SetText(data ? data->text : std::string());
  if (captionImage_) {
    captionImage_->SetSprite(data ? data->image : Ref<Sprite>());
    // An image without a sprite is switched off rather than left drawing an empty rectangle.
    captionImage_->SetEnabled(static_cast<bool>(captionImage_->sprite()));
  }
}

namespace {
// Slash path of `node` below `root` ("" for root itself); false when it is not below.
bool RelativePath(const Transform* root, const Transform* node, std::string& path) {
  // Names are gathered from the node upwards, then joined in reverse: a Label inside Row below the
  // root collects Label, Row and yields "Row/Label".
  std::vector<std::string> parts;
  for (const Transform* t = node; t; t = t->parentPtr()) {
    if (t == root) {
      path.clear();
      for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += *it;
      }
      return true;
    }
    parts.push_back(t->gameObjectPtr() ? t->gameObjectPtr()->name() : std::string());
  }
  return false;
}

// An empty path stands for the root itself, matching what RelativePath produces when both
// transforms are the same.
template <class T>
Ref<T> FindByPath(const Ref<GameObject>& root, const std::string& path) {
  if (!root) return Ref<T>();
  if (path.empty()) return root->GetComponent<T>();
  auto t = root->transform()->Find(path);
  return t ? t->GetComponent<T>() : Ref<T>();
}
}  // namespace

void Dropdown::Show() {
  // An open list makes a further call do nothing, so there is at most one list at a time.
  if (!IsActive() || !IsInteractable() || list_) return;
  if (!template_) {
    Debug::LogError("Dropdown '" + name() +
                    "': no template is set; assign the list template before opening it.");
    return;
  }
  // The search includes inactive objects, because the template is usually inactive.
  const Ref<Toggle> templateItem = template_->gameObject()->GetComponentInChildren<Toggle>(true);
  if (!templateItem) {
    Debug::LogError(
        "The dropdown template is not valid. The template must have a child GameObject with a "
        "Toggle "
        "component serving as the item.");
    return;
  }
  Transform* itemRoot = templateItem->transform().Get();
  std::string textPath;
  std::string imagePath;
  // itemText_ and itemImage_ point into the template, not into the clones. Their paths relative to
  // the item let each clone find its own counterpart, and renaming the clone does not disturb
  // them.
  const bool hasText = itemText_ && RelativePath(itemRoot, itemText_->transform().Get(), textPath);
  const bool hasImage =
      itemImage_ && RelativePath(itemRoot, itemImage_->transform().Get(), imagePath);
  std::string itemPath;
  RelativePath(template_.Get(), itemRoot, itemPath);

  Ref<GameObject> list = Object::Instantiate(template_->gameObject(), template_->parent());
  list->SetName("Dropdown List");
  list->SetActive(true);
  if (auto canvas = list->AddComponent<Canvas>()) {
    canvas->SetOverrideSorting(true);
    // One above the blocker's 29999, so the list stays in front and its items receive the clicks.
    canvas->SetSortingOrder(30000);
  }
  list->AddComponent<GraphicRaycaster>();
  list_ = list;

  Ref<GameObject> itemTemplate = FindByPath<Transform>(list, itemPath)
                                     ? FindByPath<Transform>(list, itemPath)->gameObject()
                                     : Ref<GameObject>();
  if (itemTemplate) {
    // Activated for cloning and switched off after the loop, so that only the per-option clones
    // remain visible.
    itemTemplate->SetActive(true);
    Transform* parent = itemTemplate->transformPtr()->parentPtr();
    for (size_t i = 0; i < options_.size(); ++i) {
      const OptionData& option = options_[i];
      Ref<GameObject> item = Object::Instantiate(itemTemplate, RefOf(parent));
      item->SetName("Item " + std::to_string(i) +
                    (option.text.empty() ? std::string() : ": " + option.text));
      item->SetActive(true);
      auto toggle = item->GetComponent<Toggle>();
      // Set silently and before the listener below is added, so opening the list does not count as
      // choosing an item.
      if (toggle) toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
      if (hasText) {
        if (auto t = FindByPath<TextGraphic>(item, textPath)) t->SetText(option.text);
      }
      if (hasImage) {
        if (auto img = FindByPath<Image>(item, imagePath)) {
          img->SetSprite(option.image);
          img->SetEnabled(static_cast<bool>(option.image));
        }
      }
      if (toggle) {
        const int index = static_cast<int>(i);
        Toggle* raw = toggle.Get();
        toggle->onValueChanged().AddListener(
            Toggle::ToggleEvent::Listener([this, raw, index](bool) {
              // Clicking the item that is already chosen would turn its toggle off. It is turned
              // back on silently, and the choice still goes through: Set sees no change and raises
              // no event, but the list closes.
              if (!raw->isOn()) raw->SetIsOnWithoutNotify(true);
              OnSelectItem(index);
            }));
      }
    }
    itemTemplate->SetActive(false);
  }

  // The blocker covers the screen under the list and closes it when clicked outside.
  Canvas* ownCanvas = nullptr;
  // Climbs to the nearest enabled canvas, starting at this object; the blocker then goes under
  // that canvas's root so it can span the whole canvas.
  for (Transform* t = transform().Get(); t && !ownCanvas; t = t->parentPtr()) {
    if (auto c = t->GetComponent<Canvas>(); c && c->enabled()) ownCanvas = c.Get();
  }
  Canvas* root = ownCanvas ? ownCanvas->rootCanvasPtr() : nullptr;
  Ref<GameObject> blocker = GameObject::Create("Blocker");
  auto blockerRect = blocker->AddComponent<RectTransform>();
  if (root) blockerRect->SetParent(root->transform(), false);
  // Anchors from 0 to 1 with zero size delta and offset make the rectangle match its parent and
  // follow its size.
  blockerRect->SetAnchorMin(Vector2::zero());
  blockerRect->SetAnchorMax(Vector2::one());
  blockerRect->SetSizeDelta(Vector2::zero());
  blockerRect->SetAnchoredPosition(Vector2::zero());
  if (auto canvas = blocker->AddComponent<Canvas>()) {
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(29999);
  }
  blocker->AddComponent<GraphicRaycaster>();
  auto image = blocker->AddComponent<Image>();
  // Fully transparent, so the blocker gives clicks a graphic to land on without dimming the
  // screen.
  image->SetColor(Color::clear());
  auto button = blocker->AddComponent<Button>();
  button->onClick().AddListener(Button::ButtonClickedEvent::Listener(this, &Dropdown::Hide));
  blocker_ = blocker;
}

void Dropdown::OnSelectItem(int index) {
  // Listeners of the value change run while the list is still open. If one of them disables the
  // dropdown, OnDisable has already removed the list and Hide returns early.
  SetValue(index);
  Hide();
}

void Dropdown::DestroyList() {
  if (list_) Object::Destroy(list_);
  if (blocker_) Object::Destroy(blocker_);
  // Clearing the references at once makes IsExpanded false and lets Show open a new list.
  list_.Reset();
  blocker_.Reset();
}

void Dropdown::Hide() {
  // A cancel on a closed dropdown stops here and so does not select it.
  if (!list_ && !blocker_) return;
  DestroyList();
  Select();
}

void Dropdown::OnPointerClick(EventSystems::PointerEventData& eventData) {
  if (eventData.button() != EventSystems::PointerEventData::InputButton::Left) return;
  Show();
}

void Dropdown::OnSubmit(EventSystems::BaseEventData& eventData) {
  (void)eventData;
  Show();
}

void Dropdown::OnCancel(EventSystems::BaseEventData& eventData) {
  (void)eventData;
  Hide();
}

void Dropdown::OnEnable() {
  Selectable::OnEnable();
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  // Uses DestroyList rather than Hide, so a dropdown being disabled does not select itself.
  DestroyList();
  Selectable::OnDisable();
}

// The base class remaps first, then the references held here. The list and blocker are left out
// because a copy starts without them.
void Dropdown::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(template_);
  map.Remap(captionText_);
  map.Remap(captionImage_);
  map.Remap(itemText_);
  map.Remap(itemImage_);
}

}  // namespace QuarnEngine::UI
