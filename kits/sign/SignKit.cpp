// SignKit's registries, builds and the asynchronous build; RuntimeSign; the date builders;
// the configuration asset's JSON form.
#include "kits/sign/SignKit.h"

#include <fmt/format.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/assets/DataAssetJson.h"
#include "engine/core/Engine.h"
#include "engine/system/Exceptions.h"
#include "framework/utilities/RandomKit.h"

namespace TansyFrameWork::Sign {

// ------------------------------------------------------------------ configuration JSON

void from_json(const nlohmann::json& j, SignAwardData& award) {
  // value() falls back to the default only when the member is absent; a member of an unsuitable
  // JSON type throws.
  award.name = j.value("name", std::string());
  award.value = j.value("value", 0.0f);
}

void from_json(const nlohmann::json& j, SignData& day) {
  day._id = j.value("_id", 0);
  day._name = j.value("_name", std::string());
  day._description = j.value("_description", std::string());
  // Each array element is converted by the SignAwardData overload above; a day without awards gets
  // an empty list.
  day._awards = j.value("_awards", std::vector<SignAwardData>());
}

void from_json(const nlohmann::json& j, SignConfigDataBase& config) {
  config.id = j.value("id", 0);
  config.maxDay = j.value("maxDay", 0);
  config.signDatas = j.value("signDatas", std::vector<SignData>());
}

void SignConfigDataBase::Register() {
  static std::once_flag once;
  // Direct callers and State() may both get here; the flag lets one registration through, and if
  // that one throws, a later call tries again.
  std::call_once(once,
                 [] { QuarnEngine::RegisterDataAsset<SignConfigDataBase>("SignConfigDataBase"); });
}

// ------------------------------------------------------------------ builders

namespace {

// The returned reference points into days, so it lasts only as long as that vector is unchanged;
// the builders copy the day into their result pair.
const SignData& DayAt(const std::vector<SignData>& days, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= days.size())
    throw System::ArgumentOutOfRangeException("index");
  return days[static_cast<size_t>(index)];
}

}  // namespace

std::pair<System::DateTime, SignData> SequenceSignBuilder::Build(int32_t,
                                                                 const std::vector<SignData>& days,
                                                                 int32_t index) {
  const SignData& day = DayAt(days, index);
  return {System::DateTime::Now().AddDays(index), day};
}

std::pair<System::DateTime, SignData> IntervalSequenceSignBuilder::Build(
    int32_t maxDays, const std::vector<SignData>& days, int32_t index) {
  const SignData& day = DayAt(days, index);
  // With maxDays 7, index 0 gives now + 6 days and index 6 gives today. The index is checked
  // against the list and not against maxDays, so a longer list reaches past days: index 7 gives
  // yesterday.
  return {System::DateTime::Now().AddDays(maxDays - 1 - index), day};
}

std::pair<System::DateTime, SignData> RandomSignBuilder::Build(int32_t,
                                                               const std::vector<SignData>& days,
                                                               int32_t index) {
  // The optional separates "not drawn yet" from a drawn but empty order, so an empty first list is
  // kept as well.
  if (!signDatas_) {
    signDatas_ = RandomKit::RandomEnumerable(days, static_cast<int32_t>(days.size()));
  }
  // The index is checked against the kept order, not against the days passed in this call.
  const SignData& day = DayAt(*signDatas_, index);
  return {System::DateTime::Now().AddDays(index), day};
}

// ------------------------------------------------------------------ RuntimeSign

RuntimeSign::RuntimeSign(int32_t id, int32_t maxDays, std::span<const SignData> days,
                         std::shared_ptr<ISignBuilder> builder)
    : id_(id), maxDays_(0) {
  // Maps each day id to its position, which stays right because days_ is copied in the same order
  // below. A repeated id throws out of the constructor, so no sign with ambiguous days can exist.
  for (size_t i = 0; i < days.size(); ++i) {
    if (!dayIndexById_.emplace(days[i].Id(), i).second)
      throw System::ArgumentException(
          fmt::format("An item with the same key has already been added. Key: {}", days[i].Id()));
  }
  days_.assign(days.begin(), days.end());
  builder_ = std::move(builder);
  maxDays_ = maxDays;
}

// The pointer refers into days_, so it must not outlive the sign; an unknown id gives null.
const SignData* RuntimeSign::FindDay(int32_t dayId) const {
  auto it = dayIndexById_.find(dayId);
  return it == dayIndexById_.end() ? nullptr : &days_[it->second];
}

// Only the day count and the builder change; the id, the days and their index stay, so pointers
// from FindDay remain valid.
void RuntimeSign::Reset(int32_t maxDays, std::shared_ptr<ISignBuilder> builder) {
  maxDays_ = maxDays;
  builder_ = std::move(builder);
}

// ------------------------------------------------------------------ SignKit

