// One-shot callbacks (ActionHandler) and the named ad-lifecycle event sets (ADResultHandler) held
// process-wide by PloverADListener.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Plover {

// Holds at most one callback. Assigning Complete replaces the earlier one without running it.
template <class... T>
class ActionHandler {
 public:
  using Fn = std::function<void(T...)>;
  ActionHandler() = default;
  explicit ActionHandler(Fn complete) : Complete(std::move(complete)) {}
  void Clear() { Complete = nullptr; }
  // Runs the stored callback (if any); with `clear` set it is forgotten afterwards.
  void Invoke(T... value, bool clear = true) {
    // The copy is taken and the field cleared before the call, so a callback that stores a new
    // Complete for the next round does not lose it when this one returns.
    Fn fn = Complete;
    if (clear) Complete = nullptr;
    // Calling an empty std::function throws std::bad_function_call, hence the test.
    if (fn) fn(value...);
  }
  Fn Complete;
};

// Subscriber side. Handlers are removed by the id their add returned.
class IADResultHandler {
 public:
  using Handler = std::function<void()>;
  using Id = int;
  // Virtual so that an implementation can be deleted through this interface.
  virtual ~IADResultHandler() = default;
  virtual Id AddOnShowSuccess(Handler handler) = 0;
  virtual void RemoveOnShowSuccess(Id id) = 0;
  virtual Id AddOnShowFail(Handler handler) = 0;
  virtual void RemoveOnShowFail(Id id) = 0;
  virtual Id AddOnAdClicked(Handler handler) = 0;
  virtual void RemoveOnAdClicked(Id id) = 0;
  virtual Id AddOnAdClosed(Handler handler) = 0;
  virtual void RemoveOnAdClosed(Id id) = 0;
};

// Raiser side.
class IADResultHandlerInvoker {
 public:
  virtual ~IADResultHandlerInvoker() = default;
  virtual void InvokeOnShowSuccess() = 0;
  virtual void InvokeOnShowFail() = 0;
  virtual void InvokeOnAdClicked() = 0;
  virtual void InvokeOnAdClosed() = 0;
};

// Joins both sides in one object, so what is added through one interface is raised through the
// other.
class ADResultHandler : public IADResultHandler, public IADResultHandlerInvoker {
 public:
  explicit ADResultHandler(std::string handlerName) : _handlerName(std::move(handlerName)) {}

  Id AddOnShowSuccess(Handler handler) override { return OnShowSuccess.Add(std::move(handler)); }
  void RemoveOnShowSuccess(Id id) override { OnShowSuccess.Remove(id); }
  Id AddOnShowFail(Handler handler) override { return OnShowFail.Add(std::move(handler)); }
  void RemoveOnShowFail(Id id) override { OnShowFail.Remove(id); }
  Id AddOnAdClicked(Handler handler) override { return OnAdClicked.Add(std::move(handler)); }
  void RemoveOnAdClicked(Id id) override { OnAdClicked.Remove(id); }
  Id AddOnAdClosed(Handler handler) override { return OnAdClosed.Add(std::move(handler)); }
  void RemoveOnAdClosed(Id id) override { OnAdClosed.Remove(id); }

  void InvokeOnShowSuccess() override { Raise(OnShowSuccess, " OnShowSuccess"); }
  void InvokeOnShowFail() override { Raise(OnShowFail, " OnShowFail"); }
  void InvokeOnAdClicked() override { Raise(OnAdClicked, " OnAdClicked"); }
  void InvokeOnAdClosed() override { Raise(OnAdClosed, " OnAdClosed"); }

  const std::string& Name() const { return _handlerName; }

 private:
  // Subscriptions of one event. Ids are unique within a list only: the first add to OnShowSuccess
  // and the first to OnShowFail both return 1, so an id must go back to the matching Remove
  // method.
  struct List {
    std::vector<std::pair<Id, Handler>> handlers;
    Id next = 1;
    Id Add(Handler handler) {
      handlers.emplace_back(next, std::move(handler));
      // Returns the id just stored and then advances, so successive adds give 1, 2, 3, and a
      // removed id is not handed out again.
      return next++;
    }
    // An unknown id changes nothing. The remaining handlers keep their subscription order, which
    // is the order Raise calls them in.
    void Remove(Id id) {
      for (auto it = handlers.begin(); it != handlers.end(); ++it)
        if (it->first == id) {
          // Erasing invalidates the iterator, so the loop must end here.
          handlers.erase(it);
          return;
        }
    }
  };
  // Runs over a copy: a handler removed during the round is still called in it, and one added
  // waits for the next.
  void Raise(const List& list, const char* suffix);

  List OnShowSuccess, OnShowFail, OnAdClicked, OnAdClosed;
  std::string _handlerName = "unknown";
};

// The process-wide ad result handlers.
struct PloverADListener {
  static std::shared_ptr<IADResultHandler> BannerHandler;
  static std::shared_ptr<IADResultHandler> VideoHandler;
  static std::shared_ptr<IADResultHandler> InterHandler;
  static std::shared_ptr<IADResultHandler> BigNativeHandler;
  static std::shared_ptr<IADResultHandler> FloatIconHandler;
};

}  // namespace Plover
