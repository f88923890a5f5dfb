// Purchase and gift results: the listener interfaces an adapter reports to, the pair that holds
// them, and the game's two listeners (created by class name at binding), which only log.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace Plover {

// InvokeOnPayResult fills this by position, so the field order must stay success, productId,
// orderId, token, failedCode, failedMsg. Swapping two of the strings would still compile.
struct PayResult {
  bool success = false;
  std::string productId;
  std::string orderId;
  std::string token;
  std::string failedCode;
  std::string failedMsg;
};

class IOnPayResult {
 public:
  virtual ~IOnPayResult() = default;
  virtual void OnPayResult(bool success, const std::string& productId, const std::string& orderId,
                           const std::string& failedCode, const std::string& failedMsg) = 0;
};

class IOnGiftResult {
 public:
  virtual ~IOnGiftResult() = default;
  virtual void OnGiftResult(bool success, int count, const std::string& productName) = 0;
};

// Adds the PayResult form to the older interface. InvokeOnPayResult recognises this type by
// dynamic_cast and then calls the PayResult overload alone.
class PayResultListener : public IOnPayResult {
 public:
  void OnPayResult(bool success, const std::string& productId, const std::string& orderId,
                   const std::string& failedCode, const std::string& failedMsg) override;
  virtual void OnPayResult(const PayResult& payResult) = 0;
};

// Shares ownership of both listeners. Either may be null, and a result for it is then dropped.
class BaskSdkListener {
 public:
  BaskSdkListener(std::shared_ptr<IOnPayResult> payResult,
                  std::shared_ptr<IOnGiftResult> giftResult)
      : _payResult(std::move(payResult)), _giftResult(std::move(giftResult)) {}
  void InvokeOnPayResult(bool success, const std::string& productId, const std::string& orderId,
                         const std::string& token, const std::string& failedCode,
                         const std::string& failedMsg);
  void InvokeOnGiftResult(bool success, int count, const std::string& productName);

  std::shared_ptr<IOnPayResult> _payResult;
  std::shared_ptr<IOnGiftResult> _giftResult;
};

// Declaring one OnPayResult hides the inherited overloads, so the using line is what keeps the
// five-argument form callable on this type.
class PloverSdkPayResult : public PayResultListener {
 public:
  using PayResultListener::OnPayResult;
  void OnPayResult(const PayResult& payResult) override;
};

class PloverSdkGiftResult : public IOnGiftResult {
 public:
  void OnGiftResult(bool success, int count, const std::string& productName) override;
};

class BaseSdk;

// Classes created by full name (adapters and listeners), each with the kinds it can be taken as.
class ClassRegistry {
 public:
  // An empty factory means that the class cannot be taken as that kind, so test it before calling
  // it. Each call of a factory makes a new object.
  struct Entry {
    std::string fullName;
    std::function<std::shared_ptr<BaseSdk>()> asSdk;
    std::function<std::shared_ptr<IOnPayResult>()> asPayResult;
    std::function<std::shared_ptr<IOnGiftResult>()> asGiftResult;
  };
  template <class T>
  static void Register(const std::string& fullName) {
    Entry entry{fullName, nullptr, nullptr, nullptr};
    // The lambda is compiled only when T derives from BaseSdk. Listeners can therefore be
    // registered where BaseSdk is only declared, while an adapter needs the full definition. T
    // must be default-constructible.
    if constexpr (std::is_base_of_v<BaseSdk, T>) entry.asSdk = [] { return std::make_shared<T>(); };
    if constexpr (std::is_base_of_v<IOnPayResult, T>)
      entry.asPayResult = [] { return std::make_shared<T>(); };
    if constexpr (std::is_base_of_v<IOnGiftResult, T>)
      entry.asGiftResult = [] { return std::make_shared<T>(); };
    Add(std::move(entry));
  }
  static void Add(Entry entry);
  // A copy of the entry, or nothing.
  static std::optional<Entry> Find(const std::string& fullName);
};

}  // namespace Plover
