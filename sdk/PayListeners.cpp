/*
 * Passes purchase and gift results on to the listeners held by BaskSdkListener, and keeps the
 * table of classes that can be created by name. A purchase result goes out in one of two forms,
 * chosen by the kind of listener held. The class table is one process-wide list behind its own
 * lock, which PloverSdk reads when it builds its adapter and listeners.
 */
#include "sdk/PayListeners.h"

#include <mutex>
#include <vector>

#include "engine/core/Debug.h"

namespace Plover {

using QuarnEngine::Debug;

void PayResultListener::OnPayResult(bool, const std::string&, const std::string&,
                                    const std::string&, const std::string&) {
  // The base declares this form pure, so it needs a body here; results for this kind of listener
  // arrive as a PayResult instead.
  Debug::Log("PayResultListener OnPayResult旧接口空实现");
}

void BaskSdkListener::InvokeOnPayResult(bool success, const std::string& productId,
                                        const std::string& orderId, const std::string& token,
                                        const std::string& failedCode,
                                        const std::string& failedMsg) {
  if (!_payResult) return;
  // The kind is tested at run time. A plain IOnPayResult takes the shorter call below, which has
  // no place for the token.
  if (auto* listener = dynamic_cast<PayResultListener*>(_payResult.get())) {
    listener->OnPayResult(PayResult{success, productId, orderId, token, failedCode, failedMsg});
  } else {
    _payResult->OnPayResult(success, productId, orderId, failedCode, failedMsg);
  }
}

void BaskSdkListener::InvokeOnGiftResult(bool success, int count, const std::string& productName) {
  if (_giftResult) _giftResult->OnGiftResult(success, count, productName);
}

void PloverSdkPayResult::OnPayResult(const PayResult& payResult) {
  if (payResult.success)
    Debug::Log("支付成功：" + payResult.productId);
  else
    Debug::Log("支付失败，productId=" + payResult.productId +
               "，failedCode=" + payResult.failedCode + "，failedMsg=" + payResult.failedMsg);
}

void PloverSdkGiftResult::OnGiftResult(bool success, int count, const std::string& productName) {
  Debug::Log(std::string(success ? "兑换成功" : "兑换失败") + ",count=" + std::to_string(count) +
             "，productName=" + productName);
}

namespace {
std::vector<ClassRegistry::Entry>& Entries() {
  static std::vector<ClassRegistry::Entry> entries;
  return entries;
}
std::mutex& EntriesLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

void ClassRegistry::Add(Entry entry) {
  std::lock_guard<std::mutex> guard(EntriesLock());
  for (auto& existing : Entries())
    if (existing.fullName == entry.fullName) {
      // Registering a name again replaces its entry in place, so a name appears once in the list.
      existing = std::move(entry);
      return;
    }
  Entries().push_back(std::move(entry));
}

std::optional<ClassRegistry::Entry> ClassRegistry::Find(const std::string& fullName) {
  std::lock_guard<std::mutex> guard(EntriesLock());
  // The entry is copied while the lock is held, so a later Add cannot change it.
  for (const auto& entry : Entries())
    if (entry.fullName == fullName) return entry;
  return std::nullopt;
}

}  // namespace Plover