namespace {

struct KitState {
  std::unordered_map<std::type_index, std::shared_ptr<ISignBuilder>> signBuilders;
  std::unordered_map<int32_t, std::shared_ptr<RuntimeSign>> runtimeSigns;
  std::shared_ptr<ISignLoader> loader;
};

// Gives the bare state without the one-time set-up in State(). A reset assigns a fresh KitState to
// the same object, so its address never changes.
KitState& RawState() {
  static KitState state;
  return state;
}

// Signs, builders and the loader last until the engine is reset (or the process ends).
KitState& State() {
  // The static initializer runs once, so the asset type is registered and the reset hook added a
  // single time, before the state is first handed out. After a reset the loader is null again and
  // Init has to be repeated.
  static const bool registered = [] {
    SignConfigDataBase::Register();
    QuarnEngine::Engine::AddResetHook([] { RawState() = KitState(); });
    return true;
  }();
  (void)registered;
  return RawState();
}

}  // namespace

void SignKit::Init(std::shared_ptr<ISignLoader> loader) {
  State().loader = std::move(loader);
}

const std::shared_ptr<ISignLoader>& SignKit::Loader() {
  return State().loader;
}

const std::shared_ptr<ISignLoader>& SignKit::RequireLoader() {
  const auto& loader = State().loader;
  if (!loader)
    throw System::InvalidOperationException(
        "SignKit has no loader: call SignKit::Init(loader) before building by name.");
  return loader;
}

// Keeps one builder per type: make runs only when the type has no entry, and later calls share
// that instance, including whatever state it holds, until the engine is reset.
std::shared_ptr<ISignBuilder> SignKit::SharedBuilder(std::type_index type,
                                                     std::shared_ptr<ISignBuilder> (*make)()) {
  auto& builders = State().signBuilders;
  auto it = builders.find(type);
  if (it == builders.end()) it = builders.emplace(type, make()).first;
  return it->second;
}

std::shared_ptr<RuntimeSign> SignKit::BuildWith(
    std::shared_ptr<ISignBuilder> builder, const QuarnEngine::Ref<SignConfigDataBase>& config) {
  if (!config)
    throw System::ArgumentNullException("config", "The sign-in configuration is missing.");
  // The sign takes its own copy of the days, which is why the configuration can be unloaded below.
  // A repeated day id throws here, before the registry is touched.
  auto sign = std::make_shared<RuntimeSign>(config->id, config->maxDay, config->signDatas,
                                            std::move(builder));
  // A second build with the same configuration id replaces the registered sign; holders of the
  // earlier shared_ptr keep theirs.
  State().runtimeSigns[sign->Id()] = sign;
  // A configuration handed in directly may come without any loader, so its absence is no error
  // here.
  if (const auto& loader = State().loader) loader->UnLoad(config);
  return sign;
}

// Loads the configuration by name, then builds through BuildWith inside the loader's callback.
// Failures to find a loader, load or build go to the task when there is one.
void SignKit::BuildAsyncWith(std::shared_ptr<ISignBuilder> builder, std::string_view name,
                             System::Action<std::shared_ptr<RuntimeSign>> onCompleted,
                             YieldTask<std::shared_ptr<RuntimeSign>>* task) {
  std::optional<YieldTask<std::shared_ptr<RuntimeSign>>> pending;
  // The handle is copied because the loader may call back after the caller's pointer has ceased to
  // be valid.
  if (task) pending = *task;
  const auto fail = [pending](std::exception_ptr error) {
    if (pending) pending->SetException(std::move(error));
  };
  std::shared_ptr<ISignLoader> loader = State().loader;
  if (!loader) {
    fail(std::make_exception_ptr(System::InvalidOperationException(
        "SignKit has no loader: call SignKit::Init(loader) before building by name.")));
    return;
  }
  // name is only a view, so the callback captures an owned copy for its error message.
  std::string configName(name);
  loader->LoadAsync(
      name, System::Action<QuarnEngine::Ref<SignConfigDataBase>>(
                [builder, onCompleted, pending, fail,
                 configName](QuarnEngine::Ref<SignConfigDataBase> config) {
                  // With neither a task nor a callback there is nobody to receive a sign, so none
                  // is built or registered.
                  if (!pending && !onCompleted) return;
                  if (!config) {
                    fail(std::make_exception_ptr(System::InvalidOperationException(fmt::format(
                        "The sign-in configuration \"{}\" could not be loaded.", configName))));
                    return;
                  }
                  std::shared_ptr<RuntimeSign> sign;
                  try {
                    sign = BuildWith(builder, config);
                  } catch (...) {
                    // Without a task the exception passes on to whoever invoked the callback; with
                    // one it is stored there instead.
                    if (!pending) throw;
                    fail(std::current_exception());
                    return;
                  }
                  // The callback runs before the task gets its result, and by then the sign is
                  // already registered, so GetRuntimeSign can find it from inside the callback.
                  if (onCompleted) onCompleted(sign);
                  if (pending) pending->SetResult(sign);
                }));
}

// Looks up by configuration id, the key BuildWith registers under. An unknown id throws instead of
// giving null, and so does every id right after a reset has emptied the map.
std::shared_ptr<RuntimeSign> SignKit::GetRuntimeSign(int32_t id) {
  auto& signs = State().runtimeSigns;
  auto it = signs.find(id);
  if (it == signs.end()) throw System::Exception(fmt::format("没有找到id为{}的RuntimeSign", id));
  return it->second;
}

}  // namespace TansyFrameWork::Sign
