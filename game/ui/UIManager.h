// UIManager: the view manager on the user-interface root. It registers every screen found under
// the root by the short name of its run-time type and shows and hides them by that name: there
// is no stack, a screen is only shown or hidden. A screen may also be cloned once from its
// template (OpenCreate) and destroyed on close (CloseCreate).
//
// Callers in lower modules (the game flow, the pickups) cannot see the screen classes; they use
// the name forms (Open("GameLoseView")) and, for a screen's own operations, interfaces the screen
// implements (OpenAs<ITextTips>("TipsView")).
//
// A name no screen was registered under is reported with an assertion log and the call does
// nothing: Open, Get and OpenCreate then give null, which callers test.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/events/EasyEvent.h"
#include "game/ui/IBaseView.h"

namespace QuarnEngine {
class Camera;
}

namespace Game {

class CanvasAdapted;

class UIManager : public QuarnEngine::MonoBehaviour {
 public:
  static constexpr const char* NotFoundMessage = "找不到视图:";
  static constexpr const char* DuplicateMessage = "重复添加UI视图:";

  UIManager() = default;
  // A copy (of a prefab's manager) starts unregistered: it finds its own screens at creation.
  UIManager(const UIManager& other) : MonoBehaviour(other) {}

  // The registered manager; when none is alive, the first active manager of the loaded scenes,
  // registered and initialised at once (null when the scenes hold none).
  static QuarnEngine::Ref<UIManager> Instance();

  // The short name of a type (no namespace): the registry key of screens of that type.
  static std::string TypeName(const std::type_info& type);
  template <class T>
  static std::string TypeName() {
    return TypeName(typeid(T));
  }

  // ---- by name
  // Shows the screen (last among its siblings, then OnOpen) when hidden; a shown screen is
  // returned as it is. Null for an unregistered name.
  QuarnEngine::Ref<IBaseView> Open(std::string_view viewName);
  // The screen when shown; null when hidden or unregistered.
  QuarnEngine::Ref<IBaseView> Get(std::string_view viewName);
  // The registered screen, shown or hidden; null (and no log) when unregistered.
  QuarnEngine::Ref<IBaseView> Find(std::string_view viewName) const;
  bool IsRegistered(std::string_view viewName) const { return index_.count(std::string(viewName)); }
  void Close(std::string_view viewName);
  // Every shown screen in registration order; a screen opened by another's OnClose during the
  // walk is closed too when it comes later in that order.
  void CloseAll();
  // The same, skipping the screens registered under `viewName`'s exact type.
  void CloseAllExcept(std::string_view viewName);
  QuarnEngine::Ref<IBaseView> OpenCreate(std::string_view viewName);
  void CloseCreate(std::string_view viewName);
  // The live clone of the template of that name, or null.
  QuarnEngine::Ref<IBaseView> GetCreate(std::string_view viewName) const;

  // Open followed by a cast to a contract the screen implements (null when either fails).
  template <class I>
  I* OpenAs(std::string_view viewName) {
    auto view = Open(viewName);
    return view ? dynamic_cast<I*>(view.Get()) : nullptr;
  }
  template <class I>
  I* GetAs(std::string_view viewName) {
    auto view = Get(viewName);
    return view ? dynamic_cast<I*>(view.Get()) : nullptr;
  }

  // ---- by type
  template <class T>
  QuarnEngine::Ref<T> Open() {
    return QuarnEngine::RefCast<T>(Open(TypeName<T>()));
  }
  template <class T>
  QuarnEngine::Ref<T> Get() {
    return QuarnEngine::RefCast<T>(Get(TypeName<T>()));
  }
  template <class T>
  void Close() {
    Close(TypeName<T>());
  }
  template <class T>
  void CloseAllExcept() {
    CloseAllExceptType(typeid(T));
  }
  template <class T>
  QuarnEngine::Ref<T> OpenCreate() {
    return QuarnEngine::RefCast<T>(OpenCreate(TypeName<T>()));
  }
  template <class T>
  void CloseCreate() {
    CloseCreate(TypeName<T>());
  }

  // The first camera under the root, hidden objects included.
  const QuarnEngine::Ref<QuarnEngine::Camera>& uiCamera() const { return uiCamera_; }
  // The CanvasAdapted of the root's own object, taken at creation.
  const QuarnEngine::Ref<CanvasAdapted>& canvasAdapted() const { return canvasAdapted_; }
  // Registered screens in registration order.
  std::vector<QuarnEngine::Ref<IBaseView>> Views() const;

  // Raised after a screen opened or closed (nothing in the game listens).
  TansyFrameWork::EasyEvent<QuarnEngine::Ref<IBaseView>> onViewOpen;
  TansyFrameWork::EasyEvent<QuarnEngine::Ref<IBaseView>> onViewClose;

  // Creation: takes the root's CanvasAdapted, then Init.
  void Awake() override;
  // Registers the screens under the root and runs their OnInit; runs once.
  void Init();

 private:
  void CloseAllExceptType(const std::type_info& type);
  static void ReportMissing(std::string_view viewName);
  void ShowView(const QuarnEngine::Ref<IBaseView>& view);

  bool isInit_ = false;
  std::vector<std::pair<std::string, QuarnEngine::Ref<IBaseView>>> views_;
  std::unordered_map<std::string, size_t> index_;
  // Template → clone, at most one clone per template.
  std::vector<std::pair<QuarnEngine::Ref<IBaseView>, QuarnEngine::Ref<IBaseView>>> cloneViews_;
  QuarnEngine::Ref<QuarnEngine::Camera> uiCamera_;
  QuarnEngine::Ref<CanvasAdapted> canvasAdapted_;
  // Screens whose OnClose is running.
  std::vector<QuarnEngine::Ref<IBaseView>> closing_;
};

}  // namespace Game
