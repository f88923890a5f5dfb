// SignKit: turns sign-in configurations into runtime schedules (RuntimeSign) registered by id,
// through a replaceable loader, with a shared builder instance per builder type.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/system/Delegate.h"
#include "framework/tasks/YieldTask.h"
#include "kits/sign/SignBuilders.h"
#include "kits/sign/SignData.h"

namespace TansyFrameWork::Sign {

// The schedule of one configuration. It holds copies of the days, so they stay readable after
// the configuration asset is released.
class RuntimeSign {
 public:
  // Throws ArgumentException on a repeated day id (nothing is kept then).
  RuntimeSign(int32_t id, int32_t maxDays, std::span<const SignData> days,
              std::shared_ptr<ISignBuilder> builder);

  int32_t Id() const noexcept { return id_; }
  int32_t MaxDays() const noexcept { return maxDays_; }
  const std::vector<SignData>& RuntimeSignDatas() const noexcept { return days_; }
  const std::shared_ptr<ISignBuilder>& Builder() const noexcept { return builder_; }
  // The day with that id, or null.
  const SignData* FindDay(int32_t dayId) const;

  void Reset(int32_t maxDays, std::shared_ptr<ISignBuilder> builder);
  void Reset(int32_t maxDays) { maxDays_ = maxDays; }

 private:
  int32_t id_;
  int32_t maxDays_;
  std::vector<SignData> days_;
  std::unordered_map<int32_t, size_t> dayIndexById_;
  std::shared_ptr<ISignBuilder> builder_;
};

// Main thread only; loader callbacks arrive on the main thread.
class SignKit {
 public:
  SignKit() = delete;

  // Installs the loader used by the builds by name (replaceable at any time).
  static void Init(std::shared_ptr<ISignLoader> loader);
  // Installs a loader over a bundle project of the asset-bundle manager.
  static void Init(const std::string& projectName);
  static const std::shared_ptr<ISignLoader>& Loader();

  template <typename TBuilder>
  static std::shared_ptr<RuntimeSign> BuildSign(
      const QuarnEngine::Ref<SignConfigDataBase>& config) {
    return BuildWith(BuilderOf<TBuilder>(), config);
  }
  // Loads the configuration synchronously through the loader, then builds.
  template <typename TBuilder>
  static std::shared_ptr<RuntimeSign> BuildSign(std::string_view name) {
    return BuildWith(BuilderOf<TBuilder>(), RequireLoader()->Load(name));
  }
  // Loads asynchronously, builds and passes the sign to onCompleted (nothing when it is null).
  template <typename TBuilder>
  static void BuildSignAsync(std::string_view name,
                             System::Action<std::shared_ptr<RuntimeSign>> onCompleted) {
    BuildAsyncWith(BuilderOf<TBuilder>(), name, std::move(onCompleted), nullptr);
  }
  // The awaitable form. It completes with the sign, or with an error when there is no loader,
  // the configuration could not be loaded, or the build failed (it never stays pending on a
  // load that answered).
  template <typename TBuilder>
  static YieldTask<std::shared_ptr<RuntimeSign>> BuildSignAsync(std::string_view name) {
    YieldTask<std::shared_ptr<RuntimeSign>> task;
    BuildAsyncWith(BuilderOf<TBuilder>(), name, nullptr, &task);
    return task;
  }

  // Throws System::Exception "没有找到id为{id}的RuntimeSign" when none is registered.
  static std::shared_ptr<RuntimeSign> GetRuntimeSign(int32_t id);

 private:
  template <typename TBuilder>
  static std::shared_ptr<ISignBuilder> BuilderOf() {
    static_assert(std::is_base_of_v<ISignBuilder, TBuilder>);
    return SharedBuilder(std::type_index(typeid(TBuilder)), [] {
      return std::shared_ptr<ISignBuilder>(std::make_shared<TBuilder>());
    });
  }
  static std::shared_ptr<ISignBuilder> SharedBuilder(std::type_index type,
                                                     std::shared_ptr<ISignBuilder> (*make)());
  static const std::shared_ptr<ISignLoader>& RequireLoader();
  static std::shared_ptr<RuntimeSign> BuildWith(std::shared_ptr<ISignBuilder> builder,
                                                const QuarnEngine::Ref<SignConfigDataBase>& config);
  static void BuildAsyncWith(std::shared_ptr<ISignBuilder> builder, std::string_view name,
                             System::Action<std::shared_ptr<RuntimeSign>> onCompleted,
                             YieldTask<std::shared_ptr<RuntimeSign>>* task);
};

}  // namespace TansyFrameWork::Sign
