/*
 * Keeps the registry of screens and runs their life cycle. Init walks the hierarchy once, storing
 * each screen in views_ in order and its position in index_; name lookups go through Find. Open
 * and Close toggle the registered object, while OpenCreate and CloseCreate make and destroy a copy
 * tracked in cloneViews_. Hooks run inside these calls and may call back into the manager, so the
 * order of list changes, hooks and activation matters throughout.
 */
#include "game/ui/UIManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <typeindex>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "game/ui/CanvasAdapted.h"

namespace Game {
namespace {

using QuarnEngine::Ref;

Ref<UIManager>& InstanceSlot() {
  static Ref<UIManager> instance;
  return instance;
}

std::string Demangled(const std::type_info& type) {
  int status = 0;
  // The demangler allocates the text with malloc, hence the free below; if it fails, the raw type
  // name is used.
  char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && text != nullptr ? text : type.name();
  std::free(text);
  return name;
}

}  // namespace

Ref<UIManager> UIManager::Instance() {
  auto& instance = InstanceSlot();
  // An empty slot, also after the registered manager was destroyed, triggers a new search.
  if (!instance) {
    auto found = QuarnEngine::Object::FindObjectOfType<UIManager>();
    if (found) {
      instance = found;
      // The found manager may not have had its Awake yet. Initialising now makes the screens
      // available to the caller, and isInit_ turns the later Init from Awake into a no-op.
      found->Init();
    }
  }
  return instance;
}

std::string UIManager::TypeName(const std::type_info& type) {
  static std::mutex lock;
  static std::unordered_map<std::type_index, std::string> cache;
  // The cache is shared by all callers, so both lookup and insertion happen under the lock.
  std::lock_guard guard(lock);
  auto it = cache.find(type);
  if (it != cache.end()) return it->second;
  std::string name = Demangled(type);
  // Keeps what follows the last "::", so Game::MenuView becomes "MenuView". Two screen types with
  // the same short name in different namespaces would therefore share one key.
  if (const auto colon = name.rfind("::"); colon != std::string::npos)
    name = name.substr(colon + 2);
  return cache.emplace(type, std::move(name)).first->second;
}

void UIManager::Awake() {
  canvasAdapted_ = GetComponent<CanvasAdapted>();
  Init();
}

void UIManager::Init() {
  if (isInit_) return;
  // Set before any screen hook runs, so an OnInit that reaches Init again does not register
  // everything twice.
  isInit_ = true;

  auto& instance = InstanceSlot();
  if (!instance || instance.Get() == this) {
    instance = QuarnEngine::RefOf(this);
  } else {
    // Another live manager is registered: this root goes, but its screens are still listed.
    QuarnEngine::Object::Destroy(gameObject());
  }

  uiCamera_ = GetComponentInChildren<QuarnEngine::Camera>(true);

  for (const auto& view : GetComponentsInChildren<IBaseView>(true)) {
    std::string name = view->ViewName();
    if (index_.count(name)) {
      QuarnEngine::Debug::LogError(DuplicateMessage + name);
      continue;
    }
    // The size before the append is the position the new entry will get; these two lines must stay
    // in this order.
    index_.emplace(name, views_.size());
    views_.emplace_back(std::move(name), view);
    // Runs during the walk, so an OnInit can find its own screen and earlier ones, but not those
    // still to come.
    if (view->InitCompleted()) view->OnInit();
  }
}

void UIManager::ReportMissing(std::string_view viewName) {
  QuarnEngine::Debug::LogAssertion(std::string(NotFoundMessage) + std::string(viewName));
}

Ref<IBaseView> UIManager::Find(std::string_view viewName) const {
  auto it = index_.find(std::string(viewName));
  return it == index_.end() ? Ref<IBaseView>() : views_[it->second].second;
}

std::vector<Ref<IBaseView>> UIManager::Views() const {
  std::vector<Ref<IBaseView>> out;
  out.reserve(views_.size());
  for (const auto& [name, view] : views_) out.push_back(view);
  return out;
}

void UIManager::ShowView(const Ref<IBaseView>& view) {
  view->transform()->SetSiblingIndex(transform()->childCount() - 1);
  // Activation comes before OnOpen because a first activation runs Awake, whose wired fields
  // OnOpen may need.
  view->gameObject()->SetActive(true);
  view->OnOpen();
  onViewOpen.SendEvent(view);
}

Ref<IBaseView> UIManager::Open(std::string_view viewName) {
  auto view = Find(viewName);
  if (!view) {
    ReportMissing(viewName);
    return view;
  }
  if (!view->IsShow()) ShowView(view);
  return view;
}

Ref<IBaseView> UIManager::Get(std::string_view viewName) {
  auto view = Find(viewName);
  if (!view) {
    ReportMissing(viewName);
    return view;
  }
  return view->IsShow() ? view : Ref<IBaseView>();
}

void UIManager::Close(std::string_view viewName) {
  auto view = Find(viewName);
  if (!view) {
    ReportMissing(viewName);
    return;
  }
  // A screen whose OnClose leads to closing it again (it opens the tab shell, which closes every
  // other screen) is already on its way out: its close hook runs once.
  if (!view->IsShow() || std::find(closing_.begin(), closing_.end(), view) != closing_.end())
    return;
  // The object stays active until OnClose has returned, so IsShow alone would not stop a nested
  // Close of the same screen.
  closing_.push_back(view);
  view->OnClose();
  closing_.erase(std::find(closing_.begin(), closing_.end(), view));
  // Tested again because OnClose may have destroyed the screen.
  if (view) view->gameObject()->SetActive(false);
  onViewClose.SendEvent(view);
}

void UIManager::CloseAll() {
  // Indexes, not iterators: the registry never changes after Init, but OnClose may open others.
  for (size_t i = 0; i < views_.size(); ++i) {
    const auto view = views_[i].second;
    if (view && view->IsShow()) Close(views_[i].first);
  }
}

void UIManager::CloseAllExcept(std::string_view viewName) {
  auto keep = Find(viewName);
  if (!keep) {
    ReportMissing(viewName);
    CloseAll();
    return;
  }
  CloseAllExceptType(typeid(*keep.Get()));
}

void UIManager::CloseAllExceptType(const std::type_info& type) {
  for (size_t i = 0; i < views_.size(); ++i) {
    const auto view = views_[i].second;
    // Compares exact run-time types, so a screen derived from the kept type is closed too.
    if (!view || typeid(*view.Get()) == type) continue;
    if (view->IsShow()) Close(views_[i].first);
  }
}

Ref<IBaseView> UIManager::GetCreate(std::string_view viewName) const {
  auto view = Find(viewName);
  if (!view) return view;
  for (const auto& [templ, clone] : cloneViews_) {
    if (templ.Get() == view.Get()) return clone;
  }
  return Ref<IBaseView>();
}

Ref<IBaseView> UIManager::OpenCreate(std::string_view viewName) {
  auto templ = Find(viewName);
  if (!templ) {
    ReportMissing(viewName);
    return templ;
  }
  // A live clone is returned as it is, without another OnInit, OnOpen or open event.
  if (auto existing = GetCreate(viewName)) return existing;

  auto parent = templ->transform()->parent();
  auto copyObject = QuarnEngine::Object::Instantiate(templ->gameObject(), parent, false);
  Ref<IBaseView> clone;
  if (copyObject) {
    for (const auto& candidate : copyObject->GetComponents<IBaseView>()) {
      // The object may carry several screen components; only the one of the template's exact type
      // is its counterpart.
      if (typeid(*candidate.Get()) == typeid(*templ.Get())) {
        clone = candidate;
        break;
      }
    }
  }
  if (!clone) {
    QuarnEngine::Debug::LogError("UIManager: the screen '" + std::string(viewName) +
                                 "' could not be copied");
    if (copyObject) QuarnEngine::Object::Destroy(copyObject);
    return clone;
  }
  clone->OnInit();
  // Listed before activation and OnOpen, so a nested OpenCreate from there gets this clone instead
  // of making a second.
  cloneViews_.emplace_back(templ, clone);
  clone->transform()->SetSiblingIndex(transform()->childCount() - 1);
  clone->gameObject()->SetActive(true);
  clone->OnOpen();
  onViewOpen.SendEvent(clone);
  return clone;
}

void UIManager::CloseCreate(std::string_view viewName) {
  auto templ = Find(viewName);
  if (!templ) return;
  // A lookup that can be repeated, since changes to cloneViews_ during a hook would invalidate a
  // stored iterator.
  auto entry = [&] {
    return std::find_if(cloneViews_.begin(), cloneViews_.end(),
                        [&](const auto& e) { return e.first.Get() == templ.Get(); });
  };
  auto it = entry();
  if (it == cloneViews_.end()) return;
  auto clone = it->second;
  if (!clone) {
    cloneViews_.erase(it);  // a clone destroyed elsewhere
    return;
  }
  // The clone closes while still listed; its close may open or close screens, so the entry is
  // looked up again before it goes.
  clone->OnClose();
  // Erased only if the entry still holds this clone; OnClose may have removed or replaced it.
  if (it = entry(); it != cloneViews_.end() && it->second.Get() == clone.Get())
    cloneViews_.erase(it);
  // Sent before the destroy request, so listeners receive the clone while its object can still be
  // used.
  onViewClose.SendEvent(clone);
  QuarnEngine::Object::Destroy(clone->gameObject());
}

}  // namespace Game
